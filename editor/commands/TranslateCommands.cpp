/*
 * Carries texts and glyphs between the open document and files on disk, and names the code page in
 * the status bar. Each command checks that it is offered, requires a code page, asks for a file
 * and repaints before the work starts. Imports make a plan first and apply it inside one recorded
 * edit; exports build the whole output in memory before it is written. Shown holds the code page
 * last seen, against which TellShiftedSlots compares a new one.
 */
#include "editor/commands/TranslateCommands.h"

#include <QFileInfo>
#include <QStringList>

#include "codepage/CodePage.h"
#include "codepage/Cp1252.h"
#include "document/Document.h"
#include "editor/Shell.h"
#include "editor/StatusPanels.h"
#include "document/ViewModel.h"
#include "fontfile/Bdf.h"
#include "fontfile/FontImport.h"
#include "platform/FileNames.h"
#include "store/SafeWrite.h"
#include "translate/Coverage.h"
#include "translate/Fallback.h"
#include "translate/SlotShift.h"
#include "translate/TextsPo.h"
#include "widgets/DialogHost.h"

namespace {

const char* const PoFilter = "PO files (*.po);;All files (*)";
const char* const FontFilter = "Bitmap fonts (*.bdf *.pcf);;All files (*)";
const char* const BdfFilter = "BDF fonts (*.bdf);;All files (*)";
// A refusal lists this many entries at most: a file of a hundred thousand
// wrong entries must not make an error box taller than the screen.
constexpr int MaxListedProblems = 20;

// The flag open sets two opposite rules: a file to open must exist, and a file to save asks before
// it replaces another.
TFileDialogSpec FileSpec(const QString& title, const QString& extension, const char* filter, bool open)
{
    TFileDialogSpec spec;
    spec.Title = title;
    spec.DefaultExt = extension;
    spec.Filter = filter;
    spec.FileMustExist = open;
    spec.OverwritePrompt = !open;
    return spec;
}

// How the reports name a file: its name without the folders, UTF-8.
std::string ShownName(const QString& fileName)
{
    return QFileInfo(fileName).fileName().toStdString();
}

QString RefusalText(const std::string& fileName, const TTextImportPlan& plan)
{
    // The last line has to be the one that counts the problems, since it is kept apart below; a
    // line break at the end of the refusal text would put an empty line in its place.
    QStringList lines = QString::fromStdString(ImportRefusalText(fileName, plan)).split('\n');
    // The problems, then the line that counts them.
    const int problems = int(lines.size()) - 1;
    // With 25 problems there are 26 lines: the first 20 stay, then come "... and 5 more" and the
    // counting line. Exactly 20 problems are listed in full.
    if (problems > MaxListedProblems) {
        // Copied before lines is cut, because the cut drops it.
        const QString last = lines.back();
        lines = lines.mid(0, MaxListedProblems);
        lines << QString("... and %1 more").arg(problems - MaxListedProblems) << last;
    }
    return lines.join('\n');
}

}  // namespace

const char* const TTranslateCommands::FallbackOption = "Write characters without a slot as their base letters";

TTranslateCommands::TTranslateCommands(TShell& shell, TDocument& document, const TViewModel& model)
    : Shell(shell),
      Document(document),
      Model(model)
{
    // Only sets the starting point in Shown and gives no shift notice: a file just opened has no
    // earlier code page to be compared with.
    connect(&Document, &TDocument::FileOpened, this, [this] {
        Shown = ShownCodePage();
        ShowCodePage();
        // The file is open, but its texts cannot be typed or translated
        // until the code page is one this system knows.
        if (!Document.CodePageProblem().empty())
            Shell.ShowError(QString::fromStdString(Document.CodePageProblem()) +
                            ": the texts cannot be edited until Tools > Options names a code page");
    });
    // TellShiftedSlots has to find the old code page still in Shown, so nothing before it in this
    // handler may update that field.
    connect(&Document, &TDocument::CodePageChanged, this, [this] {
        ShowCodePage();
        Shell.Guarded([this] { TellShiftedSlots(); });
    });
}

