// BMP files whose layouts leave room for doubt: run-length encoded files that
// skip pixels, palette indices past the palette, channels narrower or wider
// than 8 bits. Every pixel must come out the same whatever the memory held
// before, so each file is imported twice under different fillings of the heap.
#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "ExchangeSupport.h"
#include "bitmapio/BitmapExchange.h"
#include "editor/dialogs/BitmapDialogs.h"
#include "bitmapio/BmpDecode.h"

namespace {

struct TBmpSpec {
    int Width = 0;
    int Height = 0;  // negative: rows top-down
    int Bits = 8;
    uint32_t Compression = 0;
    std::vector<QRgb> Palette;
    std::vector<uint32_t> Masks;  // after a 40-byte header (BI_BITFIELDS)
    QByteArray Pixels;            // as stored: rows, or RLE codes
    bool Core = false;            // the 12-byte header of Windows 2 and OS/2 1, 3-byte palette entries
    int64_t Offset = -1;          // the pixels' offset as the header gives it; -1: where they are
};

// The file with a 12-byte core header.
QByteArray BuildCore(const TBmpSpec& s)
{
    const uint32_t offset = uint32_t(14 + 12 + 3 * s.Palette.size());
    QByteArray out(int(offset), '\0');
    out[0] = 'B';
    out[1] = 'M';
    qToLittleEndian<quint32>(offset + uint32_t(s.Pixels.size()), out.data() + 2);
    qToLittleEndian<quint32>(offset, out.data() + 10);
    qToLittleEndian<quint32>(12, out.data() + 14);
    qToLittleEndian<quint16>(uint16_t(s.Width), out.data() + 18);
    qToLittleEndian<quint16>(uint16_t(s.Height), out.data() + 20);
    qToLittleEndian<quint16>(1, out.data() + 22);
    qToLittleEndian<quint16>(uint16_t(s.Bits), out.data() + 24);
    int at = 26;
    for (QRgb c : s.Palette) {
        out[at++] = char(qBlue(c));
        out[at++] = char(qGreen(c));
        out[at++] = char(qRed(c));
    }
    return out + s.Pixels;
}

QByteArray Build(const TBmpSpec& s)
{
    if (s.Core)
        return BuildCore(s);
    const uint32_t offset = uint32_t(14 + 40 + 4 * s.Masks.size() + 4 * s.Palette.size());
    QByteArray out(int(offset), '\0');
    auto put32 = [&](int at, uint32_t v) { qToLittleEndian<quint32>(v, out.data() + at); };
    auto put16 = [&](int at, uint16_t v) { qToLittleEndian<quint16>(v, out.data() + at); };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, offset + uint32_t(s.Pixels.size()));
    put32(10, s.Offset >= 0 ? uint32_t(s.Offset) : offset);
    put32(14, 40);
    put32(18, uint32_t(s.Width));
    put32(22, uint32_t(s.Height));
    put16(26, 1);
    put16(28, uint16_t(s.Bits));
    put32(30, s.Compression);
    put32(34, uint32_t(s.Pixels.size()));
    put32(46, uint32_t(s.Palette.size()));
    int at = 54;
    for (uint32_t m : s.Masks)
        put32((at += 4) - 4, m);
    for (QRgb c : s.Palette) {
        out[at++] = char(qBlue(c));
        out[at++] = char(qGreen(c));
        out[at++] = char(qRed(c));
        out[at++] = 0;
    }
    return out + s.Pixels;
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Little-endian rows of 16- or 32-bit pixels, each padded to 4 bytes.
QByteArray PackedRows(const std::vector<std::vector<uint32_t>>& rows, int bits)
{
    QByteArray out;
    for (const auto& row : rows) {
        for (uint32_t v : row)
            for (int b = 0; b < bits / 8; ++b)
                out.append(char((v >> (8 * b)) & 0xFF));
        while (out.size() % 4 != 0)
            out.append('\0');
    }
    return out;
}

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);
const QRgb Grey = qRgb(128, 128, 128);

struct TLayoutCase {
    const char* Name;
    TBmpSpec Spec;
    std::vector<std::string> Expected;  // top row first; '#' lit, '.' clear
    int64_t Undefined;
};

