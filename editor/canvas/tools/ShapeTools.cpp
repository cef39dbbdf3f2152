/*
 * Keeps a shape as a list of cells while the button is held and changes pixels only on release.
 * Press and Move rebuild the list through the subclass's ShapeCells, DrawOverlay paints it, and
 * Release hands it to the host as one edit. Reset drops it without an edit.
 */
#include "editor/canvas/tools/ShapeTools.h"

#include <QPainter>
#include <algorithm>

void TShapeTool::Press(TToolHost& host, TCell cell, bool lit, bool toggle)
{
    Anchor = cell;
    // Kept from the press, since Move ignores its button argument and Release receives none.
    Lit = lit;
    Active = true;
    Move(host, cell, lit, toggle);
}

void TShapeTool::Move(TToolHost& host, TCell cell, bool, bool)
{
    if (!Active)
        return;
    const TGraphicResource& bitmap = host.Bitmap();
    Cells = ShapeCells(Anchor, cell);
    // Only the cells on the bitmap are shown and drawn.
    Cells.erase(std::remove_if(Cells.begin(), Cells.end(),
                               [&](const TCell& c) {
                                   return c.X < 0 || c.Y < 0 || uint32_t(c.X) >= bitmap.Width ||
                                          uint32_t(c.Y) >= bitmap.Height;
                               }),
                Cells.end());
    host.OverlayChanged();
}

void TShapeTool::Release(TToolHost& host)
{
    if (!Active)
        return;
    Active = false;
    // Emptied before OverlayChanged, so the overlay has nothing left to draw when the edit begins.
    const std::vector<TCell> cells = std::move(Cells);
    Cells.clear();
    host.OverlayChanged();
    if (cells.empty())
        return;
    const bool lit = Lit;
    host.Edit(Caption(), [&] {
        TGraphicResource& bitmap = host.Bitmap();
        for (const TCell& c : cells)
            SetHeldPixel(bitmap, c, lit);
    });
}

void TShapeTool::Reset()
{
    Active = false;
    Cells.clear();
}

void TShapeTool::DrawOverlay(QPainter& painter, const QRect& exposed, const TOverlayStyle& style) const
{
    if (Cells.empty())
        return;
    const unsigned c = Lit ? style.SetColour : style.ClearColour;
    // Red is the low byte: 0x000080FF gives red 255, green 128, blue 0.
    const QColor colour(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    // At zoom 5 with gap 1 the square is 4 pixels wide, leaving the grid visible.
    const int side = style.Zoom - style.Gap;
    for (const TCell& cell : Cells) {
        const QRect r(cell.X * style.Zoom, cell.Y * style.Zoom, side, side);
        if (r.intersects(exposed))
            painter.fillRect(r, colour);
    }
}
