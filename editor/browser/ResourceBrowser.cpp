#include "editor/browser/ResourceBrowser.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

#include "codepage/Cp1252.h"
#include "editor/Layout.h"
#include "editor/Shell.h"
#include "editor/StatusPanels.h"
#include "filters/ViewLines.h"
#include "fontsample/SampleText.h"
#include "widgets/PictureButton.h"

namespace {

// Lines of mcListe are as high as the layout says, whatever the style would
// make them.
class TLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), layout::ListLineHeight);
    }
};

}  // namespace

TResourceBrowser::TResourceBrowser(TShell& shell, TDocument& document, QWidget* client)
    : Shell(shell),
      Document(document)
{
    sbParent = PictureButton(client, "sbParent", ":/editor/images/parent.png", layout::ParentButton, "Parent list");
    sbParent->hide();

    mcCount = new QLabel(client);
    mcCount->setObjectName("mcCount");
    mcCount->setAlignment(Qt::AlignCenter);
    mcCount->setGeometry(layout::Count);

    sbOpen = PictureButton(client, "sbOpen", ":/editor/images/open.png", layout::OpenButton, "Open list");
    sbOpen->hide();

    mcListe = new QListWidget(client);
    mcListe->setObjectName("mcListe");
    mcListe->setGeometry(layout::List);
    mcListe->setSelectionMode(QAbstractItemView::SingleSelection);
    mcListe->setUniformItemSizes(true);
    mcListe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mcListe->setTextElideMode(Qt::ElideNone);
    mcListe->setItemDelegate(new TLineDelegate(mcListe));

    Label1 = new QLabel("Filter:", client);
    Label1->setObjectName("Label1");
    Label1->move(layout::FilterLabel);
    Label1->adjustSize();

    mcFilter = new QComboBox(client);
    mcFilter->setObjectName("mcFilter");
    mcFilter->setGeometry(layout::Filter);
    mcFilter->setEditable(false);
    mcFilter->setMaxVisibleItems(14);
    mcFilter->setEnabled(false);
    mcFilter->addItem("All");
    mcFilter->setCurrentIndex(0);

    // activated: only a choice of the user, not the filling by Open. The
    // selection changes by mouse and by keyboard alike; the program's own
    // changes block the list's signals and show the line themselves.
    connect(mcFilter, &QComboBox::activated, this, [this] { Shell.Guarded([this] { ViewChosen(); }); });
    connect(mcListe, &QListWidget::itemSelectionChanged, this,
            [this] { Shell.Guarded([this] { ShowSelectedLine(); }); });
    connect(sbOpen, &QToolButton::clicked, this, [this] { Shell.Guarded([this] { OpenSelectedList(); }); });
    connect(sbParent, &QToolButton::clicked, this, [this] { Shell.Guarded([this] { OpenParentList(); }); });

    // Return and double-click walk into a list as sbOpen does; Backspace and
    // Alt+Up walk out as sbParent does.
    mcListe->installEventFilter(this);
    connect(mcListe, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Shell.Guarded([&] {
            if (mcListe->row(item) == Row && Shell.Commands().OpenList)
                OpenSelectedList();
        });
    });

    // The document tells what changed; the list follows.
    connect(&Document, &TDocument::FileClosing, this, [this] { Forget(); });
    connect(&Document, &TDocument::FileOpened, this, [this] { Shell.Guarded([this] { ShowViewsOfFile(); }); });
    connect(&Document, &TDocument::HistoryMoved, this,
            [this](const TDocument::TFocus& focus) { Shell.Guarded([&] { ShowHistoryMove(focus); }); });
    connect(&Document, &TDocument::HistoryChanged, this, [this] { Shell.Guarded([this] { ShowMarks(); }); });
    connect(&Document, &TDocument::LiveEdit, this, [this] { MarkCurrentItem(); });
    connect(&Document, &TDocument::MarksChanged, this, [this] { ShowMarks(); });
    connect(&Document, &TDocument::ListChanged, this, [this] { ShowListPath(); });
    // A text's line shows the text as it is now.
    connect(&Document, &TDocument::BodiesChanged, this, [this](const std::vector<TResource*>& resources) {
        const int fontSlots = FontViewShown() ? fontsample::SlotCount : 0;
        for (const TResource* r : resources) {
            if (r == nullptr || r->GetKind() != KIND_TEXT)
                continue;
            for (size_t row = 0; row < LineObjects.size() && int(row) < mcListe->count(); ++row)
                if (LineObjects[row] == r) {
                    mcListe->item(int(row))->setToolTip(LineTip(int(row), fontSlots));
                    TooltipLines = std::max(TooltipLines, int(row) + 1);
                }
        }
    });
    // The characters of a font view's slots are the code page's.
    connect(&Document, &TDocument::CodePageChanged, this, [this] {
        ShowLineTips();
        ShowGlyphCharacter();
    });
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

