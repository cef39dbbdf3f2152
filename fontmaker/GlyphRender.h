#pragma once
// One glyph of the font maker, drawn from a font and trimmed to its ink: the
// work of the dialog "Font preview" for each slot, without any window, so
// that a script can render every installed font the same way.
#include <cstdint>

#include "platform/FontServices.h"

struct TGlyphSettings {
    int Offset = 0;  // rows the character cell is moved down (negative: up)
    int Right = 0;   // blank columns added on the right
    // Shift and widen the drawn area by the character's overhang on either
    // side, so that no column of its ink is cut; rows stay 16.
    bool Widen = false;
};

struct TRenderedGlyph {
    TMonoBitmap Bits;  // GlyphRows high
    // Some of the character's ink did not make it into Bits: left of the pen,
    // right of the drawn area, above row 0 or below the last row.
    bool Cut = false;
};

constexpr int GlyphRows = 16;

// Draws the character into an area as wide as its advance (spaceSlot, the
// first two slots) or twice its advance, with the cell's top at row offset;
// then keeps the columns of its ink (or the advance, when the ink touches
// both edges of the area or there is none) and adds the right margin. With
// Widen the area first grows by the overhangs and the ink is always kept
// whole across.
TRenderedGlyph RenderGlyph(TRasterFont& font, uint8_t code, bool spaceSlot, const TGlyphSettings& settings);
// The same for a Unicode character: the character of a slot in the code
// page of the firmware's texts. RenderGlyph draws the code page 1252
// character of its code.
TRenderedGlyph RenderCharacter(TRasterFont& font, uint32_t character, bool spaceSlot, const TGlyphSettings& settings);
