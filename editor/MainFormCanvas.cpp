// TfrmMainForm: the canvas in its scroll area (drawing, zoom, painting with
// the mouse and the keyboard, the drawing tools and the selection).
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/MainForm.h"
#include "store/Drawing.h"
#include "store/Transforms.h"
#include "widgets/StatusBar.h"

namespace {

// A damaged bitmap may claim millions of columns: the canvas stops here.
constexpr int MaxCanvasSide = 16384;
// Two successive mouse positions further apart than this are not joined.
constexpr int MaxStrokeStep = 65536;

// The sign tests must come before the casts. As uint32_t, -2 becomes 4294967294, which could still
// lie below the huge width of a damaged bitmap.
bool OnBitmap(const TGraphicResource* g, TCell c)
{
    return g != nullptr && c.X >= 0 && c.Y >= 0 && uint32_t(c.X) < g->Width && uint32_t(c.Y) < g->Height;
}

// A pixel the body holds; false for those in missing bytes and outside.
bool HeldPixel(const TGraphicResource& g, TCell c, bool& on)
{
    if (!OnBitmap(&g, c))
        return false;
    // Six bytes precede the pixels. Then each byte holds eight pixels of one column, the topmost
    // in its lowest bit. With a width of 10, cell (3, 9) is in byte 6 + 1 * 10 + 3 = 19, bit 1.
    // The sum is made in 64 bits so that a damaged size cannot wrap it back into the body.
    const uint64_t i = 6 + uint64_t(uint32_t(c.Y) / 8) * g.Width + uint32_t(c.X);
    if (i >= uint64_t(g.Body.Length()))
        return false;
    on = (g.Body.Bytes()[i] >> (c.Y % 8)) & 1;
    return true;
}

// The cells between two corners, limited to the bitmap.
TPixelArea AreaBetween(TCell a, TCell b, const TGraphicResource& g)
{
    // The corners may come in either order. (5, 2) and (1, 7) on a bitmap of 4 by 6 give left 1,
    // top 2, right 3 and bottom 5, so an area 3 wide and 4 high.
    const int left = std::max(0, std::min(a.X, b.X));
    const int top = std::max(0, std::min(a.Y, b.Y));
    // A width of 0 gives -1 here in 64 bits, so the test below returns an empty area. Unsigned, 0
    // - 1 would wrap to a huge limit.
    const int right = int(std::min<int64_t>(int64_t(g.Width) - 1, std::max(a.X, b.X)));
    const int bottom = int(std::min<int64_t>(int64_t(g.Height) - 1, std::max(a.Y, b.Y)));
    if (right < left || bottom < top)
        return {};
    TPixelArea area;
    area.Left = uint32_t(left);
    area.Top = uint32_t(top);
    area.Width = uint32_t(right - left + 1);
    area.Height = uint32_t(bottom - top + 1);
    return area;
}

// Keeps the part of an area that still lies on the bitmap. An empty area must be caught first: a
// width of 0 at Left 3 would give the corners 3 and 2, which AreaBetween would put in order and
// return as two columns.
TPixelArea Intersection(const TPixelArea& area, const TGraphicResource& g)
{
    if (area.Empty())
        return {};
    return AreaBetween({int(area.Left), int(area.Top)},
                       {int(area.Left + area.Width - 1), int(area.Top + area.Height - 1)}, g);
}

}  // namespace

// ===========================================================================
// Building
// ===========================================================================

void TfrmMainForm::BuildCanvasArea()
{
    mcScroll = new QScrollArea(mcPnlGraph);
    mcScroll->setObjectName("mcScroll");
    mcScroll->setFrameShape(QFrame::NoFrame);
    mcScroll->setGeometry(0, 0, 640, 170);
    // The scroll area must not stretch the canvas: UpdateCanvasSize sets its size from the zoom
    // and the visible area.
    mcScroll->setWidgetResizable(false);
    mcScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mcScroll->setFocusPolicy(Qt::NoFocus);
    QPalette grey = mcScroll->viewport()->palette();
    grey.setColor(QPalette::Window, QColor(CanvasGrey));
    mcScroll->viewport()->setPalette(grey);
    mcScroll->viewport()->setBackgroundRole(QPalette::Window);
    mcPaint = new TPaintBox(this, nullptr);
    mcPaint->setObjectName("mcPaint");
    mcPaint->resize(640, 170);
    // The paint box was made without a parent. From here on the scroll area owns it and deletes
    // it.
    mcScroll->setWidget(mcPaint);
}