QString TResourceBrowser::ListItemLabel(const TResource* resource) const
{
    return StoreText(ResourceLabel(resource, Shell.Preferences().DisplayNames));
}

void TResourceBrowser::AddLine(const QString& text, TResource* resource)
{
    if (CollectingLines) {
        PendingTexts.append(text);
    } else {
        mcListe->addItem(text);
    }
    // While its label is made the resource is at hand: the tooltips need
    // not walk two thousand lines again to find the last text.
    if (resource != nullptr && resource->GetKind() == KIND_TEXT)
        TextLines = int(LineObjects.size()) + 1;
    LineObjects.push_back(resource);
}

void TResourceBrowser::FlushLines()
{
    // The list box's lines are reused and the missing ones added in one
    // insertion: deleting and creating two thousand items, or adding them
    // one by one, costs more than reading the resources they show.
    CollectingLines = false;
    QAbstractItemModel* model = mcListe->model();
    const int old = mcListe->count();
    const int count = int(PendingTexts.size());
    const int kept = std::min(old, count);
    {
        const QSignalBlocker blocker(model);
        for (int i = 0; i < kept; ++i)
            mcListe->item(i)->setText(PendingTexts[i]);
    }
    if (kept > 0)
        emit model->dataChanged(model->index(0, 0), model->index(kept - 1, 0), {Qt::DisplayRole});
    if (old > count)
        model->removeRows(count, old - count);
    else if (count > old)
        mcListe->addItems(PendingTexts.mid(old));
    PendingTexts.clear();
}

TResource* TResourceBrowser::LineResource(int row) const
{
    return row >= 0 && size_t(row) < LineObjects.size() ? LineObjects[size_t(row)] : nullptr;
}

void TResourceBrowser::SelectLine(int row)
{
    const QSignalBlocker blocker(mcListe);
    if (row >= 0 && row < mcListe->count()) {
        mcListe->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        Row = row;
    } else {
        mcListe->setCurrentRow(-1);
        mcListe->clearSelection();
        Row = -1;
    }
}

void TResourceBrowser::ShowSelectedLine()
{
    const QList<QListWidgetItem*> selected = mcListe->selectedItems();
    Row = selected.isEmpty() ? -1 : mcListe->row(selected.first());
    ShowGlyphCharacter();
    Document.Select(LineResource(Row), Row >= 0);
}

