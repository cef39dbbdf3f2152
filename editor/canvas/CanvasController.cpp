/*
 * Keeps the canvas's state (zoom, tool, selection, cell cursor) and stands between the document,
 * the tools and the paint box. When the document selects another resource or changes the shown
 * body, RepaintCanvas fits that state to the bitmap, sizes the canvas and invalidates it; the
 * paint event then calls back into mcPaintPaint. Mouse positions become cells and go to the
 * current tool, which acts through Bitmap, Edit, the stroke calls, ShowCells and SetSelection.
 * Strokes take a shorter way to the screen: DrawCells writes just the changed cells into the
 * buffer and repaints them at once.
 */
#include "editor/canvas/CanvasController.h"

#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "document/Document.h"
#include "editor/Layout.h"
#include "editor/Shell.h"
#include "editor/StatusPanels.h"
#include "document/ViewModel.h"
#include "editor/canvas/Canvas.h"
#include "editor/canvas/Zoom.h"
#include "editor/canvas/tools/SelectTool.h"
#include "store/Transforms.h"

namespace {

// A damaged bitmap may claim millions of columns: the canvas stops here.
constexpr int MaxCanvasSide = 16384;

// Null and negative cells are ruled out before the casts to unsigned, so callers may pass either.
bool OnBitmap(const TGraphicResource* g, TCell c)
{
    return g != nullptr && c.X >= 0 && c.Y >= 0 && uint32_t(c.X) < g->Width && uint32_t(c.Y) < g->Height;
}

// A pixel the body holds; false for those in missing bytes and outside.
bool HeldPixel(const TGraphicResource& g, TCell c, bool& on)
{
    if (!OnBitmap(&g, c))
        return false;
    // Pixel bytes start at offset 6, and each holds eight rows of one column with the top row in
    // the lowest bit. At width 10, cell (3, 9) is in byte 6 + 1 * 10 + 3 = 19, bit 1. The sum is
    // done in 64 bits because a damaged width can be huge.
    const uint64_t i = 6 + uint64_t(uint32_t(c.Y) / 8) * g.Width + uint32_t(c.X);
    // The size a bitmap claims may exceed its body, so being on the bitmap does not prove that the
    // byte exists.
    if (i >= uint64_t(g.Body.Length()))
        return false;
    on = (g.Body.Bytes()[i] >> (c.Y % 8)) & 1;
    return true;
}

// Passes on the first and last cell, both included: Left 2 and Width 3 give columns 2 and 4. An
// empty area has no last cell and is answered before the subtraction.
TPixelArea Intersection(const TPixelArea& area, const TGraphicResource& g)
{
    if (area.Empty())
        return {};
    return TSelectTool::AreaBetween({int(area.Left), int(area.Top)},
                                    {int(area.Left + area.Width - 1), int(area.Top + area.Height - 1)}, g);
}

void PaintGrey(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    QPalette grey = widget->palette();
    grey.setColor(QPalette::Window, QColor(CanvasGrey));
    widget->setPalette(grey);
    widget->setBackgroundRole(QPalette::Window);
}

}  // namespace

TCanvasController::TCanvasController(TShell& shell, TDocument& document, const TViewModel& model, std::function<bool(int)> stepLine, QWidget* client)
    : Shell(shell),
      Document(document),
      StepListLine(std::move(stepLine)),
      Model(model),
      ToolSet(MakeCanvasTools())
{
    mcPnlGraph = new QWidget(client);
    mcPnlGraph->setObjectName("mcPnlGraph");
    mcPnlGraph->setGeometry(layout::ContentPanel);
    mcPnlGraph->hide();
    PaintGrey(mcPnlGraph);

    mcScroll = new QScrollArea(mcPnlGraph);
    mcScroll->setObjectName("mcScroll");
    mcScroll->setFrameShape(QFrame::NoFrame);
    mcScroll->setGeometry(layout::ContentFill);
    // The scroll area must leave the canvas's size alone, since UpdateCanvasSize sets it.
    mcScroll->setWidgetResizable(false);
    mcScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The keyboard belongs to the canvas; a scroll area with the focus would take the arrow keys
    // for scrolling.
    mcScroll->setFocusPolicy(Qt::NoFocus);
    PaintGrey(mcScroll->viewport());
    mcScroll->viewport()->setAutoFillBackground(false);
    mcPaint = new TPaintBox(*this, nullptr);
    mcPaint->setObjectName("mcPaint");
    mcPaint->resize(layout::ContentFill.size());
    // The scroll area becomes the owner of mcPaint, which was made without a parent.
    mcScroll->setWidget(mcPaint);

    connect(&Document, &TDocument::FileClosing, this, [this] {
        // The old tree goes: nothing of it may stay shown.
        ShownBitmap = nullptr;
        for (auto& tool : ToolSet)
            tool->Reset();
    });
    connect(&Document, &TDocument::SelectionChanged, this, [this] { ShowSelection(); });
    connect(&Document, &TDocument::BodiesChanged, this,
            [this](const std::vector<TResource*>& resources) { ShowBodies(resources); });
}

