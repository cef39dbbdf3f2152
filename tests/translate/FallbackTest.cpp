// Characters of a translation whose byte no slot of the player's font holds
// (windows-1250: 'Ś' 0x8C, 'ś' 0x9C, 'ź' 0x9F, 'Š' 0x8A, '„' 0x84, '…' 0x85):
// named as ones the player cannot show, or written as their base letters.
#include "tests/translate/TranslateFixture.h"
#include "translate/Fallback.h"

namespace {

TEST(BaseLetters, DecomposeThroughUnicodeWithoutTheMarks)
{
    const struct {
        char32_t Character;
        const char* Base;  // UTF-8
    } cases[] = {
        {U'ś', "s"}, {U'Ś', "S"},  {U'ź', "z"}, {U'Š', "S"}, {U'Ǻ', "A"} /* Å and an acute: twice */,
        {U'ǖ', "u"}, {U'…', "..."}, {U'ﬁ', "fi"}, {U'²', "2"}, {U'€', ""}, {U'„', ""}, {U'x', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseLetters(c.Character).toStdString(), c.Base) << uint32_t(c.Character);
}

class TFallbackTest : public TTranslateTest {
protected:
    TTextImportPlan Plan()
    {
        // 001 "Orvek„", 002-001 "Ściśle źle", 002-002 "Šettings" (is "Settings"
        // once the Š falls back), 002-004 30 letters and "…" (its "..." would
        // pass 31 bytes).
        const std::string po = PoHead() + PoEntry("001", "Orvek", "Orvek\xE2\x80\x9E") +
                               PoEntry("002-001", "Music", "\xC5\x9A" "ci\xC5\x9Bl" "e \xC5\xBAle") +
                               PoEntry("002-002", "Settings", "\xC5\xA0" "ettings") +
                               PoEntry("002-004", "", std::string(30, 'a') + "\xE2\x80\xA6");
        TTextImportPlan plan = PlanTextImport(Root, Write("texts.po", po), Polish);
        EXPECT_TRUE(plan.Ok());
        EXPECT_EQ(plan.Changes.size(), 4u);
        return plan;
    }
    TCodePage Polish = TCodePage::Named("1250");
};

TEST_F(TFallbackTest, WithoutFallbackEveryCharacterWithoutASlotIsNamedWithItsTexts)
{
    TTextImportPlan plan = Plan();
    const std::vector<TNoSlotUse> uses = NoSlotCharacters(plan.Changes, Polish);
    ASSERT_EQ(uses.size(), 6u);
    EXPECT_EQ(uses[0].Byte, 0x84);
    EXPECT_EQ(uses[0].Texts, std::vector<std::string>{"001"});
    EXPECT_EQ(uses[4].Character, U'ś');
    EXPECT_EQ(uses[4].Texts, std::vector<std::string>{"002-001"});  // twice in it, named once
    EXPECT_EQ(FitTextsToSlots(plan, Polish, false, "(hint)"),
              "'\xE2\x80\x9E' is byte 0x84 in windows-1250: the player's font has no slot for bytes 128-160, so the "
              "player cannot show it: 001\n"
              "'\xE2\x80\xA6' is byte 0x85 in windows-1250: the player's font has no slot for bytes 128-160, so the "
              "player cannot show it: 002-004\n"
              "'\xC5\xA0' is byte 0x8A in windows-1250: the player's font has no slot for bytes 128-160, so the "
              "player cannot show it: 002-002\n"
              "'\xC5\x9A' is byte 0x8C in windows-1250: the player's font has no slot for bytes 128-160, so the "
              "player cannot show it: 002-001\n"
              "'\xC5\x9B' is byte 0x9C in windows-1250: the player's font has no slot for bytes 128-160, so the "
              "player cannot show it: 002-001\n"
              "'\xC5\xBA' is byte 0x9F in windows-1250: the player's font has no slot for bytes 128-160, so the "
              "player cannot show it: 002-001\n"
              "(hint)");
    // The texts go in as they are.
    EXPECT_EQ(plan.Changes[1].Bytes, "\x8C" "ci\x9Cle \x9Fle");
    EXPECT_EQ(plan.Same, 0);

    // A character without a base letter ('„') gives no hint.
    plan.Changes.resize(1);
    EXPECT_EQ(FitTextsToSlots(plan, Polish, false, "(hint)").find("(hint)"), std::string::npos);
    // None at all: nothing to say.
    plan.Changes[0].Bytes = "Orvek!";
    EXPECT_EQ(FitTextsToSlots(plan, Polish, false, "(hint)"), "");
}

TEST_F(TFallbackTest, FallbackWritesBaseLettersAndListsEverySubstitution)
{
    TTextImportPlan plan = Plan();
    EXPECT_EQ(FitTextsToSlots(plan, Polish, true, "(hint)"),
              "4 characters without a slot written as their base letters:\n"
              "  002-001: '\xC5\x9A' as 'S', '\xC5\x9B' as 's', '\xC5\xBA' as 'z'\n"
              "  002-002: '\xC5\xA0' as 'S'\n"
              "'\xE2\x80\x9E' is byte 0x84 in windows-1250: the player's font has no slot for bytes 128-160, so the "
              "player cannot show it: 001\n"
              "'\xE2\x80\xA6' is byte 0x85 in windows-1250: the player's font has no slot for bytes 128-160, so the "
              "player cannot show it: 002-004");
    // "Settings" already reads so: no change, counted as the same.
    ASSERT_EQ(plan.Changes.size(), 3u);
    EXPECT_EQ(plan.Same, 1);
    EXPECT_EQ(plan.Changes[0].Bytes, "Orvek\x84");
    EXPECT_EQ(plan.Changes[1].Bytes, "Scisle zle");
    EXPECT_EQ(plan.Changes[2].Bytes, std::string(30, 'a') + "\x85");
    ApplyTextImport(plan);
    EXPECT_EQ(Text("002-001"), "Scisle zle");
    EXPECT_EQ(Text("002-002"), "Settings");
    EXPECT_FALSE(Root.FindByPath("002-002")->Modified);

    // One substitution: its own words.
    std::vector<TFallback> one = {{"001", U'ś', "s"}};
    EXPECT_EQ(FallbackReport(one), "1 character without a slot written as its base letter:\n  001: '\xC5\x9B' as 's'");
    EXPECT_EQ(FallbackReport({}), "");
}

// A base letter that itself has no slot helps nothing, and a text at its
// limit takes a longer base only where it still fits.
TEST_F(TFallbackTest, ABaseLetterMustHaveASlotAndFitTheText)
{
    TTextImportPlan plan;
    auto* text = static_cast<TTextResource*>(Root.FindByPath("002-004"));
    // 28 letters and "…" (3 bytes as "..."): 28 + 3 = 31 fits; a second "…" would not.
    plan.Changes.push_back({text, std::string(27, 'a') + "\x85\x85"});
    const std::vector<TFallback> fallbacks = FallBackToBaseLetters(plan, Polish);
    ASSERT_EQ(fallbacks.size(), 1u);
    EXPECT_EQ(fallbacks[0].To, "...");
    ASSERT_EQ(plan.Changes.size(), 1u);
    EXPECT_EQ(plan.Changes[0].Bytes, std::string(27, 'a') + "...\x85");
    EXPECT_EQ(plan.Changes[0].Bytes.size(), 31u);
}

}  // namespace
