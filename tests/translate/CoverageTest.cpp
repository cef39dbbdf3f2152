// Glyph coverage on a Cyrillic font with known gaps: an empty glyph, a slot
// without a bitmap and a byte no slot holds count; blank characters (an
// empty space glyph, a no-break space without a slot) do not.
#include <memory>

#include "codepage/FontSlots.h"
#include "tests/translate/TranslateFixture.h"
#include "translate/Coverage.h"
#include "translate/SlotShift.h"

namespace {

class TCoverageTest : public TTranslateTest {
protected:
    TFontView Font()
    {
        TFontView font;
        font.Name = "Font";
        font.Lines.assign(FontSlotCount, nullptr);
        for (const auto& [byte, ink] : std::vector<std::pair<uint8_t, bool>>{
                 {' ', false}, {'A', true}, {0xC6 /* Ж */, false}, {0xE1 /* б */, true}}) {
            auto bitmap = std::make_unique<TGraphicResource>(uint32_t(Glyphs.size() + 1), TYPE_IMAGE);
            bitmap->Resize(5, 12);
            bitmap->SetPixel(4, 11, ink);
            font.Lines[size_t(SlotOfByte(byte))] = bitmap.get();
            Glyphs.push_back(std::move(bitmap));
        }
        // Slot of Б (0xC1) is a text line, not a bitmap.
        font.Lines[size_t(SlotOfByte(0xC1))] = Title;
        return font;
    }
    std::vector<std::unique_ptr<TGraphicResource>> Glyphs;
};

TEST_F(TCoverageTest, EmptyAndMissingGlyphsWithTheTextsThatUseThem)
{
    const std::vector<TCoverageText> texts = {
        // "AЖ Б Ж" with a no-break space (no slot, blank): Ж counted once for the text
        {"002-001", "A\xC6 \xC1\xA0\xC6"},
        {"002-002", "\xC6\xE1\x01"},  // "Жб" and a control character no slot holds
        {"002-003", "AAA"},
    };
    const TFontCoverage coverage = CheckCoverage(Font(), texts, Cyrillic);
    ASSERT_EQ(coverage.Gaps.size(), 3u);
    EXPECT_EQ(coverage.Gaps[0].Byte, 0x01);
    EXPECT_EQ(coverage.Gaps[0].Slot, -1);
    EXPECT_EQ(coverage.Gaps[0].Texts, std::vector<std::string>{"002-002"});
    EXPECT_EQ(coverage.Gaps[1].Character, char32_t(0x0411));
    EXPECT_EQ(coverage.Gaps[1].Slot, 128);
    EXPECT_EQ(coverage.Gaps[2].Character, char32_t(0x0416));
    EXPECT_EQ(coverage.Gaps[2].Texts, (std::vector<std::string>{"002-001", "002-002"}));
    EXPECT_FALSE(coverage.Gaps[1].Bitmap);  // a text line stands in its slot
    EXPECT_TRUE(coverage.Gaps[2].Bitmap);
    EXPECT_EQ(CoverageReport(coverage),
              "Font: no glyph for '\xD0\x91' '\xD0\x96' (2 characters); the player cannot show U+0001 (1 character "
              "without a slot)\n"
              "  U+0001 is byte 0x01 in windows-1251: the player's font has no slot for bytes 0-31, so the player "
              "cannot show it: 002-002\n"
              "  '\xD0\x91' (U+0411) byte 0xC1, slot 128, no bitmap: 002-001\n"
              "  '\xD0\x96' (U+0416) byte 0xC6, slot 133, empty glyph: 002-001, 002-002\n");

    EXPECT_EQ(CoverageLine(CheckCoverage(Font(), {texts[2]}, Cyrillic)),
              "Font: every character of the texts has a glyph");
}

// Polish in windows-1250: 'ś' is 0x9C, a byte no slot holds, so no glyph can
// help it; 'ą' (0xB9) has a slot whose glyph is empty, which the font maker
// fills. The line and the report tell the two apart.
TEST_F(TCoverageTest, ACharacterWithoutASlotIsNotAnEmptyGlyph)
{
    const TCodePage polish = TCodePage::Named("1250");
    TFontView font;
    font.Name = "Font";
    font.Lines.assign(FontSlotCount, nullptr);
    for (const auto& [byte, ink] : std::vector<std::pair<uint8_t, bool>>{{'s', true}, {0xB9, false}}) {
        auto bitmap = std::make_unique<TGraphicResource>(uint32_t(Glyphs.size() + 1), TYPE_IMAGE);
        bitmap->Resize(8, 16);
        bitmap->SetPixel(1, 1, ink);
        font.Lines[size_t(SlotOfByte(byte))] = bitmap.get();
        Glyphs.push_back(std::move(bitmap));
    }
    // "ś", "ą", "Ś" (0x8C), "ź" (0x9F), "s", and the byte 127 (DEL) alone.
    const TFontCoverage coverage =
        CheckCoverage(font, {{"002-001", "\x9C\xB9\x8Cs"}, {"002-002", "\x9F\x9C"}, {"002-003", "\x7F"}}, polish);
    EXPECT_EQ(coverage.NoSlotCount(), 4u);
    EXPECT_EQ(CoverageLine(coverage), "Font: no glyph for '\xC4\x85' (1 character); the player cannot show U+007F "
                                      "'\xC5\x9A' '\xC5\x9B' '\xC5\xBA' (4 characters without a slot)");
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> all;
        std::string report = CoverageReport(coverage);
        for (size_t at; (at = report.find('\n')) != std::string::npos; report.erase(0, at + 1))
            all.push_back(report.substr(0, at));
        return all;
    }();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "  U+007F is byte 0x7F in windows-1250: the player's font has no slot for byte 127, so the "
                        "player cannot show it: 002-003");
    EXPECT_EQ(lines[2], "  '\xC5\x9A' is byte 0x8C in windows-1250: the player's font has no slot for bytes 128-160, "
                        "so the player cannot show it: 002-001");
    EXPECT_EQ(lines[3], "  '\xC5\x9B' is byte 0x9C in windows-1250: the player's font has no slot for bytes 128-160, "
                        "so the player cannot show it: 002-001, 002-002");
    EXPECT_EQ(lines[5], "  '\xC4\x85' (U+0105) byte 0xB9, slot 120, empty glyph: 002-001");

    // Only the glyphless: the line keeps its old form.
    EXPECT_EQ(CoverageLine(CheckCoverage(font, {{"1", "\xB9"}}, polish)), "Font: no glyph for '\xC4\x85' (1 character)");
    EXPECT_EQ(CoverageLine(CheckCoverage(font, {{"1", "\x9C"}}, polish)),
              "Font: the player cannot show '\xC5\x9B' (1 character without a slot)");
    // The bytes on either side of the runs without a slot have one.
    for (const int byte : {31, 127, 128, 160})
        EXPECT_NE(NoSlotRange(byte), "") << byte;
    for (const int byte : {32, 126, 161, 255})
        EXPECT_EQ(NoSlotRange(byte), "") << byte;
}

