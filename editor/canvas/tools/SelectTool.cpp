/*
 * Turns a drag into a selection: Press fixes the anchor and selects its cell, then each Move
 * selects the rectangle from anchor to pointer until Release or Reset.
 */
#include "editor/canvas/tools/SelectTool.h"

#include <algorithm>

TPixelArea TSelectTool::AreaBetween(TCell a, TCell b, const TGraphicResource& g)
{
    const int left = std::max(0, std::min(a.X, b.X));
    const int top = std::max(0, std::min(a.Y, b.Y));
    // On a bitmap 10 wide, columns 12 and 7 give left 7, right 9, width 3. Width 0 gives right -1,
    // hence an empty area.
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

void TSelectTool::Press(TToolHost& host, TCell cell, bool, bool)
{
    Anchor = cell;
    Active = true;
    host.SetSelection(AreaBetween(cell, cell, host.Bitmap()));
}

void TSelectTool::Move(TToolHost& host, TCell cell, bool, bool)
{
    if (Active)
        host.SetSelection(AreaBetween(Anchor, cell, host.Bitmap()));
}
