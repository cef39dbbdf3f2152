#include "document/ViewModel.h"

#include <algorithm>

#include "codepage/Cp1252.h"

TViewModel::TViewModel(TDocument& document, QObject* parent) : QObject(parent), Document(document)
{
    // Nothing may keep pointing into the old tree.
    connect(&Document, &TDocument::FileClosing, this, [this] { Forget(); });
    // A change of the tree changes the lines.
    connect(&Document, &TDocument::HistoryMoved, this, [this](const TDocument::TFocus& focus) { FollowHistory(focus); });
}

std::vector<QString> TViewModel::ViewNames() const
{
    std::vector<QString> names{"All"};
    for (int i = 0; i < Document.Filters().FilterCount(); ++i)
            names.push_back(StoreText(Document.Filters().GetFilterName(i)));
    if (ExtraLines != nullptr)
        names.push_back(ExtraName);
    return names;
}

void TViewModel::ChooseView(int view)
{
    const int count = int(ViewNames().size());
    ViewNo = view > 0 && view < count ? view : 0;
    emit ViewsChanged();
}

void TViewModel::SetView(int view)
{
    ChooseView(view);
    if (ViewNo == 0)
        Document.SetCurrentList(Document.Loaded() ? &Document.File() : nullptr);
    Rebuild(false);
}

bool TViewModel::FontViewShown(const std::vector<std::string>& fonts) const
{
    if (!FilterViewShown() || ExtraViewShown() || !Document.Loaded())
        return false;
    const QString title = StoreText(Document.Filters().GetFilterTitle(ViewNo - 1));
    for (const std::string& name : fonts)
        if (title.compare(StoreText(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TViewModel::AddExtraView(const QString& name, std::function<std::vector<TResource*>()> lines)
{
    ExtraName = name;
    ExtraLines = std::move(lines);
    emit ViewsChanged();
}

void TViewModel::RemoveExtraView()
{
    if (ExtraLines == nullptr)
        return;
    const bool shown = ExtraViewShown();
    ExtraLines = nullptr;
    if (shown) {
        ViewNo = 0;
        Document.SetCurrentList(Document.Loaded() ? &Document.File() : nullptr);
    }
    emit ViewsChanged();
}

bool TViewModel::ExtraViewShown() const
{
    return ExtraLines != nullptr && ViewNo > Document.Filters().FilterCount();
}

void TViewModel::Rebuild(bool keepSelection)
{
    BuildLines(keepSelection);
    emit LinesChanged();
}

void TViewModel::FollowHistory(const TDocument::TFocus& focus)
{
    // A list the view was in may have left the tree with the edit taken back.
    TListResource* list = Document.CurrentList();
    if (list != nullptr && !Document.IsAttached(list))
        Document.SetCurrentList(focus.List != nullptr && Document.IsAttached(focus.List) ? focus.List
                                                                                         : &Document.File());
    TResource* target = focus.Resource != nullptr && Document.IsAttached(focus.Resource) ? focus.Resource : nullptr;
    BuildLines(true);
    if (target != nullptr) {
        int row = RowOf(target);
        if (row < 0 && target->Parent != nullptr) {
            // Not in this view: shown in its own list.
            if (FilterViewShown())
                ChooseView(0);
            Document.SetCurrentList(target->Parent);
            BuildLines(false);
            row = RowOf(target);
        }
        if (row >= 0)
            Row = row;
    } else if (focus.List != nullptr && Document.IsAttached(focus.List) && !FilterViewShown() &&
               Document.CurrentList() != focus.List) {
        Document.SetCurrentList(focus.List);
        BuildLines(false);
    }
    emit LinesChanged();
}

void TViewModel::BuildLines(bool keepSelection)
{
    const int remembered = keepSelection ? Row : -1;
    ViewLines.clear();
    ViewFrames.clear();
    if (ViewNo <= 0) {
        if (Document.CurrentList() != nullptr)
            ViewLines = ListViewLines(*Document.CurrentList(), Names);
    } else if (ExtraViewShown()) {
        for (TResource* r : ExtraLines())
            ViewLines.push_back({ResourceLabel(r, Names), r});
    } else {
        const TItemFilter entries = Document.Filters().GetFilterEntries(ViewNo - 1);
        ViewLines = FilterViewLines(entries, Document.File(), Names);
    }
    Resources = ViewResources(ViewLines);
    if (ViewNo > 0)
        for (TResource* r : Resources)
            if (r != nullptr && r->GetKind() == KIND_IMAGE)
                ViewFrames.push_back(static_cast<TGraphicResource*>(r));
    Row = remembered >= 0 && remembered < LineCount() ? remembered : -1;
    Gone = false;
}

void TViewModel::Forget()
{
    ViewLines.clear();
    Resources.clear();
    ViewFrames.clear();
    Row = -1;
    Gone = true;
    emit LinesChanged();
}

TResource* TViewModel::LineResource(int row) const
{
    return row >= 0 && size_t(row) < Resources.size() ? Resources[size_t(row)] : nullptr;
}

int TViewModel::RowOf(const TResource* resource) const
{
    const auto found = std::find(Resources.begin(), Resources.end(), resource);
    return found == Resources.end() ? -1 : int(found - Resources.begin());
}

void TViewModel::SetSelected(int row)
{
    Row = row >= 0 && row < LineCount() ? row : -1;
}

void TViewModel::SetDiffering(std::unordered_set<std::string> idPaths, const QString& tip)
{
    Differing = std::move(idPaths);
    DiffersTip = tip;
    emit DifferencesChanged();
}

bool TViewModel::LineDiffers(int row) const
{
    const TResource* r = LineResource(row);
    return r != nullptr && !Differing.empty() && Differing.count(r->GetIdPath()) != 0;
}