// The glyphs of a font drawn for windows-1252 after the version became
// windows-1250: the slots whose character changed, letters named first.
TEST_F(TCoverageTest, SlotsThatStandForOtherCharactersAfterTheCodePageChanged)
{
    const TCodePage western, polish = TCodePage::Named("1250");
    TFontView font;
    font.Name = "Font";
    font.Lines.assign(FontSlotCount, nullptr);
    // '¡'→'ˇ' (0xA1), '£'→'Ł' (0xA3), '¹'→'ą' (0xB9), 'A' and '©' (0xA9) the same in both,
    // '³'→'ł' (0xB3), '¤' (0xA4) the same, and 0xB9's neighbour 0xBA 'º'→'ş'.
    for (const uint8_t byte : {uint8_t('A'), uint8_t(0xA1), uint8_t(0xA3), uint8_t(0xA4), uint8_t(0xA9),
                               uint8_t(0xB3), uint8_t(0xB9), uint8_t(0xBA)}) {
        auto bitmap = std::make_unique<TGraphicResource>(uint32_t(Glyphs.size() + 1), TYPE_IMAGE);
        bitmap->Resize(8, 16);
        font.Lines[size_t(SlotOfByte(byte))] = bitmap.get();
        Glyphs.push_back(std::move(bitmap));
    }
    font.Lines[size_t(SlotOfByte(0xA5))] = Title;  // '¥'→'Ą', but no bitmap: nothing drawn to go wrong

    EXPECT_EQ(BitmapSlots(font).size(), 8u);
    const std::vector<TSlotShift> shifts = ShiftedSlots(BitmapSlots(font), western, polish);
    ASSERT_EQ(shifts.size(), 5u);
    EXPECT_EQ(shifts[0].Slot, SlotOfByte(0xA1));
    EXPECT_EQ(shifts[0].Now, char32_t(0x02C7));
    EXPECT_EQ(SlotShiftNotice(font, western, polish),
              "Font: 5 slots now stand for other characters in windows-1250 than in windows-1252 ('\xC2\xA3' becomes "
              "'\xC5\x81', '\xC2\xB3' becomes '\xC5\x82', '\xC2\xB9' becomes '\xC4\x85', '\xC2\xBA' becomes "
              "'\xC5\x9F', ...). Glyphs drawn for windows-1252 are wrong there: redraw them with Tools > Font maker, "
              "or fill them from a BDF font with Tools > Import font.");
    const std::string report = ShiftedSlotsReport(font, western, polish);
    EXPECT_EQ(report.rfind("Font: 5 slots stand for other characters than in windows-1252:\n"
                           "  slot 96 byte 0xA1: '\xC2\xA1' becomes '\xCB\x87'\n",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find("  slot 120 byte 0xB9: '\xC2\xB9' becomes '\xC4\x85'\n"), std::string::npos) << report;
    EXPECT_EQ(SlotShiftNotice(font, polish, polish), "");
    EXPECT_EQ(ShiftedSlotsReport(font, polish, polish),
              "Font: every slot stands for the character it stands for in windows-1250\n");
    // A byte the new code page leaves undefined stands for no character.
    EXPECT_EQ(SlotShiftText({0, U'x', 0}), "'x' becomes (no character)");
}

TEST_F(TCoverageTest, FontViewsAndPlannedTexts)
{
    Settings = Write("OrvekResEdit.ini", "[Error]\nMenu=Menu: 002-*\nGlyphs=Small: 003, 0, 001\nOther=Big: 003\n");
    Filters.LoadForVersion(Settings, "Error", &Root);
    const std::vector<TFontView> views = FontViews(Filters, Root, {"Small", "Missing"});
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].Name, "Glyphs");
    EXPECT_EQ(views[0].Lines, (std::vector<TResource*>{Root.FindByPath("003"), nullptr, Title}));

    auto* music = static_cast<TTextResource*>(Root.FindByPath("002-001"));
    const std::vector<TCoverageText> texts = CoverageTexts({Title, music}, {{music, "\xC6"}});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Bytes, "Orvek");
    EXPECT_EQ(texts[1].Path, "002-001");
    EXPECT_EQ(texts[1].Bytes, "\xC6");
}

}  // namespace
