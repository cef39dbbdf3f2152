#pragma once
// Animated GIF files written byte by byte, for the tests and benchmarks of
// the picture import (Qt reads GIF but cannot write it). Two colours, black
// (index 0) and white (index 1); each frame covers the whole logical screen.
// The picture data is LZW with a clear code before every pixel, so the codes
// stay 3 bits wide: large, but any decoder reads it.
#include <QByteArray>
#include <cstdint>
#include <functional>

namespace gifbytes {

// lit(frame, x, y): the pixel is black.
using TFramePixels = std::function<bool(int frame, int x, int y)>;

inline void PutU16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// delayCs: the frame delay in hundredths of a second.
inline QByteArray AnimatedGif(int width, int height, int frames, int delayCs, const TFramePixels& lit)
{
    QByteArray out("GIF89a");
    PutU16(out, width);
    PutU16(out, height);
    out.append(char(0x80));  // global colour table of 2 entries
    out.append(char(0));
    out.append(char(0));
    out.append(QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6));
    // Loop for ever (the NETSCAPE extension).
    out.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (int f = 0; f < frames; ++f) {
        // Graphic control: disposal "none", the delay, no transparency.
        out.append(QByteArray("\x21\xF9\x04\x04", 4));
        PutU16(out, delayCs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        PutU16(out, 0);
        PutU16(out, 0);
        PutU16(out, width);
        PutU16(out, height);
        out.append(char(0));
        out.append(char(2));  // LZW minimum code size
        QByteArray data;
        uint32_t bits = 0;
        int count = 0;
        auto put = [&](uint32_t code) {
            bits |= code << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                put(4);  // clear
                put(lit(f, x, y) ? 0 : 1);
            }
        put(5);  // end of information
        if (count > 0)
            data.append(char(bits & 0xFF));
        for (int i = 0; i < data.size(); i += 255) {
            const int n = int(std::min<qsizetype>(255, data.size() - i));
            out.append(char(n));
            out.append(data.mid(i, n));
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

}  // namespace gifbytes
