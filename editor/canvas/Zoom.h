#pragma once
// The canvas's zoom steps and the mapping between canvas pixels and bitmap
// cells at a zoom.

inline constexpr int MinZoom = 1;
inline constexpr int MaxZoom = 32;

// The next zoom up or down the steps 1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20,
// 24, 32 (a zoom between two steps goes to the nearer one in that direction).
int ZoomIn(int zoom);
int ZoomOut(int zoom);

// The cell under a canvas pixel: cell (x, y) covers canvas pixels
// [x * zoom, (x + 1) * zoom). Divides toward zero, as the painting rules
// always have, so a pixel just left of or above the canvas counts as cell 0.
inline int CanvasCell(int pixel, int zoom)
{
    return pixel / zoom;
}

// The grid leaves the last row and column of each square grey; below three
// pixels per cell the squares would be mostly gap, so it shows from 3 on.
inline bool GridShows(bool grid, int zoom)
{
    return grid && zoom >= 3;
}
