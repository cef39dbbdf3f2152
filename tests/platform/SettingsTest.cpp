/*
 * Checks how program options travel between TOptions and the [General] section. Loading starts
 * from defaults and replaces those for which the file holds a usable value; saving writes six of
 * the options and leaves other lines alone. The number parser and the comma splitter are also
 * tried directly, as they decide which texts count as usable. Colours are held with red in the
 * lowest byte and are saved as signed decimal numbers, so the parser has to accept negative values
 * for a colour to survive.
 */
#include "platform/Settings.h"
#include "tests/platform/SettingsFileFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Adds nothing to the fixture; TEST_F takes the suite's name from the class.
class TSettingsTest : public TSettingsFileTest {};

TEST_F(TSettingsTest, DefaultsWithoutSettingsFile)
{
    const TOptions options = LoadOptions(Path);
    EXPECT_TRUE(options.KeepSize);
    EXPECT_TRUE(options.UseNames);
    EXPECT_FALSE(options.DisplayNames);
    EXPECT_FALSE(options.Grid);
    EXPECT_FALSE(options.Special);
    EXPECT_EQ(options.ColorPOff, 0xFFFFA0u);  // red 160, green 255, blue 255
    EXPECT_EQ(options.ColorPOn, 0x800000u);   // navy
    EXPECT_TRUE(options.Fonts.empty());
    EXPECT_FALSE(fs::exists(Path));  // reading never creates the file
}