TCanvasController::~TCanvasController() = default;

void TCanvasController::Guarded(const std::function<void()>& f)
{
    Shell.Guarded(f);
}

// ---------------------------------------------------------------------------
// Following the document
// ---------------------------------------------------------------------------

void TCanvasController::ShowSelection()
{
    // The panel is shown only for a bitmap; any other resource, or none, hides it.
    mcPnlGraph->setVisible(Document.CurrentGraphic() != nullptr);
    // A new selection may report a drawing error once more.
    PaintErrorReported = false;
    RepaintCanvas();
    // Forgets the last cell, so the first drag over the new selection is not dropped as a move
    // within the same cell.
    LastPaintColumn = -1;
    LastPaintRow = -1;
}

// Changes to other resources leave the canvas alone; only the shown bitmap's own body calls for a
// redraw.
void TCanvasController::ShowBodies(const std::vector<TResource*>& resources)
{
    const TResource* shown = Document.CurrentGraphic();
    if (shown != nullptr && std::find(resources.begin(), resources.end(), shown) != resources.end())
        RepaintCanvas();
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void TCanvasController::UpdateCanvasSize()
{
    const int z = ZoomLevel;
    const TGraphicResource* g = Document.CurrentGraphic();
    const TPixelArea cells = g != nullptr ? UsableArea(*g) : TPixelArea();
    // Multiplied in 64 bits before the limit applies: 4,000,000 columns at zoom 32 would be
    // 128,000,000 pixels and are cut to 16384.
    const int w = int(std::min<int64_t>(int64_t(cells.Width) * z, MaxCanvasSide));
    const int h = int(std::min<int64_t>(int64_t(cells.Height) * z, MaxCanvasSide));
    // The visible area, less the scroll bars the bitmap will need.
    QSize view = mcScroll->maximumViewportSize();
    const int bar = mcScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mcScroll);
    // One bar can call for the other, because it takes space from the view. With a view of 600 x
    // 200, bars of 16 and a bitmap of 700 x 190, the width needs a horizontal bar; that leaves 184
    // rows, so the vertical bar is needed too.
    bool needH = w > view.width();
    bool needV = h > view.height();
    needV = needV || (needH && h > view.height() - bar);
    needH = needH || (needV && w > view.width() - bar);
    if (needH)
        view.rheight() -= bar;
    if (needV)
        view.rwidth() -= bar;
    // Never smaller than the visible area, so the canvas itself paints the grey beside a small
    // bitmap.
    const QSize size(std::max(w, view.width()), std::max(h, view.height()));
    if (size != mcPaint->size())
        mcPaint->resize(size);
    // The buffer has to match the widget, as paintEvent copies the same rectangle from one to the
    // other. A new image holds nothing of the bitmap and is therefore stale.
    if (mcPaint->Buffer.size() != size) {
        mcPaint->Buffer = QImage(size, QImage::Format_RGB32);
        mcPaint->Buffer.fill(CanvasGrey);
        mcPaint->BufferStale = true;
    }
}

