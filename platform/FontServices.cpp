// Drawing with FreeType: a face opened at a cell height the way Windows
// sizes it, its glyphs in two levels without smoothing. Which faces there
// are, and which one a family name opens, is FontFaces.cpp's.
#include "platform/FontServices.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/FontServicesPrivate.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

using fontservices::BestFace;
using fontservices::SubstituteFace;
using fontservices::TServices;

namespace {

// Glyphs larger than this come only from a damaged font; they are drawn empty.
constexpr int MaxGlyphSide = 4096;
// Cell heights beyond this are no use for the player and only cost memory.
constexpr int MaxCellHeight = 1024;
// Advance widths are kept within this, whatever a damaged font claims.
constexpr int MaxAdvance = 1024;
// Shear of a synthesised italic (about 12 degrees), 16.16.
constexpr FT_Fixed ItalicShear = 0x0366A;

// Row r of a FreeType bitmap, whichever way its rows run.
const unsigned char* BitmapRow(const FT_Bitmap& bitmap, unsigned r)
{
    if (bitmap.pitch >= 0)
        return bitmap.buffer + static_cast<size_t>(r) * static_cast<size_t>(bitmap.pitch);
    return bitmap.buffer + static_cast<size_t>(bitmap.rows - 1 - r) * static_cast<size_t>(-bitmap.pitch);
}

std::string FreeTypeFailure(const char* what, const std::string& file)
{
    return std::string(what) + " " + file;
}

// The box of one contour of an outline, in 26.6 pixels from the origin.
struct TContourBox {
    FT_Pos XMin, YMin, XMax, YMax;
};

std::vector<TContourBox> ContourBoxes(const FT_Outline& outline)
{
    std::vector<TContourBox> boxes;
    int start = 0;
    for (int k = 0; k < outline.n_contours; ++k) {
        const int end = outline.contours[k];
        if (end < start || end >= outline.n_points)
            break;  // a damaged outline: its marks are left to the rasteriser
        TContourBox box{outline.points[start].x, outline.points[start].y, outline.points[start].x,
                        outline.points[start].y};
        for (int i = start + 1; i <= end; ++i) {
            box.XMin = std::min(box.XMin, outline.points[i].x);
            box.XMax = std::max(box.XMax, outline.points[i].x);
            box.YMin = std::min(box.YMin, outline.points[i].y);
            box.YMax = std::max(box.YMax, outline.points[i].y);
        }
        if (box.XMax > box.XMin && box.YMax > box.YMin)
            boxes.push_back(box);
        start = end + 1;
    }
    return boxes;
}

FT_Pos FloorPixel(FT_Pos v)
{
    return v >= 0 ? v / 64 : -((-v + 63) / 64);
}

// A mark smaller than a pixel both ways (the dot of a period at 8 pixels)
// lies between the scan lines, where no dropout control can find it: it
// gets the pixel under its middle, so that every mark of the font keeps at
// least one pixel. The glyph's pixels are the FreeType bitmap's so far;
// columns count from the pen, rows upward from the baseline.
void KeepEveryMark(TMonoBitmap& glyphBits, int& glyphLeft, int& glyphTop, const std::vector<TContourBox>& marks,
                   bool bold)
{
    std::vector<std::pair<long, long>> added;  // column, row above the baseline
    for (const TContourBox& m : marks) {
        const long c0 = FloorPixel(m.XMin), c1 = FloorPixel(m.XMax - 1);
        const long r0 = FloorPixel(m.YMin), r1 = FloorPixel(m.YMax - 1);
        if (c1 - c0 > MaxGlyphSide || r1 - r0 > MaxGlyphSide)
            continue;
        bool inked = false;
        for (long r = r0; r <= r1 && !inked; ++r)
            for (long c = c0; c <= c1 && !inked; ++c)
                inked = glyphBits.GetInk(static_cast<int>(c - glyphLeft), static_cast<int>(glyphTop - 1 - r));
        if (!inked)
            added.emplace_back(FloorPixel((m.XMin + m.XMax) / 2), FloorPixel((m.YMin + m.YMax) / 2));
    }
    if (added.empty())
        return;
    const bool had = glyphBits.Width > 0 && glyphBits.Height > 0;
    long left = had ? glyphLeft : added.front().first, right = had ? glyphLeft + glyphBits.Width - 1 : left;
    long top = had ? glyphTop - 1 : added.front().second, bottom = had ? glyphTop - glyphBits.Height : top;
    for (const auto& [c, r] : added) {
        left = std::min(left, c);
        right = std::max(right, c + (bold ? 1 : 0));
        top = std::max(top, r);
        bottom = std::min(bottom, r);
    }
    if (right - left >= MaxGlyphSide || top - bottom >= MaxGlyphSide)
        return;
    TMonoBitmap bits(static_cast<int>(right - left + 1), static_cast<int>(top - bottom + 1));
    for (int y = 0; y < glyphBits.Height; ++y)
        for (int x = 0; x < glyphBits.Width; ++x)
            if (glyphBits.GetInk(x, y))
                bits.SetInk(static_cast<int>(glyphLeft + x - left), static_cast<int>(top - (glyphTop - 1 - y)), true);
    for (const auto& [c, r] : added) {
        bits.SetInk(static_cast<int>(c - left), static_cast<int>(top - r), true);
        if (bold)
            bits.SetInk(static_cast<int>(c + 1 - left), static_cast<int>(top - r), true);
    }
    glyphBits = std::move(bits);
    glyphLeft = static_cast<int>(left);
    glyphTop = static_cast<int>(top + 1);
}

}  // namespace

