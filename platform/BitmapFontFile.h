#pragma once
// A bitmap font file (BDF, PCF) read through FreeType, which reads the
// formats the X11 fonts and the pixel-font editors use; its glyphs as the
// font draws them. Plain C++, no Qt.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/FontServices.h"

// One glyph: its pixels, where they sit against the pen position on the
// baseline, and how far the pen moves.
struct TBitmapGlyph {
    int Advance = 0;  // pixels
    int Left = 0;     // from the pen position to the first column
    int Top = 0;      // from the baseline up to the first row
    TMonoBitmap Bits;
};

class TBitmapFontFile {
public:
    // Reads bytes, the content of fileName, with FreeType: its first bitmap
    // strike. Raises std::runtime_error naming fileName when FreeType cannot
    // read it or it holds no bitmap strike.
    TBitmapFontFile(std::string bytes, const std::string& fileName);
    ~TBitmapFontFile();
    TBitmapFontFile(const TBitmapFontFile&) = delete;
    TBitmapFontFile& operator=(const TBitmapFontFile&) = delete;

    int Ascent() const { return AscentPx; }    // cell top to baseline
    int Descent() const { return DescentPx; }  // baseline to cell bottom
    // CHARSET_REGISTRY and CHARSET_ENCODING ("ISO10646", "1"); empty when
    // the file names none.
    const std::string& Registry() const { return CharsetRegistry; }
    const std::string& Encoding() const { return CharsetEncoding; }

    // The glyph of code in the file's own encoding; false when the file has
    // none. Raises std::runtime_error naming the file when FreeType cannot
    // load a glyph it lists.
    bool Glyph(uint32_t code, TBitmapGlyph& glyph);

    // Glyphs larger than this on either side are no glyphs of a player.
    static constexpr int MaxGlyphSide = 256;

private:
    std::string Bytes;  // FreeType reads the font from here as long as it is open
    std::string Name;
    void* Face = nullptr;
    int AscentPx = 0;
    int DescentPx = 0;
    std::string CharsetRegistry;
    std::string CharsetEncoding;
};
