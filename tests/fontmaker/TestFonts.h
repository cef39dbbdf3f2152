#pragma once
// Fonts the font maker tests bring along: small BDF bitmap fonts written once
// per run into a temporary folder, which is added to the font services like
// an installed font folder (so the system's rejection of bitmap fonts applies
// to them as to any other).
//
// "Orvek Test Bitmap": four faces with cells of 8, 10, 13 and 24 pixels
// (ascent + descent). Every face draws, at advance width 4:
//   space  nothing
//   '!'    a bar two columns wide at columns 1-2 covering the whole cell
//   '"'    one row eight columns wide at the top of the cell (overhangs the advance)
//   others a 3 x 3 ring standing on the baseline at columns 0-2
// "Orvek Test Digits": digits only, so it has no Western face.
// "Orvek Fragile": one face of 10 pixels, for a test that damages its file.
// "Orvek Test Tall": faces of 18 and 24 pixels only, taller than a glyph.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QString>

#include <string>

#include "platform/FontServices.h"

namespace testfonts {

inline const char* const BitmapFamily = "Orvek Test Bitmap";
inline const char* const DigitsFamily = "Orvek Test Digits";
inline const char* const FragileFamily = "Orvek Fragile";
inline const char* const TallFamily = "Orvek Test Tall";
inline const char* const ScalableFamily = "DejaVu Sans";
constexpr int Advance = 4;

inline std::string Char(int code, int dwidth, int w, int h, int xoff, int yoff, const std::string& rows)
{
    std::string s = "STARTCHAR U" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
                    "\nSWIDTH 500 0\nDWIDTH " + std::to_string(dwidth) + " 0\nBBX " + std::to_string(w) + " " +
                    std::to_string(h) + " " + std::to_string(xoff) + " " + std::to_string(yoff) + "\nBITMAP\n";
    s += rows;
    return s + "ENDCHAR\n";
}

// A BDF face whose cell is ascent + descent pixels high. digitsOnly: the
// characters 0-9 and nothing else.
inline std::string MakeBdf(const std::string& family, int ascent, int descent, bool digitsOnly = false)
{
    const int cell = ascent + descent;
    std::string glyphs;
    int count = 0;
    auto add = [&](const std::string& g) {
        glyphs += g;
        ++count;
    };
    auto ring = [&](int code) { add(Char(code, Advance, 3, 3, 0, 0, "E0\nA0\nE0\n")); };
    if (digitsOnly) {
        for (int c = '0'; c <= '9'; ++c)
            ring(c);
    } else {
        add(Char(32, Advance, 1, 1, 0, 0, "00\n"));
        std::string bar;
        for (int r = 0; r < cell; ++r)
            bar += "C0\n";
        add(Char('!', Advance, 2, cell, 1, -descent, bar));
        add(Char('"', Advance, 8, 1, 0, ascent - 1, "FF\n"));
        for (int c = '#'; c <= '~'; ++c)
            ring(c);
        for (int c = 160; c <= 255; ++c)
            ring(c);
    }
    const std::string size = std::to_string(cell);
    std::string bdf = "STARTFONT 2.1\n";
    bdf += "FONT -orvek-" + family + "-medium-r-normal--" + size + "-" + std::to_string(cell * 10) +
           "-75-75-c-40-iso10646-1\n";
    bdf += "SIZE " + size + " 75 75\n";
    bdf += "FONTBOUNDINGBOX 8 " + size + " 0 " + std::to_string(-descent) + "\n";
    bdf += "STARTPROPERTIES 10\n";
    bdf += "FAMILY_NAME \"" + family + "\"\n";
    bdf += "FOUNDRY \"orvek\"\n";
    bdf += "WEIGHT_NAME \"Medium\"\n";
    bdf += "SLANT \"R\"\n";
    bdf += "PIXEL_SIZE " + size + "\n";
    bdf += "POINT_SIZE " + std::to_string(cell * 10) + "\n";
    bdf += "FONT_ASCENT " + std::to_string(ascent) + "\n";
    bdf += "FONT_DESCENT " + std::to_string(descent) + "\n";
    bdf += "CHARSET_REGISTRY \"ISO10646\"\n";
    bdf += "CHARSET_ENCODING \"1\"\n";
    bdf += "ENDPROPERTIES\n";
    bdf += "CHARS " + std::to_string(count) + "\n";
    return bdf + glyphs + "ENDFONT\n";
}

struct TTestFonts {
    QTemporaryDir Dir;
    std::string FragileFile;
    bool Ok = true;

    std::string Write(const QString& name, const std::string& content)
    {
        const QString path = QDir(Dir.path()).filePath(name);
        QFile file(path);
        Ok = Ok && file.open(QIODevice::WriteOnly) &&
             file.write(content.data(), qint64(content.size())) == qint64(content.size());
        file.close();
        return path.toStdString();
    }

    TTestFonts()
    {
        Ok = Dir.isValid();
        Write("bitmap8.bdf", MakeBdf(BitmapFamily, 6, 2));
        Write("bitmap10.bdf", MakeBdf(BitmapFamily, 8, 2));
        Write("bitmap13.bdf", MakeBdf(BitmapFamily, 10, 3));
        Write("bitmap24.bdf", MakeBdf(BitmapFamily, 19, 5));
        Write("digits.bdf", MakeBdf(DigitsFamily, 8, 2, true));
        FragileFile = Write("fragile.bdf", MakeBdf(FragileFamily, 8, 2));
        Write("tall18.bdf", MakeBdf(TallFamily, 14, 4));
        Write("tall24.bdf", MakeBdf(TallFamily, 19, 5));
        Ok = Ok && AddFontFolder(Dir.path().toStdString());
    }
};

// Written and registered at the first call; kept for the whole run, since
// the services keep knowing the files once added.
inline TTestFonts& Fonts()
{
    static TTestFonts fonts;
    return fonts;
}

}  // namespace testfonts