// ===========================================================================
// Drawing the canvas
// ===========================================================================

int TfrmMainForm::Zoom() const
{
    return mcPaint->Zoom;
}

// Makes the canvas and its buffer as large as the zoomed bitmap, but at least as large as the
// visible area. It draws no bitmap: a new buffer is just marked stale for the next drawing. Call
// it after the bitmap, its size or the zoom has changed.
void TfrmMainForm::UpdateCanvasSize()
{
    const int z = Zoom();
    const TPixelArea cells = CurrentGraphic != nullptr ? UsableArea(*CurrentGraphic) : TPixelArea();
    // The product is made in 64 bits before it is capped: 100000 columns at zoom 32 are 3200000
    // pixels, and the canvas gets 16384.
    const int w = int(std::min<int64_t>(int64_t(cells.Width) * z, MaxCanvasSide));
    const int h = int(std::min<int64_t>(int64_t(cells.Height) * z, MaxCanvasSide));
    // The visible area, less the scroll bars the bitmap will need.
    QSize view = mcScroll->maximumViewportSize();
    const int bar = mcScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mcScroll);
    bool needH = w > view.width();
    bool needV = h > view.height();
    // One scroll bar can make the other necessary. In a view of 640 by 170 with bars of 16, a
    // bitmap of 700 by 160 needs the horizontal bar, which leaves a height of 154, so it needs the
    // vertical one too.
    needV = needV || (needH && h > view.height() - bar);
    needH = needH || (needV && w > view.width() - bar);
    if (needH)
        view.rheight() -= bar;
    if (needV)
        view.rwidth() -= bar;
    const QSize size(std::max(w, view.width()), std::max(h, view.height()));
    if (size != mcPaint->size())
        mcPaint->resize(size);
    // The buffer's own size is compared, not the widget's, because the two can differ even when
    // the widget was not resized just now.
    if (mcPaint->Buffer.size() != size) {
        mcPaint->Buffer = QImage(size, QImage::Format_RGB32);
        mcPaint->Buffer.fill(CanvasGrey);
        mcPaint->BufferStale = true;
    }
}

// Draws the whole canvas into the buffer, not on the screen. Clearing BufferStale is left to the
// caller, as DrawCanvasNow does.
void TfrmMainForm::mcPaintPaint()
{
    // The grey of the panel lies under the canvas: it shows around the bitmap
    // and through the grid.
    mcPaint->Buffer.fill(CanvasGrey);
    if (CurrentGraphic == nullptr)
        return;
    TImageSurface surface(mcPaint->Buffer);
    CurrentGraphic->DrawTo(surface, 0, 0, Zoom(), GridShows(Prefs.Grid, Zoom()), Prefs.ColorPOff, Prefs.ColorPOn);
}

// Brings buffer and screen up to date before it returns: repaint() paints at once, where update()
// would wait for the event loop. A buffer that is not stale already has its grey surroundings, so
// the bitmap is just drawn over itself.
void TfrmMainForm::DrawCanvasNow()
{
    if (mcPaint->BufferStale) {
        mcPaintPaint();
        mcPaint->BufferStale = false;
    } else if (CurrentGraphic != nullptr) {
        TImageSurface surface(mcPaint->Buffer);
        CurrentGraphic->DrawTo(surface, 0, 0, Zoom(), GridShows(Prefs.Grid, Zoom()), Prefs.ColorPOff, Prefs.ColorPOn);
    }
    mcPaint->repaint();
    UpdateFontSample();
}

