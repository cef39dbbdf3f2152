/*
 * Shows the lines of the current view in a list box, lets the user choose a view, walk in and out
 * of nested lists, and keeps marks, tooltips and colours on the lines. The view model holds the
 * lines, the view and the selected row; user choices go to the model and the document, and their
 * signals bring changes back to the widgets. The program's own selections are made in silence by
 * SelectLine and then reported through mcListeClick, the same path a click takes. A redraw goes in
 * a fixed order: texts, tooltips, selection, then the colours of differing lines.
 */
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
#include <QBrush>
#include <QColor>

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

TResourceBrowser::TResourceBrowser(TShell& shell, TDocument& document, TViewModel& model, QWidget* client)
    : Shell(shell),
      Document(document),
      Model(model)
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
    // The view measures one line and takes its height for all of them, which holds because the
    // delegate gives every line the same height.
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
    // Index 0 of the box is view 0 of the model; ShowViews replaces the entries once the model
    // names its views.
    mcFilter->addItem("All");
    mcFilter->setCurrentIndex(0);

    // activated: only a choice of the user, not the filling by Open. The
    // selection changes by mouse and by keyboard alike; the program's own
    // changes block the list's signals and show the line themselves.
    connect(mcFilter, &QComboBox::activated, this, [this] { Shell.Guarded([this] { mcFilterChange(); }); });
    connect(mcListe, &QListWidget::itemSelectionChanged, this,
            [this] { Shell.Guarded([this] { mcListeClick(); }); });
    connect(sbOpen, &QToolButton::clicked, this, [this] { Shell.Guarded([this] { sbOpenClick(); }); });
    connect(sbParent, &QToolButton::clicked, this, [this] { Shell.Guarded([this] { sbParentClick(); }); });

    // Return and double-click walk into a list as sbOpen does; Backspace and
    // Alt+Up walk out as sbParent does.
    mcListe->installEventFilter(this);
    // sbOpenClick works on the model's selected row, not on the item clicked, so a double-click on
    // any other row must not reach it.
    connect(mcListe, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Shell.Guarded([&] {
            if (mcListe->row(item) == Model.Selected() && Shell.Commands().OpenList)
                sbOpenClick();
        });
    });

    // The document tells what changed; the list follows.
    connect(&Model, &TViewModel::ViewsChanged, this, [this] { ShowViews(); });
    connect(&Model, &TViewModel::DifferencesChanged, this, [this] { DrawDifferences(); });
    connect(&Document, &TDocument::FileOpened, this, [this] { Shell.Guarded([this] { ShowViewsOfFile(); }); });
    connect(&Document, &TDocument::HistoryChanged, this, [this] { Shell.Guarded([this] { ShowMarks(); }); });
    // A live edit looks at the selected line alone, as it can come many times in one stroke; the
    // pass over all lines is left to HistoryChanged and MarksChanged.
    connect(&Document, &TDocument::LiveEdit, this, [this] { MarkCurrentItem(); });
    connect(&Document, &TDocument::MarksChanged, this, [this] { ShowMarks(); });
    connect(&Document, &TDocument::ListChanged, this, [this] { ShowListPath(); });
    // A text's line shows the text as it is now.
    connect(&Document, &TDocument::BodiesChanged, this, [this](const std::vector<TResource*>& resources) {
        // In a font view the first SlotCount rows show their slot's character, even where the line
        // is a text.
        const int fontSlots = FontViewShown() ? fontsample::SlotCount : 0;
        for (const TResource* r : resources) {
            if (r == nullptr || r->GetKind() != KIND_TEXT)
                continue;
            for (size_t row = 0; row < Model.LineResources().size() && int(row) < mcListe->count(); ++row)
                if (Model.LineResources()[row] == r) {
                    mcListe->item(int(row))->setToolTip(LineTip(int(row), fontSlots));
                    // Counts the row among those with a tooltip, so that a later ShowLineTips
                    // clears it if the row no longer holds a text.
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

// LinesAdded is the row this line will get, and TextLines ends one past the last text: with texts
// in rows 2 and 7 it is 8. DrawLines sets both to 0 before the first line.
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
        TextLines = LinesAdded + 1;
    ++LinesAdded;
}

// Turns the collected texts into rows. From 5 old rows to 3 new ones, rows 0 to 2 get new texts
// and two rows are removed; from 5 to 8, five are rewritten and the last three texts added.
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
        // Blocks the signal each setText would send; the single dataChanged below stands in for
        // them and must come after the blocker is gone, or it would be swallowed as well. Removing
        // and adding rows stays outside the block, because the view has to hear of them.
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
    return Model.LineResource(row);
}

// Sets the row in the list box and in the model together, without a signal. A row outside the
// list, such as -1, clears both. The document learns nothing here: the caller goes on to
// mcListeClick.
void TResourceBrowser::SelectLine(int row)
{
    const QSignalBlocker blocker(mcListe);
    if (row >= 0 && row < mcListe->count()) {
        mcListe->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        Model.SetSelected(row);
    } else {
        mcListe->setCurrentRow(-1);
        mcListe->clearSelection();
        Model.SetSelected(-1);
    }
}

// Reads the row from the list box, so it serves the user's changes and the program's alike. The
// second argument of Select tells a selected line that has no resource from no selected line at
// all.
void TResourceBrowser::mcListeClick()
{
    const QList<QListWidgetItem*> selected = mcListe->selectedItems();
    Model.SetSelected(selected.isEmpty() ? -1 : mcListe->row(selected.first()));
    ShowGlyphCharacter();
    Document.Select(LineResource(Model.Selected()), Model.Selected() >= 0);
}

// The callers that walk go straight on to select and scroll to rows of mcListe, so the list box
// must already show the new lines when Rebuild returns.
void TResourceBrowser::RefreshList(bool clearSelection)
{
    Model.SetDisplayNames(Shell.Preferences().DisplayNames);
    Model.Rebuild(!clearSelection);
}

void TResourceBrowser::DrawLines()
{
    if (Model.Forgotten()) {
        Forget();
        return;
    }
    // Removing rows can move the list box's own selection. With its signals blocked that does not
    // reach the model, and the model's row is put back by SelectLine, or cleared if the list has
    // become too short.
    const int remembered = Model.Selected();
    {
        const QSignalBlocker blocker(mcListe);
        mcListe->setUpdatesEnabled(false);
        LinesAdded = 0;
        TextLines = 0;
        CollectingLines = true;
        for (const TViewLine& line : Model.Lines())
            AddLine(StoreText(line.Label), line.Resource);
        FlushLines();
        // Has to come before DrawDifferences, which adds the comparison's words to the tooltips
        // written here; the other way round they would be overwritten.
        ShowLineTips();
        mcListe->setUpdatesEnabled(true);
        mcCount->setText(QString::number(mcListe->count()));
    }
    SelectLine(remembered);
    DrawDifferences();
    emit LinesRebuilt();
    // A rebuilt list starts at its top, scrolled only as far as the selection needs.
    mcListe->scrollToTop();
    if (Model.Selected() >= 0)
        mcListe->scrollToItem(mcListe->item(Model.Selected()));
    ShowListPath();
    mcListeClick();
}

// Without a selection a positive step starts at the first line and any other at the last. There is
// no wrapping: from row 4 of 5, a step of 1 gives 5, and the result is false with the selection
// unchanged. An empty list gives false in both directions.
bool TResourceBrowser::SelectNeighbourLine(int step)
{
    const int count = mcListe->count();
    const int row = Model.Selected();
    const int next = row < 0 ? (step > 0 ? 0 : count - 1) : row + step;
    if (next < 0 || next >= count)
        return false;
    SelectLine(next);
    mcListe->scrollToItem(mcListe->item(next));
    mcListeClick();
    return true;
}

void TResourceBrowser::ShowLineOf(const TResource* resource)
{
    const int row = Model.RowOf(resource);
    if (row < 0)
        return;
    SelectLine(row);
    mcListe->scrollToItem(mcListe->item(row));
    mcListeClick();
}

// Makes the resource's line visible wherever it lies in the tree. If the present view has no line
// for it, its parent becomes the current list and the lines are rebuilt before the line is looked
// up again.
void TResourceBrowser::ShowResource(TResource* resource)
{
    if (resource == nullptr || !Document.IsAttached(resource))
        return;
    if (Model.RowOf(resource) < 0) {
        // The root has no list that could show it as a line.
        if (resource->Parent == nullptr)
            return;
        // A filter view does not follow the current list, so setting the parent would change
        // nothing there; view 0 does.
        if (Model.FilterViewShown())
            Model.ChooseView(0);
        Document.SetCurrentList(resource->Parent);
        RefreshList(true);
    }
    ShowLineOf(resource);
    mcListe->setFocus();
}

void TResourceBrowser::Forget()
{
    // Nothing may keep pointing into the old tree.
    TextLines = 0;
    LinesAdded = 0;
    const QSignalBlocker blocker(mcListe);
    mcListe->clear();
    // Emptying the list is announced like any other rebuild, so listeners do not stay with the old
    // lines.
    emit LinesRebuilt();
}

// ---------------------------------------------------------------------------
// Views and walking
// ---------------------------------------------------------------------------

void TResourceBrowser::ShowViewsOfFile()
{
    // A view added while another file was open must not outlast it, as its function returns
    // resources.
    RemoveExtraView();
    Model.SetDisplayNames(Shell.Preferences().DisplayNames);
    Model.SetView(0);
}

// Refills the box only when the names differ, but sets the index every time, since the program can
// change the view too, as ShowResource does.
void TResourceBrowser::ShowViews()
{
    const std::vector<QString> names = Model.ViewNames();
    bool same = mcFilter->count() == int(names.size());
    for (int i = 0; same && i < int(names.size()); ++i)
        same = mcFilter->itemText(i) == names[size_t(i)];
    const QSignalBlocker blocker(mcFilter);
    if (!same) {
        mcFilter->clear();
        for (const QString& name : names)
            mcFilter->addItem(name);
    }
    mcFilter->setCurrentIndex(Model.View());
}

void TResourceBrowser::mcFilterChange()
{
    Model.SetDisplayNames(Shell.Preferences().DisplayNames);
    // The box has index -1 when nothing is chosen; that becomes view 0.
    Model.SetView(std::max(0, mcFilter->currentIndex()));
}

bool TResourceBrowser::FontViewShown() const
{
    return Model.FontViewShown(Shell.Preferences().Fonts);
}

void TResourceBrowser::AddExtraView(const QString& name, std::function<std::vector<TResource*>()> lines)
{
    Model.AddExtraView(name, std::move(lines));
}

void TResourceBrowser::RemoveExtraView()
{
    Model.RemoveExtraView();
}

bool TResourceBrowser::ExtraViewShown() const
{
    return Model.ExtraViewShown();
}

// Reached from the button, the keyboard and a double-click, so it checks for itself that the
// selected line is a list.
void TResourceBrowser::sbOpenClick()
{
    TResource* resource = LineResource(Model.Selected());
    if (resource == nullptr || resource->GetKind() != KIND_LIST)
        return;
    Document.SetCurrentList(static_cast<TListResource*>(resource));
    RefreshList(true);
}

void TResourceBrowser::sbParentClick()
{
    // Kept before the current list changes, because its row is looked up among the parent's lines
    // afterwards. At the root there is nowhere to go and nothing happens.
    TListResource* left = Document.CurrentList();
    if (left == nullptr || left->Parent == nullptr)
        return;
    Document.SetCurrentList(left->Parent);
    RefreshList(true);
    // The list walked out of is selected in its parent.
    const int row = Model.RowOf(left);
    SelectLine(row);
    mcListeClick();
    if (row >= 0)
        mcListe->scrollToItem(mcListe->item(row));
    mcListe->update();
}

// Climbs from the current list and puts each id in front: for list 3 inside list 5 the path is
// first "003", then "005 > 003". The root is left out, so at the top the path is empty.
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

// ---------------------------------------------------------------------------
// Marks and characters
// ---------------------------------------------------------------------------

void TResourceBrowser::MarkCurrentItem()
{
    const int row = Model.Selected();
    TResource* resource = LineResource(row);
    // The model may hold more lines than the list box has been given so far.
    if (resource == nullptr || row >= mcListe->count())
        return;
    QListWidgetItem* item = mcListe->item(row);
    // Only ever adds the mark, and only once; taking it away is the work of ShowMarks.
    if (item->text().startsWith('*') || !resource->Modified)
        return;
    item->setText("*" + item->text());
}

// Compares the leading "*" with the Modified flag and writes only where they disagree: a changed
// "012" becomes "*012", and an unchanged "*012" loses its first character.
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

// In a font view the row number is the slot number. Without such a view or a selection the empty
// text hides the panel.
void TResourceBrowser::ShowGlyphCharacter()
{
    const bool shown = FontViewShown() && Model.Selected() >= 0;
    Shell.SetStatusPanel(statuspanel::GlyphCharacter,
                         shown ? fontsample::SlotCharacterText(Model.Selected(), Document.CodePage()) : QString());
}

// The tooltip a line has by itself, without the comparison's words. Rows below fontSlots get their
// slot's character, other rows the start of their text, and lines of other kinds an empty string.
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
    // Cuts bytes before decoding and characters after it: 1024 bytes are enough for 256 characters
    // of up to four bytes each.
    const std::string head = stored.substr(0, MaxTipText * 4);
    const QString text = Document.CodePageNamed() ? Document.CodePage().Decode(head) : Cp1252ToQString(head);
    return text.left(MaxTipText);
}

// Works on the top rows only, as far as a tooltip is due or was set before. With no font view,
// TextLines 40 and TooltipLines 100 in a list of 300, it visits rows 0 to 99, clears those from 40
// on and remembers 40.
void TResourceBrowser::ShowLineTips()
{
    const int count = mcListe->count();
    const int fontSlots = FontViewShown() ? std::min(count, fontsample::SlotCount) : 0;
    const int tipped = std::max(fontSlots, std::min(count, TextLines));
    const int touched = std::min(count, std::max(tipped, TooltipLines));
    // With no row to visit, the index of the last one below would be -1.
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
    // Sent once the blocker has gone, in place of one signal for each tooltip.
    emit model->dataChanged(model->index(0, 0), model->index(touched - 1, 0), {Qt::ToolTipRole});
    TooltipLines = tipped;
}

// Brings colour and tooltip of each line in step with the model's comparison. It can run again at
// any time: lines already right are skipped, and no signal is sent if none changed.
void TResourceBrowser::DrawDifferences()
{
    // A colour of its own, so the "*" of unsaved changes stays what it is and
    // the labels keep their text.
    static const QColor DifferColour(176, 64, 0);
    const QString tip = Model.DifferingTip();
    const int count = mcListe->count();
    QAbstractItemModel* model = mcListe->model();
    bool touched = false;
    {
        const QSignalBlocker blocker(model);
        for (int i = 0; i < count; ++i) {
            QListWidgetItem* item = mcListe->item(i);
            const bool differs = Model.LineDiffers(i);
            // A foreground colour on the item is the record that an earlier pass marked it, so
            // nothing else may colour these lines.
            const bool marked = item->data(Qt::ForegroundRole).isValid();
            // The line's own tooltip (a text, a slot's character) comes first,
            // the comparison's word on a line of its own under it.
            // A rebuilt line keeps its colour but may have lost the word.
            if (differs == marked && (!differs || item->toolTip().contains(tip)))
                continue;
            const QString own = item->toolTip();
            touched = true;
            QStringList lines = own.isEmpty() ? QStringList() : own.split('\n');
            // An earlier comparison's words go first, so that they are replaced and do not pile
            // up, and so that a line that no longer differs keeps just its own tooltip.
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [](const QString& line) { return line.startsWith("Differs from "); }),
                        lines.end());
            if (differs) {
                item->setForeground(QBrush(DifferColour));
                lines << tip;
            } else {
                // An invalid QVariant gives the line its default colour back and makes the check
                // for a mark above fail next time; a brush in the normal text colour would still
                // count as a mark.
                item->setData(Qt::ForegroundRole, QVariant());
            }
            item->setToolTip(lines.join('\n'));
        }
    }
    if (touched && count > 0)
        emit model->dataChanged(model->index(0, 0), model->index(count - 1, 0), {Qt::ForegroundRole, Qt::ToolTipRole});
}

// False passes the event on to the list box, so keys not used here still move the selection.
bool TResourceBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mcListe && event->type() == QEvent::KeyPress)
        return ListKeyPressed(static_cast<QKeyEvent*>(event));
    return false;
}

// True means the key is used up. While the command is not offered, the key goes on to the list box
// as if there were no shortcut.
bool TResourceBrowser::ListKeyPressed(const QKeyEvent* key)
{
    // Enter on the numeric keypad carries KeypadModifier, which would make the test for no
    // modifiers fail.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool walkIn = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    const bool walkOut = (key->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier) ||
                         (key->key() == Qt::Key_Up && modifiers == Qt::AltModifier);
    if (walkIn && Shell.Commands().OpenList) {
        Shell.Guarded([this] { sbOpenClick(); });
        return true;
    }
    if (walkOut && Shell.Commands().ParentList) {
        Shell.Guarded([this] { sbParentClick(); });
        return true;
    }
    return false;
}
