// The layout and the picture of a font sample, compared pixel for pixel with
// small pictures drawn by hand.
#include <gtest/gtest.h>

#include <QString>

#include "fontsample/SampleLayout.h"
#include "fontsample/SampleText.h"
#include "tests/fontsample/SampleFont.h"

using namespace fontsample;

namespace {

// Three rows high; "C" is a text line of the view, so it shows as a box, and
// "D" lies in no line at all.
class SampleLayoutTest : public ::testing::Test {
protected:
    // These small glyphs fix every number in the expected pictures: the tallest make lines of
    // three rows, and the widths are A 2, B 3, space 2, '!' 1 and W 10. A changed glyph changes
    // the pictures below.
    void SetUp() override
    {
        View.Glyph('A', {"#.", "##", "#."});
        View.Glyph('B', {"###", "#.#", "###"});
        View.Glyph(' ', {"..", "..", ".."});
        View.Glyph('!', {"#", "#"});  // lower than the view: drawn at the top
        View.Glyph('W', {"#........#", "#...##...#", ".##....##."});
        View.Text('C');
        // The view ends at "e": later characters have no line.
        View.Lines.resize(size_t(SlotOfCode('e')) + 1);
    }

    // Lays out and draws text with a font made from the current View, and returns it as rows of
    // '#' and '.'. The width counts pixels before zooming, so width 8 at zoom 2 gives rows of 16.
    std::string Set(const QString& text, int spacing = 0, int width = 8, int zoom = 1)
    {
        const TSampleFont font(View.Lines);
        TSampleOptions options;
        options.Spacing = spacing;
        options.Width = width;
        const TPicture picture = RenderSample(font, LayoutSample(font, SampleCodes(text), options));
        return PictureText(zoom == 1 ? picture : ZoomPicture(picture, zoom));
    }