void TRasterFont::CountInk(TGlyph& glyph)
{
    int first = glyph.Bits.Width, last = -1;
    for (int r = 0; r < glyph.Bits.Height; ++r)
        for (int c = 0; c < glyph.Bits.Width; ++c)
            if (glyph.Bits.Ink[static_cast<size_t>(r) * glyph.Bits.Width + c]) {
                ++glyph.InkPixels;
                first = std::min(first, c);
                last = std::max(last, c);
            }
    if (glyph.InkPixels > 0) {
        glyph.Shape = true;
        glyph.InkLeft = glyph.Left + first;
        glyph.InkRight = glyph.Left + last;
    }
}

// ---- TMonoBitmap --------------------------------------------------------------

TMonoBitmap::TMonoBitmap(int width, int height)
    : Width(std::max(width, 0)),
      Height(std::max(height, 0)),
      Ink(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0)
{
}

bool TMonoBitmap::GetInk(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return false;
    return Ink[static_cast<size_t>(y) * Width + x] != 0;
}

void TMonoBitmap::SetInk(int x, int y, bool ink)
{
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return;
    Ink[static_cast<size_t>(y) * Width + x] = ink ? 1 : 0;
}

uint32_t Cp1252Char(uint8_t code)
{
    static const uint16_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (code >= 0x80 && code < 0xA0)
        return High[code - 0x80];
    return code;
}

// ---- TRasterFont ------------------------------------------------------------

TRasterFont::TRasterFont(const std::string& family, int cellHeight, bool bold, bool italic)
{
    std::vector<TFontFace> faces = FontFamilyFaces(family);
    TFontFace face;
    if (!faces.empty())
        face = BestFace(faces, cellHeight, bold, italic);
    else if (!SubstituteFace(family, face))
        face.File.clear();
    Open(face, cellHeight, bold, italic);
}

TRasterFont::TRasterFont(const TFontFace& face, int cellHeight, bool bold, bool italic)
{
    Open(face, cellHeight, bold, italic);
}

TRasterFont::TFaceHandle::~TFaceHandle()
{
    if (Face)
        FT_Done_Face(static_cast<FT_Face>(Face));
}

