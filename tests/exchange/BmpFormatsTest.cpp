// Reading BMP files of every common depth, and files that are no bitmap.
#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include "ExchangeSupport.h"
#include "bitmapio/BitmapExchange.h"
#include "store/StoreError.h"

namespace {

// The ASSERT macros return from the function that holds them, which is why this helper returns
// void. A failed write is recorded, but the caller carries on. The file is closed when the QFile
// goes out of scope, so the bytes are on disk once this returns.
void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Colours by position; every one but pure white must read as set.
QImage ColourImage(bool twoColours)
{
    // A step of 3 through 8 entries meets each entry once in 8 neighbouring pixels, so a row of 11
    // holds them all. White sits at 0 and 5: pixel (0, 0) is white, pixel (1, 0) takes entry 3,
    // the near white 254, 255, 255.
    const QRgb many[] = {qRgb(255, 255, 255), qRgb(0, 0, 0),       qRgb(211, 211, 211), qRgb(254, 255, 255),
                         qRgb(255, 0, 0),     qRgb(255, 255, 255), qRgb(255, 255, 254), qRgb(0, 0, 128)};
    // The second colour is a light grey, so a reader that split by brightness would wrongly leave
    // it clear.
    const QRgb two[] = {qRgb(255, 255, 255), qRgb(192, 192, 192)};
    // A width of 11 makes row padding matter: at 24 bits a row has 33 bytes of pixels and is
    // padded to 36.
    QImage image(11, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, twoColours ? two[(x + y) % 2] : many[(x * 3 + y) % 8]);
    return image;
}

struct TDepthCase {
    int Bits;
    bool TopDown;
};

class BmpDepths : public ::testing::TestWithParam<TDepthCase> {};

}  // namespace

TEST_P(BmpDepths, EveryColourButPureWhiteIsSet)
{
    const TDepthCase& c = GetParam();
    TTempCurrentDir dir;
    // One bit per pixel can tell just two colours apart, hence the smaller set.
    const QImage image = ColourImage(c.Bits == 1);
    WriteFile(QStringLiteral("in.bmp"), MakeBmp(image, c.Bits, c.TopDown));

    // The resource starts at 2 x 2, so the checks below also show that the import takes over the
    // size of the picture.
    TTestList root;
    TGraphicResource* bitmap = root.AddBitmap(1, 2, 2);
    ASSERT_TRUE(ImportBitmapFile(QStringLiteral("in.bmp"), bitmap, false));
    // A wrong size ends the test here, before GetPixel is asked for positions outside the bitmap.
    ASSERT_EQ(bitmap->Width, 11u);
    ASSERT_EQ(bitmap->Height, 5u);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(bitmap->GetPixel(uint32_t(x), uint32_t(y)), image.pixel(x, y) != qRgb(255, 255, 255))
                << c.Bits << " bits, pixel " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Variants, BmpDepths,
                         ::testing::Values(TDepthCase{1, false}, TDepthCase{4, false}, TDepthCase{8, false},
                                           TDepthCase{24, false}, TDepthCase{32, false}, TDepthCase{24, true}),
                         [](const auto& info) {
                             // Test names must be unique and made of letters, digits or
                             // underscores. The depth 24 occurs twice, so the row order goes into
                             // the name: 24Bits and 24BitsTopDown.
                             return std::to_string(info.param.Bits) + (info.param.TopDown ? "BitsTopDown" : "Bits");
                         });

TEST(BmpDamaged, FilesThatAreNoReadableBitmapRaiseAndChangeNothing)
{
    TTempCurrentDir dir;
    QByteArray huge = MakeBmp(ColourImage(false), 24);
    // Width and height fields claim 16777215 x 16777215.
    for (int at : {18, 22}) {
        // The fields are little-endian: FF FF FF 00 reads as 0x00FFFFFF. The zero on top keeps the
        // number positive, since a negative height would mean rows stored top-down.
        huge[at] = char(0xFF);
        huge[at + 1] = char(0xFF);
        huge[at + 2] = char(0xFF);
        huge[at + 3] = 0;
    }
    QByteArray badDepth = MakeBmp(ColourImage(false), 24);
    // Offset 28 is the low byte of the bit count. The high byte is 0 already, so the depth reads
    // as 7.
    badDepth[28] = 7;
    // Found by fuzzing: rows of 6442450228 bytes, 1744502752 of them, whose
    // total overflowed the check for missing rows (run under UBSan to see).
    const QByteArray overflowingRows = QByteArray::fromBase64(
        "Qk1+AAAAAAAAAD4AAAAoABVCTf//XyAABZgVLCAAAAAAAAAgAAAADAAAAAUAAwABAAEAAAAA////oKCg////////AP///wP//wAn1g==");
    const struct {
        const char* Name;
        QByteArray Bytes;
    } files[] = {
        {"empty.bmp", QByteArray()},
        {"text.bmp", QByteArray("This is no bitmap at all, just some text.\n")},
        {"header-only.bmp", MakeBmp(ColourImage(false), 8).left(20)},
        {"cut-rows.bmp", MakeBmp(ColourImage(false), 24).chopped(40)},
        {"cut-rows-top-down.bmp", MakeBmp(ColourImage(false), 32, true).chopped(50)},
        {"huge.bmp", huge},
        {"bad-depth.bmp", badDepth},
        {"overflowing-rows.bmp", overflowingRows},
        {"png.bmp",
         [] {
             // A sound picture in another format under a .bmp name: the import must refuse it by
             // its content.
             QByteArray png;
             QBuffer buffer(&png);
             buffer.open(QIODevice::WriteOnly);
             ColourImage(false).save(&buffer, "png");
             return png;
         }()},
    };
    TTestList root;
    // One resource serves all the files, so a change made by one of them also shows in the checks
    // after the next.
    TGraphicResource* bitmap = root.AddBitmap(1, 6, 6);
    for (const auto& f : files) {
        WriteFile(QString::fromLatin1(f.Name), f.Bytes);
        try {
            ImportBitmapFile(QString::fromLatin1(f.Name), bitmap, false);
            // Reached when the import did not raise. Other exception types are not caught here and
            // fail the test.
            ADD_FAILURE() << f.Name << " was read";
        } catch (const EStoreError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Error reading bitmap ") + f.Name);
        }
        EXPECT_EQ(bitmap->Width, 6u) << f.Name;
        EXPECT_FALSE(bitmap->Modified) << f.Name;
    }
}
