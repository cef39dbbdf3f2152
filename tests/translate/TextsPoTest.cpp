// Texts out to PO files and back: what is written passes gettext's own check
// and names each text; translations come back encoded in the version's code
// page; untouched texts come back byte for byte; every refusal names its
// entry's line and leaves the tree as it was.
#include <QString>

#include "tests/translate/TranslateFixture.h"
#include "translate/PoFile.h"
#include "translate/TextsPo.h"

namespace {

// The size is passed along so that a zero byte would not end the text early.
QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Each entry is checked twice: as ReadPoFile returns it, and against the raw lines of the exported
// text, so that a reader and a writer wrong in the same way would still be noticed.
TEST_F(TTranslateTest, ExportNamesEveryTextAndPassesGettextsCheck)
{
    const std::string po = ExportTexts(TreeTexts(Root), Filters, Cyrillic, "test.bin Error", false);
    const std::string file = Write("texts.po", po);
    ExpectMsgfmtAccepts(file);
    EXPECT_NE(po.find("\"Content-Type: text/plain; charset=UTF-8\\n\""), std::string::npos);

    const TPoFile read = ReadPoFile(file);
    ASSERT_TRUE(read.Problems.empty()) << read.Problems.front().Text;
    ASSERT_EQ(read.Entries.size(), 5u);
    const char* const contexts[] = {"001", "002-001", "002-002", "002-003", "002-004"};
    const char* const ids[] = {"Orvek", "Music", "Settings", "\xD0\x90\xD0\xB1", ""};
    // The views a text appears in, as the "#." comment lists them. Music is in two of them, so
    // both names stand there, separated by a comma.
    const char* const views[] = {"Main: ", "Menu, Main: ", "Menu: ", "Menu: ", "Menu: "};
    // Splits the export by hand, without ReadPoFile, so that Line can be checked independently.
    // Anything after the last newline would be left out.
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> all;
        size_t from = 0;
        for (size_t end; (end = po.find('\n', from)) != std::string::npos; from = end + 1)
            all.push_back(po.substr(from, end - from));
        return all;
    }();
    for (size_t i = 0; i < 5; ++i) {
        const TPoEntry& e = read.Entries[i];
        EXPECT_EQ(e.Context, contexts[i]);
        EXPECT_EQ(e.Id, ids[i]);
        EXPECT_EQ(e.Str, "");
        EXPECT_EQ(e.References, std::vector<std::string>{contexts[i]});
        // Line counts from 1 and the vector from 0, so the msgctxt is at Line - 1, the reference
        // at Line - 2 and the "#." comment at Line - 3. A Line below 3 would make the last index
        // negative, which as a size_t is a huge number.
        ASSERT_GT(e.Line, 2);
        EXPECT_EQ(lines.at(size_t(e.Line - 1)), "msgctxt \"" + std::string(contexts[i]) + "\"");
        EXPECT_EQ(lines.at(size_t(e.Line - 2)), "#: " + std::string(contexts[i]));
        EXPECT_EQ(lines.at(size_t(e.Line - 3)), "#. " + std::string(views[i]) + "at most 31 bytes in windows-1251");
    }

    // A view's texts only, and filled with the texts themselves.
    const std::vector<TResource*> main = {Title, nullptr, Root.FindByPath("002-001"), Root.FindByPath("003")};
    const std::string filled = ExportTexts(ViewTexts(main), Filters, Cyrillic, "test.bin Error", true);
    ExpectMsgfmtAccepts(Write("main.po", filled));
    const TPoFile view = ReadPoFile(Write("main.po", filled));
    ASSERT_EQ(view.Entries.size(), 2u);
    EXPECT_EQ(view.Entries[1].Context, "002-001");
    EXPECT_EQ(view.Entries[1].Str, "Music");
}