void TfrmMainForm::DrawCells(const std::vector<TCell>& cells)
{
    if (CurrentGraphic == nullptr)
        return;
    // Single cells drawn into a stale buffer would leave the rest of it outdated, so everything is
    // drawn instead.
    if (mcPaint->BufferStale) {
        DrawCanvasNow();
        return;
    }
    // Only the cells that changed: at zoom 32 the whole bitmap is five
    // million pixels, a cell a thousand.
    const int z = Zoom();
    // The grid is a strip of grey left free at the right and bottom of each cell. With the grid
    // shown at zoom 8, cell 2 is filled from 16 up to 23 instead of 24.
    const int gap = GridShows(Prefs.Grid, z) ? 1 : 0;
    TImageSurface surface(mcPaint->Buffer);
    QRect dirty;
    for (const TCell& c : cells) {
        bool on = false;
        // Skips cells without a byte in the body and those past the capped canvas: at zoom 32 the
        // limit is 16384 / 32 = 512, so column 511 is the last one drawn. The callers may
        // therefore pass cells outside the bitmap.
        if (!HeldPixel(*CurrentGraphic, c, on) || c.X >= MaxCanvasSide / z || c.Y >= MaxCanvasSide / z)
            continue;
        surface.FillRect(c.X * z, c.Y * z, (c.X + 1) * z - gap, (c.Y + 1) * z - gap, on ? Prefs.ColorPOn : Prefs.ColorPOff);
        // The union grows to one rectangle around the changed cells, so that a single repaint
        // covers them, however many there are.
        dirty |= QRect(c.X * z, c.Y * z, z, z);
    }
    if (!dirty.isEmpty())
        mcPaint->repaint(dirty);
    UpdateFontSample();
}

void TfrmMainForm::RepaintCanvas()
{
    // Another bitmap, or this one with another size: the selection and the
    // keyboard's cell stay on it.
    TPaintBox& p = *mcPaint;
    // A different bitmap starts at the top left without a selection or a half-drawn shape. The
    // same bitmap, perhaps resized by an import, keeps its scroll position, and its selection is
    // cut to the new size below.
    if (p.Shown != CurrentGraphic) {
        p.Shown = CurrentGraphic;
        p.Selection = {};
        p.Cursor = {};
        p.Preview.clear();
        p.ToolDragging = false;
        mcScroll->horizontalScrollBar()->setValue(0);
        mcScroll->verticalScrollBar()->setValue(0);
    }
    if (CurrentGraphic != nullptr) {
        p.Selection = Intersection(p.Selection, *CurrentGraphic);
        // std::clamp needs an upper bound that is not below the lower one. The inner max turns the
        // -1 of a bitmap of width 0 into 0.
        p.Cursor.X = int(std::clamp<int64_t>(p.Cursor.X, 0, std::max<int64_t>(int64_t(CurrentGraphic->Width) - 1, 0)));
        p.Cursor.Y = int(std::clamp<int64_t>(p.Cursor.Y, 0, std::max<int64_t>(int64_t(CurrentGraphic->Height) - 1, 0)));
    }
    UpdateCanvasSize();
    p.Invalidate();
    ShowCanvasStatus();
    UpdateFontSample();
}

void TfrmMainForm::ShowCanvasStatus()
{
    if (CurrentGraphic == nullptr) {
        SetStatusPanel(ZoomPanel, QString());
        SetStatusPanel(ToolPanel, QString());
        return;
    }
    SetStatusPanel(ZoomPanel, QString("Zoom: %1").arg(Zoom()));
    SetStatusPanel(ToolPanel, QString("Tool: %1").arg(ToolCaption(mcPaint->Tool)));
}

