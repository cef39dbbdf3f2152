#pragma once
// Whole-picture edits of a bitmap body: flips, inversion, shifts with wrap
// around and rotations, on the whole bitmap or on a rectangle of it; and
// the pixel grid they and the drawing tools work on.
//
// A damaged bitmap may hold fewer pixel bytes than its size says: pixels in
// missing bytes read as clear and are never written, so a body keeps its
// length whatever is done to it.
#include <cstdint>
#include <string>
#include <vector>

#include "store/Resource.h"

enum class TTransform : uint8_t {
    FlipH,
    FlipV,
    Invert,
    ShiftLeft,
    ShiftRight,
    ShiftUp,
    ShiftDown,
    Rotate180,
    RotateRight,  // a quarter turn clockwise; square areas only
    RotateLeft,   // a quarter turn counter-clockwise; square areas only
};

// A rectangle of pixels: columns [Left, Left + Width), rows [Top, Top + Height).
struct TPixelArea {
    uint32_t Left = 0;
    uint32_t Top = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    bool Empty() const { return Width == 0 || Height == 0; }
    bool operator==(const TPixelArea& o) const
    {
        return Left == o.Left && Top == o.Top && Width == o.Width && Height == o.Height;
    }
};

// The command-line names: flip-h, flip-v, invert, shift-left, shift-right,
// shift-up, shift-down, rotate-180, rotate-right, rotate-left.
bool ParseTransform(const std::string& name, TTransform& op);
const char* TransformName(TTransform op);
// Quarter turns need a square area; the others fit any.
bool TransformFits(TTransform op, const TPixelArea& area);

// The pixels of the bitmap that its body can hold, limited to area: what the
// transforms and tools may touch. Bounded by the body's length, so an absurd
// size in a damaged header costs no memory.
TPixelArea UsableArea(const TGraphicResource& bitmap, const TPixelArea& area);
TPixelArea UsableArea(const TGraphicResource& bitmap);

// The pixels of an area, one byte (0 or 1) each, row by row.
struct TPixelGrid {
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<uint8_t> Pixels;
    bool Get(uint32_t x, uint32_t y) const { return Pixels[size_t(y) * Width + x] != 0; }
    void Set(uint32_t x, uint32_t y, bool on) { Pixels[size_t(y) * Width + x] = on ? 1 : 0; }
};

// Reads the pixels of area (first limited by UsableArea).
TPixelGrid ReadPixels(const TGraphicResource& bitmap, const TPixelArea& area);
// Writes grid back with its top-left at (left, top), clipped to the usable
// pixels; marks the bitmap modified when a byte changed. True when one did.
bool WritePixels(TGraphicResource& bitmap, uint32_t left, uint32_t top, const TPixelGrid& grid);

// The transform of a grid on its own.
TPixelGrid Transformed(const TPixelGrid& grid, TTransform op);

// Transforms area of the bitmap (the whole bitmap for the overload without
// one). False, and nothing changed, when the transform does not fit the area
// or no pixel changed.
bool ApplyTransform(TGraphicResource& bitmap, TTransform op, const TPixelArea& area);
bool ApplyTransform(TGraphicResource& bitmap, TTransform op);

// Transforms every bitmap among resources (others and nullptr are passed
// over; a bitmap seen twice is transformed once; quarter turns only act on
// square bitmaps). Returns the number of bitmaps changed.
int ApplyTransformToEach(const std::vector<TResource*>& resources, TTransform op);
