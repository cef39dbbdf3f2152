// A translation carried between files: the texts of a file translated by
// hand written against the stock file's (and imported into the stock file,
// they make it the translated file), and an old PO file carried to the next
// version, where a text was put before the others and every later one moved.
// Also the import of a file made for other sources: each such entry passed
// over and listed.
#include <QProcess>
#include <QStandardPaths>

#include "tests/translate/TranslateFixture.h"
#include "translate/PoFile.h"
#include "translate/TextsCarry.h"
#include "translate/TextsPo.h"

namespace {

const std::string MusicRu = "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0";  // Музыка
const std::string SettingsRu = "\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8";

TEST_F(TTranslateTest, AnEntryMadeForAnotherSourceIsPassedOverAndListed)
{
    std::string long32;
    for (int i = 0; i < 32; ++i)
        long32 += "\xD0\x96";
    const std::string po = PoHead() + PoEntry("002-001", "Music", MusicRu) +  // line 5: applied
                           PoEntry("002-002", "Setup", SettingsRu) +          // 9: the text reads "Settings"
                           PoEntry("002-003", "Ab", long32) +                 // 13: stale, so not refused
                           "#: 001\nmsgid \"Orvek\"\nmsgstr \"Orvek Player\"\n\n" +  // 18: by its reference
                           PoEntry("002-004", "", "") +                       // 21: untranslated
                           PoEntry("9-9", "x", "y");                           // 25: no text there
    const std::vector<uint8_t> before = TreeBytes();
    const TTextImportPlan refused = PlanTextImport(Root, Write("t.po", po), Cyrillic);
    ASSERT_EQ(refused.Problems.size(), 1u);
    EXPECT_EQ(ProblemLine("t.po", refused.Problems[0]), "t.po:25: 9-9: no resource at this id path");

    const TTextImportPlan plan = PlanTextImport(Root, Write("t.po", po.substr(0, po.rfind("msgctxt \"9-9\""))), Cyrillic);
    ASSERT_TRUE(plan.Ok()) << plan.Problems.front().Text;
    EXPECT_EQ(TreeBytes(), before);
    ASSERT_EQ(plan.Changes.size(), 2u);
    EXPECT_EQ(plan.Changes[0].Text, Root.FindByPath("002-001"));
    EXPECT_EQ(plan.Changes[1].Text, Title);
    EXPECT_EQ(plan.Changes[1].Bytes, "Orvek Player");
    EXPECT_EQ(ImportSummary(plan),
              "2 texts changed, 0 already so, 1 untranslated, 0 fuzzy passed over, 2 with a changed source passed over");
    EXPECT_EQ(StaleEntriesText("t.po", plan),
              "\nt.po:9: 002-002: the source changed: the entry translates \"Setup\", the text reads \"Settings\""
              "\nt.po:13: 002-003: the source changed: the entry translates \"Ab\", the text reads \"\xD0\x90\xD0\xB1\"");
    EXPECT_EQ(StaleEntriesText("t.po", plan, 1),
              "\nt.po:9: 002-002: the source changed: the entry translates \"Setup\", the text reads \"Settings\""
              "\n... and 1 more with a changed source");
    ApplyTextImport(plan);
    EXPECT_EQ(Text("002-002"), "Settings");

    // Once applied, the same file finds its translations already so: the
    // msgid no longer reads as the text, but the translation does.
    const TTextImportPlan again = PlanTextImport(Root, Write("t.po", po.substr(0, po.rfind("msgctxt \"9-9\""))), Cyrillic);
    EXPECT_EQ(again.Same, 2);
    EXPECT_EQ(again.Stale.size(), 2u);
    EXPECT_TRUE(again.Changes.empty());
}

TEST_F(TTranslateTest, TheTextsOfAHandMadeTranslationGoAgainstTheStockOnes)
{
    // The translated file: two texts changed in the window, one added.
    TFirmware translated;
    AddText(translated, "Orvek");
    TListResource* menu = AddList(translated);
    for (const char* text : {"\xCC\xF3\xE7\xFB\xEA\xE0", "Settings", "\xC0\xE1\xE2", "", "New"})
        AddText(*menu, text);
    const TSourcedEntries sourced =
        SourcedEntries(TreeTexts(translated), Filters, Cyrillic, Root, TCodePage::Named("1251"));
    EXPECT_EQ(sourced.Translated, 2);
    EXPECT_EQ(sourced.Same, 3);
    EXPECT_EQ(sourced.NotInStock, 1);
    ASSERT_EQ(sourced.Entries.size(), 6u);
    EXPECT_EQ(sourced.Entries[1].Id, "Music");
    EXPECT_EQ(sourced.Entries[1].Str, MusicRu);
    EXPECT_EQ(sourced.Entries[2].Id, "Settings");
    EXPECT_EQ(sourced.Entries[2].Str, "");
    EXPECT_EQ(sourced.Entries[3].Id, "\xD0\x90\xD0\xB1");
    EXPECT_EQ(sourced.Entries[3].Str, "\xD0\x90\xD0\xB1\xD0\xB2");
    EXPECT_EQ(sourced.Entries[5].Context, "002-005");
    EXPECT_EQ(sourced.Entries[5].Id, "New");
    EXPECT_EQ(sourced.Entries[5].Str, "");

    // Into the stock file, the PO file makes its texts the translated ones.
    const std::string po = Write("hand.po", WritePo(TextsHeader("t", Cyrillic), sourced.Entries));
    const TTextImportPlan plan = PlanTextImport(Root, po, Cyrillic);
    ASSERT_TRUE(plan.Ok()) << plan.Problems.front().Text;
    EXPECT_TRUE(plan.Stale.empty());
    ApplyTextImport(plan);
    for (const TTextResource* text : TreeTexts(Root))
        EXPECT_EQ(text->GetText(), static_cast<TTextResource*>(translated.FindByPath(text->GetIdPath()))->GetText())
            << text->GetIdPath();
}

TEST_F(TTranslateTest, AnOldTranslationFollowsItsTextsToTheirNewPlaces)
{
    // The old version's translation: 002-002 fuzzy, 002-004 (empty) untranslated.
    std::vector<TPoEntry> old = TextEntries(TreeTexts(Root), Filters, Cyrillic, false);
    old[0].Str = "Orvek Player";
    old[1].Str = MusicRu;
    old[2].Str = SettingsRu;
    old[2].Fuzzy = true;
    old[3].Str = "\xD0\x90\xD0\xB1!";
    // The next version puts "Repeat" first in the menu: every later text moves.
    TFirmware next;
    AddText(next, "Orvek");
    TListResource* menu = AddList(next);
    for (const char* text : {"Repeat", "Music", "Settings", "\xC0\xE1", ""})
        AddText(*menu, text);
    const TCarriedEntries carried = CarryTranslations(TextEntries(TreeTexts(next), Filters, Cyrillic, false), old);
    EXPECT_EQ(carried.SamePlace, 1);
    EXPECT_EQ(carried.Moved, 3);
    EXPECT_EQ(carried.Untranslated, 2);
    const auto& e = carried.Entries;
    ASSERT_EQ(e.size(), 6u);
    struct TWanted {
        const char* Context;
        const char* Id;
        std::string Str;
        bool Fuzzy;
        const char* Previous;
    };
    const TWanted wanted[] = {
        {"001", "Orvek", "Orvek Player", false, ""},
        {"002-001", "Repeat", "", false, ""},
        {"002-002", "Music", MusicRu, true, "002-001"},
        {"002-003", "Settings", SettingsRu, true, "002-002"},
        {"002-004", "\xD0\x90\xD0\xB1", "\xD0\x90\xD0\xB1!", true, "002-003"},
        {"002-005", "", "", false, ""},  // an empty text is found by its place only
    };
    for (size_t i = 0; i < e.size(); ++i) {
        SCOPED_TRACE(wanted[i].Context);
        EXPECT_EQ(e[i].Context, wanted[i].Context);
        EXPECT_EQ(e[i].Id, wanted[i].Id);
        EXPECT_EQ(e[i].Str, wanted[i].Str);
        EXPECT_EQ(e[i].Fuzzy, wanted[i].Fuzzy);
        EXPECT_EQ(e[i].PreviousContext, wanted[i].Previous);
    }
    // Written, the moved entries show their old place as msgmerge's do.
    const std::string po = WritePo(TextsHeader("t", Cyrillic), e);
    EXPECT_NE(po.find("#, fuzzy\n#| msgctxt \"002-001\"\n#| msgid \"Music\"\nmsgctxt \"002-002\"\nmsgid \"Music\"\n"),
              std::string::npos)
        << po;
    const TPoFile back = ReadPoFile(Write("carried.po", po));
    ASSERT_TRUE(back.Problems.empty()) << ProblemLine("carried.po", back.Problems.front());
    ASSERT_EQ(back.Entries.size(), e.size());
    for (size_t i = 0; i < e.size(); ++i)
        EXPECT_TRUE(back.Entries[i].Str == e[i].Str && back.Entries[i].Fuzzy == e[i].Fuzzy) << i;

    // Two old translations of one text: neither is carried to a new place.
    old.push_back(old[1]);
    old.back().Context = "002-009";
    old.back().Str = "Musik";
    const TCarriedEntries ambiguous =
        CarryTranslations(TextEntries(TreeTexts(next), Filters, Cyrillic, false), old);
    EXPECT_EQ(ambiguous.Entries[2].Str, "");
    EXPECT_EQ(ambiguous.Moved, 2);
    // Obsolete entries carry nothing.
    for (TPoEntry& entry : old)
        entry.Obsolete = true;
    EXPECT_EQ(CarryTranslations(TextEntries(TreeTexts(next), Filters, Cyrillic, false), old).Untranslated, 6);
}

}  // namespace
