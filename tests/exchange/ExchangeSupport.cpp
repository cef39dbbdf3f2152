/*
 * Builds BMP files in memory, one byte at a time. MakeBmp turns the picture into RGB32, collects a
 * palette for depths up to 8 bits, packs the rows, and then writes the headers, the palette and
 * the pixels in that order. Put16 and Put32 put the low byte first, whatever the byte order of the
 * machine.
 */
#include "ExchangeSupport.h"

#include <algorithm>

namespace {

void Put16(QByteArray& out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void Put32(QByteArray& out, uint32_t v)
{
    Put16(out, uint16_t(v & 0xFFFF));
    Put16(out, uint16_t(v >> 16));
}

}  // namespace

QByteArray MakeBmp(const QImage& source, int bitsPerPixel, bool topDown)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();

    std::vector<QRgb> palette;
    // The caller must pass an image with at most 2, 16 or 256 colours for 1, 4 or 8 bits; the
    // count is not checked here.
    if (bitsPerPixel <= 8) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = image.pixel(x, y) | 0xFF000000u;
                if (std::find(palette.begin(), palette.end(), c) == palette.end())
                    palette.push_back(c);
            }
    }
    const auto indexOf = [&](QRgb c) {
        return int(std::find(palette.begin(), palette.end(), c | 0xFF000000u) - palette.begin());
    };

    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits give (72 + 31) / 32 = 3 words, 12
    // bytes for 9 of colour.
    const int rowBytes = ((w * bitsPerPixel + 31) / 32) * 4;
    QByteArray pixels(rowBytes * h, '\0');
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;
        char* line = pixels.data() + row * rowBytes;
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            switch (bitsPerPixel) {
            // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, shifted left by 5.
            // The OR relies on the zeroed buffer.
            case 1: line[x / 8] = char(line[x / 8] | (indexOf(c) << (7 - x % 8))); break;
            case 4: line[x / 2] = char(line[x / 2] | (indexOf(c) << (x % 2 ? 0 : 4))); break;
            case 8: line[x] = char(indexOf(c)); break;
            case 24:
            case 32: {
                char* p = line + x * (bitsPerPixel / 8);
                p[0] = char(qBlue(c));
                p[1] = char(qGreen(c));
                p[2] = char(qRed(c));
                break;
            }
            }
        }
    }

    const uint32_t paletteBytes = uint32_t(palette.size() * 4);
    const uint32_t offset = 14 + 40 + paletteBytes;
    QByteArray out;
    out.append("BM");
    Put32(out, offset + uint32_t(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(w));
    // A negative height marks rows stored from the top.
    Put32(out, uint32_t(topDown ? -h : h));
    Put16(out, 1);
    Put16(out, uint16_t(bitsPerPixel));
    Put32(out, 0);  // BI_RGB
    Put32(out, uint32_t(pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, uint32_t(palette.size()));
    Put32(out, 0);
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    out.append(pixels);
    return out;
}
