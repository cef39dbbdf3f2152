#include "editor/comparison/Comparison.h"

#include <QBrush>
#include <QColor>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>

#include "codepage/Cp1252.h"
#include "compare/Theme.h"
#include "compare/TreeDiff.h"
#include "document/Document.h"
#include "editor/Shell.h"
#include "editor/StatusPanels.h"
#include "document/ViewModel.h"
#include "editor/dialogs/BitmapDialogs.h"
#include "editor/dialogs/CompareChoice.h"
#include "filters/ResFilter.h"
#include "platform/FileNames.h"

namespace {

const char* const CompareFilter = "Resource files (*.bin);;All files (*)";

// The other file of a comparison or of a theme export, read whole.
std::unique_ptr<TFirmware> ReadOtherFile(const QString& fileName)
{
    auto file = std::make_unique<TFirmware>();
    file->LoadFromFile(NativeFileName(fileName));
    return file;
}

// True when the filters gave some bitmap of the tree a display name.
bool HasNames(const TFirmware& file)
{
    std::vector<TGraphicResource*> named;
    CollectNamedBitmaps(file, named);
    return !named.empty();
}

bool AskResourceFile(TDialogHost& host, const QString& title, QString& fileName)
{
    TFileDialogSpec spec;
    spec.Title = title;
    spec.DefaultExt = "bin";
    spec.Filter = CompareFilter;
    spec.FileMustExist = true;
    return host.OpenFile(spec, fileName);
}

}  // namespace

TComparison::TComparison(TShell& shell, TDocument& document, TViewModel& model)
    : Shell(shell),
      Document(document),
      Model(model)
{
    // The comparison was with the file that was open.
    connect(&Document, &TDocument::FileClosing, this, [this] { Stop(); });
    // The marks follow every command, undo and redo, and every list shown.
    connect(&Document, &TDocument::HistoryChanged, this, [this] { Shell.Guarded([this] { Update(); }); });
}

TComparison::~TComparison() = default;

void TComparison::Compare()
{
    if (!Shell.Offered(&TCommandState::Compare))
        return;
    QString fileName;
    if (!AskResourceFile(Shell.Dialogs(), "Compare with", fileName)) {
        // Cancel while comparing: the comparison ends.
        if (Comparing()) {
            Stop();
            Model.Rebuild(true);
            Shell.UpdateActions();
        }
        return;
    }
    // Read first: a file that cannot be read leaves the comparison as it was.
    std::unique_ptr<TFirmware> other = ReadOtherFile(fileName);
    // Its bitmaps take the display names the filters of its version give them.
    TResFilter otherFilters;
    otherFilters.LoadForVersion(Shell.SettingsPath(), other->GetVersionText(), other.get());
    const QString otherName = QFileInfo(fileName).fileName();
    bool byName = false;
    if (HasNames(Document.File()) && HasNames(*other)) {
        // Two versions are what names are for: there the resources move.
        TCompareMatch match = other->GetVersionText() != Document.File().GetVersionText() ? TCompareMatch::DisplayName
                                                                                          : TCompareMatch::IdPath;
        if (!ChooseCompareMatch(Shell.Dialogs(), Shell.Window(), otherName, match))
            return;
        byName = match == TCompareMatch::DisplayName;
    }
    Other = std::move(other);
    OtherName = otherName;
    MatchByName = byName;
    Order.clear();
    Model.AddExtraView(ChangedViewName, [this] { return ChangedLines(); });
    TellOnlyInOther(Update());
}

void TComparison::Stop()
{
    if (!Comparing())
        return;
    Other.reset();
    Marked.clear();
    Order.clear();
    Count = 0;
    Model.RemoveExtraView();
    Model.ClearDiffering();
    Shell.SetStatusPanel(statuspanel::Compare, QString());
}

TTreeDiff TComparison::Update()
{
    if (!Comparing() || !Document.Loaded())
        return TTreeDiff();
    TTreeDiff diff = MatchByName ? CompareByNames(*Other, Document.File()) : CompareTrees(*Other, Document.File());
    std::vector<std::string> order = diff.NewSideInOrder(Document.File());
    const bool linesChanged = Model.ExtraViewShown() && order != Order;
    // A list whose children differ is marked too, so the way to them shows
    // from the top of the tree ("005-002" marks "005"); and what a list that
    // differs as a whole holds (one side only, or a list against a leaf)
    // differs as well, in whatever view it is shown.
    Marked.clear();
    for (const std::string& path : order) {
        for (size_t dash = path.find('-'); dash != std::string::npos; dash = path.find('-', dash + 1))
            Marked.insert(path.substr(0, dash));
        Marked.insert(path);
        const TResource* r = Document.File().FindByPath(path);
        if (r != nullptr && r->GetKind() == KIND_LIST)
            MarkInside(*static_cast<const TListResource*>(r));
    }
    Order = std::move(order);
    Count = diff.Entries.size() + diff.OnlyInOld.size() + diff.OnlyInNew.size();
    ShowCount();
    MarkLines();
    if (linesChanged)
        Model.Rebuild(true);
    return diff;
}