void TResourceBrowser::RefreshList(bool clearSelection)
{
    ViewFrames.clear();
    const int remembered = clearSelection ? -1 : Row;
    const bool displayNames = Shell.Preferences().DisplayNames;
    {
        const QSignalBlocker blocker(mcListe);
        mcListe->setUpdatesEnabled(false);
        LineObjects.clear();
        TextLines = 0;
        CollectingLines = true;
        auto addFrames = [this](TResource* r) {
            if (r != nullptr && r->GetKind() == KIND_IMAGE)
                ViewFrames.push_back(static_cast<TGraphicResource*>(r));
        };
        if (View <= 0) {
            if (Document.CurrentList() != nullptr) {
                for (const TViewLine& line : ListViewLines(*Document.CurrentList(), displayNames))
                    AddLine(StoreText(line.Label), line.Resource);
            }
        } else if (ExtraViewShown()) {
            for (TResource* r : ExtraViewLines()) {
                AddLine(StoreText(ResourceLabel(r, displayNames)), r);
                addFrames(r);
            }
        } else {
            const TItemFilter entries = Document.Filters().GetFilterEntries(View - 1);
            for (const TViewLine& line : FilterViewLines(entries, Document.File(), displayNames)) {
                AddLine(StoreText(line.Label), line.Resource);
                addFrames(line.Resource);
            }
        }
        FlushLines();
        ShowLineTips();
        mcListe->setUpdatesEnabled(true);
        mcCount->setText(QString::number(mcListe->count()));
    }
    SelectLine(remembered);
    emit LinesRebuilt();
    // A rebuilt list starts at its top, scrolled only as far as the selection needs.
    mcListe->scrollToTop();
    if (Row >= 0)
        mcListe->scrollToItem(mcListe->item(Row));
    ShowListPath();
    ShowSelectedLine();
}

bool TResourceBrowser::SelectNeighbourLine(int step)
{
    const int count = mcListe->count();
    const int next = Row < 0 ? (step > 0 ? 0 : count - 1) : Row + step;
    if (next < 0 || next >= count)
        return false;
    SelectLine(next);
    mcListe->scrollToItem(mcListe->item(next));
    ShowSelectedLine();
    return true;
}

void TResourceBrowser::ShowLineOf(const TResource* resource)
{
    const auto found = std::find(LineObjects.begin(), LineObjects.end(), resource);
    if (found == LineObjects.end())
        return;
    const int row = int(found - LineObjects.begin());
    SelectLine(row);
    mcListe->scrollToItem(mcListe->item(row));
    ShowSelectedLine();
}

void TResourceBrowser::ShowResource(TResource* resource)
{
    if (resource == nullptr || !Document.IsAttached(resource))
        return;
    if (std::find(LineObjects.begin(), LineObjects.end(), resource) == LineObjects.end()) {
        if (resource->Parent == nullptr)
            return;
        if (View > 0) {
            View = 0;
            mcFilter->setCurrentIndex(0);
        }
        Document.SetCurrentList(resource->Parent);
        RefreshList(true);
    }
    ShowLineOf(resource);
    mcListe->setFocus();
}

void TResourceBrowser::Forget()
{
    // Nothing may keep pointing into the old tree.
    LineObjects.clear();
    TextLines = 0;
    ViewFrames.clear();
    Row = -1;
    const QSignalBlocker blocker(mcListe);
    mcListe->clear();
    emit LinesRebuilt();
}

// ---------------------------------------------------------------------------
// Views and walking
// ---------------------------------------------------------------------------

void TResourceBrowser::ShowViewsOfFile()
{
    RemoveExtraView();
    mcFilter->clear();
    mcFilter->addItem("All");
    for (int i = 0; i < Document.Filters().FilterCount(); ++i)
        mcFilter->addItem(StoreText(Document.Filters().GetFilterName(i)));
    mcFilter->setCurrentIndex(0);
    ViewChosen();
}

void TResourceBrowser::ViewChosen()
{
    View = std::max(0, mcFilter->currentIndex());
    if (View == 0)
        Document.SetCurrentList(Document.Loaded() ? &Document.File() : nullptr);
    RefreshList(true);
}