// Refills the whole buffer but neither shows it nor clears BufferStale; paintEvent and
// DrawCanvasNow do that around the call. Without a bitmap the canvas stays plain grey.
void TCanvasController::mcPaintPaint()
{
    // The grey of the panel lies under the canvas: it shows around the bitmap
    // and through the grid.
    mcPaint->Buffer.fill(CanvasGrey);
    const TGraphicResource* g = Document.CurrentGraphic();
    if (g == nullptr)
        return;
    const TOptions& o = Shell.Preferences();
    TImageSurface surface(mcPaint->Buffer);
    g->DrawTo(surface, 0, 0, ZoomLevel, GridShows(o.Grid, ZoomLevel), o.ColorPOff, o.ColorPOn);
}

// Brings the whole bitmap to the screen without waiting for a paint event. A buffer that is up to
// date is drawn over without the grey fill, since size and zoom are unchanged and the cells land
// where they were.
void TCanvasController::DrawCanvasNow()
{
    if (mcPaint->BufferStale) {
        mcPaintPaint();
        // Cleared before repaint(), or the paint event it triggers would draw everything a second
        // time.
        mcPaint->BufferStale = false;
    } else if (const TGraphicResource* g = Document.CurrentGraphic()) {
        const TOptions& o = Shell.Preferences();
        TImageSurface surface(mcPaint->Buffer);
        g->DrawTo(surface, 0, 0, ZoomLevel, GridShows(o.Grid, ZoomLevel), o.ColorPOff, o.ColorPOn);
    }
    // repaint() paints before it returns, where update() would wait for the event loop.
    mcPaint->repaint();
}

void TCanvasController::DrawCells(const std::vector<TCell>& cells)
{
    const TGraphicResource* g = Document.CurrentGraphic();
    if (g == nullptr)
        return;
    // A stale buffer is out of date in more than these cells, so all of it is drawn.
    if (mcPaint->BufferStale) {
        DrawCanvasNow();
        return;
    }
    // Only the cells that changed: at zoom 32 the whole bitmap is five
    // million pixels, a cell a thousand.
    const int z = ZoomLevel;
    const TOptions& o = Shell.Preferences();
    // With the grid on, the last pixel row and column of a cell stay grey. At zoom 5, cell 2 fills
    // pixels 10 to 13 and leaves 14.
    const int gap = GridShows(o.Grid, z) ? 1 : 0;
    TImageSurface surface(mcPaint->Buffer);
    QRect dirty;
    for (const TCell& c : cells) {
        bool on = false;
        // Skips cells without a byte in the body and those past the canvas limit. Dividing the
        // limit instead of multiplying the cell avoids overflow: at zoom 5 columns from 3276 on
        // are left out.
        if (!HeldPixel(*g, c, on) || c.X >= MaxCanvasSide / z || c.Y >= MaxCanvasSide / z)
            continue;
        surface.FillRect(c.X * z, c.Y * z, (c.X + 1) * z - gap, (c.Y + 1) * z - gap, on ? o.ColorPOn : o.ColorPOff);
        // Grows to the rectangle around all the cells, so two cells far apart repaint everything
        // between them as well.
        dirty |= QRect(c.X * z, c.Y * z, z, z);
    }
    if (!dirty.isEmpty())
        mcPaint->repaint(dirty);
}

// The full refresh after a change of selection or body. State of another bitmap is thrown away
// first, then what remains is fitted to the present size, and only then is the canvas sized and
// invalidated. The same bitmap with a new body keeps its selection, cursor and scroll position as
// far as they still fit.
void TCanvasController::RepaintCanvas()
{
    // Another bitmap, or this one with another size: the selection and the
    // keyboard's cell stay on it.
    const TGraphicResource* g = Document.CurrentGraphic();
    if (ShownBitmap != g) {
        ShownBitmap = g;
        SelectionArea = {};
        CursorCell = {};
        for (auto& tool : ToolSet)
            tool->Reset();
        mcScroll->horizontalScrollBar()->setValue(0);
        mcScroll->verticalScrollBar()->setValue(0);
    }
    if (g != nullptr) {
        SelectionArea = Intersection(SelectionArea, *g);
        // The inner maximum keeps the upper bound at 0 for a bitmap of width 0, because clamp must
        // not get an upper bound below the lower one.
        CursorCell.X = int(std::clamp<int64_t>(CursorCell.X, 0, std::max<int64_t>(int64_t(g->Width) - 1, 0)));
        CursorCell.Y = int(std::clamp<int64_t>(CursorCell.Y, 0, std::max<int64_t>(int64_t(g->Height) - 1, 0)));
    }
    UpdateCanvasSize();
    mcPaint->Invalidate();
    ShowCanvasStatus();
    emit StateChanged();
}