void TRasterFont::Open(const TFontFace& face, int cellHeight, bool bold, bool italic)
{
    Chosen = face;
    Cell = std::clamp(cellHeight, 1, MaxCellHeight);
    if (face.File.empty())
        return;  // no font at all: draws nothing
    FT_Library library = TServices::Get().Library;
    if (!library)
        throw std::runtime_error("FreeType is not available");
    FT_Face ft = nullptr;
    if (FT_New_Face(library, face.File.c_str(), face.Index, &ft) != 0)
        throw std::runtime_error(FreeTypeFailure("Cannot read font file", face.File));
    FtFace.Face = ft;

    if (face.Scalable && FT_IS_SCALABLE(ft)) {
        // Windows sizes a font by its whole cell: the em is the cell times
        // unitsPerEm / (usWinAscent + usWinDescent). FreeType's own cell
        // request does not give this, so the em is computed here.
        long ascent = 0, descent = 0;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        } else {
            ascent = std::max<long>(ft->ascender, 0);
            descent = std::max<long>(-static_cast<long>(ft->descender), 0);
        }
        long total = ascent + descent;
        if (total <= 0) {
            ascent = ft->units_per_EM > 0 ? ft->units_per_EM : 1;
            descent = 0;
            total = ascent;
        }
        const long units = ft->units_per_EM > 0 ? ft->units_per_EM : total;
        const long em64 = std::max<long>(1, std::lround(static_cast<double>(Cell) * 64.0 * units / total));
        if (FT_Set_Char_Size(ft, 0, em64, 72, 72) != 0)
            throw std::runtime_error(FreeTypeFailure("Cannot size font file", face.File));
        AscentPx = static_cast<int>(std::lround(static_cast<double>(Cell) * ascent / total));
    } else {
        if (ft->num_fixed_sizes <= 0)
            throw std::runtime_error(FreeTypeFailure("No bitmap size in font file", face.File));
        // The strike asked for, else the one that fits the cell best.
        int strike = face.Strike;
        if (strike < 0 || strike >= ft->num_fixed_sizes || ft->available_sizes[strike].height != Cell) {
            strike = 0;
            for (int i = 1; i < ft->num_fixed_sizes; ++i) {
                const int h = ft->available_sizes[i].height, best = ft->available_sizes[strike].height;
                const bool fits = h <= Cell, bestFits = best <= Cell;
                if ((fits && (!bestFits || h > best)) || (!fits && !bestFits && h < best))
                    strike = i;
            }
        }
        if (FT_Select_Size(ft, strike) != 0)
            throw std::runtime_error(FreeTypeFailure("Cannot size font file", face.File));
        Chosen.Strike = strike;
        Chosen.CellHeight = ft->available_sizes[strike].height;
        Cell = std::clamp<int>(ft->available_sizes[strike].height, 1, MaxCellHeight);
        AscentPx = std::clamp(static_cast<int>((ft->size->metrics.ascender + 32) >> 6), 0, Cell);
    }
    SynthBold = bold && face.Weight < FC_WEIGHT_DEMIBOLD;
    SynthItalic = italic && face.Slant == FC_SLANT_ROMAN;
}