bool TResourceBrowser::FontViewShown() const
{
    if (!FilterViewShown() || ExtraViewShown() || !Document.Loaded())
        return false;
    const QString title = StoreText(Document.Filters().GetFilterTitle(View - 1));
    for (const std::string& name : Shell.Preferences().Fonts)
        if (title.compare(StoreText(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TResourceBrowser::AddExtraView(const QString& name, std::function<std::vector<TResource*>()> lines)
{
    if (ExtraViewLines == nullptr)
        mcFilter->addItem(name);
    ExtraViewName = name;
    ExtraViewLines = std::move(lines);
}

void TResourceBrowser::RemoveExtraView()
{
    if (ExtraViewLines == nullptr)
        return;
    const bool shown = ExtraViewShown();
    ExtraViewLines = nullptr;
    const int last = mcFilter->count() - 1;
    if (last > Document.Filters().FilterCount() && mcFilter->itemText(last) == ExtraViewName)
        mcFilter->removeItem(last);
    if (shown) {
        View = 0;
        mcFilter->setCurrentIndex(0);
        Document.SetCurrentList(Document.Loaded() ? &Document.File() : nullptr);
    }
}

bool TResourceBrowser::ExtraViewShown() const
{
    return ExtraViewLines != nullptr && View > Document.Filters().FilterCount() && View == mcFilter->count() - 1;
}

void TResourceBrowser::OpenSelectedList()
{
    TResource* resource = LineResource(Row);
    if (resource == nullptr || resource->GetKind() != KIND_LIST)
        return;
    Document.SetCurrentList(static_cast<TListResource*>(resource));
    RefreshList(true);
}

void TResourceBrowser::OpenParentList()
{
    TListResource* left = Document.CurrentList();
    if (left == nullptr || left->Parent == nullptr)
        return;
    Document.SetCurrentList(left->Parent);
    RefreshList(true);
    // The list walked out of is selected in its parent.
    const auto found = std::find(LineObjects.begin(), LineObjects.end(), left);
    const int row = found == LineObjects.end() ? -1 : int(found - LineObjects.begin());
    SelectLine(row);
    ShowSelectedLine();
    if (row >= 0)
        mcListe->scrollToItem(mcListe->item(row));
    mcListe->update();
}

QString TResourceBrowser::ListPathText() const
{
    QString path;
    for (const TListResource* list = Document.CurrentList(); list != nullptr && list->Parent != nullptr;
         list = list->Parent) {
        const QString id = QString("%1").arg(list->Id, 3, 10, QChar('0'));
        path = path.isEmpty() ? id : id + " > " + path;
    }
    return path;
}

void TResourceBrowser::ShowListPath()
{
    // Shown in the "All" view inside a list only: a filter view walks nowhere.
    const QString path = Document.Loaded() && !FilterViewShown() ? ListPathText() : QString();
    Shell.SetStatusPanel(statuspanel::ListPath, path.isEmpty() ? QString() : "List: " + path);
}

void TResourceBrowser::ShowHistoryMove(const TDocument::TFocus& focus)
{
    // A list the view was in may have left the tree with the edit taken back.
    TListResource* list = Document.CurrentList();
    if (list != nullptr && !Document.IsAttached(list))
        Document.SetCurrentList(focus.List != nullptr && Document.IsAttached(focus.List) ? focus.List
                                                                                         : &Document.File());
    TResource* target = focus.Resource != nullptr && Document.IsAttached(focus.Resource) ? focus.Resource : nullptr;
    RefreshList(false);
    int row = -1;
    if (target != nullptr) {
        const auto found = std::find(LineObjects.begin(), LineObjects.end(), target);
        if (found != LineObjects.end()) {
            row = int(found - LineObjects.begin());
        } else if (target->Parent != nullptr) {
            // Not in this view: show it in its own list.
            if (View > 0) {
                View = 0;
                mcFilter->setCurrentIndex(0);
            }
            Document.SetCurrentList(target->Parent);
            RefreshList(true);
            row = int(std::find(LineObjects.begin(), LineObjects.end(), target) - LineObjects.begin());
        }
    } else if (focus.List != nullptr && Document.IsAttached(focus.List) && View <= 0 &&
               Document.CurrentList() != focus.List) {
        Document.SetCurrentList(focus.List);
        RefreshList(true);
    }
    if (row >= 0 && row < mcListe->count()) {
        SelectLine(row);
        mcListe->scrollToItem(mcListe->item(row));
        ShowSelectedLine();
    }
}

// ---------------------------------------------------------------------------
// Marks and characters
// ---------------------------------------------------------------------------

void TResourceBrowser::MarkCurrentItem()
{
    TResource* resource = LineResource(Row);
    if (resource == nullptr || Row >= mcListe->count())
        return;
    QListWidgetItem* item = mcListe->item(Row);
    if (item->text().startsWith('*') || !resource->Modified)
        return;
    item->setText("*" + item->text());
}

void TResourceBrowser::ShowMarks()
{
    for (int row = 0; row < mcListe->count(); ++row) {
        const TResource* resource = LineResource(row);
        QListWidgetItem* item = mcListe->item(row);
        if (resource == nullptr || item->text().startsWith('*') == resource->Modified)
            continue;
        item->setText(resource->Modified ? "*" + item->text() : item->text().mid(1));
    }
}

void TResourceBrowser::ShowGlyphCharacter()
{
    const bool shown = FontViewShown() && Row >= 0;
    Shell.SetStatusPanel(statuspanel::GlyphCharacter,
                         shown ? fontsample::SlotCharacterText(Row, Document.CodePage()) : QString());
}

QString TResourceBrowser::LineTip(int row, int fontSlots) const
{
    if (row < fontSlots)
        return fontsample::SlotCharacterText(row, Document.CodePage());
    const TResource* r = LineResource(row);
    if (r == nullptr || r->GetKind() != KIND_TEXT)
        return QString();
    // As the text box shows it; a damaged file's megabyte stays out of the tooltip.
    constexpr int MaxTipText = 256;
    const std::string& stored = static_cast<const TTextResource*>(r)->GetText();
    const std::string head = stored.substr(0, MaxTipText * 4);
    const QString text = Document.CodePageNamed() ? Document.CodePage().Decode(head) : Cp1252ToQString(head);
    return text.left(MaxTipText);
}

void TResourceBrowser::ShowLineTips()
{
    const int count = mcListe->count();
    const int fontSlots = FontViewShown() ? std::min(count, fontsample::SlotCount) : 0;
    const int tipped = std::max(fontSlots, std::min(count, TextLines));
    const int touched = std::min(count, std::max(tipped, TooltipLines));
    if (touched == 0) {
        TooltipLines = 0;
        return;
    }
    QAbstractItemModel* model = mcListe->model();
    {
        const QSignalBlocker blocker(model);
        // Most lines keep the tooltip they had: only a change is written.
        for (int i = 0; i < touched; ++i) {
            QListWidgetItem* item = mcListe->item(i);
            const QString tip = i < tipped ? LineTip(i, fontSlots) : QString();
            if (item->toolTip() != tip)
                item->setToolTip(tip);
        }
    }
    emit model->dataChanged(model->index(0, 0), model->index(touched - 1, 0), {Qt::ToolTipRole});
    TooltipLines = tipped;
}

bool TResourceBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mcListe && event->type() == QEvent::KeyPress)
        return ListKeyPressed(static_cast<QKeyEvent*>(event));
    return false;
}

bool TResourceBrowser::ListKeyPressed(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool walkIn = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    const bool walkOut = (key->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier) ||
                         (key->key() == Qt::Key_Up && modifiers == Qt::AltModifier);
    if (walkIn && Shell.Commands().OpenList) {
        Shell.Guarded([this] { OpenSelectedList(); });
        return true;
    }
    if (walkOut && Shell.Commands().ParentList) {
        Shell.Guarded([this] { OpenParentList(); });
        return true;
    }
    return false;
}