std::optional<TCodePage> TTranslateCommands::ShownCodePage() const
{
    // Only a code page problem gives none. A version with no code page named still answers the one
    // the document works with.
    if (!Document.CodePageProblem().empty())
        return std::nullopt;
    return Document.CodePage();
}

void TTranslateCommands::TellShiftedSlots()
{
    // Shown moves on before the tests below, so that the next change is compared with this code
    // page even when no notice is due now.
    const std::optional<TCodePage> was = Shown;
    Shown = ShownCodePage();
    // With no code page on either side there is nothing to compare, and an equal one shifts no
    // slot.
    if (!Document.Loaded() || !was || !Shown || *was == *Shown)
        return;
    QStringList notices;
    for (const TFontView& font : FontViews(Document.Filters(), Document.File(), Shell.Preferences().Fonts)) {
        const std::string notice = SlotShiftNotice(font, *was, *Shown);
        if (!notice.empty())
            notices << QString::fromStdString(notice);
    }
    // The notices of all font views share one box, a line or more for each view that has something
    // to tell.
    if (!notices.isEmpty())
        Shell.Dialogs().NoticeBox(notices.join('\n'));
}

void TTranslateCommands::ShowCodePage()
{
    // Three cases: a named code page, a problem, or neither. In the last the text stays empty,
    // which blanks the panel.
    QString text;
    if (Document.CodePageNamed())
        text = "Code page: " + QString::fromStdString(Document.CodePage().Name());
    else if (!Document.CodePageProblem().empty())
        text = "Code page: unknown";
    Shell.SetStatusPanel(statuspanel::CodePage, text);
}

void TTranslateCommands::ExportTexts()
{
    if (!Shell.Offered(&TCommandState::ExportTexts))
        return;
    // Stands before the file dialog, so that the user is not asked for a file the command could
    // not go on with.
    Document.RequireCodePage();
    QString fileName;
    if (!Shell.Dialogs().SaveFile(FileSpec("Export texts", "po", PoFilter, false), fileName))
        return;
    Shell.RepaintNow();
    const std::vector<TTextResource*> texts = TreeTexts(Document.File());
    const std::string title = ShownName(Document.FileName()) + " " + Document.File().GetVersionText();
    // The :: reaches the free function; without it the name would find this method, which takes no
    // arguments.
    const std::string po = ::ExportTexts(texts, Document.Filters(), Document.CodePage(), title, false);
    WriteFileSafelyOrRaise(NativeFileName(fileName), po.data(), po.size());
    Shell.Dialogs().NoticeBox(QString("%1 %2 written to %3")
                                  .arg(texts.size())
                                  .arg(texts.size() == 1 ? "text" : "texts")
                                  .arg(QFileInfo(fileName).fileName()));
}

