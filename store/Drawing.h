#pragma once
// The cells the drawing tools touch: straight lines, rectangles and the area
// a flood fill covers. Plain geometry over cell coordinates; the canvas
// decides what to do with the cells.
#include <cstdint>
#include <vector>

#include "store/Resource.h"

struct TCell {
    int X = 0;
    int Y = 0;
    bool operator==(const TCell& o) const { return X == o.X && Y == o.Y; }
};

// The cells of the straight line from a to b, both ends included, each once,
// in order from a (Bresenham: every step moves to a neighbour, diagonals included).
std::vector<TCell> LineCells(TCell a, TCell b);
// The outline (or the whole inside with filled) of the rectangle with corners a and b.
std::vector<TCell> RectangleCells(TCell a, TCell b, bool filled);
// The cells 4-connected to start that have its value, within the pixels the
// body holds. Empty when start lies outside them.
std::vector<TCell> FloodCells(const TGraphicResource& bitmap, TCell start);
// Sets a cell when the body holds it; cells outside the bitmap or in missing
// bytes are passed over. True when the pixel changed.
bool SetHeldPixel(TGraphicResource& bitmap, TCell cell, bool on);