std::vector<TLayoutCase> Cases()
{
    std::vector<TLayoutCase> cases;
    // RLE8, 6 x 4, palette black, grey; rows from the bottom: 3 black and
    // the end of the line; a delta 2 to the right, 2 grey, end of line; a
    // delta 1 right and 1 up, which skips the third row whole; a literal run
    // black, grey, black; the end of the bitmap, which leaves the rest.
    cases.push_back(
        {"Rle8SkipsAreClear",
         {6, 4, 8, 1, {Black, Grey}, {}, Bytes({3, 0, 0, 0,              // bottom row: 3 black, end of line
                                                0, 2, 2, 0, 2, 1, 0, 0,  // delta (2, 0), 2 grey, end of line
                                                0, 2, 1, 1,  // delta (1, 1): row 1 skipped, column 1 of the top row
                                                0, 3, 0, 1, 0, 0,  // literal run of 3: black grey black, padded
                                                0, 1})},           // end of bitmap
         {".###..", "......", "..##..", "###..."},
         24 - 3 - 2 - 3});
    // RLE4, 7 x 3, palette black, white, grey: nibbles alternate in runs.
    //   bottom row: run of 5 of (0, 2) -> black grey black grey black, EOL
    //   middle row: literal run of 3 nibbles (2, 1, 0) then end of bitmap
    cases.push_back({"Rle4SkipsAreClear",
                     {7,
                      3,
                      4,
                      2,
                      {Black, White, Grey},
                      {},
                      Bytes({5, 0x02, 0, 0,     // 5 pixels of 0,2,0,2,0; end of line
                             0, 3, 0x21, 0x00,  // literal 2,1,0 in two bytes, padded to even
                             0, 1})},           // end of bitmap
                     {".......", "#.#....", "#####.."},
                     21 - 5 - 3});
    // Indices past a palette of two entries (black, white): 2 and 255.
    cases.push_back({"IndicesPastThePaletteAreClear",
                     {4, 2, 8, 0, {Black, White}, {}, Bytes({0, 1, 2, 0, /* bottom */ 255, 0, 1, 0 /* top */})},
                     {".#.#", "#..#"},
                     2});
    // 5-5-5 (the 16-bit default): white, near white (red 30 of 31), grey
    // (16 of 31 in each channel), black.
    cases.push_back(
        {"Rgb555WhiteIsWhite", {4, 1, 16, 0, {}, {}, PackedRows({{0x7FFF, 0x7BFF, 0x4210, 0x0000}}, 16)}, {".###"}, 0});
    // 5-6-5 through masks: white, green 62 of 63, grey, black.
    cases.push_back({"Rgb565WhiteIsWhite",
                     {4, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, PackedRows({{0xFFFF, 0xFFDF, 0x8410, 0x0000}}, 16)},
                     {".###"},
                     0});
    // 10-10-10 in 32 bits: white, blue 1022 of 1023, grey, black; the two
    // bits above the channels are set and mean nothing.
    cases.push_back({"Rgb101010WhiteIsWhite",
                     {4,
                      1,
                      32,
                      3,
                      {},
                      {0x3FF00000, 0x000FFC00, 0x000003FF},
                      PackedRows({{0xFFFFFFFF, 0x3FFFFFFE, 0x20080200, 0x00000000}}, 32)},
                     {".###"},
                     0});
    // RLE4 literal runs of an odd number of nibbles (5, 9, 13): each takes
    // its last byte half used and is padded to an even number of bytes; the
    // codes after it start behind the padding. 13 x 3, palette black, white.
    const QByteArray oddRuns =
        Bytes({0, 5,  0x01, 0x01, 0x00, 0,    0,    0,              // 0 1 0 1 0; end of line
               0, 9,  0x10, 0x10, 0x10, 0x10, 0x10, 0,    0,    0,  // 1 0 1 0 1 0 1 0 1; end of line
               0, 13, 0x00, 0x11, 0x00, 0x11, 0x00, 0x11, 0x00, 0,  // 0 0 1 1 0 0 1 1 0 0 1 1 0
               0, 1});
    cases.push_back({"Rle4OddLiteralRuns",
                     {13, 3, 4, 2, {Black, White}, {}, oddRuns},
                     {"##..##..##..#", ".#.#.#.#.....", "#.#.#........"},
                     8 + 4});
    // 2 bits per pixel, the first pixel in the top bits of its byte:
    // indices 0 0 1 1 | 0 1 over a palette black, white.
    cases.push_back({"TwoBitsLeftmostPixelInTheTopBits",
                     {6, 1, 2, 0, {Black, White}, {}, Bytes({0x05, 0x10, 0, 0})},
                     {"##..#."},
                     0});
    // A core (12-byte) header: its palette entries take 3 bytes each.
    cases.push_back({"CoreHeaderPaletteOfThreeByteEntries",
                     {4, 1, 8, 0, {White, Black, Grey}, {}, Bytes({0, 1, 2, 1}), true},
                     {".###"},
                     0});
    // A pixel offset of 0 (left unset by some writers) points into the
    // headers: the pixels follow the palette.
    cases.push_back({"PixelOffsetZeroMeansAfterThePalette",
                     {4, 1, 8, 0, {Black, White}, {}, Bytes({0, 1, 1, 0}), false, 0},
                     {"#..#"},
                     0});
    return cases;
}