// Changes the zoom while one point of the canvas stays where it is on the screen. The point is
// given in canvas pixels at the old zoom; a negative coordinate asks for the centre of the visible
// area.
void TfrmMainForm::SetZoom(int zoom, QPointF at)
{
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom == Zoom())
        return;
    QScrollBar* h = mcScroll->horizontalScrollBar();
    QScrollBar* v = mcScroll->verticalScrollBar();
    // The canvas point to keep still, and where it is in the visible area.
    QPointF onView;
    if (at.x() < 0 || at.y() < 0) {
        onView = QPointF(mcScroll->viewport()->width() / 2.0, mcScroll->viewport()->height() / 2.0);
        at = onView + QPointF(h->value(), v->value());
    } else {
        onView = at - QPointF(h->value(), v->value());
    }
    // Taken before mcPaint->Zoom changes, as Zoom() reads that field. From zoom 4 to 8 the ratio
    // is 2: a point at 100 with the bar at 40 is 60 into the view, and the new bar value 100 * 2 -
    // 60 = 140 puts it there again.
    const double ratio = double(zoom) / Zoom();
    mcPaint->Zoom = zoom;
    // The size comes before the scroll values: a scroll bar limits its value to its range, and
    // that range follows the size of the canvas.
    UpdateCanvasSize();
    // Set here as well, because a small bitmap can leave the canvas size unchanged while its cells
    // are drawn larger or smaller.
    mcPaint->BufferStale = true;
    h->setValue(int(std::lround(at.x() * ratio - onView.x())));
    v->setValue(int(std::lround(at.y() * ratio - onView.y())));
    mcPaint->update();
    ShowCanvasStatus();
    UpdateActions();
}

// ===========================================================================
// Painting with the mouse
// ===========================================================================

void TfrmMainForm::mcPaintMouseDown(Qt::MouseButton, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                    int x, int y)
{
    if (mcPaint->Tool != TCanvasTool::Pencil) {
        // A second button during a drag changes nothing.
        if (CurrentGraphic == nullptr || mcPaint->ToolDragging)
            return;
        const int column = CanvasCell(x, Zoom());
        const int row = CanvasCell(y, Zoom());
        // The memo takes the pressed cell, so that mcPaintMouseMove ignores moves until the
        // pointer reaches another one.
        LastPaintColumn = column;
        LastPaintRow = row;
        ToolPress(buttons.testFlag(Qt::LeftButton), column, row);
        return;
    }
    // Forgets where the last stroke ended. Otherwise a press on that same cell would count as no
    // movement and paint nothing, and a press elsewhere would be joined to it by a line.
    LastPaintColumn = -1;
    LastPaintRow = -1;
    mcPaint->StrokeHasLast = false;
    // A second button pressed during a stroke carries the same stroke on.
    if (!Document.InStroke())
        Document.BeginStroke(CurrentGraphic);
    // The press paints its first cell by the same path as a move, so a click without any movement
    // sets one pixel.
    mcPaintMouseMove(buttons, modifiers, x, y);
}

void TfrmMainForm::mcPaintMouseUp(Qt::MouseButtons buttons)
{
    // These are the buttons still held. With both pressed, releasing one leaves the stroke or the
    // shape open until the other is released too.
    if (buttons.testFlag(Qt::LeftButton) || buttons.testFlag(Qt::RightButton))
        return;
    if (mcPaint->Tool != TCanvasTool::Pencil) {
        ToolRelease();
    } else {
        Document.EndStroke();
        // A stroke that set its pixels back leaves no edit, and no mark.
        ShowMarks();
    }
}

// Fast movement skips cells, so a step returns the line from the last cell to this one: from (2,
// 5) to (5, 5) it gives columns 3, 4 and 5. Without a last cell, or when the step is not to be
// joined, it returns just the new cell.
std::vector<TCell> TfrmMainForm::StrokeCells(int column, int row) const
{
    const TCell to{column, row};
    if (!mcPaint->StrokeHasLast)
        return {to};
    const TCell from{LastPaintColumn, LastPaintRow};
    // A pointer that sweeps around outside the bitmap paints nothing; a step
    // onto, off or across it paints every cell in between.
    if ((!OnBitmap(CurrentGraphic, from) && !OnBitmap(CurrentGraphic, to)) ||
        std::abs(int64_t(to.X) - from.X) > MaxStrokeStep || std::abs(int64_t(to.Y) - from.Y) > MaxStrokeStep)
        return {to};
    std::vector<TCell> cells = LineCells(from, to);
    cells.erase(cells.begin());  // the memo's cell was painted by the step before
    return cells;
}