void TTranslateCommands::ImportTexts()
{
    if (!Shell.Offered(&TCommandState::ImportTexts))
        return;
    Document.RequireCodePage();
    QString fileName;
    TFileDialogSpec spec = FileSpec("Import texts", "po", PoFilter, true);
    spec.Option = FallbackOption;
    // The dialog gets the address of the member itself, so the choice made there is what
    // FitTextsToSlots reads below and what the next import starts with.
    spec.OptionChecked = &Fallback;
    if (!Shell.Dialogs().OpenFile(spec, fileName))
        return;
    Shell.RepaintNow();
    // Nothing in the tree changes while the plan is made; a plan with a
    // single refusal is applied not at all.
    TTextImportPlan plan = PlanTextImport(Document.File(), NativeFileName(fileName), Document.CodePage());
    // Leaves before the edit is recorded, so a refused file adds no step to the history.
    if (!plan.Ok()) {
        Shell.ShowError(RefusalText(ShownName(fileName), plan));
        return;
    }
    // Has to come before the coverage check and the edit, which both work from the plan as it
    // stands after this call.
    const std::string noSlot =
        FitTextsToSlots(plan, Document.CodePage(), Fallback,
                        std::string("\"") + FallbackOption + "\" of the file dialog writes each as its base letter");
    // What the font views lack for the texts as the import leaves them.
    std::string report = ImportSummary(plan) + StaleEntriesText(ShownName(fileName), plan, MaxListedProblems);
    if (!noSlot.empty())
        report += "\n" + noSlot;
    // The tree still holds the old texts here. The planned changes are passed along with them, so
    // the report is complete before anything is edited.
    const std::vector<TCoverageText> texts = CoverageTexts(TreeTexts(Document.File()), plan.Changes);
    for (const TFontView& font : FontViews(Document.Filters(), Document.File(), Shell.Preferences().Fonts))
        report += "\n" + CoverageLine(CheckCoverage(font, texts, Document.CodePage()));
    // A plan without changes records no edit, so undo gets no empty step; the report is shown all
    // the same.
    if (!plan.Changes.empty()) {
        std::vector<TResource*> targets;
        for (const TTextChange& change : plan.Changes)
            targets.push_back(change.Text);
        // One edit: undo takes every translation back.
        Document.RecordedEdit(targets, "Import texts", [&] { ApplyTextImport(plan); });
    }
    Shell.Dialogs().NoticeBox(QString::fromStdString(report));
}

void TTranslateCommands::ImportFont()
{
    if (!Shell.Offered(&TCommandState::ImportFont))
        return;
    Document.RequireCodePage();
    QString fileName;
    if (!Shell.Dialogs().OpenFile(FileSpec("Import font", "bdf", FontFilter, true), fileName))
        return;
    Shell.RepaintNow();
    TFontFile font(NativeFileName(fileName));
    // The slots to fill are the lines of the view shown, so the view decides which bitmaps an
    // import can reach.
    const std::vector<TResource*> lines = Model.LineResources();
    const TFontImportPlan plan = PlanFontImport(lines, font, Document.CodePage(), Shell.Preferences().KeepSize);
    if (!plan.Changes.empty()) {
        std::vector<TResource*> targets;
        // RecordedEdit is told which bitmaps the edit will touch, so this list must name each one
        // that ApplyFontImport changes.
        for (const TGlyphChange& change : plan.Changes)
            targets.push_back(change.Bitmap);
        // One edit: undo takes the whole font back.
        Document.RecordedEdit(targets, "Import font", [&] { ApplyFontImport(plan); });
    }
    Shell.Dialogs().NoticeBox(QString::fromStdString(FontImportReport(
        plan, ShownName(fileName), Document.CodePage(),
        "without \"Import keeps original size\" (Tools > Options) each bitmap takes the cell's size")));
}

void TTranslateCommands::ExportFont()
{
    if (!Shell.Offered(&TCommandState::ExportFont))
        return;
    // Each slot's glyph stands at the character of its byte in the code page.
    Document.RequireCodePage();
    // Views count one higher than filters: view 3 has the name of filter 2. View 0 would ask for
    // filter -1, so the test above has to keep it out.
    const std::string view = Document.Filters().GetFilterName(Model.View() - 1);
    QString fileName;
    if (!Shell.Dialogs().SaveFile(FileSpec("Export font", "bdf", BdfFilter, false), fileName))
        return;
    Shell.RepaintNow();
    // The font is built whole before the file is touched, so a failure in WriteBdf leaves an
    // existing file as it was.
    const std::string bdf = WriteBdf(Model.LineResources(), Document.CodePage(), view);
    WriteFileSafelyOrRaise(NativeFileName(fileName), bdf.data(), bdf.size());
    Shell.Dialogs().NoticeBox(
        QString("Font view %1 written to %2").arg(StoreText(view), QFileInfo(fileName).fileName()));
}
