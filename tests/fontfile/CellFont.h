/*
 * Builds the font as one string: a header with the metrics, then a record per listed character,
 * its bitmap lines packed into hex by a local helper.
 */
#pragma once
// A monospace BDF font written for a test: every glyph fills a cell of the
// given size, ascent height - descent, its ink either the whole cell or
// (for the characters given as dots) the one pixel at 1,1.
#include <set>
#include <string>
#include <vector>

inline std::string CellFont(int width, int height, int descent, const std::vector<char32_t>& characters,
                            const std::set<char32_t>& dots = {})
{
    const int ascent = height - descent;
    // BDF pads each bitmap row to whole bytes: width 12 takes 2.
    const int bytes = (width + 7) / 8;
    // Inks columns from inkFrom up to but not including inkTo; equal bounds give a blank row.
    const auto row = [&](int inkFrom, int inkTo) {
        std::string hex;
        for (int b = 0; b < bytes; ++b) {
            unsigned v = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                // The leftmost pixel is the top bit: at width 4, row(0, 4) gives F0 and row(1, 2)
                // gives 40.
                if (x >= inkFrom && x < inkTo)
                    v |= 0x80u >> bit;
            }
            static const char* digits = "0123456789ABCDEF";
            hex += digits[v >> 4];
            hex += digits[v & 15];
        }
        return hex + "\n";
    };
    // The minus before descent is literal text, so descent must not be negative. STARTPROPERTIES
    // must match the number of property lines.
    std::string bdf = "STARTFONT 2.1\nFONT -test-cell\nSIZE " + std::to_string(height) +
                      " 75 75\nFONTBOUNDINGBOX " + std::to_string(width) + " " + std::to_string(height) + " 0 -" +
                      std::to_string(descent) +
                      "\nSTARTPROPERTIES 4\nFONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT " +
                      std::to_string(descent) +
                      "\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS " +
                      std::to_string(characters.size()) + "\n";
    for (const char32_t c : characters) {
        bdf += "STARTCHAR u" + std::to_string(uint32_t(c)) + "\nENCODING " + std::to_string(uint32_t(c)) +
               "\nSWIDTH 500 0\nDWIDTH " + std::to_string(width) + " 0\nBBX " + std::to_string(width) + " " +
               std::to_string(height) + " 0 -" + std::to_string(descent) + "\nBITMAP\n";
        const bool dot = dots.count(c) != 0;
        // A dot needs a cell of at least 2 by 2; with height 1 the glyph stays blank.
        for (int y = 0; y < height; ++y)
            bdf += dot ? (y == 1 ? row(1, 2) : row(0, 0)) : row(0, width);
        bdf += "ENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}
