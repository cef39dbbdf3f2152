// Font services: which families and faces are offered, how a font is sized
// by its character cell, and that damaged font files fail cleanly.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "TestFonts.h"
#include "platform/FontServices.h"

using namespace testfonts;

namespace {

std::string LowerCase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Rows that carry ink, first and last; {-1, -1} for none.
std::pair<int, int> InkRows(const TMonoBitmap& b)
{
    int first = -1, last = -1;
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x)
            if (b.GetInk(x, y)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

std::set<int> InkColumns(const TMonoBitmap& b)
{
    std::set<int> columns;
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x)
            if (b.GetInk(x, y))
                columns.insert(x);
    return columns;
}

bool HaveScalable()
{
    return !FontFamilyFaces(ScalableFamily).empty();
}

}  // namespace

class FontServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Fonts().Ok) << "the test fonts could not be written"; }
};

TEST_F(FontServicesTest, FamilyNamesAreSortedWithoutRegardToCaseAndOfferBitmapFonts)
{
    const std::vector<std::string> names = FontFamilyNames();
    ASSERT_FALSE(names.empty());
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(LowerCase(names[i - 1]), LowerCase(names[i])) << names[i - 1] << " / " << names[i];
    std::set<std::string> folded;
    for (const std::string& n : names)
        EXPECT_TRUE(folded.insert(LowerCase(n)).second) << "listed twice: " << n;
    // Bitmap fonts are there although the system configuration rejects them.
    EXPECT_TRUE(std::count(names.begin(), names.end(), BitmapFamily));
    if (HaveScalable()) {
        EXPECT_TRUE(std::count(names.begin(), names.end(), ScalableFamily));
    }
}

TEST_F(FontServicesTest, FacesOfABitmapFamilyCarryTheirCellHeights)
{
    std::multiset<int> heights;
    const std::vector<TFontFace> faces = FontFamilyFaces(BitmapFamily);
    for (const TFontFace& face : faces) {
        EXPECT_FALSE(face.Scalable);
        EXPECT_TRUE(face.Western);
        heights.insert(face.CellHeight);
    }
    EXPECT_EQ(heights, (std::multiset<int>{8, 10, 13, 24}));
    // Found without regard to case, like the family names are compared.
    EXPECT_EQ(FontFamilyFaces("orvek TEST bitmap").size(), faces.size());

    const std::vector<TFontFace> digits = FontFamilyFaces(DigitsFamily);
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_FALSE(digits[0].Western);

    EXPECT_TRUE(FontFamilyFaces("").empty());
    EXPECT_TRUE(FontFamilyFaces("No Such Family Orvek").empty());
}

TEST_F(FontServicesTest, FacesOfAScalableFamily)
{
    if (!HaveScalable())
        GTEST_SKIP() << ScalableFamily << " is not installed";
    for (const TFontFace& face : FontFamilyFaces(ScalableFamily)) {
        EXPECT_TRUE(face.Scalable);
        EXPECT_TRUE(face.Western);
        EXPECT_EQ(face.CellHeight, 0);
    }
}

// '!' of the test font is a bar over the whole cell: its rows show exactly
// where the cell of the chosen strike lies.
TEST_F(FontServicesTest, BitmapFamilyPicksTheStrikeByCellHeight)
{
    struct Case {
        int asked, cell;
    } cases[] = {{8, 8}, {10, 10}, {13, 13}, {24, 24}, {12, 10}, {20, 13}, {6, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        TRasterFont font(BitmapFamily, c.asked, false, false);
        EXPECT_EQ(font.CellHeight(), c.cell);
        EXPECT_EQ(font.AdvanceWidth('!'), Advance);
        TMonoBitmap b(8, 40);
        font.DrawChar('!', b, 0, 3);
        EXPECT_EQ(InkRows(b), std::make_pair(3, 3 + c.cell - 1));
        EXPECT_EQ(InkColumns(b), (std::set<int>{1, 2}));
    }
}

TEST_F(FontServicesTest, DrawingIsCutAtTheEdgesAndKeepsOtherPixels)
{
    TRasterFont font(BitmapFamily, 13, false, false);
    TMonoBitmap b(3, 16);
    b.SetInk(0, 15, true);
    font.DrawChar('!', b, 1, -6);  // the bar's column 2 lands on 3, outside
    EXPECT_EQ(InkRows(b), std::make_pair(0, 15));
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(b.GetInk(2, y), y <= 6) << y;
        EXPECT_FALSE(b.GetInk(1, y)) << y;
    }
    EXPECT_TRUE(b.GetInk(0, 15));  // ink that was there stays
}