void TfrmMainForm::mcPaintMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y)
{
    if (CurrentGraphic == nullptr)
        return;
    const int column = CanvasCell(x, Zoom());  // truncates toward zero: -3 gives 0
    const int row = CanvasCell(y, Zoom());
    // Moves within one cell stop here. With Ctrl held they would otherwise invert the pixel again
    // at each mouse event.
    if (column == LastPaintColumn && row == LastPaintRow)
        return;
    const bool left = buttons.testFlag(Qt::LeftButton);
    const bool right = buttons.testFlag(Qt::RightButton);
    if (!left && !right)
        return;
    if (mcPaint->Tool != TCanvasTool::Pencil) {
        LastPaintColumn = column;
        LastPaintRow = row;
        ToolMove(column, row);
        return;
    }
    // StrokeCells takes its starting point from the memo, so it has to run before the memo moves
    // on to the new cell.
    const std::vector<TCell> cells = StrokeCells(column, row);
    LastPaintColumn = column;
    LastPaintRow = row;
    mcPaint->StrokeHasLast = true;
    // A damaged bitmap (fewer bytes than its size) refuses a cell halfway
    // along the line: the cells before it are in the bitmap by then and must
    // show on the canvas and in the marks before the error box comes.
    std::vector<TCell> painted;
    // With the room reserved, push_back cannot fail after SetPixel has changed a pixel, so no
    // changed cell is missing from the list.
    painted.reserve(cells.size());
    try {
        for (const TCell& c : cells) {
            // Negative cells lie outside every bitmap: nothing to read or change.
            const bool inside = c.X >= 0 && c.Y >= 0;
            bool value;
            // Ctrl inverts each cell from its own state. Otherwise the left button lights and the
            // right one clears; with both held, the left one decides.
            if (modifiers.testFlag(Qt::ControlModifier))
                value = !(inside && CurrentGraphic->GetPixel(uint32_t(c.X), uint32_t(c.Y)));
            else
                value = left;
            if (inside)
                CurrentGraphic->SetPixel(uint32_t(c.X), uint32_t(c.Y), value);
            painted.push_back(c);
        }
    } catch (...) {
        if (!painted.empty()) {
            DrawCells(painted);
            MarkCurrentItem();
        }
        throw;
    }
    DrawCells(cells);
    MarkCurrentItem();
}

// ===========================================================================
// Tools and selection
// ===========================================================================

void TfrmMainForm::SetTool(TCanvasTool tool)
{
    // A shape being dragged is dropped with the old tool. Nothing is lost from the bitmap, as a
    // shape stays in Preview until ToolRelease writes it.
    mcPaint->Tool = tool;
    mcPaint->Preview.clear();
    mcPaint->ToolDragging = false;
    for (QAction* a : Tool1->actions())
        a->setChecked(false);
    switch (tool) {
    case TCanvasTool::Pencil: ToolPencil1->setChecked(true); break;
    case TCanvasTool::Line: ToolLine1->setChecked(true); break;
    case TCanvasTool::Rectangle: ToolRectangle1->setChecked(true); break;
    case TCanvasTool::FilledRectangle: ToolFilledRectangle1->setChecked(true); break;
    case TCanvasTool::Fill: ToolFill1->setChecked(true); break;
    case TCanvasTool::Select: ToolSelect1->setChecked(true); break;
    }
    mcPaint->update();
    ShowCanvasStatus();
}

// SelectionAnchor may keep its old cell: MoveCursor sets it anew when it extends an empty
// selection.
void TfrmMainForm::DropSelection()
{
    mcPaint->Selection = {};
    mcPaint->update();
    UpdateActions();
}

