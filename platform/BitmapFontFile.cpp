/*
 * Reads a bitmap font from memory through FreeType and hands out its glyphs as one-bit pictures
 * with their metrics. The constructor opens the face, accepts only fixed-size fonts, and takes the
 * line metrics and charset names once. Glyph then looks up one character code at a time in the
 * character map selected there and copies the pixels out. Failures surface as std::runtime_error,
 * while a character the font lacks is just a false result.
 */
#include "platform/BitmapFontFile.h"

#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

namespace {

// One FreeType library for the font files, apart from the font services'
// own (which also sets up the installed fonts, of no use here).
FT_Library Library()
{
    struct TLibrary {
        FT_Library Handle = nullptr;
        TLibrary()
        {
            if (FT_Init_FreeType(&Handle) != 0)
                Handle = nullptr;
        }
        ~TLibrary()
        {
            if (Handle)
                FT_Done_FreeType(Handle);
        }
    };
    // Built on the first call and kept until exit; a failed start is not retried, so every later
    // call throws as well.
    static TLibrary library;
    if (!library.Handle)
        throw std::runtime_error("FreeType is not available");
    return library.Handle;
}

}  // namespace

TBitmapFontFile::TBitmapFontFile(std::string bytes, const std::string& fileName)
    : Bytes(std::move(bytes)),
      Name(fileName)
{
    FT_Face face = nullptr;
    // FreeType does not copy the buffer, so the face reads from the member Bytes, which has to
    // stay unchanged as long as the face is open.
    if (FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(Bytes.data()), FT_Long(Bytes.size()), 0,
                           &face) != 0)
        throw std::runtime_error(Name + ": FreeType cannot read it as a font");
    // The destructor does not run for a constructor that raises.
    const auto refuse = [&](const std::string& why) {
        FT_Done_Face(face);
        throw std::runtime_error(Name + ": " + why);
    };
    if (face->num_fixed_sizes <= 0 || FT_IS_SCALABLE(face))
        refuse("not a bitmap font");
    // Only the first size in the file is used, even when it holds several.
    if (FT_Select_Size(face, 0) != 0)
        refuse("FreeType cannot read its bitmap size");
    // FreeType selects a Unicode character map by itself; the map of a font
    // in another encoding (KOI8-R, ISO 8859-5) has to be chosen.
    if (face->charmap == nullptr && face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) != 0)
        refuse("FreeType cannot read its character map");
    Face = face;
    // FreeType gives these in 1/64 pixel, with the descender negative below the baseline: 832
    // becomes 13, and -192 becomes a descent of 3.
    AscentPx = int(face->size->metrics.ascender >> 6);
    DescentPx = int(-(face->size->metrics.descender >> 6));
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0) {
        // The strings belong to the face, hence the copies; a font without these properties leaves
        // both members as they were.
        CharsetRegistry = registry != nullptr ? registry : "";
        CharsetEncoding = encoding != nullptr ? encoding : "";
    }
}

TBitmapFontFile::~TBitmapFontFile()
{
    if (Face)
        FT_Done_Face(static_cast<FT_Face>(Face));
}

// The glyph argument is written only once all checks have passed, so a false result or an
// exception leaves it untouched.
bool TBitmapFontFile::Glyph(uint32_t code, TBitmapGlyph& glyph)
{
    FT_Face face = static_cast<FT_Face>(Face);
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is FreeType's missing glyph, not a character of the font.
    if (index == 0)
        return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        throw std::runtime_error(Name + ": FreeType cannot read the glyph of character " + std::to_string(code));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = int(bitmap.width), rows = int(bitmap.rows);
    // An empty bitmap, as a space may have, passes without a buffer because the loops below then
    // read nothing.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || width > MaxGlyphSide || rows > MaxGlyphSide ||
        (width > 0 && rows > 0 && bitmap.buffer == nullptr))
        throw std::runtime_error(Name + ": the glyph of character " + std::to_string(code) +
                                 " is no bitmap of at most " + std::to_string(MaxGlyphSide) + " x " +
                                 std::to_string(MaxGlyphSide));
    glyph = TBitmapGlyph();
    glyph.Advance = int(slot->advance.x >> 6);
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    glyph.Bits = TMonoBitmap(width, rows);
    for (int r = 0; r < rows; ++r) {
        // A negative pitch means the rows are stored bottom up: with 10 rows and pitch -2, the top
        // row starts at byte 18.
        const unsigned char* row = bitmap.pitch >= 0 ? bitmap.buffer + size_t(r) * size_t(bitmap.pitch)
                                                     : bitmap.buffer + size_t(rows - 1 - r) * size_t(-bitmap.pitch);
        for (int c = 0; c < width; ++c) {
            bool ink = false;
            // One bit per pixel, leftmost in the high bit: column 10 is mask 0x20 of byte 1. Grey
            // pixels count as ink from half intensity, and other pixel modes give no ink.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                ink = (row[c >> 3] & (0x80 >> (c & 7))) != 0;
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                ink = row[c] >= 128;
            glyph.Bits.SetInk(c, r, ink);
        }
    }
    return true;
}