TEST_F(FontServicesTest, SynthesisedBoldWidensStrokesAndAdvance)
{
    TRasterFont regular(BitmapFamily, 10, false, false);
    TRasterFont bold(BitmapFamily, 10, true, false);
    EXPECT_EQ(bold.AdvanceWidth('!'), regular.AdvanceWidth('!') + 1);
    EXPECT_EQ(bold.AdvanceWidth(' '), regular.AdvanceWidth(' ') + 1);
    TMonoBitmap b(8, 10);
    bold.DrawChar('!', b, 0, 0);
    EXPECT_EQ(InkColumns(b), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(InkRows(b), std::make_pair(0, 9));
}

TEST_F(FontServicesTest, SynthesisedItalicLeansTheTopRight)
{
    TRasterFont italic(BitmapFamily, 24, false, true);
    EXPECT_EQ(italic.AdvanceWidth('!'), Advance);
    TMonoBitmap b(16, 24);
    italic.DrawChar('!', b, 0, 0);
    auto firstInk = [&](int y) {
        for (int x = 0; x < b.Width; ++x)
            if (b.GetInk(x, y))
                return x;
        return -1;
    };
    EXPECT_GT(firstInk(0), firstInk(18));  // top row leans right of the baseline row
    EXPECT_EQ(firstInk(23), 1);            // below the baseline nothing moves
}

// A scalable font is sized by its whole cell: the em is the cell times
// unitsPerEm / (winAscent + winDescent), so the font grows steadily with
// the cell and the letters stand in it with their descenders inside.
TEST_F(FontServicesTest, ScalableFontIsSizedByItsCell)
{
    if (!HaveScalable())
        GTEST_SKIP() << ScalableFamily << " is not installed";
    int lastCapHeight = 0;
    for (int cell = 8; cell <= 40; ++cell) {
        SCOPED_TRACE(cell);
        TRasterFont font(ScalableFamily, cell, false, false);
        EXPECT_EQ(font.CellHeight(), cell);
        // DejaVu Sans: winAscent 1901 + winDescent 483 over 2048 units.
        EXPECT_NEAR(font.Ascent(), cell * 1901.0 / 2384.0, 0.5);
        TMonoBitmap h(60, 60), g(60, 60);
        font.DrawChar('H', h, 0, 0);
        font.DrawChar('g', g, 0, 0);
        const auto hRows = InkRows(h), gRows = InkRows(g);
        EXPECT_EQ(hRows.second, font.Ascent() - 1);  // H stands on the baseline
        EXPECT_LT(gRows.second, cell + 1);           // the descender stays in the cell
        EXPECT_GT(gRows.second, font.Ascent() - 1);
        // Cap height 1493 units: about 0.63 of the cell, within hinting's rounding.
        const int capHeight = hRows.second - hRows.first + 1;
        EXPECT_NEAR(capHeight, cell * 1493.0 / 2384.0, 1.5);
        EXPECT_GE(capHeight, lastCapHeight);
        lastCapHeight = capHeight;
    }
}

TEST_F(FontServicesTest, SameInputGivesTheSamePixels)
{
    const std::string family = HaveScalable() ? ScalableFamily : BitmapFamily;
    auto render = [&] {
        TRasterFont font(family, 15, true, true);
        TMonoBitmap b(40 * 20, 16);
        for (int c = 33; c < 53; ++c)
            font.DrawChar(static_cast<uint8_t>(c), b, (c - 33) * 40, 0);
        return b.Ink;
    };
    const auto first = render();
    EXPECT_NE(std::count(first.begin(), first.end(), 1), 0);
    EXPECT_EQ(first, render());
}

// The marks of punctuation are thinner than a pixel at 8 pixels in a light
// face: each keeps at least one pixel, and the two dots of a colon stay two.
TEST_F(FontServicesTest, PunctuationKeepsAPixelForEachMarkAtSmallSizes)
{
    const char* const light = "DejaVu Sans Light";  // fonts-dejavu-extra
    if (FontFamilyFaces(light).empty())
        GTEST_SKIP() << light << " is not installed";
    for (bool bold : {false, true}) {
        TRasterFont font(light, 8, bold, false);
        for (uint8_t c : {',', '-', '.', ':', ';', '\'', '`'}) {
            TMonoBitmap b(16, 16);
            font.DrawChar(c, b, 2, 2);
            EXPECT_GT(std::count(b.Ink.begin(), b.Ink.end(), 1), 0) << c << (bold ? " bold" : "");
            EXPECT_EQ(font.InkPixels(c), std::count(b.Ink.begin(), b.Ink.end(), 1)) << c;
            EXPECT_TRUE(font.HasShape(c)) << c;
        }
        TMonoBitmap colon(16, 16);
        font.DrawChar(':', colon, 2, 2);
        int groups = 0;
        for (int y = 0, previous = 0; y < colon.Height; ++y) {
            int ink = 0;
            for (int x = 0; x < colon.Width; ++x)
                ink += colon.GetInk(x, y) ? 1 : 0;
            groups += ink > 0 && previous == 0 ? 1 : 0;
            previous = ink;
        }
        EXPECT_EQ(groups, 2) << (bold ? "bold" : "regular");
    }
}

TEST_F(FontServicesTest, UnicodeCharactersDrawAsTheirCodesDo)
{
    if (!HaveScalable())
        GTEST_SKIP() << ScalableFamily << " is not installed";
    TRasterFont font(ScalableFamily, 16, false, false);
    const auto draw = [&](auto drawOne) {
        TMonoBitmap b(20, 16);
        drawOne(b);
        return b.Ink;
    };
    // A code of code page 1252 and its character are one glyph.
    for (const uint8_t code : {uint8_t('A'), uint8_t(0x80), uint8_t(0xC6)}) {
        EXPECT_EQ(draw([&](TMonoBitmap& b) { font.DrawChar(code, b, 0, 0); }),
                  draw([&](TMonoBitmap& b) { font.DrawCharacter(Cp1252Char(code), b, 0, 0); }))
            << int(code);
        EXPECT_EQ(font.AdvanceWidth(code), font.CharacterAdvance(Cp1252Char(code)));
        // Its ink too, as the font maker's cut marks and the font sweep count it.
        EXPECT_EQ(font.InkPixels(code), font.CharacterInkPixels(Cp1252Char(code))) << int(code);
        EXPECT_EQ(font.InkLeft(code), font.CharacterInkLeft(Cp1252Char(code))) << int(code);
        EXPECT_EQ(font.InkRight(code), font.CharacterInkRight(Cp1252Char(code))) << int(code);
        EXPECT_TRUE(font.HasShape(code)) << int(code);
    }
    // A Cyrillic letter, which no 1252 code reaches, is drawn and differs from
    // the byte that holds it in 1251 read as 1252 (0xC6, AE).
    const std::vector<uint8_t> zhe = draw([&](TMonoBitmap& b) { font.DrawCharacter(0x0416, b, 0, 0); });
    EXPECT_NE(std::count(zhe.begin(), zhe.end(), 1), 0);
    EXPECT_NE(zhe, draw([&](TMonoBitmap& b) { font.DrawChar(0xC6, b, 0, 0); }));
}

TEST_F(FontServicesTest, MissingFamilyFallsBackWithoutFailing)
{
    for (const std::string& family : {std::string(), std::string("No Such Family Orvek")}) {
        SCOPED_TRACE(family);
        TRasterFont font(family, 6, false, false);
        TMonoBitmap b(20, 16);
        EXPECT_NO_THROW(font.DrawChar('A', b, 0, 0));
        EXPECT_GE(font.AdvanceWidth('A'), 0);
    }
}

TEST_F(FontServicesTest, DamagedFontFileGivesAClearError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string good = MakeBdf("Orvek Damaged", 8, 2);
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty.bdf", std::string()},
        {"garbage.ttf", std::string(300, '\x7f')},
        {"truncated.bdf", good.substr(0, 200)},
        {"bad-header.ttf", std::string("\x00\x01\x00\x00\x00\x10\x00\x80", 8) + std::string(100, '\xff')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(dir.path()).filePath(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content.data(), qint64(c.content.size()));
        file.close();
        TFontFace face;
        face.File = path.toStdString();
        face.Scalable = QString(c.name).endsWith(".ttf");
        face.Strike = face.Scalable ? -1 : 0;
        try {
            TRasterFont font(face, 10, false, false);
            ADD_FAILURE() << "a damaged font opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(face.File), std::string::npos) << e.what();
        }
    }
    // A file that no longer exists is the same failure.
    TFontFace gone;
    gone.File = QDir(dir.path()).filePath("gone.ttf").toStdString();
    gone.Scalable = true;
    EXPECT_THROW(TRasterFont(gone, 10, false, false), std::runtime_error);
}

TEST(FontServicesCp1252, CodesMapToTheirCharacters)
{
    struct Case {
        uint8_t code;
        uint32_t ch;
    } cases[] = {{0x20, 0x20},  {0x7E, 0x7E}, {0x80, 0x20AC}, {0x81, 0},   {0x8C, 0x152},
                 {0x9F, 0x178}, {0xA1, 0xA1}, {0xE9, 0xE9},   {0xFF, 0xFF}};
    for (const Case& c : cases)
        EXPECT_EQ(Cp1252Char(c.code), c.ch) << int(c.code);
}