    // Owns the resources that the fonts are built from through raw pointers. Each test gets a
    // fresh fixture, so shortening Lines in SetUp does not reach other tests.
    TTestFontView View;
};

// One text with its settings and the picture it must give. Expected holds the rows after zooming,
// padded with '.' to the full width.
struct TCase {
    const char* Name;
    const char* Text;  // UTF-8
    int Spacing;
    int Width;
    int Zoom;
    std::vector<std::string> Expected;
};

TEST_F(SampleLayoutTest, PicturesOfTexts)
{
    // The wrapping cases sit right on the limit. In "ABBA", 2 + 3 + 3 fills width 8 exactly and
    // the last A would end at 10, so it wraps. In "ABB" with spacing 1, 2 + 1 + 3 + 1 + 3 is 10
    // and fits, because the gap after the last B is not counted. W needs 10 of 8, so it takes its
    // own line and the line of A is padded to 10 as well.
    const TCase cases[] = {
        {"glyphs at their own widths", "AB", 0, 8, 1, {"#.###...", "###.#...", "#.###..."}},
        {"spacing after each glyph", "AB", 1, 8, 1, {"#..###..", "##.#.#..", "#..###.."}},
        {"a blank glyph keeps its width", "A A", 0, 8, 1, {"#...#...", "##..##..", "#...#..."}},
        {"a lower glyph at the top", "!A", 0, 8, 1, {"##......", "###.....", ".#......"}},
        {"wraps when the next glyph would end past the width",
         "ABBA",
         0,
         8,
         1,
         {"#.######", "###.##.#", "#.######", "#.......", "##......", "#......."}},
        {"the spacing after the last glyph of a line does not wrap",
         "ABB",
         1,
         10,
         1,
         {"#..###.###", "##.#.#.#.#", "#..###.###"}},
        {"a line break", "A\nB", 0, 8, 1, {"#.......", "##......", "#.......", "###.....", "#.#.....", "###....."}},
        {"a text line, a character beyond the view, one outside the code page and one without a slot",
         "C\xC3\xA9\xE4\xB8\xAD\xE2\x82\xAC",
         0,
         12,
         1,
         {"############", "#.##.##.##.#", "############"}},
        {"a glyph wider than the width stands alone and widens the picture",
         "AW",
         0,
         8,
         1,
         {"#.........", "##........", "#.........", "#........#", "#...##...#", ".##....##."}},
        {"zoom",
         "A",
         0,
         8,
         2,
         {"##..............", "##..............", "####............", "####............", "##..............",
          "##.............."}},
        {"an empty text is one empty line", "", 0, 8, 1, {"........", "........", "........"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Set(QString::fromUtf8(c.Text), c.Spacing, c.Width, c.Zoom), Rows(c.Expected)) << c.Name;
}

// A field can pass only one end of its range at a time, so zoom and width are tried twice: first
// too small, then too large.
TEST_F(SampleLayoutTest, OptionsOutOfRangeAreBroughtIn)
{
    TSampleOptions o;
    o.Zoom = 0;
    o.Spacing = 9;
    o.Width = 1;
    const TSampleOptions c = o.Clamped();
    EXPECT_EQ(c.Zoom, 1);
    EXPECT_EQ(c.Spacing, 4);
    EXPECT_EQ(c.Width, 8);
    o.Zoom = 20;
    o.Width = 100000;
    EXPECT_EQ(o.Clamped().Zoom, 8);
    EXPECT_EQ(o.Clamped().Width, 1024);
}

TEST_F(SampleLayoutTest, APastedNovelIsCutAtTheRowLimit)
{
    const TSampleFont font(View.Lines);
    // The parentheses matter: braces would make a vector of just two numbers instead of 200000
    // letters.
    const std::vector<int> codes(200000, 'W');
    const TSampleLayout layout = LayoutSample(font, codes, TSampleOptions());
    EXPECT_TRUE(layout.Cut);
    EXPECT_LE(layout.Height, MaxRows);
    // The cut falls between lines, so the last line kept has its full height.
    EXPECT_EQ(layout.Height % font.LineHeight(), 0);
}

TEST(SampleFontTest, ADamagedBodyReadsAsClearAndAViewWithoutBitmapsDrawsBoxes)
{
    TTestFontView view;
    TGraphicResource* a = view.Glyph('A', {"##", "##", "##", "##", "##", "##", "##", "##", "##", "##"});
    TBuffer cut;  // the second page of pixel bytes is lost
    for (uint32_t i = 0; i < 6 + 2; ++i)
        cut.AppendByte(a->Body.GetItem(i));
    // The body is replaced before the font is made, so the font reads the shortened one. The view
    // still owns the bitmap, which keeps the pointer valid.
    a->Body.Assign(cut);
    const TSampleFont font(view.Lines);
    ASSERT_NE(font.GlyphOf('A'), nullptr);
    // Ink runs row by row, so in a glyph two pixels wide 9 * 2 is the first pixel of row 9. It was
    // set in the drawing but lay in the lost part; row 0 survives.
    EXPECT_EQ(font.GlyphOf('A')->Ink[size_t(9 * 2)], 0);
    EXPECT_EQ(font.GlyphOf('A')->Ink[0], 1);

    // With no glyph to measure, the font falls back to a fixed line height and box width, so boxes
    // can still be laid out.
    const TSampleFont empty(std::vector<TResource*>{});
    EXPECT_EQ(empty.GlyphOf('A'), nullptr);
    EXPECT_EQ(empty.LineHeight(), 8);
    EXPECT_EQ(empty.BoxWidth(), 4);
}

// Codes 32 to 126 take slots 1 to 95 (slot = code - 31, so 'A' is 65 - 31 = 34), and 161 to 255
// take 96 to 190 (slot = code - 65).
TEST(SlotCharacterTest, SlotsAndTheirCharacters)
{
    EXPECT_EQ(SlotCharacterText(0), "' ' 32 0x20");
    EXPECT_EQ(SlotCharacterText(1), "' ' 32 0x20");
    EXPECT_EQ(SlotCharacterText(34), "'A' 65 0x41");
    EXPECT_EQ(SlotCharacterText(66), "'a' 97 0x61");
    EXPECT_EQ(SlotCharacterText(95), "'~' 126 0x7E");
    EXPECT_EQ(SlotCharacterText(96), QString::fromUtf8("'\xC2\xA1' 161 0xA1"));
    EXPECT_EQ(SlotCharacterText(190), QString::fromUtf8("'\xC3\xBF' 255 0xFF"));
    EXPECT_EQ(SlotCharacterText(191), "");
    EXPECT_EQ(SlotCharacterText(-1), "");
    // Starts at 1 because slots 0 and 1 both stand for the space, and its code leads back to slot
    // 1 only.
    for (int slot = 1; slot < SlotCount; ++slot)
        EXPECT_EQ(SlotOfCode(CodeOfSlot(slot)), slot);
    // These two codes border the gap between the ranges: 126 and 161 have slots, 127 and 160 have
    // none.
    EXPECT_EQ(SlotOfCode(127), -1);
    EXPECT_EQ(SlotOfCode(160), -1);
}

TEST(SampleCodesTest, CodePageBytesBreaksAndMissingCharacters)
{
    // The emoji is two UTF-16 units in a QString but must give one NoCharacter. The '?' at the end
    // shows that a typed question mark stays distinct from a missing character.
    const std::vector<int> expected = {'A', 0x80, 0xE9, NoCharacter, LineBreak, NoCharacter, '?'};
    EXPECT_EQ(SampleCodes(QString::fromUtf8("A\xE2\x82\xAC\xC3\xA9\xE4\xB8\xAD\n\xF0\x9F\x98\x80?")), expected);
}

TEST(SampleFontTest, EmptyGlyphsOfLettersCanShowAsBoxes)
{
    TTestFontView view;
    view.Glyph('A', {"#.", "##"});
    view.Glyph('B', {"..", ".."});  // a letter drawn empty
    view.Glyph(' ', {"..", ".."});  // a space, empty on purpose
    TSampleFont font(view.Lines);
    EXPECT_NE(font.GlyphOf('B'), nullptr);  // as before, unless asked
    // The codes passed are those allowed to be blank. The space keeps its empty glyph, while B
    // loses its own, so GlyphOf returns null and the layout makes a box.
    font.OutlineEmptyGlyphs(BlankCodes(TCodePage()));
    EXPECT_NE(font.GlyphOf('A'), nullptr);
    EXPECT_EQ(font.GlyphOf('B'), nullptr);
    EXPECT_NE(font.GlyphOf(' '), nullptr);
    const TSampleLayout layout = LayoutSample(font, {'A', 'B', ' '}, TSampleOptions());
    ASSERT_EQ(layout.Glyphs.size(), 3u);
    EXPECT_FALSE(layout.Glyphs[0].Box);
    EXPECT_TRUE(layout.Glyphs[1].Box);
    EXPECT_FALSE(layout.Glyphs[2].Box);
}

TEST(SampleCodesTest, TypedUnicodeGoesThroughTheVersionsCodePage)
{
    // "AЖé€": in 1251 "Ж" is 0xC6 and "é" is missing; the euro sign is 0x88.
    const QString typed = QString::fromUtf8("A\xD0\x96\xC3\xA9\xE2\x82\xAC");
    const TCodePage cyrillic = TCodePage::Named("1251");
    EXPECT_EQ(SampleCodes(typed, cyrillic), (std::vector<int>{'A', 0xC6, NoCharacter, 0x88}));
    EXPECT_EQ(SampleCodes(typed), (std::vector<int>{'A', NoCharacter, 0xE9, 0x80}));
    // The slot depends on the byte alone (198 - 65 = 133); the code page decides only which
    // character is shown for it.
    EXPECT_EQ(SlotCharacterText(SlotOfCode(0xC6), cyrillic), QString::fromUtf8("'\xD0\x96' 198 0xC6"));
    // A byte Greek leaves undefined shows as the replacement.
    EXPECT_EQ(SlotCharacterText(SlotOfCode(0xD2), TCodePage::Named("1253")),
              QString::fromUtf8("'\xEF\xBF\xBD' 210 0xD2"));
}

TEST(PictureImageTest, ColoursOfTheSettings)
{
    TPicture p;
    p.Width = 2;
    p.Height = 1;
    p.Pixels = {0, 1};
    // The colours hold red in the lowest byte: 0xFFFFA0 is red A0, green FF, blue FF. The first
    // colour is for clear pixels, the second for ink.
    const QImage image = PictureImage(p, 0xFFFFA0, 0x800000);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0xA0, 0xFF, 0xFF));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0x80));
}

}  // namespace