TEST(SettingsInteger, Forms)
{
    struct TCase {
        const char* Text;
        bool Ok;
        int32_t Value;
    };
    // Decimal text must fit a signed 32-bit number, so 2147483648 fails. Hexadecimal text, after
    // 0x or $, may fill all 32 bits and is taken as a bit pattern, which makes 0xFFFFFFFF equal to
    // -1. A prefix or sign without digits fails, and so does anything left over after the number,
    // as in 12abc.
    const TCase cases[] = {
        {"255", true, 255},
        {"0x0000FF", true, 255},
        {"0X0000ff", true, 255},
        {"$0000FF", true, 255},
        {"007", true, 7},
        {"+7", true, 7},
        {"-1", true, -1},
        {"16777120", true, 0xFFFFA0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"0xFFFFFFFF", true, -1},
        {"2147483648", false, 0},
        {"0x100000000", false, 0},
        {"99999999999999999999", false, 0},
        {"yes", false, 0},
        {"", false, 0},
        {"0x", false, 0},
        {"$", false, 0},
        {"-", false, 0},
        {"12abc", false, 0},
        {"1.5", false, 0},
        {"0xFG", false, 0},
    };
    for (const TCase& c : cases) {
        // A value no row expects, so the second check can tell that a failed parse leaves the
        // caller's variable untouched. Callers can put the default there first.
        int32_t value = 12345;
        EXPECT_EQ(ParseSettingsInteger(c.Text, value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Ok ? c.Value : 12345) << c.Text;
    }
}

TEST_F(TSettingsTest, LoadOptionsReadsGeneral)
{
    // Any number other than zero switches an option on, as 2 and -1 do here. The KeepSize=1 in the
    // later section must not override the 0 above it.
    Store("[general]\n"
          "KeepSize=0\n"
          "UseNames=yes\n"
          "DisplayNames=2\n"
          "Grid=-1\n"
          "ColorPOff=$0000FF\n"
          "ColorPOn=0x0000FF\n"
          "Special=1\n"
          "Fonts=Small font , Large font\n"
          "[1.004-2.017]\n"
          "KeepSize=1\n");
    const TOptions options = LoadOptions(Path);
    EXPECT_FALSE(options.KeepSize);
    EXPECT_TRUE(options.UseNames);  // no number: the default
    EXPECT_TRUE(options.DisplayNames);
    EXPECT_TRUE(options.Grid);
    EXPECT_EQ(options.ColorPOff, 0x0000FFu);  // pure red
    EXPECT_EQ(options.ColorPOn, 0x0000FFu);
    EXPECT_TRUE(options.Special);
    EXPECT_EQ(options.Fonts, (std::vector<std::string>{"Small font", "Large font"}));

    // The same word yes gave true for UseNames above and gives false for Grid here: it is not
    // understood as a word, and each option falls back to its own default.
    Store("[General]\nGrid=yes\nColorPOn=navy\n");
    const TOptions fallback = LoadOptions(Path);
    EXPECT_FALSE(fallback.Grid);
    EXPECT_EQ(fallback.ColorPOn, 0x800000u);
}

TEST(SettingsFonts, CutAtCommas)
{
    struct TCase {
        std::string Text;
        std::vector<std::string> Pieces;
    };
    // Empty pieces between commas are kept, but nothing is added once the text is used up: "a,"
    // gives one piece and "," gives one empty piece. Control characters at the ends are trimmed
    // like blanks, while the blank inside "b c" stays.
    const TCase cases[] = {
        {"", {}},
        {"Small font", {"Small font"}},
        {"Small font , Large font", {"Small font", "Large font"}},
        {"a,", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {"a, ,b", {"a", "", "b"}},
        {",", {""}},
        {"\ta\x01,\x1f b c\x02", {"a", "b c"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CutAtCommas(c.Text), c.Pieces) << c.Text;
}

TEST_F(TSettingsTest, SaveOptionsWritesSixKeysAndKeepsTheRest)
{
    Store("[General]\r\n"
          "Special=1\r\n"
          "Grid=1\r\n"
          "Fonts=Small font\r\n"
          "; filters\r\n"
          "[1.004-2.017]\r\n"
          "Glyphs=Small font: 005-*\r\n");
    // Loading first fills in Special and Fonts too, though saving does not write them; their lines
    // survive because the file's own text is kept.
    TOptions options = LoadOptions(Path);
    options.KeepSize = false;
    options.UseNames = true;
    options.DisplayNames = true;
    options.Grid = false;
    options.ColorPOff = 0x0000FF;
    options.ColorPOn = 0x80000000;  // the top bit must survive the round trip
    SaveOptions(Path, options);
    // Grid has a line and is changed there. The other five keys are added after Fonts, the last
    // key of the section, in the order they are saved. The colour 0x80000000 becomes -2147483648,
    // the same 32 bits read as a signed number.
    EXPECT_EQ(Load(), "[General]\r\n"
                      "Special=1\r\n"
                      "Grid=0\r\n"
                      "Fonts=Small font\r\n"
                      "KeepSize=0\r\n"
                      "UseNames=1\r\n"
                      "DisplayNames=1\r\n"
                      "ColorPOff=255\r\n"
                      "ColorPOn=-2147483648\r\n"
                      "; filters\r\n"
                      "[1.004-2.017]\r\n"
                      "Glyphs=Small font: 005-*\r\n");
    const TOptions back = LoadOptions(Path);
    EXPECT_FALSE(back.KeepSize);
    EXPECT_TRUE(back.DisplayNames);
    EXPECT_EQ(back.ColorPOn, 0x80000000u);
    EXPECT_TRUE(back.Special);
    EXPECT_EQ(back.Fonts, std::vector<std::string>{"Small font"});
}

TEST_F(TSettingsTest, SaveOptionsCreatesTheFileInOrder)
{
    // With no file to start from, the result shows the plain saving order, and that Special and
    // Fonts are not written. The default colours 0xFFFFA0 and 0x800000 appear as 16777120 and
    // 8388608.
    SaveOptions(Path, TOptions());
    EXPECT_EQ(Load(), "[General]\r\n"
                      "KeepSize=1\r\n"
                      "UseNames=1\r\n"
                      "DisplayNames=0\r\n"
                      "Grid=0\r\n"
                      "ColorPOff=16777120\r\n"
                      "ColorPOn=8388608\r\n");
}

}  // namespace
