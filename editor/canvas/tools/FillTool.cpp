/*
 * Collects the flooded cells before asking the host for an edit, so a press that floods nothing
 * starts none.
 */
#include "editor/canvas/tools/FillTool.h"

void TFillTool::Press(TToolHost& host, TCell cell, bool lit, bool)
{
    const std::vector<TCell> cells = FloodCells(host.Bitmap(), cell);
    if (cells.empty())
        return;
    host.Edit(Caption(), [&] {
        TGraphicResource& bitmap = host.Bitmap();
        for (const TCell& c : cells)
            SetHeldPixel(bitmap, c, lit);
    });
}