void TCanvasController::ReportPaintError(const QString& message)
{
    // One box per selection: the canvas repaints whenever it is uncovered,
    // and a damaged bitmap would otherwise bring the box back each time.
    if (PaintErrorReported)
        return;
    PaintErrorReported = true;
    // Waits until control is back in the event loop, outside the paint event. With this as the
    // context, the call is dropped if the controller is destroyed first.
    QTimer::singleShot(0, this, [this, message] { Shell.ShowError(message); });
}

// The panels are emptied when no bitmap is selected, so they do not go on showing the last zoom
// and tool.
void TCanvasController::ShowCanvasStatus()
{
    if (Document.CurrentGraphic() == nullptr) {
        Shell.SetStatusPanel(statuspanel::Zoom, QString());
        Shell.SetStatusPanel(statuspanel::Tool, QString());
        return;
    }
    Shell.SetStatusPanel(statuspanel::Zoom, QString("Zoom: %1").arg(ZoomLevel));
    Shell.SetStatusPanel(statuspanel::Tool, QString("Tool: %1").arg(Tool().Caption()));
}

// Takes the gap by the same rule as DrawCells, so that a tool's preview covers the same pixels the
// finished cells will.
TOverlayStyle TCanvasController::OverlayStyle() const
{
    TOverlayStyle style;
    style.Zoom = ZoomLevel;
    style.Gap = GridShows(Shell.Preferences().Grid, ZoomLevel) ? 1 : 0;
    style.SetColour = Shell.Preferences().ColorPOn;
    style.ClearColour = Shell.Preferences().ColorPOff;
    return style;
}

// dw and dh are applied to the fixed layout rectangles, not to the present size, so they count
// from the original layout and do not add up over calls. The canvas is sized last because it
// depends on the new visible area.
void TCanvasController::Grow(int dw, int dh)
{
    mcPnlGraph->setGeometry(layout::Grown(layout::ContentPanel, dw, dh));
    mcScroll->setGeometry(layout::Grown(layout::ContentFill, dw, dh));
    UpdateCanvasSize();
}

// ---------------------------------------------------------------------------
// Zoom
// ---------------------------------------------------------------------------

void TCanvasController::SetZoom(int zoom, QPointF at)
{
    // Every caller's zoom is brought into range here; a value that ends up at the present zoom
    // changes nothing and sends no signal.
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom == ZoomLevel)
        return;
    QScrollBar* h = mcScroll->horizontalScrollBar();
    QScrollBar* v = mcScroll->verticalScrollBar();
    // The canvas point to keep still, and where it is in the visible area.
    QPointF onView;
    if (at.x() < 0 || at.y() < 0) {
        // A negative coordinate means that no point was given, and the middle of the visible area
        // is kept still instead.
        onView = QPointF(mcScroll->viewport()->width() / 2.0, mcScroll->viewport()->height() / 2.0);
        at = onView + QPointF(h->value(), v->value());
    } else {
        onView = at - QPointF(h->value(), v->value());
    }
    // A point at canvas x 100, with the bar at 40, is seen at 60. Going from zoom 5 to 10 moves it
    // to 200, and setting the bar to 200 - 60 = 140 shows it at 60 again.
    const double ratio = double(zoom) / ZoomLevel;
    ZoomLevel = zoom;
    // The canvas must have its new size before the bars are set, since a scroll bar cuts values to
    // its range and the range follows the canvas.
    UpdateCanvasSize();
    // Needed even when the size stays the same: a small bitmap fills the visible area at both
    // zooms, and UpdateCanvasSize then marks nothing.
    mcPaint->BufferStale = true;
    h->setValue(int(std::lround(at.x() * ratio - onView.x())));
    v->setValue(int(std::lround(at.y() * ratio - onView.y())));
    mcPaint->update();
    ShowCanvasStatus();
    emit StateChanged();
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void TCanvasController::mcPaintMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y)
{
    // A second button during a drag changes nothing.
    if (Document.CurrentGraphic() == nullptr || Tool().Dragging())
        return;
    const TCell cell{CanvasCell(x, ZoomLevel), CanvasCell(y, ZoomLevel)};
    // Remembered so that a small move within the pressed cell does not reach the tool a second
    // time.
    LastPaintColumn = cell.X;
    LastPaintRow = cell.Y;
    ToolSet[CurrentTool]->Press(*this, cell, buttons.testFlag(Qt::LeftButton), modifiers.testFlag(Qt::ControlModifier));
}