TEST_F(TTranslateTest, TranslationsComeBackInTheCodePageAndTheRestByteForByte)
{
    const std::string texts = Write("texts.po", ExportTexts(TreeTexts(Root), Filters, Cyrillic, "t", false));
    std::vector<TPoEntry> entries = ReadPoFile(texts).Entries;
    // The entries are in tree order: index 0 is 001, and 1 to 4 are 002-001 to 002-004.
    entries[1].Str = "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0";  // "Музыка"
    entries[3].Str = entries[3].Id;                                       // translated as it is
    entries[2].Str = "Einstellungen";
    entries[2].Fuzzy = true;  // not applied
    const std::string translated = Write("translated.po", WritePo(TextsHeader("t", Cyrillic), entries));
    ExpectMsgfmtAccepts(translated);

    const std::vector<uint8_t> before = TreeBytes();
    const TTextImportPlan plan = PlanTextImport(Root, translated, Cyrillic);
    ASSERT_TRUE(plan.Ok()) << plan.Problems.front().Text;
    EXPECT_EQ(TreeBytes(), before);  // planning changes nothing
    ASSERT_EQ(plan.Changes.size(), 1u);
    EXPECT_EQ(plan.Changes[0].Text, Root.FindByPath("002-001"));
    // Translated counts the entries with a usable msgstr, whether or not it changes the text:
    // 002-001 changes and 002-003 is the same. With 001 and 002-004 untranslated and 002-002
    // fuzzy, that makes all five.
    EXPECT_EQ(plan.Translated, 2);
    EXPECT_EQ(plan.Same, 1);
    EXPECT_EQ(plan.Untranslated, 2);
    EXPECT_EQ(plan.Fuzzy, 1);
    EXPECT_EQ(ImportSummary(plan), "1 text changed, 1 already so, 2 untranslated, 1 fuzzy passed over");

    ApplyTextImport(plan);
    EXPECT_EQ(Text("002-001"), "\xCC\xF3\xE7\xFB\xEA\xE0");
    EXPECT_TRUE(Root.FindByPath("002-001")->Modified);
    // An import may mark as modified only what it changes; 002-003 had a translation, but one
    // equal to its text.
    for (const char* path : {"001", "002-002", "002-003", "002-004"})
        EXPECT_FALSE(Root.FindByPath(path)->Modified) << path;
    EXPECT_EQ(Text("002-003"), "\xC0\xE1");
}

TEST_F(TTranslateTest, UndefinedBytesOfAnUntouchedTextComeBackAsTheyWere)
{
    // Greek: 0xD2 is undefined, shown as the replacement in the PO file.
    const TCodePage greek = TCodePage::Named("1253");
    // In code page 1253, C1 is Alpha and C2 is Beta, so the undefined byte stands between two
    // letters here and at the end of the text below.
    static_cast<TTextResource*>(Root.FindByPath("002-002"))->SetText("\xC1\xD2\xC2");
    static_cast<TTextResource*>(Root.FindByPath("002-003"))->SetText("\xC1\xD2");
    const std::string filled = Write("filled.po", ExportTexts(TreeTexts(Root), Filters, greek, "t", true));
    ExpectMsgfmtAccepts(filled);
    std::vector<TPoEntry> entries = ReadPoFile(filled).Entries;
    // CE 91 is Alpha, EF BF BD the replacement character U+FFFD, and CE 92 Beta.
    EXPECT_EQ(Utf8(entries[2].Str), QString::fromUtf8("\xCE\x91\xEF\xBF\xBD\xCE\x92"));
    entries[3].Str += "\xCE\x93";  // Gamma added after the undefined byte
    // Taken after the two SetText calls, so the tree is later compared with its Greek texts and
    // not with the fixture's.
    const std::vector<uint8_t> before = TreeBytes();
    const TTextImportPlan plan =
        PlanTextImport(Root, Write("edited.po", WritePo(TextsHeader("t", greek), entries)), greek);
    ASSERT_TRUE(plan.Ok()) << plan.Problems.front().Text;
    EXPECT_EQ(plan.Same, 3);  // 002-004 is empty: untranslated
    ASSERT_EQ(plan.Changes.size(), 1u);
    // Gamma is C3. U+FFFD has no byte in 1253, so D2 cannot come from encoding the translation; it
    // has to be taken from the text as it stands in the tree.
    EXPECT_EQ(plan.Changes[0].Bytes, "\xC1\xD2\xC3");

    // The filled file as exported changes nothing at all.
    const TTextImportPlan same = PlanTextImport(Root, filled, greek);
    ASSERT_TRUE(same.Ok());
    EXPECT_TRUE(same.Changes.empty());
    ApplyTextImport(same);
    EXPECT_EQ(TreeBytes(), before);
}