void TComparison::MarkInside(const TListResource& list)
{
    for (uint32_t i = 0; i < list.ChildCount(); ++i) {
        const TResource* child = list.GetChild(i);
        Marked.insert(child->GetIdPath());
        if (child->GetKind() == KIND_LIST)
            MarkInside(*static_cast<const TListResource*>(child));
    }
}

void TComparison::ShowCount()
{
    QString text = QString("%1 differ from %2").arg(Count).arg(OtherName);
    if (MatchByName)
        text += " by display name";
    Shell.SetStatusPanel(statuspanel::Compare, text);
}

void TComparison::TellOnlyInOther(const TTreeDiff& diff)
{
    // What the other file alone holds has no line here to mark.
    QStringList lines;
    for (const std::string& name : diff.OnlyInOld)
        lines << StoreText(name);
    for (const TDiffEntry& e : diff.Entries)
        if (e.New == nullptr)
            lines << StoreText(e.Key + "  " + KindWord(*e.Old) + ", " + SizeText(*e.Old));
    if (lines.isEmpty())
        return;
    constexpr int shown = 20;
    const qsizetype more = lines.size() - shown;
    if (more > 0) {
        lines = lines.mid(0, shown);
        lines << QString("and %1 more").arg(more);
    }
    Shell.Dialogs().NoticeBox("Only in " + OtherName + ":\n" + lines.join('\n'));
}

std::vector<TResource*> TComparison::ChangedLines() const
{
    std::vector<TResource*> lines;
    for (const std::string& path : Order)
        if (TResource* r = Document.File().FindByPath(path))
            lines.push_back(r);
    return lines;
}

void TComparison::MarkLines()
{
    Model.SetDiffering(Marked, "Differs from " + OtherName);
}

void TComparison::ExportTheme()
{
    if (!Shell.Offered(&TCommandState::ExportTheme))
        return;
    QString stockName;
    if (!AskResourceFile(Shell.Dialogs(), "Stock file", stockName))
        return;
    const std::unique_ptr<TFirmware> stock = ReadOtherFile(stockName);
    if (!ChooseFolder(Shell.Dialogs(), "Export theme to"))
        return;
    Shell.RepaintNow();
    Shell.ShowProgressWindow();
    const TThemeExport result =
        ::ExportTheme(Document.File(), *stock, [this](int32_t p, int32_t m) { Shell.ShowProgress(p, m); });
    Shell.HideProgressWindow();
    QString text = QString("%1 bitmaps and %2 texts exported").arg(result.Bitmaps.size()).arg(result.Texts.size());
    if (!result.Unnamed.empty()) {
        text += "\n\nLeft out:";
        for (const std::string& line : result.Unnamed)
            text += "\n" + StoreText(line);
    }
    if (!result.NotCarried.empty()) {
        text += "\n\nNot carried:";
        for (const std::string& line : result.NotCarried)
            text += "\n" + StoreText(line);
    }
    Shell.Dialogs().NoticeBox(text);
}

void TComparison::ImportTheme()
{
    if (!Shell.Offered(&TCommandState::ImportTheme) || !ChooseFolder(Shell.Dialogs(), "Import theme from"))
        return;
    Shell.RepaintNow();
    Shell.ShowProgressWindow();
    // Nothing in the tree changes while the plan is made.
    const TThemePlan plan = PlanTheme(
        Document.File(), !Shell.Preferences().KeepSize,
        [this]() -> const TCodePage& {
            Document.RequireCodePage();
            return Document.CodePage();
        },
        [this](int32_t p, int32_t m) { Shell.ShowProgress(p, m); });
    if (plan.HasErrors()) {
        for (const TThemeItem& item : plan.Items)
            if (item.Outcome == TThemeOutcome::Unreadable) {
                Shell.ShowError(StoreText(item.Detail));
                return;
            }
    }
    if (!plan.Changes.empty()) {
        std::vector<TResource*> targets;
        for (const TThemeChange& change : plan.Changes)
            targets.push_back(change.Target);
        // One edit: undo takes the whole theme back.
        Document.RecordedEdit(targets, "Import theme", [&] { ApplyThemeChanges(plan.Changes); });
    }
    Shell.HideProgressWindow();
    QString text = StoreText(PlanSummary(plan));
    for (const TThemeItem& item : plan.Items)
        if (item.Outcome != TThemeOutcome::Applied && item.Outcome != TThemeOutcome::AlreadyEqual)
            text += "\n" + StoreText(ThemeItemLine(item));
    Shell.Dialogs().NoticeBox(text);
}
