#pragma once
// A sample text set in the glyphs of a font view, as the player would show
// it: the layout and the 1:1 picture, plain C++ without Qt. The window
// "Font sample" and orvekres render-text both draw through this code.
//
// The glyphs come from the lines of a font view in order: line n holds the
// glyph of slot n, and the slots hold the bytes the font maker fills them
// with (codepage/FontSlots.h: slot 0 and 1 a space, 2-95 "!" to "~", 96-190
// bytes 161 to 255); which characters those are is the code page's affair.
#include <cstdint>
#include <string>
#include <vector>

class TResource;

namespace fontsample {

constexpr int SlotCount = 191;  // FontSlotCount
// Character codes of a sample: 0-255 are bytes of the font's code page.
constexpr int LineBreak = '\n';
constexpr int NoCharacter = -1;  // a character the code page lacks

// The character of a glyph slot, -1 beyond the last slot.
int CodeOfSlot(int slot);
// The slot that draws a character, -1 when no slot holds it. A space is slot
// 1, the first of the regular run 32-126 (slot 0 holds a space too).
int SlotOfCode(int code);

struct TGlyph {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Ink;  // Width x Height, row by row, 1 = lit
};

// The glyphs of a view, copied out of its bitmaps: the sample keeps no
// reference into the resource tree.
class TSampleFont {
public:
    TSampleFont() = default;
    // entries: the view's lines in order, nullptr for a line without a
    // resource. Lines that are not bitmaps leave their slot missing.
    explicit TSampleFont(const std::vector<TResource*>& entries);

    // The glyph of a character, nullptr when it shows as a box.
    const TGlyph* GlyphOf(int code) const;
    // From now on an all-white glyph shows as a box too, as a missing one
    // does, unless blank (indexed by code) says its character is drawn
    // empty on purpose (a space): a letter drawn empty is as good as missing.
    void OutlineEmptyGlyphs(const std::vector<bool>& blank);
    // The view's height: its tallest glyph (8 when it has none).
    int LineHeight() const { return Height; }
    // The width of the box that stands for a missing character.
    int BoxWidth() const;
    int GlyphCount() const { return int(Glyphs.size()); }

private:
    std::vector<TGlyph> Glyphs;
    std::vector<bool> Present;
    int Height = 8;
};

struct TSampleOptions {
    int Zoom = 1;     // 1 to 8
    int Spacing = 0;  // extra pixels after each glyph, 0 to 4
    int Width = 128;  // wrapping width in pixels: the player's screen

    static constexpr int MinZoom = 1, MaxZoom = 8;
    static constexpr int MinSpacing = 0, MaxSpacing = 4;
    static constexpr int MinWidth = 8, MaxWidth = 1024;
    // Options brought into their ranges.
    TSampleOptions Clamped() const;
};

struct TPlacedGlyph {
    int X = 0;
    int Y = 0;
    int Code = 0;
    bool Box = false;  // drawn as the outlined box
};

struct TSampleLayout {
    std::vector<TPlacedGlyph> Glyphs;
    int Width = 0;     // at least the wrapping width; wider when one glyph is
    int Height = 0;    // whole lines of the view's height, at least one
    bool Cut = false;  // the text went on beyond MaxRows
};

// Rows of a picture at 1:1 at most: a pasted novel must not take the memory.
constexpr int MaxRows = 1024;

// Sets codes in the font: each glyph at its own width, Spacing after it, a
// new line when the next glyph would end past the width (a glyph wider than
// the width stands alone on its line) and at each LineBreak.
TSampleLayout LayoutSample(const TSampleFont& font, const std::vector<int>& codes, const TSampleOptions& options);

// A two-level picture: 0 background, 1 lit.
struct TPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;  // row by row

    uint8_t At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

// The layout at 1:1.
TPicture RenderSample(const TSampleFont& font, const TSampleLayout& layout);
// Each pixel a zoom x zoom square.
TPicture ZoomPicture(const TPicture& picture, int zoom);
// Rows of "#" (lit) and "." (background), each ended by a newline.
std::string PictureText(const TPicture& picture);

}  // namespace fontsample
