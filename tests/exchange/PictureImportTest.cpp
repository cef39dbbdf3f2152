// Pictures of any format into monochrome bitmaps: the threshold, the
// dithering, the fits, invert, alpha, take-size, animations frame by frame,
// and the pictures refused before they are decoded.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "bitmapio/PictureImport.h"
#include "store/StoreError.h"
#include "tests/exchange/ExchangeSupport.h"
#include "tests/exchange/GifBytes.h"

namespace {

// Builds small pictures in memory, runs them through the import and compares the resulting bitmap
// pixel by pixel with a rectangle or a count worked out by hand. Black stands for lit in these
// tests unless a case inverts. The helpers come first: plain fills and ramps for the pixel rules,
// and hand-made BMP, PNG and GIF bytes whose headers claim sizes the data does not hold. The
// fixture tests call ApplyPicture on one 128 x 40 bitmap, often several times in a row, so each
// call has to overwrite what the last one left. The later tests go from encoded bytes or files
// through DecodePicture or ReadPicture to frames, and from frames into bitmaps.
QImage Filled(int w, int h, QRgb colour)
{
    // ARGB32 keeps the alpha of colour, which the opacity test depends on; fill takes the value as
    // it stands, so a colour of 0 is fully transparent black, not opaque black.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QImage Grey(int w, int h, int level)
{
    return Filled(w, h, qRgb(level, level, level));
}

// Column x has the grey 2x: 0, 2, ... 254.
QImage Ramp(int w, int h)
{
    // Made for widths up to 128: column 127 is grey 254, while column 128 would be 256, which qRgb
    // masks to 0 and so starts the ramp again.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(2 * x, 2 * x, 2 * x));
    return image;
}

// Takes the limits from the bitmap itself, so after a resize the count covers the new size. A full
// count therefore has to be compared with the new width times height.
int LitCount(const TGraphicResource& b)
{
    int n = 0;
    for (uint32_t y = 0; y < b.Height; ++y)
        for (uint32_t x = 0; x < b.Width; ++x)
            n += b.GetPixel(x, y) ? 1 : 0;
    return n;
}

// The lit pixels as rows of # and ., for messages that show the picture.
std::string Rows(const TGraphicResource& b)
{
    std::string s;
    for (uint32_t y = 0; y < b.Height; ++y) {
        for (uint32_t x = 0; x < b.Width; ++x)
            s += b.GetPixel(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Every lit pixel lies in rect, and every pixel of rect is lit.
::testing::AssertionResult LitExactly(const TGraphicResource& b, QRect rect)
{
    // Walks the bitmap, not the rectangle: a part of rect that lies outside the bitmap goes
    // unnoticed. An empty rectangle contains no point, so QRect() or a width of 0 demands a bitmap
    // without a lit pixel. The first difference ends the walk and prints the whole picture.
    for (uint32_t y = 0; y < b.Height; ++y)
        for (uint32_t x = 0; x < b.Width; ++x)
            if (b.GetPixel(x, y) != rect.contains(int(x), int(y)))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs; bitmap:\n" << Rows(b);
    return ::testing::AssertionSuccess();
}

QByteArray Encoded(const QImage& image, const char* format)
{
    // The buffer writes straight into bytes, so bytes is declared first and outlives it. The check
    // on save is an EXPECT because an ASSERT cannot be used in a function that returns a value; a
    // failed save still hands back whatever was written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// A BMP header that claims a picture of w x h, 24 bits, without the pixels.
QByteArray BmpHeader(int w, int h)
{
    // The file header takes 14 bytes and the info header 40, which gives the 54 used below as the
    // offset of the pixels. The 64 zero bytes at the end stand where the pixels should begin.
    QByteArray b("BM");
    // BMP numbers are stored low byte first: 30000 is 0x7530 and goes out as 30 75 00 00.
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&b](uint16_t v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    // The size field agrees with the bytes really built, 54 + 64 = 118, so the claimed width and
    // height are what is out of proportion.
    u32(54 + 64);
    u32(0);
    u32(54);
    u32(40);
    u32(uint32_t(w));
    u32(uint32_t(h));
    u16(1);
    u16(24);
    u32(0);
    u32(0);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    b.append(QByteArray(64, '\0'));
    return b;
}

// A PNG file whose header claims w x h (its one pixel's data cannot fill it).
QByteArray PngClaiming(int w, int h)
{
    // Starts from a real one-pixel file so that the signature and the other chunks are valid, then
    // patches the header chunk in place. Counted from the letters IHDR, the width is at +4, the
    // height at +8 and the CRC at +17, after 13 bytes of data.
    QByteArray png = Encoded(Filled(1, 1, qRgb(0, 0, 0)), "png");
    const int ihdr = png.indexOf("IHDR");
    // PNG numbers are stored high byte first, the reverse of BMP: i = 0 takes the top byte, and
    // 30000 becomes 00 00 75 30.
    for (int i = 0; i < 4; ++i) {
        png[ihdr + 4 + i] = char((uint32_t(w) >> (24 - 8 * i)) & 0xFF);
        png[ihdr + 8 + i] = char((uint32_t(h) >> (24 - 8 * i)) & 0xFF);
    }
    // The chunk's CRC-32 over its type and data.
    uint32_t crc = 0xFFFFFFFFu;
    // The checksum has to be made anew after the patch. With the old one a decoder that checks it
    // would reject the header as damaged, and the test would see a read error instead of the size
    // refusal. The loop covers 17 bytes: 4 of type and 13 of data.
    for (int i = ihdr; i < ihdr + 4 + 13; ++i) {
        crc ^= uint8_t(png[i]);
        // One bit at a time: 0u - (crc & 1u) is all ones when the lowest bit is set and 0
        // otherwise, so the polynomial is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // The checksum, too, is stored high byte first.
    for (int i = 0; i < 4; ++i)
        png[ihdr + 17 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

// A one-pixel GIF on a logical screen of w x h.
QByteArray GifScreen(int w, int h)
{
    // The logical screen size follows the six signature bytes, width at 6 and 7, height at 8 and
    // 9, low byte first: 30000 gives 0x30, 0x75. Only these four bytes change; the frame itself
    // still says 1 x 1, so a refusal shows that the screen size is what counts. Two bytes limit w
    // and h to 65535.
    QByteArray gif = gifbytes::AnimatedGif(1, 1, 1, 0, [](int, int, int) { return true; });
    gif[6] = char(w & 0xFF);
    gif[7] = char(w >> 8);
    gif[8] = char(h & 0xFF);
    gif[9] = char(h >> 8);
    return gif;
}

// Gives each test a fresh list with one 128 x 40 bitmap. List has to be declared before Bitmap,
// because members are initialised in order of declaration and Bitmap's initialiser calls List.
class PictureImport : public ::testing::Test {
protected:
    TTestList List;
    TGraphicResource* Bitmap = List.AddBitmap(1, 128, 40);

    void Apply(const QImage& picture, const TPictureOptions& options) { ApplyPicture(Bitmap, picture, options); }
};

// ---- threshold ------------------------------------------------------------------

TEST_F(PictureImport, ThresholdOnTheGreyRampLightsTheColumnsDarkerThanIt)
{
    // LitColumns is how many columns from the left must be lit. The small thresholds pin the
    // comparison as strict: with 2, column 0 (grey 0) is lit and column 1 (grey 2) is not; with 3
    // both are. At 0 not even black is lit, and at 255 all 128 columns are, since the last one is
    // grey 254.
    struct Case {
        int Threshold;
        int LitColumns;
    };
    // Column x is grey 2x: lit when 2x < threshold.
    for (const Case c : {Case{128, 64}, Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{255, 128}}) {
        SCOPED_TRACE(c.Threshold);
        TPictureOptions o;
        o.Threshold = c.Threshold;
        Apply(Ramp(128, 40), o);
        EXPECT_TRUE(LitExactly(*Bitmap, QRect(0, 0, c.LitColumns, 40)));
    }
}

TEST_F(PictureImport, LuminanceWeighsTheColoursAsQtsGrey)
{
    // Pure green is brighter than pure blue: qGray gives 127 and 39.
    TPictureOptions o;
    // Any threshold from 40 to 127 parts the two greys. With 100, green at 127 is not darker and
    // stays clear, while blue at 39 is lit all over. A plain average of the channels would give
    // both the same grey and fail one of the two checks.
    o.Threshold = 100;
    Apply(Filled(128, 40, qRgb(0, 255, 0)), o);
    EXPECT_EQ(LitCount(*Bitmap), 0);
    Apply(Filled(128, 40, qRgb(0, 0, 255)), o);
    EXPECT_EQ(LitCount(*Bitmap), 128 * 40);
}

// ---- dithering ------------------------------------------------------------------

TEST_F(PictureImport, ErrorDiffusionLightsHalfOfAHalfGreyField)
{
    // The threshold keeps its default here. The tests on invert and on opacity together pass only
    // if that default is 128: column 64 of the ramp, grey 128, has to stay clear while grey 127
    // has to be lit.
    TPictureOptions o;
    o.Dither = TPictureDither::Diffusion;
    Apply(Grey(128, 40, 128), o);
    // Of 5120 pixels about 2560 must be lit, give or take 102. The tolerance leaves room for what
    // the diffusion does at the edges.
    const double share = double(LitCount(*Bitmap)) / (128 * 40);
    EXPECT_NEAR(share, 0.5, 0.02);
    // And the field is not cut in two halves: every row holds lit and clear pixels.
    for (uint32_t y = 0; y < 40; ++y) {
        // A share of one half would also come from a lit upper half over a clear lower one, so
        // each row is counted by itself and has to hold between 41 and 87 lit pixels of its 128.
        int lit = 0;
        for (uint32_t x = 0; x < 128; ++x)
            lit += Bitmap->GetPixel(x, y) ? 1 : 0;
        EXPECT_GT(lit, 40) << y;
        EXPECT_LT(lit, 88) << y;
    }
}

TEST_F(PictureImport, ErrorDiffusionFollowsTheThreshold)
{
    // A darker threshold leaves more of the same grey clear.
    TPictureOptions o;
    // The field is the same grey that gives one half at the default threshold. With the threshold
    // at 64 about a quarter must be lit, 1280 pixels of 5120, within roughly 153 either way.
    o.Dither = TPictureDither::Diffusion;
    o.Threshold = 64;
    Apply(Grey(128, 40, 128), o);
    EXPECT_NEAR(double(LitCount(*Bitmap)) / (128 * 40), 0.25, 0.03);
}

TEST_F(PictureImport, OrderedDitheringGivesItsPattern)
{
    // Just under half grey: a checkerboard, the same in every tile.
    TPictureOptions o;
    // The expected pattern fixes the phase as well as the density: pixel 0,0 is clear, 1,0 and 0,1
    // are lit. ASSERT stops at the first wrong pixel, which keeps a broken pattern from printing
    // the whole bitmap thousands of times.
    o.Dither = TPictureDither::Ordered;
    Apply(Grey(128, 40, 127), o);
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 128; ++x)
            ASSERT_EQ(Bitmap->GetPixel(x, y), (x + y) % 2 == 1) << x << "," << y << "\n" << Rows(*Bitmap);
    // Three quarters white: one lit of four, the 16 x 16 tile repeated.
    Apply(Grey(128, 40, 192), o);
    // The density alone would accept a lucky scatter, so the repeat is checked separately below.
    EXPECT_NEAR(double(LitCount(*Bitmap)) / (128 * 40), 0.25, 0.01);
    // The loops end 16 short of the bitmap, at 112 and 24, so that x + 16 stays below 128 and y +
    // 16 below 40. Within those limits every pixel is compared with its neighbour one tile to the
    // right and one tile down.
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 112; ++x) {
            ASSERT_EQ(Bitmap->GetPixel(x, y), Bitmap->GetPixel(x + 16, y)) << x << "," << y;
            ASSERT_EQ(Bitmap->GetPixel(x, y), Bitmap->GetPixel(x, y + 16)) << x << "," << y;
        }
}

TEST_F(PictureImport, DitheringLeavesWhiteAndBlackAlone)
{
    // Pure white and pure black are the ends of the scale: neither the pattern nor the carried
    // error may put a speck into them. The white field comes first, the black one then has to
    // light all 5120 pixels of the same bitmap.
    for (TPictureDither d : {TPictureDither::Ordered, TPictureDither::Diffusion}) {
        TPictureOptions o;
        o.Dither = d;
        Apply(Grey(128, 40, 255), o);
        EXPECT_EQ(LitCount(*Bitmap), 0) << DitherName(d);
        Apply(Grey(128, 40, 0), o);
        EXPECT_EQ(LitCount(*Bitmap), 128 * 40) << DitherName(d);
    }
}

// ---- fits ---------------------------------------------------------------------------

TEST_F(PictureImport, FitsPlaceThePicture)
{
    // Lit is where the black part of Picture must land in the 128 x 40 bitmap, worked out by hand
    // from the scale and the centring.
    struct Case {
        const char* Name;
        TPictureFit Fit;
        QImage Picture;
        QRect Lit;
    };
    // Black pictures, but for the one that shows what cover cuts.
    QImage marked = Filled(256, 40, qRgb(255, 255, 255));
    // The temporary painter ends with the statement, so the image is finished before the table
    // copies it. Cover leaves this picture at scale 1 and keeps its middle 128 columns, 64 to 191;
    // the black columns 64 to 127 therefore land at 0 to 63.
    QPainter(&marked).fillRect(64, 0, 64, 40, Qt::black);  // the middle's left half
    // Contain takes the smaller of the two scales. 20 x 80 is scaled by 40 / 80 to 10 x 40 and
    // starts at (128 - 10) / 2 = 59. 32 x 10 is enlarged four times and fills the bitmap. None
    // neither scales nor centres: the picture sits at the top left, and what reaches past the edge
    // is cut off.
    const Case cases[] = {
        // Twice as wide as the bitmap: half its height, equal bands above and below.
        {"contain wide", TPictureFit::Contain, Filled(256, 40, qRgb(0, 0, 0)), QRect(0, 10, 128, 20)},
        {"contain tall", TPictureFit::Contain, Filled(20, 80, qRgb(0, 0, 0)), QRect(59, 0, 10, 40)},
        {"contain small", TPictureFit::Contain, Filled(32, 10, qRgb(0, 0, 0)), QRect(0, 0, 128, 40)},
        {"cover wide", TPictureFit::Cover, marked, QRect(0, 0, 64, 40)},
        {"none", TPictureFit::None, Filled(20, 10, qRgb(0, 0, 0)), QRect(0, 0, 20, 10)},
        {"none larger", TPictureFit::None, Filled(300, 90, qRgb(0, 0, 0)), QRect(0, 0, 128, 40)},
    };
    // The size is checked along with the pixels because a fit works inside the bitmap; taking over
    // the picture's size is a separate option.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPictureOptions o;
        o.Fit = c.Fit;
        Apply(c.Picture, o);
        EXPECT_EQ(Bitmap->Width, 128u);
        EXPECT_EQ(Bitmap->Height, 40u);
        EXPECT_TRUE(LitExactly(*Bitmap, c.Lit));
    }
}

TEST_F(PictureImport, ContainScalesAPhotoDownSmoothly)
{
    // A picture of fine stripes, half black: scaled down 20 times it is a
    // mid grey, not the stripes a nearest-pixel scaling would pick.
    QImage stripes(2560, 800, QImage::Format_RGB32);
    // The stripes are one pixel wide and both directions shrink by exactly 20, so a nearest-pixel
    // pick would step over columns of equal parity and see one colour all over.
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 2560; ++x)
            stripes.setPixel(x, y, x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    TPictureOptions o;
    // Averaged, the stripes are near grey 127, so nothing may be lit at 100 and everything at 160.
    // Both runs are needed: an all-white pick would pass the first and fail the second, an
    // all-black one the other way round.
    o.Threshold = 100;
    Apply(stripes, o);
    EXPECT_EQ(LitCount(*Bitmap), 0);
    o.Threshold = 160;
    Apply(stripes, o);
    EXPECT_EQ(LitCount(*Bitmap), 128 * 40);
}

// ---- invert and alpha ------------------------------------------------------------

TEST_F(PictureImport, InvertSwapsThePicturesPixelsButNotTheBands)
{
    // The ramp covers the whole bitmap, so there are no bands here and inverting must swap every
    // single pixel: columns 0 to 63 are lit before, 64 to 127 after.
    TPictureOptions o;
    Apply(Ramp(128, 40), o);
    const std::string plain = Rows(*Bitmap);
    o.Invert = true;
    Apply(Ramp(128, 40), o);
    EXPECT_TRUE(LitExactly(*Bitmap, QRect(64, 0, 64, 40)));
    std::string swapped = plain;
    for (char& c : swapped)
        c = c == '#' ? '.' : c == '.' ? '#' : c;
    EXPECT_EQ(Rows(*Bitmap), swapped);
    // A white picture inverted is lit where the picture is, not in its bands.
    Apply(Filled(256, 40, qRgb(255, 255, 255)), o);
    // The 256 x 40 picture shrinks to 128 x 20 and lies in rows 10 to 29. The ten rows above and
    // the ten below are not part of the picture and stay clear although invert is on.
    EXPECT_TRUE(LitExactly(*Bitmap, QRect(0, 10, 128, 20)));
}

TEST_F(PictureImport, PixelsLessThanHalfOpaqueAreClear)
{
    // Lit is the answer for the whole bitmap, as the picture has a single colour: either all 5120
    // pixels or none.
    struct Case {
        QRgb Colour;
        bool Invert;
        bool Lit;
    };
    // The cut lies between alpha 127 and 128. Below it a pixel is clear whatever its colour and
    // whatever invert says. From 128 on the colour is laid over white first, which for black
    // leaves a grey of 255 - alpha: 128 gives 127, 160 gives 95.
    const Case cases[] = {
        {qRgba(0, 0, 0, 127), false, false},       // below half: clear although black
        {qRgba(0, 0, 0, 127), true, false},        // ... and inverted too
        {qRgba(0, 0, 0, 128), false, true},        // half opaque counts: grey 127 over white
        {qRgba(0, 0, 0, 0), false, false},
        {qRgba(0, 0, 0, 255), false, true},
        {qRgba(0, 0, 0, 160), false, true},        // black over white: grey 95
        {qRgba(255, 255, 255, 127), true, false},  // a see-through white inverted stays clear
        {qRgba(255, 255, 255, 200), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Colour << " invert " << c.Invert);
        TPictureOptions o;
        o.Invert = c.Invert;
        Apply(Filled(128, 40, c.Colour), o);
        EXPECT_EQ(LitCount(*Bitmap), c.Lit ? 128 * 40 : 0);
    }
    // A half transparent black is a grey over white: lit or clear by the threshold.
    TPictureOptions o;
    // The same colour was lit at the default threshold in the table. At 90 its grey of 95 is no
    // longer darker, which shows that the mixed grey is compared and not the black underneath.
    o.Threshold = 90;
    Apply(Filled(128, 40, qRgba(0, 0, 0, 160)), o);
    EXPECT_EQ(LitCount(*Bitmap), 0);
}

// ---- size --------------------------------------------------------------------------

TEST_F(PictureImport, TakeSizeGivesTheBitmapThePicturesSize)
{
    // Picture is the size going in, Bitmap the size the bitmap must have afterwards; inside this
    // struct the name hides the fixture's bitmap.
    struct Case {
        QSize Picture;
        QSize Bitmap;
    };
    // A picture that fits keeps its size. 300 x 100 is scaled by 0.4, set by the height, to 120 x
    // 40. 128 x 400 is scaled by 0.1, and 12.8 columns round to 13. 1000 x 2 is scaled by 0.128,
    // which leaves a quarter of a row; the height must not drop below 1.
    for (const Case c : {Case{{40, 20}, {40, 20}}, Case{{300, 100}, {120, 40}}, Case{{128, 400}, {13, 40}},
                         Case{{1000, 2}, {128, 1}}}) {
        SCOPED_TRACE(c.Picture.width());
        // The previous case has left the bitmap at the size it took, so each case starts again
        // from 128 x 40.
        Bitmap->Resize(128, 40);
        TPictureOptions o;
        o.TakeSize = true;
        o.Fit = TPictureFit::None;  // the fit has nothing left to do
        Apply(Filled(c.Picture.width(), c.Picture.height(), qRgb(0, 0, 0)), o);
        EXPECT_EQ(QSize(int(Bitmap->Width), int(Bitmap->Height)), c.Bitmap);
        // An all-black picture must light the whole resized bitmap, so no column or row may be
        // left over from rounding.
        EXPECT_EQ(LitCount(*Bitmap), c.Bitmap.width() * c.Bitmap.height());
    }
    // Without, the bitmap keeps its size.
    Bitmap->Resize(16, 16);
    Apply(Filled(40, 20, qRgb(0, 0, 0)), TPictureOptions());
    EXPECT_EQ(Bitmap->Width, 16u);
    EXPECT_EQ(Bitmap->Height, 16u);
}

TEST_F(PictureImport, APictureThatChangesNothingLeavesModifiedAlone)
{
    // The white picture has to come first: nothing resets Modified between the two calls, so after
    // the black one the first check could no longer hold.
    Apply(Grey(128, 40, 255), TPictureOptions());
    EXPECT_FALSE(Bitmap->Modified);
    Apply(Grey(128, 40, 0), TPictureOptions());
    EXPECT_TRUE(Bitmap->Modified);
}

TEST_F(PictureImport, ADamagedBitmapsSizeIsRefused)
{
    // The width is set to 0 directly, past Resize, to get a size that a normal call would not
    // leave behind. The picture itself is fine, so the error can come only from the bitmap.
    TGraphicResource* empty = List.AddBitmap(2, 1, 1);
    empty->Width = 0;
    EXPECT_THROW(ApplyPicture(empty, Grey(8, 8, 0), TPictureOptions()), EStoreError);
}

// ---- reading ---------------------------------------------------------------------

TEST(PictureRead, EveryFormatQtReadsComesIn)
{
    // The edge lies at column 32, a multiple of both 8 and 16, and so on a JPEG block boundary.
    // Lossy coding then has no edge inside a block to blur, and the same exact rectangle can be
    // asked of all four formats.
    QImage picture = Filled(64, 20, qRgb(255, 255, 255));
    QPainter(&picture).fillRect(0, 0, 32, 20, Qt::black);
    for (const char* format : {"png", "jpg", "bmp", "gif"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = std::string(format) == "gif"
                                     ? gifbytes::AnimatedGif(64, 20, 1, 0, [](int, int x, int) { return x < 32; })
                                     : Encoded(picture, format);
        const TPictureFrames frames = DecodePicture(bytes, QStringLiteral("p"), 1);
        // An ASSERT, because the first frame is taken right below and must exist.
        ASSERT_EQ(frames.Frames.size(), 1u);
        TTestList list;
        TGraphicResource* b = list.AddBitmap(1, 64, 20);
        ApplyPicture(b, frames.Frames[0], TPictureOptions());
        EXPECT_TRUE(LitExactly(*b, QRect(0, 0, 32, 20)));
    }
}

TEST(PictureRead, AnAnimatedGifGivesEachFrameAndItsDelay)
{
    // Frame f marks the top four pixels of column f, so a frame that is missing, repeated or out
    // of order shows up as a wrong column. The delay of 12 hundredths of a second must come back
    // as 120 milliseconds.
    const QByteArray gif = gifbytes::AnimatedGif(32, 32, 8, 12, [](int f, int x, int y) { return x == f && y < 4; });
    const TPictureFrames frames = DecodePicture(gif, QStringLiteral("spin.gif"), MaxAnimationFrames);
    ASSERT_EQ(frames.Frames.size(), 8u);
    EXPECT_EQ(frames.Delay(), 120);
    EXPECT_EQ(frames.Delays, std::vector<int>(8, 120));
    for (int f = 0; f < 8; ++f) {
        TTestList list;
        TGraphicResource* b = list.AddBitmap(1, 32, 32);
        ApplyPicture(b, frames.Frames[size_t(f)], TPictureOptions());
        EXPECT_TRUE(LitExactly(*b, QRect(f, 0, 1, 4))) << f;
    }
    // As a picture, only the first frame is read.
    EXPECT_EQ(DecodePicture(gif, QStringLiteral("spin.gif"), 1).Frames.size(), 1u);
}

TEST(PictureRead, RefusalsSayWhyAndDecodeNothing)
{
    // Message is compared in full, so the wording, the size found and the limit are all part of
    // what is tested.
    struct Case {
        const char* Name;
        QByteArray Bytes;
        int MaxFrames;
        const char* Message;
    };
    // 7072 x 7072 is 50,013,184 pixels, just above the limit, while 7071 x 7071 would be
    // 49,999,041 and pass; this case pins the limit closely where 30000 x 30000 does not. The GIF
    // of 10000 frames has a tiny screen, so only the number of frames can be the reason for its
    // refusal.
    const Case cases[] = {
        {"garbage", QByteArray("this is no picture at all"), 1, "Error reading picture x"},
        {"empty", QByteArray(), 1, "Error reading picture x"},
        {"bmp 30000", BmpHeader(30000, 30000), 1, "Picture too large: x is 30000 x 30000 pixels (at most 50 million)"},
        {"gif 30000", GifScreen(30000, 30000), 1, "Picture too large: x is 30000 x 30000 pixels (at most 50 million)"},
        {"png 30000", PngClaiming(30000, 30000), 1, "Picture too large: x is 30000 x 30000 pixels (at most 50 million)"},
        {"png 7072", PngClaiming(7072, 7072), 1, "Picture too large: x is 7072 x 7072 pixels (at most 50 million)"},
        {"10000 frames", gifbytes::AnimatedGif(1, 1, 10000, 1, [](int, int, int) { return true; }), MaxAnimationFrames,
         "Too many frames: x holds 10000 (at most 1000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            DecodePicture(c.Bytes, QStringLiteral("x"), c.MaxFrames);
            // Reached when the call returns without throwing. An exception of another type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << "accepted";
        } catch (const EStoreError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

TEST(PictureRead, AMissingFileIsAnErrorWithTheSystemsReason)
{
    TTempCurrentDir dir;
    try {
        ReadPicture(dir.File("none.png"), 1);
        ADD_FAILURE() << "accepted";
    } catch (const EStoreError& e) {
        EXPECT_EQ(std::string(e.what()), "Error reading picture none.png");
    }
}

TEST(PictureRead, ANumberedSeriesRunsUntilTheFirstNumberMissing)
{
    // The series starts at f08 to see the zero padding carried over from 09 to 10. Number 11 is
    // missing, so f12 must not be taken up, and g1 has another stem and no successor. What the
    // pictures show does not matter, only that they can be read.
    TTempCurrentDir dir;
    for (const char* name : {"f08.png", "f09.png", "f10.png", "f12.png", "g1.png"})
        ASSERT_TRUE(Filled(4, 4, 0).save(dir.File(name)));
    QStringList names;
    for (const QString& f : NumberedSeries(dir.File("f08.png")))
        names << QFileInfo(f).fileName();
    EXPECT_EQ(names, QStringList({"f08.png", "f09.png", "f10.png"}));
    EXPECT_EQ(NumberedSeries(dir.File("g1.png")).size(), 1);
    // A series gives one frame per file, so the three names become three frames.
    EXPECT_EQ(ReadPictureSeries(NumberedSeries(dir.File("f08.png"))).Frames.size(), 3u);
}

// ---- animations into sequences ---------------------------------------------

TEST(AnimationImport, FrameIGoesIntoBitmapI)
{
    // Report is the text expected for Frames pictures applied to Bitmaps bitmaps.
    struct Case {
        int Frames;
        int Bitmaps;
        const char* Report;
    };
    // Equal counts, more frames than bitmaps, and fewer. The shorter side decides how many pairs
    // are made, and the report has to name what is left over on the other side.
    for (const Case c : {Case{4, 4, "4 frames imported, 4 bitmaps modified"},
                         Case{6, 4, "4 frames imported, 4 bitmaps modified; 2 frames more than the 4 bitmaps passed over"},
                         Case{3, 4, "3 frames imported, 3 bitmaps modified; 1 bitmaps left as they were"}}) {
        SCOPED_TRACE(c.Report);
        TTestList list;
        std::vector<TResource*> entries;
        // The null entry goes in after the second bitmap. It must be dropped without taking up a
        // place, or frames 2 and later would land one bitmap off.
        for (int i = 0; i < c.Bitmaps; ++i) {
            entries.push_back(list.AddBitmap(uint32_t(i + 1), 8, 8));
            if (i == 1)
                entries.push_back(nullptr);  // a separator line
        }
        const std::vector<TGraphicResource*> bitmaps = SequenceBitmaps(entries);
        // The checks below index bitmaps up to c.Bitmaps, so a wrong length has to end the test
        // here.
        ASSERT_EQ(int(bitmaps.size()), c.Bitmaps);
        TPictureFrames frames;
        for (int f = 0; f < c.Frames; ++f) {
            // Frame f is white with one black pixel at column f of the first row, which names the
            // frame. With at most 6 frames the column stays inside the 8 pixels of width.
            QImage frame = Filled(8, 8, qRgb(255, 255, 255));
            frame.setPixel(f, 0, qRgb(0, 0, 0));
            frames.Frames.push_back(frame);
        }
        const TAnimationCounts counts = ApplyAnimation(bitmaps, frames, TPictureOptions());
        EXPECT_EQ(AnimationReport(counts), QString::fromLatin1(c.Report));
        // A bitmap beyond the last frame gets the empty rectangle, so it must still have no lit
        // pixel.
        for (int i = 0; i < c.Bitmaps; ++i)
            EXPECT_TRUE(LitExactly(*bitmaps[size_t(i)], i < c.Frames ? QRect(i, 0, 1, 1) : QRect())) << i;
        // The same again changes nothing, although the bitmaps are modified by now.
        EXPECT_EQ(ApplyAnimation(bitmaps, frames, TPictureOptions()).Changed, 0);
    }
}

TEST(AnimationImport, OptionsRoundTripThroughTheirNames)
{
    for (TPictureFit f : {TPictureFit::Contain, TPictureFit::Cover, TPictureFit::None}) {
        // back starts as the first value of the enumeration. For that value only the returned true
        // says anything; the others prove that the parser really writes its result.
        TPictureFit back = TPictureFit::Contain;
        EXPECT_TRUE(ParseFit(FitName(f), back));
        EXPECT_EQ(back, f);
    }
    for (TPictureDither d : {TPictureDither::None, TPictureDither::Ordered, TPictureDither::Diffusion}) {
        TPictureDither back = TPictureDither::None;
        EXPECT_TRUE(ParseDither(DitherName(d), back));
        EXPECT_EQ(back, d);
    }
    TPictureFit fit;
    // Only the refusal is checked; fit holds no value before the call and is not read after it.
    EXPECT_FALSE(ParseFit("stretch", fit));
}

}  // namespace