void TCanvasController::mcPaintMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y)
{
    if (Document.CurrentGraphic() == nullptr)
        return;
    const int column = CanvasCell(x, ZoomLevel);  // truncates toward zero: -3 gives 0
    const int row = CanvasCell(y, ZoomLevel);
    // The tool gets one call per cell entered, not one per mouse event.
    if (column == LastPaintColumn && row == LastPaintRow)
        return;
    const bool left = buttons.testFlag(Qt::LeftButton);
    // Moves without the left or right button go no further and leave the last cell as it is.
    if (!left && !buttons.testFlag(Qt::RightButton))
        return;
    LastPaintColumn = column;
    LastPaintRow = row;
    ToolSet[CurrentTool]->Move(*this, {column, row}, left, modifiers.testFlag(Qt::ControlModifier));
}

void TCanvasController::MouseUp(Qt::MouseButtons buttons)
{
    // buttons are those still held, so letting go of one while the other stays down does not end
    // the drag. A release also arrives when the press was turned away for want of a bitmap, so a
    // tool's Release must cope with having had no Press.
    if (buttons.testFlag(Qt::LeftButton) || buttons.testFlag(Qt::RightButton))
        return;
    ToolSet[CurrentTool]->Release(*this);
}

// ---------------------------------------------------------------------------
// Tools, and what they ask of the canvas
// ---------------------------------------------------------------------------

void TCanvasController::SetTool(int index)
{
    // An index without a tool is ignored and the current one stays.
    if (index < 0 || size_t(index) >= ToolSet.size())
        return;
    CurrentTool = size_t(index);
    for (auto& tool : ToolSet)
        tool->Reset();
    mcPaint->update();
    ShowCanvasStatus();
    emit StateChanged();
}

// Only for use while a bitmap is selected, as the pointer is not checked. The mouse-down and move
// handlers make that test before they call a tool.
TGraphicResource& TCanvasController::Bitmap()
{
    return *Document.CurrentGraphic();
}

// Only the shown bitmap is named to the document as changed, so edit must not touch other
// resources.
void TCanvasController::Edit(const QString& text, const std::function<void()>& edit)
{
    Document.RecordedEdit({Document.CurrentGraphic()}, text, edit);
}

bool TCanvasController::InStroke() const
{
    return Document.InStroke();
}

// Starts a stroke on the shown bitmap; the tool closes it with EndStroke and shows its progress in
// between with ShowCells.
void TCanvasController::BeginStroke()
{
    Document.BeginStroke(Document.CurrentGraphic());
}

void TCanvasController::EndStroke()
{
    Document.EndStroke();
}

// The cells are on screen before the document is told, so the stroke keeps up with the mouse.
void TCanvasController::ShowCells(const std::vector<TCell>& cells)
{
    DrawCells(cells);
    Document.StrokePainted();
}

// Takes the area as it is, without cutting it to the bitmap; RepaintCanvas does that at its next
// run. The selection is an overlay, so the buffer need not be redrawn.
void TCanvasController::SetSelection(const TPixelArea& area)
{
    SelectionArea = area;
    mcPaint->update();
    emit StateChanged();
}

void TCanvasController::OverlayChanged()
{
    mcPaint->update();
}

void TCanvasController::DropSelection()
{
    SetSelection({});
}

// ---------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------

