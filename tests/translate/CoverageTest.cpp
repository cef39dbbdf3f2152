// Glyph coverage on a Cyrillic font with known gaps: an empty glyph, a slot
// without a bitmap and a byte no slot holds count; blank characters (an
// empty space glyph, a no-break space without a slot) do not.
#include <memory>

#include "codepage/FontSlots.h"
#include "tests/translate/TranslateFixture.h"
#include "translate/Coverage.h"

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
    EXPECT_EQ(CoverageReport(coverage), "Font: no glyph for U+0001 '\xD0\x91' '\xD0\x96' (3 characters)\n"
                                        "  U+0001 byte 0x01, no slot: 002-002\n"
                                        "  '\xD0\x91' (U+0411) byte 0xC1, slot 128: 002-001\n"
                                        "  '\xD0\x96' (U+0416) byte 0xC6, slot 133: 002-001, 002-002\n");

    EXPECT_EQ(CoverageLine(CheckCoverage(Font(), {texts[2]}, Cyrillic)),
              "Font: every character of the texts has a glyph");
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