// What translators' tools write beside the plain entries: a lower-case
// charset name, entries kept as obsolete ("#~"), a fuzzy mark on an entry
// nobody translated yet, and a translation of exactly the limit.
TEST_F(TTranslateTest, ObsoleteFuzzyEmptyAndLimitEntriesCountAsTheToolsMeanThem)
{
    // The limit counts bytes in the code page, not in the PO file: these 31 letters take 62 bytes
    // in UTF-8 and still fit.
    std::string limit;  // 31 letters: 31 bytes in 1251
    for (int i = 0; i < 31; ++i)
        limit += "\xD0\x96";
    // An empty msgstr outweighs the fuzzy mark, so 002-002 counts as untranslated and not as
    // fuzzy. The obsolete entry appears in none of the counts, and its text must stay as it was.
    const std::string po = PoHead("utf-8") + PoEntry("002-001", "Music", limit) + "#, fuzzy\n" +
                           PoEntry("002-002", "Settings", "") +
                           "#~ msgctxt \"002-003\"\n#~ msgid \"x\"\n#~ msgstr \"Old\"\n";
    const TTextImportPlan plan = PlanTextImport(Root, Write("t.po", po), Cyrillic);
    ASSERT_TRUE(plan.Ok()) << ProblemLine("t.po", plan.Problems.front());
    ASSERT_EQ(plan.Changes.size(), 1u);
    EXPECT_EQ(plan.Changes[0].Text, Root.FindByPath("002-001"));
    EXPECT_EQ(plan.Changes[0].Bytes, std::string(31, '\xC6'));
    EXPECT_EQ(ImportSummary(plan), "1 text changed, 0 already so, 1 untranslated, 0 fuzzy passed over");
    ApplyTextImport(plan);
    EXPECT_EQ(Text("002-003"), "\xC0\xE1");
    EXPECT_FALSE(Root.FindByPath("002-003")->Modified);
    // The other spelling of the charset that gettext's tools accept.
    const TTextImportPlan utf8 =
        PlanTextImport(Root, Write("u.po", PoHead("UTF8") + PoEntry("001", "x", "y")), Cyrillic);
    // The msgid "x" is not what 001 reads, but an entry with another source is passed over and
    // does not refuse the file, so Ok() depends here on the charset's name alone.
    EXPECT_TRUE(utf8.Ok()) << ProblemLine("u.po", utf8.Problems.front());
}

// A damaged file's text longer than a text may hold comes back as it stands:
// only a translation that changes it must keep to the limit.
TEST_F(TTranslateTest, ATextLongerThanTheLimitStandsAsItIs)
{
    auto* damaged = static_cast<TTextResource*>(Root.FindByPath("002-002"));  // as a file holds it: SetText cuts
    // The body is filled byte by byte, with its closing zero, because SetText would shorten the 40
    // letters and leave nothing to test.
    damaged->Body.Clear();
    for (int i = 0; i < 40; ++i)
        damaged->Body.AppendByte('a');
    damaged->Body.AppendByte(0);
    ASSERT_EQ(Text("002-002"), std::string(40, 'a'));
    const std::string filled = Write("filled.po", ExportTexts(TreeTexts(Root), Filters, Cyrillic, "t", true));
    const TTextImportPlan plan = PlanTextImport(Root, filled, Cyrillic);
    ASSERT_TRUE(plan.Ok()) << ProblemLine("filled.po", plan.Problems.front());
    EXPECT_TRUE(plan.Changes.empty());
    // The text of 40 bytes is one of the four, found to be the same although a new translation of
    // that length would be refused. The empty 002-004 is the fifth text and untranslated.
    EXPECT_EQ(plan.Same, 4);
}

// The most entries a file may hold are read; one more is refused.
TEST_F(TTranslateTest, AFileOfTheMostEntriesIsRead)
{
    // All the entries name the same text but differ in msgid, so they are different entries to a
    // PO reader. Two translations of one text are a matter for PlanTextImport, which is not called
    // here.
    std::string po = PoHead();
    for (size_t i = 0; i < MaxPoEntries; ++i)
        po += "msgctxt \"002-001\"\nmsgid \"m" + std::to_string(i) + "\"\nmsgstr \"\"\n\n";
    const TPoFile most = ReadPoFile(Write("most.po", po));
    EXPECT_TRUE(most.Problems.empty());
    // The header does not count towards the limit, or the last entry would have been refused.
    EXPECT_EQ(most.Entries.size(), MaxPoEntries);
    po += "msgctxt \"002-001\"\nmsgid \"one more\"\nmsgstr \"\"\n";
    EXPECT_EQ(ReadPoFile(Write("more.po", po)).Problems.size(), 1u);
}

