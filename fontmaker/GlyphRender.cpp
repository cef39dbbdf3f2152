#include "fontmaker/GlyphRender.h"

#include <algorithm>

namespace {

// Columns from..from+width-1 of source; columns outside source are white.
TMonoBitmap Columns(const TMonoBitmap& source, int from, int width)
{
    TMonoBitmap out(width, source.Height);
    for (int y = 0; y < out.Height; ++y)
        for (int x = 0; x < out.Width; ++x)
            out.SetInk(x, y, source.GetInk(from + x, y));
    return out;
}

int InkCount(const TMonoBitmap& bits)
{
    return static_cast<int>(std::count(bits.Ink.begin(), bits.Ink.end(), uint8_t(1)));
}

}  // namespace

TRenderedGlyph RenderGlyph(TRasterFont& font, uint8_t code, bool spaceSlot, const TGlyphSettings& settings)
{
    return RenderCharacter(font, Cp1252Char(code), spaceSlot, settings);
}

TRenderedGlyph RenderCharacter(TRasterFont& font, uint32_t character, bool spaceSlot, const TGlyphSettings& settings)
{
    const int w = font.CharacterAdvance(character);
    int area = spaceSlot ? w : 2 * w;
    int pen = 0;
    const int ink = font.CharacterInkPixels(character);
    if (settings.Widen && ink > 0) {
        // The ink left of the pen moves the pen right; ink beyond the area
        // widens it.
        pen = std::max(0, -font.CharacterInkLeft(character));
        area = std::max(area + pen, pen + font.CharacterInkRight(character) + 1);
    }
    TMonoBitmap b(area, GlyphRows);
    font.DrawCharacter(character, b, pen, settings.Offset);

    int left = -1, right = -1;
    for (int x = 0; x < b.Width; ++x)
        for (int y = 0; y < GlyphRows; ++y)
            if (b.GetInk(x, y)) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    TRenderedGlyph out;
    if (left < 0) {
        // No ink at all: a blank of the advance width.
        out.Bits = Columns(b, 0, w);
    } else if (!settings.Widen && left <= 0 && right >= b.Width - 1) {
        // Ink on both edges: the advance width as drawn.
        out.Bits = Columns(b, 0, w);
    } else {
        out.Bits = Columns(b, left, right - left + 1);
    }
    out.Cut = InkCount(out.Bits) < ink;
    if (settings.Right > 0)
        out.Bits = Columns(out.Bits, 0, out.Bits.Width + settings.Right);
    return out;
}