// Runs work with freshly allocated memory filled with the given byte (glibc;
// elsewhere the heap is left as it is).
template <typename F>
void WithHeapFilling(int byte, F work)
{
#ifdef __GLIBC__
    // glibc fills new allocations with the complement of the value.
    mallopt(M_PERTURB, byte ^ 0xFF);
#endif
    work();
#ifdef __GLIBC__
    mallopt(M_PERTURB, 0);
#endif
}

std::vector<std::string> Picture(const TGraphicResource* bitmap)
{
    std::vector<std::string> rows;
    for (uint32_t y = 0; y < bitmap->Height; ++y) {
        std::string row;
        for (uint32_t x = 0; x < bitmap->Width; ++x)
            row += bitmap->GetPixel(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(BmpLayouts, EveryPixelIsDefinedAndWhiteIsWhiteAtEveryDepth)
{
    TTempCurrentDir dir;
    for (const TLayoutCase& c : Cases()) {
        const QString name = QString::fromLatin1(c.Name) + ".bmp";
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Build(c.Spec));
        file.close();
        for (int filling : {0x00, 0xFF, 0x5A}) {
            SCOPED_TRACE(std::string(c.Name) + ", heap filled with " + std::to_string(filling));
            WithHeapFilling(filling, [&] {
                TTestList root;
                TGraphicResource* bitmap = root.AddBitmap(1, 2, 2);
                Paint(bitmap, [](uint32_t, uint32_t) { return true; });
                QStringList notices;
                ASSERT_TRUE(ImportBitmapFile(name, bitmap, false, &notices));
                EXPECT_EQ(Picture(bitmap), c.Expected);
                if (c.Undefined == 0)
                    EXPECT_TRUE(notices.isEmpty());
                else
                    EXPECT_EQ(notices, QStringList{UndefinedPixelsNotice(name, c.Undefined)});
            });
        }
    }
}

TEST(BmpLayouts, TheNoticeNamesTheCountAndTheFile)
{
    EXPECT_EQ(UndefinedPixelsNotice(QStringLiteral("Icon_4.bmp"), 12),
              QStringLiteral("12 pixels undefined in Icon_4.bmp, taken as clear"));
}

TEST(BmpLayouts, TheBulkImportCollectsTheNoticesOfItsFiles)
{
    TTempCurrentDir dir;
    const std::vector<TLayoutCase> cases = Cases();
    TTestList root;
    TGraphicResource* skipping = root.AddBitmap(1, 6, 4);
    TGraphicResource* plain = root.AddBitmap(2, 4, 1);
    for (const auto& [bitmap, c] : {std::pair{skipping, &cases[0]}, std::pair{plain, &cases[3]}}) {
        QFile file(BitmapFileName(bitmap, false));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Build(c->Spec));
    }
    const TImportCounts counts = ImportBitmaps({skipping, plain}, true, false, nullptr);
    EXPECT_EQ(counts.Imported, 2);
    EXPECT_EQ(counts.Notices, QStringList{UndefinedPixelsNotice(BitmapFileName(skipping, false), cases[0].Undefined)});
}

TEST(BmpLayouts, BitmapImportAppliesThePictureThenTellsItsUndefinedPixels)
{
    TTempCurrentDir dir;
    const std::vector<TLayoutCase> cases = Cases();
    const TLayoutCase& c = cases[1];
    QFile file(QStringLiteral("rle4.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Build(c.Spec));
    file.close();
    TScriptedHost host;
    host.OnOpenFile = [](const TFileDialogSpec&, QString& name) {
        name = QStringLiteral("rle4.bmp");
        return true;
    };
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 2, 2);
    EXPECT_TRUE(ImportBitmapCommand(host, bitmap, false));
    EXPECT_EQ(Picture(bitmap), c.Expected);
    EXPECT_EQ(host.Notices, QStringList{UndefinedPixelsNotice(QStringLiteral("rle4.bmp"), c.Undefined)});
    EXPECT_TRUE(host.Errors.isEmpty());
}

TEST(BmpLayouts, TopDownPicturesGiveTheirHeightAsAPositiveNumber)
{
    TBmpSpec spec{3, -5, 24, 0, {}, {}, QByteArray(5 * 12, '\xFF')};
    QByteArray bytes = Build(spec);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(BmpPictureSize(buffer), QSize(3, 5));
    const TBmpPicture picture = DecodeBmp(buffer, 1);
    EXPECT_EQ(picture.Image.size(), QSize(3, 5));
    EXPECT_EQ(picture.UndefinedPixels, 0);
}

TEST(BmpLayouts, AnAlphaMaskThatNobodyFilledMeansAnOpaquePicture)
{
    // Black and white under an alpha mask whose alpha is 0 everywhere: the
    // black is lit, as the writing program showed it.
    TBmpSpec spec{
        2, 1, 32, 6, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, PackedRows({{0x00000000, 0x00FFFFFF}}, 32)};
    QByteArray bytes = Build(spec);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const TBmpPicture picture = DecodeBmp(buffer, 1);
    ASSERT_EQ(picture.Image.size(), QSize(2, 1));
    EXPECT_EQ(picture.Image.pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(picture.Image.pixel(1, 0), qRgba(255, 255, 255, 255));
}

// Every header size cut where it ends, under each compression: the header is
// read only when every field it needs lies in the file. BI_BITFIELDS needs
// three masks and ALPHABITFIELDS four; headers of 52 bytes and more hold
// three of them from byte 54, 56 bytes and more the fourth too, and shorter
// headers are followed by theirs. So a 66-byte file (a 52-byte header with
// ALPHABITFIELDS) lacks its alpha mask. (A core header of 12 bytes makes a
// file shorter than the 30 bytes every BMP file starts with.)
TEST(BmpLayouts, AHeaderIsReadOnlyWhenTheFileHoldsEveryFieldItNeeds)
{
    for (uint32_t size : {16u, 20u, 36u, 40u, 52u, 53u, 55u, 56u, 64u, 108u, 124u})
        for (uint32_t compression : {0u, 3u, 6u}) {
            SCOPED_TRACE(std::to_string(size) + "-byte header, compression " + std::to_string(compression));
            QByteArray bytes(int(14 + size), '\0');
            auto put32 = [&](int at, uint32_t v) { qToLittleEndian<quint32>(v, bytes.data() + at); };
            auto put16 = [&](int at, uint16_t v) { qToLittleEndian<quint16>(v, bytes.data() + at); };
            bytes[0] = 'B';
            bytes[1] = 'M';
            put32(2, uint32_t(bytes.size()));
            put32(10, uint32_t(bytes.size()));
            put32(14, size);
            {
                put32(18, 1);
                put32(22, 1);
                put16(26, 1);
                put16(28, 32);
                if (size >= 20)
                    put32(30, compression);
                const uint32_t masks[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
                for (int i = 0; i < 4 && 54 + 4 * i + 4 <= bytes.size(); ++i)
                    put32(54 + 4 * i, masks[i]);
            }
            // Headers under 20 bytes hold no compression: uncompressed.
            const bool masksNeeded = size >= 20 && compression != 0;
            const uint32_t masksEnd = compression == 6 || size >= 56 ? 54 + 16 : 54 + 12;
            const bool whole = !masksNeeded || (size >= 52 && 14 + size >= masksEnd);
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
            EXPECT_EQ(BmpPictureSize(buffer), whole ? QSize(1, 1) : QSize());
        }

    // With its alpha mask after it, the 52-byte header's picture follows the
    // mask, and its alpha comes through.
    QByteArray bytes(66 + 4 + 4, '\0');
    auto put32 = [&](int at, uint32_t v) { qToLittleEndian<quint32>(v, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, uint32_t(bytes.size()));
    put32(10, 70);
    put32(14, 52);
    put32(18, 1);
    put32(22, 1);
    qToLittleEndian<quint16>(1, bytes.data() + 26);
    qToLittleEndian<quint16>(32, bytes.data() + 28);
    put32(30, 6);
    put32(54, 0x00FF0000);
    put32(58, 0x0000FF00);
    put32(62, 0x000000FF);
    put32(66, 0xFF000000);
    put32(70, 0x80FFFFFF);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const TBmpPicture picture = DecodeBmp(buffer, 1);
    ASSERT_EQ(picture.Image.size(), QSize(1, 1));
    EXPECT_EQ(picture.Image.pixel(0, 0), qRgba(255, 255, 255, 128));
}
