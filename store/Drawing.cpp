/*
 * Works out which cells a drawing action covers and changes single pixels in a bitmap's body. The
 * line, rectangle and flood functions return lists and leave the bitmap untouched; SetHeldPixel is
 * the one that writes. Line and rectangle cells are not clipped to a bitmap, while FloodCells and
 * SetHeldPixel check their bounds.
 */
#include "store/Drawing.h"

#include <algorithm>
#include <cstdlib>

#include "store/Transforms.h"

std::vector<TCell> LineCells(TCell a, TCell b)
{
    std::vector<TCell> cells;
    const int dx = std::abs(b.X - a.X);
    // dy is kept negative so that one error term serves both axes. From (0,0) to (3,1), dx is 3,
    // dy is -1 and error starts at 2; the cells are (0,0), (1,0), (2,1) and (3,1).
    const int dy = -std::abs(b.Y - a.Y);
    const int sx = a.X < b.X ? 1 : -1;
    const int sy = a.Y < b.Y ? 1 : -1;
    cells.reserve(size_t(std::max(dx, -dy)) + 1);
    int error = dx + dy;
    TCell c = a;
    for (;;) {
        cells.push_back(c);
        if (c == b)
            break;
        // Taken once before both tests, so the step in X does not sway the decision for Y. When
        // both tests hold, the move is diagonal.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            c.X += sx;
        }
        if (e2 <= dx) {
            error += dx;
            c.Y += sy;
        }
    }
    return cells;
}

std::vector<TCell> RectangleCells(TCell a, TCell b, bool filled)
{
    const int left = std::min(a.X, b.X);
    const int right = std::max(a.X, b.X);
    const int top = std::min(a.Y, b.Y);
    const int bottom = std::max(a.Y, b.Y);
    std::vector<TCell> cells;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (filled || y == top || y == bottom || x == left || x == right)
                cells.push_back({x, y});
    return cells;
}

std::vector<TCell> FloodCells(const TGraphicResource& bitmap, TCell start)
{
    const TPixelArea area = UsableArea(bitmap);
    std::vector<TCell> cells;
    if (start.X < 0 || start.Y < 0 || uint32_t(start.X) >= area.Width || uint32_t(start.Y) >= area.Height)
        return cells;
    const TPixelGrid grid = ReadPixels(bitmap, area);
    const bool value = grid.Get(uint32_t(start.X), uint32_t(start.Y));
    // A cell is marked when it is pushed, not when it is popped, so it enters the stack once and
    // the result has no repeats. The explicit stack also keeps large areas from exhausting the
    // call stack.
    std::vector<uint8_t> seen(grid.Pixels.size(), 0);
    std::vector<TCell> stack{start};
    seen[size_t(start.Y) * grid.Width + size_t(start.X)] = 1;
    while (!stack.empty()) {
        const TCell c = stack.back();
        stack.pop_back();
        cells.push_back(c);
        const TCell next[4] = {{c.X - 1, c.Y}, {c.X + 1, c.Y}, {c.X, c.Y - 1}, {c.X, c.Y + 1}};
        for (const TCell& n : next) {
            if (n.X < 0 || n.Y < 0 || uint32_t(n.X) >= grid.Width || uint32_t(n.Y) >= grid.Height)
                continue;
            const size_t i = size_t(n.Y) * grid.Width + size_t(n.X);
            if (seen[i] || grid.Get(uint32_t(n.X), uint32_t(n.Y)) != value)
                continue;
            seen[i] = 1;
            stack.push_back(n);
        }
    }
    return cells;
}

bool SetHeldPixel(TGraphicResource& bitmap, TCell cell, bool on)
{
    if (cell.X < 0 || cell.Y < 0 || uint32_t(cell.X) >= bitmap.Width || uint32_t(cell.Y) >= bitmap.Height)
        return false;
    // Skips the body's first six bytes; after them each byte holds eight pixels of one column, the
    // topmost in the lowest bit. With Width 10, cell (3,9) lies in byte 6 + 1 * 10 + 3 = 19 under
    // mask 2.
    const uint64_t i = 6 + uint64_t(uint32_t(cell.Y) / 8) * bitmap.Width + uint32_t(cell.X);
    if (i >= uint64_t(bitmap.Body.Length()))
        return false;
    const uint8_t mask = uint8_t(1u << (cell.Y % 8));
    const uint8_t old = bitmap.Body.Bytes()[i];
    const uint8_t now = on ? uint8_t(old | mask) : uint8_t(old & ~mask);
    // Returning here keeps a bitmap from being marked modified when the pixel already has the
    // wanted value.
    if (now == old)
        return false;
    bitmap.Body.SetItem(uint32_t(i), now);
    bitmap.MarkModified();
    return true;
}