bool TCanvasController::Key(int key, Qt::KeyboardModifiers modifiers)
{
    if (Document.CurrentGraphic() == nullptr)
        return false;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Shift still counts as plain, because some tools have a shifted letter.
    const bool plain = !ctrl && !modifiers.testFlag(Qt::AltModifier);
    switch (key) {
    case Qt::Key_Left: MoveCursor(-1, 0, shift); return true;
    case Qt::Key_Right: MoveCursor(1, 0, shift); return true;
    case Qt::Key_Up: MoveCursor(0, -1, shift); return true;
    case Qt::Key_Down: MoveCursor(0, 1, shift); return true;
    // The argument is PaintCursorCell's mode: 1 sets the pixel, -1 with Ctrl turns it over, 0 from
    // Backspace or Delete clears it.
    case Qt::Key_Space: PaintCursorCell(ctrl ? -1 : 1); return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: PaintCursorCell(0); return true;
    // Counts as handled even at the end of the list, so the key is not passed on from there.
    case Qt::Key_PageDown: StepLine(1); return true;
    case Qt::Key_PageUp: StepLine(-1); return true;
    case Qt::Key_Escape:
        // Without a selection Escape is not used here and goes on to the parent widget.
        if (SelectionArea.Empty())
            return false;
        DropSelection();
        return true;
    default: break;
    }
    if (!plain)
        return false;
    // The tools' letters; with Shift, the tool of the shifted letter if there
    // is one (Shift+R), else that of the letter.
    for (const QKeySequence& wanted : {QKeySequence(key | (shift ? int(Qt::SHIFT) : 0)), QKeySequence(key)}) {
        for (size_t i = 0; i < ToolSet.size(); ++i)
            if (ToolSet[i]->Key() == wanted) {
                SetTool(int(i));
                return true;
            }
    }
    return false;
}

bool TCanvasController::StepLine(int step)
{
    // Read before the step, because showing another line may take the focus away or hide the
    // panel.
    const bool canvasHadFocus = mcPaint->hasFocus();
    if (!StepListLine(step))
        return false;
    // A hidden canvas cannot use the keyboard, so the focus is given back only if the new line
    // shows a bitmap too.
    if (canvasHadFocus && mcPnlGraph->isVisible())
        mcPaint->setFocus();
    return true;
}

void TCanvasController::MoveCursor(int dx, int dy, bool extend)
{
    const TGraphicResource& g = *Document.CurrentGraphic();
    // The anchor is the cell the cursor is leaving, so that cell belongs to the selection. From
    // column 4, Shift+Right twice selects between 4 and 6. The anchor then stays until a
    // Shift+arrow finds the selection empty.
    if (extend && SelectionArea.Empty())
        SelectionAnchor = CursorCell;
    // At least 1, so that w - 1 is a valid upper bound for a bitmap without columns.
    const int64_t w = std::max<int64_t>(int64_t(g.Width), 1);
    const int64_t h = std::max<int64_t>(int64_t(g.Height), 1);
    CursorCell.X = int(std::clamp<int64_t>(int64_t(CursorCell.X) + dx, 0, w - 1));
    CursorCell.Y = int(std::clamp<int64_t>(int64_t(CursorCell.Y) + dy, 0, h - 1));
    if (extend)
        SetSelection(TSelectTool::AreaBetween(SelectionAnchor, CursorCell, g));
    const int z = ZoomLevel;
    // Scrolls to the middle of the cell with a margin of one cell, which also brings half of the
    // next cell into view.
    mcScroll->ensureVisible(CursorCell.X * z + z / 2, CursorCell.Y * z + z / 2, z, z);
    mcPaint->update();
}

// Changes the pixel under the keyboard cursor as a recorded edit. Nothing is drawn here: the
// canvas follows when the document reports the changed body to ShowBodies.
void TCanvasController::PaintCursorCell(int mode)
{
    const TCell c = CursorCell;
    TGraphicResource* g = Document.CurrentGraphic();
    // Also covers a bitmap with no columns or rows, where the cursor rests on cell (0, 0) although
    // there is no such pixel.
    if (!OnBitmap(g, c))
        return;
    Document.CloseOpenEdits();
    Document.RecordedEdit({g}, "Paint", [&] {
        // A negative mode reads the pixel and takes its opposite; otherwise 1 sets and 0 clears,
        // whatever was there.
        const bool on = mode < 0 ? !g->GetPixel(uint32_t(c.X), uint32_t(c.Y)) : mode > 0;
        g->SetPixel(uint32_t(c.X), uint32_t(c.Y), on);
    });
}
