#include "editor/canvas/tools/PencilTool.h"

#include <cstdlib>

namespace {

// Two successive pointer positions further apart than this are not joined.
constexpr int MaxStrokeStep = 65536;

bool OnBitmap(const TGraphicResource& g, TCell c)
{
    return c.X >= 0 && c.Y >= 0 && uint32_t(c.X) < g.Width && uint32_t(c.Y) < g.Height;
}

}  // namespace

void TPencilTool::Press(TToolHost& host, TCell cell, bool lit, bool toggle)
{
    // A second button pressed during a stroke carries the same stroke on.
    if (!host.InStroke())
        host.BeginStroke();
    HasLast = false;
    Move(host, cell, lit, toggle);
}

std::vector<TCell> TPencilTool::StrokeCells(const TGraphicResource& bitmap, TCell to) const
{
    if (!HasLast)
        return {to};
    // A pointer that sweeps around outside the bitmap paints nothing; a step
    // onto, off or across it paints every cell in between.
    if ((!OnBitmap(bitmap, Last) && !OnBitmap(bitmap, to)) || std::abs(int64_t(to.X) - Last.X) > MaxStrokeStep ||
        std::abs(int64_t(to.Y) - Last.Y) > MaxStrokeStep)
        return {to};
    std::vector<TCell> cells = LineCells(Last, to);
    cells.erase(cells.begin());  // the last cell was painted by the step before
    return cells;
}

void TPencilTool::Move(TToolHost& host, TCell cell, bool lit, bool toggle)
{
    TGraphicResource& bitmap = host.Bitmap();
    const std::vector<TCell> cells = StrokeCells(bitmap, cell);
    Last = cell;
    HasLast = true;
    // A damaged bitmap (fewer bytes than its size) refuses a cell halfway
    // along the line: the cells before it are in the bitmap by then and must
    // show on the canvas and in the marks before the error box comes.
    std::vector<TCell> painted;
    painted.reserve(cells.size());
    try {
        for (const TCell& c : cells) {
            // Negative cells lie outside every bitmap: nothing to read or change.
            const bool inside = c.X >= 0 && c.Y >= 0;
            const bool value = toggle ? !(inside && bitmap.GetPixel(uint32_t(c.X), uint32_t(c.Y))) : lit;
            if (inside)
                bitmap.SetPixel(uint32_t(c.X), uint32_t(c.Y), value);
            painted.push_back(c);
        }
    } catch (...) {
        if (!painted.empty())
            host.ShowCells(painted);
        throw;
    }
    host.ShowCells(cells);
}

void TPencilTool::Release(TToolHost& host)
{
    HasLast = false;
    host.EndStroke();
}