TEST_F(TTranslateTest, EveryRefusalNamesItsLineAndNothingChanges)
{
    const std::string music = "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0";
    std::string long32;
    for (int i = 0; i < 32; ++i)
        long32 += "\xD0\x96";
    std::string manyEntries = PoHead();
    // 100,000 is well above the 65,536 entries allowed. The problem concerns the file as a whole,
    // so its message carries no line number.
    for (int i = 0; i < 100000; ++i)
        manyEntries += "msgctxt \"002-001\"\nmsgid \"m" + std::to_string(i) + "\"\nmsgstr \"\"\n\n";
    struct TCase {
        const char* What;
        std::string Po;
        std::vector<std::string> Problems;
    };
    const TCase cases[] = {
        {"too long",
         PoHead() + PoEntry("002-001", "Music", long32),
         {"t.po:5: 002-001: the translation takes 32 bytes in windows-1251; a text holds at most 31"}},
        {"a character the code page lacks",
         PoHead() + PoEntry("002-001", "Music", "Caf\xC3\xA9"),
         {"t.po:5: 002-001: windows-1251 has no character '\xC3\xA9' (U+00E9)"}},
        {"an image", PoHead() + PoEntry("003", "x", "y"), {"t.po:5: 003: not a text but an image"}},
        {"a list", PoHead() + PoEntry("004", "x", "y"), {"t.po:5: 004: not a text but a list"}},
        {"nothing there", PoHead() + PoEntry("009-001", "x", "y"), {"t.po:5: 009-001: no resource at this id path"}},
        {"after an obsolete entry",
         PoHead() + "#~ msgctxt \"002-002\"\n#~ msgid \"Settings\"\n#~ msgstr \"x\"\n\n" + PoEntry("003", "x", "y"),
         {"t.po:9: 003: not a text but an image"}},
        {"no msgctxt",
         PoHead() + "msgid \"Music\"\nmsgstr \"x\"\n",
         {"t.po:5: the entry names no text (no msgctxt or #: reference with the text's id path)"}},
        {"twice",
         PoHead() + PoEntry("002-001", "Music", music) + PoEntry("2-1", "Music", music),
         {"t.po:9: 2-1: a second translation of 002-001 (the first at line 5)"}},
        {"plural",
         PoHead() + "msgctxt \"002-001\"\nmsgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"c\"\nmsgstr[1] \"d\"\n",
         {"t.po:5: 002-001: a text has no plural forms"}},
        {"unterminated string",
         PoHead() + "msgctxt \"002-001\"\nmsgid \"Music\nmsgstr \"x\"\n",
         {"t.po:7: end-of-line within string"}},
        {"bad escape", PoHead() + PoEntry("002-001", "Music", "a\\qb"), {"t.po:7:11: invalid control sequence"}},
        {"read as Latin-1, refused by 1251",
         PoHead("ISO-8859-1") + PoEntry("002-001", "Music", "Caf\xE9"),
         {"t.po:5: 002-001: windows-1251 has no character '\xC3\xA9' (U+00E9)"}},
        {"no header", PoEntry("002-001", "Music", music), {"t.po:1: no header entry declaring charset=UTF-8"}},
        {"100,000 entries", manyEntries, {"t.po: more than 65536 entries: no PO file of a player's texts"}},
        {"a 1 MB msgstr",
         PoHead() + PoEntry("002-001", "Music", std::string(1 << 20, 'a')),
         {"t.po:5: 002-001: the translation takes 1048576 bytes in windows-1251; a text holds at most 31"}},
        {"all of them listed, the good one not applied",
         PoHead() + PoEntry("002-001", "Music", music) + PoEntry("002-002", "Settings", long32) +
             PoEntry("002-003", "\xD0\x90\xD0\xB1", "Caf\xC3\xA9"),
         {"t.po:9: 002-002: the translation takes 32 bytes in windows-1251; a text holds at most 31",
          "t.po:13: 002-003: windows-1251 has no character '\xC3\xA9' (U+00E9)"}},
    };
    const std::vector<uint8_t> before = TreeBytes();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TTextImportPlan plan = PlanTextImport(Root, Write("t.po", c.Po), Cyrillic);
        std::vector<std::string> problems;
        for (const TPoProblem& p : plan.Problems)
            problems.push_back(ProblemLine("t.po", p));
        EXPECT_EQ(problems, c.Problems);
        EXPECT_TRUE(plan.Changes.empty());
        // Applying the refused plan has to leave the tree alone, which also keeps the bytes taken
        // before the loop valid for the next case.
        ApplyTextImport(plan);
        EXPECT_EQ(TreeBytes(), before);
    }
    const TTextImportPlan plan = PlanTextImport(Root, Write("t.po", cases[0].Po + PoEntry("003", "x", "y")), Cyrillic);
    EXPECT_EQ(ImportRefusalText("t.po", plan),
              "t.po:5: 002-001: the translation takes 32 bytes in windows-1251; a text holds at most 31\n"
              "t.po:9: 003: not a text but an image\n"
              "Nothing imported: 2 problems in t.po");
    // A file that cannot be opened is no problem in a plan but an exception, so a caller has to
    // handle both.
    EXPECT_THROW(PlanTextImport(Root, Dir.filePath("none.po").toStdString(), Cyrillic), EStoreError);
}

}  // namespace