const TRasterFont::TGlyph& TRasterFont::Glyph(uint32_t ch)
{
    TGlyph& glyph = Cache[ch];
    if (glyph.Loaded)
        return glyph;
    glyph = TGlyph();
    FT_Face ft = static_cast<FT_Face>(FtFace.Face);
    if (!ft) {
        glyph.Loaded = true;
        return glyph;
    }
    // A character the font lacks is drawn with its default glyph (index 0),
    // as Windows shows its default character.
    const FT_UInt index = ch ? FT_Get_Char_Index(ft, ch) : 0;
    if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_MONO) != 0)
        throw std::runtime_error(FreeTypeFailure("Cannot read a character of font file", Chosen.File));
    FT_GlyphSlot slot = ft->glyph;
    const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
    bool shape = false;
    std::vector<TContourBox> marks;
    if (outline) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        shape = slot->outline.n_contours > 0 && box.xMax > box.xMin && box.yMax > box.yMin;
        if (SynthItalic) {
            FT_Matrix shear = {0x10000, ItalicShear, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        marks = ContourBoxes(slot->outline);
        // The rasteriser's dropout control, smart and with stubs, whatever
        // the font's own instructions ask for: a stroke or a dot thinner than
        // a pixel keeps a pixel where a scan line crosses it, so the
        // punctuation of small sizes does not vanish.
        slot->outline.flags &= ~FT_OUTLINE_IGNORE_DROPOUTS;
        slot->outline.flags |= FT_OUTLINE_SMART_DROPOUTS | FT_OUTLINE_INCLUDE_STUBS;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            throw std::runtime_error(FreeTypeFailure("Cannot draw a character of font file", Chosen.File));
    }
    // From here on the glyph is known; a failure above leaves it unloaded,
    // so that asking again reports the failure again.
    glyph.Loaded = true;
    glyph.Shape = shape;
    glyph.Advance = std::clamp(static_cast<int>((slot->advance.x + 32) >> 6), 0, MaxAdvance);
    // A synthesised bold is one pixel wider, blank characters included.
    if (SynthBold)
        glyph.Advance = std::min(glyph.Advance + 1, MaxAdvance);

    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || !bitmap.buffer || width <= 0 || rows <= 0 || width > MaxGlyphSide ||
        rows > MaxGlyphSide) {
        // An empty glyph (space), or nothing drawable; a mark too small for
        // any scan line still gets its pixel.
        if (slot->format == FT_GLYPH_FORMAT_BITMAP && width <= MaxGlyphSide && rows <= MaxGlyphSide)
            KeepEveryMark(glyph.Bits, glyph.Left, glyph.Top, marks, SynthBold);
        CountInk(glyph);
        return glyph;
    }
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    // A bitmap face synthesised italic leans its rows right above the
    // baseline (an outline was already sheared before rendering).
    const bool lean = SynthItalic && !outline;
    int leanWidth = 0;
    if (lean)
        leanWidth = static_cast<int>((static_cast<long>(std::max(glyph.Top, 0)) * ItalicShear) >> 16);
    glyph.Bits = TMonoBitmap(width + leanWidth + (SynthBold ? 1 : 0), rows);
    for (int r = 0; r < rows; ++r) {
        const unsigned char* row = BitmapRow(bitmap, static_cast<unsigned>(r));
        int shift = 0;
        if (lean) {
            const long above = static_cast<long>(glyph.Top) - r;  // pixel row above the baseline
            shift = static_cast<int>((std::max(above, 0L) * ItalicShear) >> 16);
        }
        for (int c = 0; c < width; ++c) {
            bool ink = false;
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_MONO: ink = (row[c >> 3] & (0x80 >> (c & 7))) != 0; break;
            case FT_PIXEL_MODE_GRAY: ink = row[c] >= 128; break;
            default:
                ink = false;  // colour bitmaps have no two-level meaning
                break;
            }
            if (!ink)
                continue;
            glyph.Bits.SetInk(c + shift, r, true);
            // Synthesised bold: every stroke one pixel wider to the right, as
            // Windows emboldens raster fonts.
            if (SynthBold)
                glyph.Bits.SetInk(c + shift + 1, r, true);
        }
    }
    KeepEveryMark(glyph.Bits, glyph.Left, glyph.Top, marks, SynthBold);
    CountInk(glyph);
    return glyph;
}

// A code stands for its code page 1252 character: every question about it
// is the question about that character, so both ways always agree.
int TRasterFont::InkPixels(uint8_t code)
{
    return CharacterInkPixels(Cp1252Char(code));
}

int TRasterFont::InkLeft(uint8_t code)
{
    return CharacterInkLeft(Cp1252Char(code));
}

int TRasterFont::InkRight(uint8_t code)
{
    return CharacterInkRight(Cp1252Char(code));
}

bool TRasterFont::HasShape(uint8_t code)
{
    return Glyph(Cp1252Char(code)).Shape;
}

int TRasterFont::AdvanceWidth(uint8_t code)
{
    return CharacterAdvance(Cp1252Char(code));
}

void TRasterFont::DrawChar(uint8_t code, TMonoBitmap& target, int x, int y)
{
    DrawCharacter(Cp1252Char(code), target, x, y);
}

int TRasterFont::CharacterAdvance(uint32_t character)
{
    return Glyph(character).Advance;
}

int TRasterFont::CharacterInkPixels(uint32_t character)
{
    return Glyph(character).InkPixels;
}

int TRasterFont::CharacterInkLeft(uint32_t character)
{
    return Glyph(character).InkLeft;
}

int TRasterFont::CharacterInkRight(uint32_t character)
{
    return Glyph(character).InkRight;
}

void TRasterFont::DrawCharacter(uint32_t character, TMonoBitmap& target, int x, int y)
{
    const TGlyph& glyph = Glyph(character);
    const int left = x + glyph.Left;
    const int top = y + AscentPx - glyph.Top;
    for (int r = 0; r < glyph.Bits.Height; ++r) {
        const int ty = top + r;
        if (ty < 0 || ty >= target.Height)
            continue;
        for (int c = 0; c < glyph.Bits.Width; ++c)
            if (glyph.Bits.Ink[static_cast<size_t>(r) * glyph.Bits.Width + c])
                target.SetInk(left + c, ty, true);
    }
}
