/*
 * Turns sample text into a two-level picture. TSampleFont copies the glyphs out of the view's
 * bitmaps, LayoutSample gives each code a position or marks it as a box, and RenderSample draws
 * those positions, which ZoomPicture enlarges and PictureText prints. Layout and drawing look
 * glyphs up in the same font, so OutlineEmptyGlyphs has to run before the layout, not between the
 * two.
 */
#include "fontsample/SampleLayout.h"

#include <algorithm>

#include "codepage/FontSlots.h"
#include "store/Resource.h"

namespace fontsample {

int CodeOfSlot(int slot)
{
    return SlotByte(slot);
}

int SlotOfCode(int code)
{
    return SlotOfByte(code);
}

namespace {

// The bitmap's pixels; bytes a damaged body lacks read as clear.
TGlyph CopyGlyph(const TGraphicResource& bitmap)
{
    TGlyph glyph;
    // A bitmap is at most 128 x 40 by its own rules; a damaged header cannot
    // make the copy large.
    glyph.Width = int(std::min<uint32_t>(bitmap.Width, 1024));
    glyph.Height = int(std::min<uint32_t>(bitmap.Height, 256));
    glyph.Ink.assign(size_t(glyph.Width) * size_t(glyph.Height), 0);
    const long long length = bitmap.Body.Length();
    const uint8_t* bytes = bitmap.Body.Bytes();
    for (int y = 0; y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x) {
            // Pixels start at byte 6, in bands of eight rows with one byte per column, lowest bit
            // on top. At width 10, pixel (3, 9) is bit 1 of byte 6 + 10 + 3 = 19. The stride is
            // the bitmap's own width, not the limited one, so the bands stay aligned.
            const long long at = 6 + (long long)(y / 8) * bitmap.Width + x;
            if (at < length && ((bytes[at] >> (y % 8)) & 1) != 0)
                glyph.Ink[size_t(y) * size_t(glyph.Width) + size_t(x)] = 1;
        }
    return glyph;
}

}  // namespace

TSampleFont::TSampleFont(const std::vector<TResource*>& entries)
{
    // Entries past the last slot are ignored; a shorter view leaves its later slots without a
    // glyph.
    const size_t count = std::min<size_t>(entries.size(), SlotCount);
    Glyphs.resize(count);
    Present.assign(count, false);
    int tallest = 0;
    for (size_t i = 0; i < count; ++i) {
        const TResource* r = entries[i];
        if (r == nullptr || r->GetKind() != KIND_IMAGE)
            continue;
        Glyphs[i] = CopyGlyph(*static_cast<const TGraphicResource*>(r));
        Present[i] = true;
        tallest = std::max(tallest, Glyphs[i].Height);
    }
    // Without any glyph rows the height stays 8, so it is never zero and LayoutSample can divide
    // by it.
    if (tallest > 0)
        Height = tallest;
}

const TGlyph* TSampleFont::GlyphOf(int code) const
{
    const int slot = SlotOfCode(code);
    if (slot < 0 || slot >= int(Glyphs.size()) || !Present[size_t(slot)])
        return nullptr;
    return &Glyphs[size_t(slot)];
}

void TSampleFont::OutlineEmptyGlyphs(const std::vector<bool>& blank)
{
    for (size_t slot = 0; slot < Glyphs.size(); ++slot) {
        const int code = CodeOfSlot(int(slot));
        // A slot whose code lies beyond the end of blank counts as not blank, so an empty vector
        // outlines every glyph without ink.
        if (!Present[slot] || (size_t(code) < blank.size() && blank[size_t(code)]))
            continue;
        const std::vector<uint8_t>& ink = Glyphs[slot].Ink;
        if (std::find(ink.begin(), ink.end(), 1) == ink.end())
            Present[slot] = false;
    }
}

int TSampleFont::BoxWidth() const
{
    // Half the line height, 8 for a 16-row font; at least 3, so the outline keeps a clear column
    // inside.
    return std::max(3, Height / 2);
}

TSampleOptions TSampleOptions::Clamped() const
{
    TSampleOptions o;
    o.Zoom = std::clamp(Zoom, MinZoom, MaxZoom);
    o.Spacing = std::clamp(Spacing, MinSpacing, MaxSpacing);
    o.Width = std::clamp(Width, MinWidth, MaxWidth);
    return o;
}

TSampleLayout LayoutSample(const TSampleFont& font, const std::vector<int>& codes, const TSampleOptions& options)
{
    const TSampleOptions o = options.Clamped();
    const int lineHeight = font.LineHeight();
    const int maxLines = std::max(1, MaxRows / lineHeight);
    TSampleLayout layout;
    layout.Width = o.Width;
    int x = 0;
    int line = 0;
    for (const int code : codes) {
        if (code == '\r')
            continue;
        if (code == LineBreak) {
            x = 0;
            ++line;
        } else {
            const TGlyph* glyph = font.GlyphOf(code);
            const int width = glyph != nullptr ? glyph->Width : font.BoxWidth();
            // A glyph may end exactly at the width: with 128, one 8 wide fits at x 120 and wraps
            // at 121. Testing x > 0 keeps a glyph wider than the line from leaving an empty line
            // before it.
            if (x > 0 && x + width > o.Width) {
                x = 0;
                ++line;
            }
            // The wrap above may just have passed the last line; such a glyph is not placed.
            if (line < maxLines) {
                layout.Glyphs.push_back({x, line * lineHeight, code, glyph == nullptr});
                layout.Width = std::max(layout.Width, x + width);
            }
            // Spacing moves only the next glyph, so it never counts towards the layout's width.
            x += width + o.Spacing;
        }
        // Reached by a wrap or by a line break alone. The line steps back so that the height
        // covers only lines that exist: at 16 rows a line, 64 lines and 1024 rows.
        if (line >= maxLines) {
            layout.Cut = true;
            line = maxLines - 1;
            break;
        }
    }
    layout.Height = (line + 1) * lineHeight;
    return layout;
}

TPicture RenderSample(const TSampleFont& font, const TSampleLayout& layout)
{
    TPicture picture;
    picture.Width = layout.Width;
    picture.Height = layout.Height;
    picture.Pixels.assign(size_t(picture.Width) * size_t(picture.Height), 0);
    const int boxWidth = font.BoxWidth();
    const int boxHeight = font.LineHeight();
    for (const TPlacedGlyph& placed : layout.Glyphs) {
        // No bounds checks are needed below: the layout's width covers the right edge of every
        // placed glyph, and no glyph is taller than the line height.
        uint8_t* origin = picture.Pixels.data() + size_t(placed.Y) * size_t(picture.Width) + size_t(placed.X);
        if (placed.Box) {
            for (int y = 0; y < boxHeight; ++y)
                for (int x = 0; x < boxWidth; ++x)
                    if (y == 0 || y == boxHeight - 1 || x == 0 || x == boxWidth - 1)
                        origin[size_t(y) * size_t(picture.Width) + size_t(x)] = 1;
            continue;
        }
        // Never null with the font the layout was made from, as codes without a glyph were placed
        // as boxes.
        const TGlyph& glyph = *font.GlyphOf(placed.Code);
        for (int y = 0; y < glyph.Height; ++y) {
            const uint8_t* from = glyph.Ink.data() + size_t(y) * size_t(glyph.Width);
            uint8_t* to = origin + size_t(y) * size_t(picture.Width);
            for (int x = 0; x < glyph.Width; ++x)
                to[x] |= from[x];
        }
    }
    return picture;
}

TPicture ZoomPicture(const TPicture& picture, int zoom)
{
    zoom = std::clamp(zoom, TSampleOptions::MinZoom, TSampleOptions::MaxZoom);
    TPicture zoomed;
    zoomed.Width = picture.Width * zoom;
    zoomed.Height = picture.Height * zoom;
    zoomed.Pixels.resize(size_t(zoomed.Width) * size_t(zoomed.Height));
    // Integer division repeats each source pixel: at zoom 3, columns 6 to 8 all read column 2.
    for (int y = 0; y < zoomed.Height; ++y)
        for (int x = 0; x < zoomed.Width; ++x)
            zoomed.Pixels[size_t(y) * size_t(zoomed.Width) + size_t(x)] = picture.At(x / zoom, y / zoom);
    return zoomed;
}

std::string PictureText(const TPicture& picture)
{
    std::string text;
    text.reserve(size_t(picture.Width + 1) * size_t(picture.Height));
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x)
            text += picture.At(x, y) != 0 ? '#' : '.';
        text += '\n';
    }
    return text;
}

}  // namespace fontsample
