// Renders every installed family that the font maker offers at cell heights
// 8, 12 and 16, regular, bold and italic, as the font maker renders its
// glyphs (offset 0, no right margin), and prints per family the glyphs whose
// ink was cut, the glyphs left empty although the font draws them, and the
// time taken; then the totals. Run by scripts/font-sweep.sh.
//
//   font_sweep [--widen] [--list] [--family NAME]...
//
// --list names each glyph cut or left empty on standard error.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "fontmaker/GlyphRender.h"
#include "platform/FontServices.h"

namespace {

const char* const StyleNames[] = {"regular", "bold", "italic"};

// The characters of the font maker's slots: 32-126 and 161-255 (the second
// space of slot 1 is the same character).
std::vector<uint8_t> Characters()
{
    std::vector<uint8_t> codes;
    for (int c = 32; c <= 126; ++c)
        codes.push_back(uint8_t(c));
    for (int c = 161; c <= 255; ++c)
        codes.push_back(uint8_t(c));
    return codes;
}

// As the font maker's family list: a Western face, scalable or a bitmap
// strike that fits the glyphs' rows.
bool Offered(const std::string& family)
{
    for (const TFontFace& face : FontFamilyFaces(family))
        if (face.Western && (face.Scalable || (face.CellHeight >= 6 && face.CellHeight <= GlyphRows)))
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    TGlyphSettings settings;
    std::vector<std::string> families;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--widen") == 0)
            settings.Widen = true;
        else if (std::strcmp(argv[i], "--list") == 0)
            list = true;
        else if (std::strcmp(argv[i], "--family") == 0 && i + 1 < argc)
            families.push_back(argv[++i]);
        else {
            std::fprintf(stderr, "usage: font_sweep [--widen] [--list] [--family NAME]...\n");
            return 2;
        }
    }
    if (families.empty())
        families = FontFamilyNames();
    const std::vector<uint8_t> codes = Characters();
    long totalCut = 0, totalEmpty = 0, renderings = 0, renderingsCut = 0, renderingsEmpty = 0, failed = 0;
    int familyCount = 0;
    double totalSeconds = 0;
    std::printf("%-40s %6s %6s %8s\n", "family", "cut", "empty", "ms");
    for (const std::string& family : families) {
        if (!Offered(family))
            continue;
        ++familyCount;
        const auto start = std::chrono::steady_clock::now();
        long cut = 0, empty = 0;
        for (int height : {8, 12, 16})
            for (int style = 0; style < 3; ++style) {
                ++renderings;
                try {
                    TRasterFont font(family, height, style == 1, style == 2);
                    long cutHere = 0, emptyHere = 0;
                    for (size_t i = 0; i < codes.size(); ++i) {
                        const TRenderedGlyph glyph = RenderGlyph(font, codes[i], i == 0, settings);
                        cutHere += glyph.Cut ? 1 : 0;
                        const bool blank =
                            std::find(glyph.Bits.Ink.begin(), glyph.Bits.Ink.end(), 1) == glyph.Bits.Ink.end();
                        emptyHere += blank && font.HasShape(codes[i]) ? 1 : 0;
                        if (list && (glyph.Cut || (blank && font.HasShape(codes[i]))))
                            std::fprintf(stderr, "%s %d %s: %d %s\n", family.c_str(), height, StyleNames[style],
                                         codes[i], glyph.Cut ? "cut" : "empty");
                    }
                    cut += cutHere;
                    empty += emptyHere;
                    renderingsCut += cutHere > 0 ? 1 : 0;
                    renderingsEmpty += emptyHere > 0 ? 1 : 0;
                } catch (const std::exception& e) {
                    ++failed;
                    std::fprintf(stderr, "%s %d: %s\n", family.c_str(), height, e.what());
                }
            }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        totalSeconds += seconds;
        totalCut += cut;
        totalEmpty += empty;
        std::printf("%-40s %6ld %6ld %8.0f\n", family.c_str(), cut, empty, seconds * 1000);
    }
    std::printf("total: %d families, %ld renderings (%ld with a glyph cut, %ld with a glyph empty, %ld failed), "
                "%ld glyphs cut, %ld glyphs empty although the font has ink, %.1f s\n",
                familyCount, renderings, renderingsCut, renderingsEmpty, failed, totalCut, totalEmpty, totalSeconds);
    return 0;
}
