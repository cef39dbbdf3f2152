// Pictures with transparency, pasted or imported: a pixel less than half
// opaque is clear whatever colour it keeps under its transparency.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QtEndian>
#include <gtest/gtest.h>

#include "ExchangeSupport.h"
#include "bitmapio/BitmapExchange.h"

namespace {

// One column of the test image: the colour painted there and whether the resource's pixel must be
// set afterwards. The index in AlphaCases is the x coordinate, which AlphaImage and
// ExpectAlphaCases both rely on.
struct TAlphaCase {
    QRgb Colour;  // 0xAARRGGBB, not premultiplied
    bool Set;
};

// Around the half-way mark of alpha, with colours that would be set when opaque.
const TAlphaCase AlphaCases[] = {
    {qRgba(0, 0, 0, 0), false},       {qRgba(0, 0, 0, 127), false},       {qRgba(0, 0, 0, 128), true},
    {qRgba(0, 0, 0, 255), true},      {qRgba(200, 30, 60, 1), false},     {qRgba(200, 30, 60, 200), true},
    {qRgba(255, 255, 255, 0), false}, {qRgba(255, 255, 255, 255), false},
};

QImage AlphaImage()
{
    // ARGB32 keeps the full colour under a nearly clear pixel; a premultiplied format would turn
    // qRgba(200, 30, 60, 1) almost black.
    QImage image(int(std::size(AlphaCases)), 2, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, AlphaCases[x].Colour);
    return image;
}

void ExpectAlphaCases(const TGraphicResource* bitmap)
{
    // Also shows that the bitmap took the width of the picture. ASSERT stops here, before the loop
    // could read past the end of AlphaCases.
    ASSERT_EQ(bitmap->Width, uint32_t(std::size(AlphaCases)));
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < bitmap->Width; ++x)
            EXPECT_EQ(bitmap->GetPixel(x, y), AlphaCases[x].Set)
                << "colour " << std::hex << AlphaCases[x].Colour << " at " << std::dec << x << "," << y;
}

// A 32-bit BMP with a BITMAPV4HEADER whose masks include alpha, as image
// programs write pictures with transparency. Rows bottom-up.
QByteArray AlphaBmp(const QImage& image)
{
    const int w = image.width(), h = image.height();
    // 14 bytes of file header, 108 of BITMAPV4HEADER, then 4 bytes a pixel, so no row needs
    // padding. Fields not written below stay zero.
    QByteArray bytes(14 + 108 + 4 * w * h, '\0');
    auto put32 = [&](int at, uint32_t v) { qToLittleEndian<quint32>(v, bytes.data() + at); };
    auto put16 = [&](int at, uint16_t v) { qToLittleEndian<quint16>(v, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, uint32_t(bytes.size()));
    put32(10, 14 + 108);
    put32(14, 108);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    put16(26, 1);
    put16(28, 32);
    put32(30, 3);  // BI_BITFIELDS
    put32(34, uint32_t(4 * w * h));
    put32(54, 0x00FF0000);  // red, green, blue and alpha masks
    put32(58, 0x0000FF00);
    put32(62, 0x000000FF);
    put32(66, 0xFF000000);
    put32(70, 0x73524742);  // LCS_sRGB
    int at = 14 + 108;
    // The last row goes out first, as the positive height asks. image.pixel gives 0xAARRGGBB,
    // which fits the four masks as it stands.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x, at += 4)
            put32(at, image.pixel(x, y));
    return bytes;
}

}  // namespace

TEST(Transparency, PixelsLessThanHalfOpaqueAreClearInEveryImageFormat)
{
    for (QImage::Format format :
         {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888, QImage::Format_RGBA64}) {
        SCOPED_TRACE(int(format));
        TTestList root;
        TGraphicResource* bitmap = root.AddBitmap(1, 1, 1);
        // Starts from a set pixel: if the conversion left (0, 0) untouched, the first case, which
        // must be clear, would fail.
        Paint(bitmap, [](uint32_t, uint32_t) { return true; });
        BitmapToResource(bitmap, AlphaImage().convertToFormat(format), false);
        ExpectAlphaCases(bitmap);
    }
}

TEST(Transparency, APastedPictureLeavesItsTransparentPixelsClear)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setImage(AlphaImage());
    TTestList root;
    // The bitmap is 3 by 3 and the picture 8 by 2, so the width check in ExpectAlphaCases passes
    // only if pasting resizes the bitmap.
    TGraphicResource* bitmap = root.AddBitmap(1, 3, 3);
    Paint(bitmap, [](uint32_t, uint32_t) { return true; });
    ASSERT_TRUE(PasteFromClipBoard(bitmap, *clipboard, false));
    ExpectAlphaCases(bitmap);
}

TEST(Transparency, AnImportedBmpWithAnAlphaMaskLeavesItsTransparentPixelsClear)
{
    TTempCurrentDir dir;
    QFile file(QStringLiteral("alpha.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AlphaBmp(AlphaImage()));
    // Closing writes out what QFile still buffers, before ImportBitmapFile opens the file by name.
    file.close();
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 3, 3);
    Paint(bitmap, [](uint32_t, uint32_t) { return true; });
    ASSERT_TRUE(ImportBitmapFile(QStringLiteral("alpha.bmp"), bitmap, false));
    ExpectAlphaCases(bitmap);
}
