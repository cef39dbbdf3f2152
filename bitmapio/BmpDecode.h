#pragma once
// Reading Windows BMP files into pictures whose every pixel is defined.
//
// The bitmap import needs the exact colour of each pixel (only pure white is
// clear), and the files people bring come from every paint program of the
// last thirty years: 1, 2, 4 and 8 bits with a palette, run-length encoded
// 4 and 8 bits, 16 and 32 bits with any channel masks, 24 bits, rows bottom-up
// or top-down, OS/2 and Windows headers. A general image reader leaves some
// of those pixels undefined (the pixels an RLE file skips, indices past a
// short palette) and scales 5-bit channels so that white is no longer white;
// this reader defines each of them:
//
// - a pixel that the file leaves undefined (skipped by the delta, end-of-line
//   and end-of-bitmap codes of RLE, or missing where RLE data ends early) and
//   a palette index past the palette's end are white, and counted;
// - a channel narrower than 8 bits is widened by repeating its bits (31 of 5
//   bits is 255, 16 is 132), a wider one keeps its top 8 bits (only its full
//   value giving 255), so the white of every layout is (255, 255, 255) and
//   only that white;
// - a picture with an alpha mask keeps its alpha, except when every pixel is
//   fully transparent: programs that write an alpha mask without filling it
//   mean an opaque picture.
//
// Only Qt Gui's QImage is used, no window.
#include <QImage>
#include <QSize>
#include <cstdint>

class QIODevice;

struct TBmpPicture {
    // Format_ARGB32, the height as a positive number of rows with row 0 at
    // the top; null when the device holds no bitmap this reader can read.
    QImage Image;
    // Pixels the file left undefined or pointed past its palette; they are
    // white in Image.
    int64_t UndefinedPixels = 0;
};

// Reads the BMP file from the device's start. A damaged file (header cut or
// unknown, unsupported compression, pixel rows missing from an uncompressed
// file) and a picture that would take more than maxMegabytes of memory give a
// null Image. Reads no more of the device than the picture needs.
TBmpPicture DecodeBmp(QIODevice& device, int maxMegabytes);

// The picture's size from the header alone, the height positive whichever way
// the rows run; an invalid size when the header is not one DecodeBmp reads.
QSize BmpPictureSize(QIODevice& device);