// Needs a current bitmap, which mcPaintMouseDown has checked. Fill is finished within the press,
// Select and the shapes go on in ToolMove, and ToolRelease writes the shapes into the bitmap.
void TfrmMainForm::ToolPress(bool lit, int column, int row)
{
    TPaintBox& p = *mcPaint;
    const TCell cell{column, row};
    p.ToolAnchor = cell;
    p.PreviewLit = lit;
    // Set before the switch, because ToolMove returns at once when no drag is under way.
    p.ToolDragging = true;
    switch (p.Tool) {
    case TCanvasTool::Fill: {
        // The fill is complete with the press, so later moves and the release must find no drag to
        // continue.
        p.ToolDragging = false;
        const std::vector<TCell> cells = FloodCells(*CurrentGraphic, cell);
        if (cells.empty())
            return;
        RecordedEdit({CurrentGraphic}, "Fill", [&] {
            for (const TCell& c : cells)
                SetHeldPixel(*CurrentGraphic, c, lit);
        });
        DrawCells(cells);
        MarkCurrentItem();
        ShowPreviewFrame();
        return;
    }
    case TCanvasTool::Select:
        // A press on the bitmap selects that one cell. A press beside it gives an empty area and
        // so removes the earlier selection.
        p.Selection = AreaBetween(cell, cell, *CurrentGraphic);
        p.update();
        UpdateActions();
        return;
    default:
        ToolMove(column, row);
        return;
    }
}

// Builds the shape anew from the anchor to the present cell at each step, so nothing of the
// previous outline remains. The bitmap itself is not touched here.
void TfrmMainForm::ToolMove(int column, int row)
{
    TPaintBox& p = *mcPaint;
    if (!p.ToolDragging)
        return;
    const TCell cell{column, row};
    switch (p.Tool) {
    case TCanvasTool::Select:
        p.Selection = AreaBetween(p.ToolAnchor, cell, *CurrentGraphic);
        UpdateActions();
        break;
    case TCanvasTool::Line: p.Preview = LineCells(p.ToolAnchor, cell); break;
    case TCanvasTool::Rectangle: p.Preview = RectangleCells(p.ToolAnchor, cell, false); break;
    case TCanvasTool::FilledRectangle: p.Preview = RectangleCells(p.ToolAnchor, cell, true); break;
    default: return;
    }
    // Only the cells on the bitmap are shown and drawn.
    p.Preview.erase(std::remove_if(p.Preview.begin(), p.Preview.end(),
                                   [&](const TCell& c) { return !OnBitmap(CurrentGraphic, c); }),
                    p.Preview.end());
    p.update();
}

void TfrmMainForm::ToolRelease()
{
    TPaintBox& p = *mcPaint;
    if (!p.ToolDragging)
        return;
    p.ToolDragging = false;
    if (p.Tool == TCanvasTool::Select || CurrentGraphic == nullptr)
        return;
    // The preview is emptied before the edit is recorded, so that no outline stays on the canvas
    // if the edit fails.
    const std::vector<TCell> cells = std::move(p.Preview);
    p.Preview.clear();
    p.update();
    if (cells.empty())
        return;
    // No button is down any more at this point, so whether to light or clear comes from what the
    // press stored.
    const bool lit = p.PreviewLit;
    RecordedEdit({CurrentGraphic}, ToolCaption(p.Tool), [&] {
        for (const TCell& c : cells)
            SetHeldPixel(*CurrentGraphic, c, lit);
    });
    DrawCells(cells);
    MarkCurrentItem();
    ShowPreviewFrame();
}

// ===========================================================================
// Keyboard
// ===========================================================================

bool TfrmMainForm::CanvasKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The result tells the caller whether the key was used. MoveCursor relies on this test, as it
    // reads the bitmap's size without checking for null.
    if (CurrentGraphic == nullptr)
        return false;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool plain = !ctrl && !modifiers.testFlag(Qt::AltModifier);
    switch (key) {
    case Qt::Key_Left: MoveCursor(-1, 0, shift); return true;
    case Qt::Key_Right: MoveCursor(1, 0, shift); return true;
    case Qt::Key_Up: MoveCursor(0, -1, shift); return true;
    case Qt::Key_Down: MoveCursor(0, 1, shift); return true;
    // The mode is 1 to light, 0 to clear and -1 to invert the pixel under the keyboard's cell.
    case Qt::Key_Space: PaintCursorCell(ctrl ? -1 : 1); return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: PaintCursorCell(0); return true;
    // Counts as used even at the end of the list, where SelectNeighbourLine returns false and
    // nothing moves.
    case Qt::Key_PageDown: SelectNeighbourLine(1); return true;
    case Qt::Key_PageUp: SelectNeighbourLine(-1); return true;
    case Qt::Key_Escape:
        // Without a selection Escape is reported as unused, which leaves it free for others.
        if (mcPaint->Selection.Empty())
            return false;
        DropSelection();
        return true;
    default: break;
    }
    // The letters choose tools only without Ctrl and Alt, so Ctrl+S is not taken for the Select
    // tool. Shift is let through because it tells the two rectangles apart.
    if (!plain)
        return false;
    switch (key) {
    case Qt::Key_B: SetTool(TCanvasTool::Pencil); return true;
    case Qt::Key_L: SetTool(TCanvasTool::Line); return true;
    case Qt::Key_R: SetTool(shift ? TCanvasTool::FilledRectangle : TCanvasTool::Rectangle); return true;
    case Qt::Key_F: SetTool(TCanvasTool::Fill); return true;
    case Qt::Key_S: SetTool(TCanvasTool::Select); return true;
    default: return false;
    }
}

void TfrmMainForm::MoveCursor(int dx, int dy, bool extend)
{
    TPaintBox& p = *mcPaint;
    // The first step with Shift anchors the selection at the cell being left: from column 4, one
    // step right selects columns 4 and 5. Further steps keep that anchor, so going back shrinks
    // the selection.
    if (extend && p.Selection.Empty())
        p.SelectionAnchor = p.Cursor;
    const int64_t w = std::max<int64_t>(int64_t(CurrentGraphic->Width), 1);
    const int64_t h = std::max<int64_t>(int64_t(CurrentGraphic->Height), 1);
    p.Cursor.X = int(std::clamp<int64_t>(int64_t(p.Cursor.X) + dx, 0, w - 1));
    p.Cursor.Y = int(std::clamp<int64_t>(int64_t(p.Cursor.Y) + dy, 0, h - 1));
    if (extend) {
        p.Selection = AreaBetween(p.SelectionAnchor, p.Cursor, *CurrentGraphic);
        UpdateActions();
    }
    const int z = Zoom();
    // Scrolls to the centre of the cell with a margin of one cell: at zoom 8, column 5 has its
    // centre at 44, with 8 pixels kept around it where possible.
    mcScroll->ensureVisible(p.Cursor.X * z + z / 2, p.Cursor.Y * z + z / 2, z, z);
    p.update();
}

void TfrmMainForm::PaintCursorCell(int mode)
{
    const TCell c = mcPaint->Cursor;
    if (!OnBitmap(CurrentGraphic, c))
        return;
    Document.CloseOpenEdits();
    RecordedEdit({CurrentGraphic}, "Paint", [&] {
        const bool on = mode < 0 ? !CurrentGraphic->GetPixel(uint32_t(c.X), uint32_t(c.Y)) : mode > 0;
        CurrentGraphic->SetPixel(uint32_t(c.X), uint32_t(c.Y), on);
    });
    DrawCells({c});
    MarkCurrentItem();
    ShowPreviewFrame();
}

bool TfrmMainForm::SelectNeighbourLine(int step)
{
    const int count = mcListe->count();
    const int row = SelectedIndex();
    // With no line selected, a step down starts at the first line and a step up at the last. In an
    // empty list these are 0 and -1, and the range test below refuses both.
    const int next = row < 0 ? (step > 0 ? 0 : count - 1) : row + step;
    if (next < 0 || next >= count)
        return false;
    // Noted before the line is opened, which may move the focus. Giving it back lets the user page
    // on through the bitmaps from the canvas, unless the new line hides the panel.
    const bool canvasHadFocus = mcPaint->hasFocus();
    SelectLine(next);
    mcListe->scrollToItem(mcListe->item(next));
    mcListeClick();
    if (canvasHadFocus && mcPnlGraph->isVisible())
        mcPaint->setFocus();
    return true;
}
