// PO files as gettext reads them: in the charset the header declares, with
// or without a UTF-8 byte-order mark. The same translations in UTF-8,
// ISO-8859-2, CP1251, KOI8-R or CP1255 read as the same entries on the same
// lines and put the same bytes into the texts; a file whose bytes do not fit
// the charset it declares is refused once, at its first such line, with the
// way out.
#include <QProcess>
#include <QStandardPaths>

#include "tests/translate/TranslateFixture.h"
#include "translate/PoFile.h"
#include "translate/TextsPo.h"

namespace {

// Two translations and a comment (comments are converted too), in the bytes
// of one charset.
std::string Translations(const char* charset, const std::string& comment, const std::string& music,
                         const std::string& settings, bool oneString = false)
{
    // The header's fields one string each, or all in one (and a line shorter).
    const std::string head = oneString ? std::string("msgid \"\"\nmsgstr \"Language: x\\nContent-Type: text/plain; charset=") +
                                             charset + "\\n\"\n"
                                       : PoHead(charset);
    // The second entry is written the other ways a PO file allows: it has no msgctxt, so only its
    // "#:" reference names the text, and its msgstr is an empty string joined to the one on the
    // next line. The comment line comes before the header, so a reader has to convert bytes
    // outside ASCII before it has seen which charset is declared.
    return "# " + comment + "\n" + head + PoEntry("002-001", "Music", music) +
           "#: 002-002\nmsgid \"Settings\"\nmsgstr \"\"\n\"" + settings + "\"\n";
}

// What goes into the failure trace and also chooses the expected line numbers: the test searches
// it for "one string", so a case with the header in one string must keep those words.
struct TCharsetCase {
    const char* What;
    // Not the charset of Other: the KOI8-R file is imported into 1251 texts, so its bytes must
    // change on the way.
    const char* CodePage;  // of the texts the file is imported into
    std::string Utf8;      // the file in UTF-8
    std::string Other;     // the same file in another charset
};

TEST_F(TTranslateTest, EveryCharsetGettextReadsGivesTheSameEntriesAndTexts)
{
    const std::string bom = "\xEF\xBB\xBF";
    // "Музыка", "Настройки"; "Muzyka żółta", "Ustawienia"; "מוזיקה", "הגדרות".
    const std::string musicRu = "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0";
    const std::string settingsRu = "\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8";
    // A hex escape takes in every hex digit that follows it. "ta" may stand right after \x82
    // because t is no hex digit; a letter from a to f there would need the literal split in two.
    const std::string musicPl = "Muzyka \xC5\xBC\xC3\xB3\xC5\x82ta";
    const std::string musicHe = "\xD7\x9E\xD7\x95\xD7\x96\xD7\x99\xD7\xA7\xD7\x94";
    const std::string settingsHe = "\xD7\x94\xD7\x92\xD7\x93\xD7\xA8\xD7\x95\xD7\xAA";
    // The bytes in each row are one text written twice. The Ж of the comment is D0 96 in UTF-8, C6
    // in CP1251 and F6 in KOI8-R; the ż of the Polish title is C5 BC in UTF-8 and BF in
    // ISO-8859-2. A new row needs both spellings of all three strings, and a code page that has
    // their letters.
    const TCharsetCase cases[] = {
        {"CP1251", "1251", Translations("UTF-8", "\xD0\x96", musicRu, settingsRu),
         Translations("CP1251", "\xC6", "\xCC\xF3\xE7\xFB\xEA\xE0", "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8")},
        {"KOI8-R", "1251", Translations("UTF-8", "\xD0\x96", musicRu, settingsRu),
         Translations("KOI8-R", "\xF6", "\xED\xD5\xDA\xD9\xCB\xC1", "\xEE\xC1\xD3\xD4\xD2\xCF\xCA\xCB\xC9")},
        {"ISO-8859-2, lower case", "1250", Translations("UTF-8", "\xC5\x81", musicPl, "Ustawienia"),
         Translations("iso-8859-2", "\xA3", "Muzyka \xBF\xF3\xB3ta", "Ustawienia")},
        // gettext 0.21 itself aborts on these Hebrew letters.
        {"CP1255", "1255", Translations("UTF-8", "\xD7\x90", musicHe, settingsHe),
         Translations("CP1255", "\xE0", "\xEE\xE5\xE6\xE9\xF7\xE4", "\xE4\xE2\xE3\xF8\xE5\xFA")},
        {"KOI8-R, the header in one string", "1251", Translations("UTF-8", "\xD0\x96", musicRu, settingsRu, true),
         Translations("KOI8-R", "\xF6", "\xED\xD5\xDA\xD9\xCB\xC1", "\xEE\xC1\xD3\xD4\xD2\xCF\xCA\xCB\xC9", true)},
        {"a byte-order mark", "1251", Translations("UTF-8", "\xD0\x96", musicRu, settingsRu),
         bom + Translations("UTF-8", "\xD0\x96", musicRu, settingsRu)},
    };
    for (const TCharsetCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TPoFile utf8 = ReadPoFile(Write("utf8.po", c.Utf8));
        const TPoFile other = ReadPoFile(Write("other.po", c.Other));
        // The text after << is evaluated only when the assertion fails, so front() is not called
        // on an empty list.
        ASSERT_TRUE(utf8.Problems.empty()) << utf8.Problems.front().Text;
        ASSERT_TRUE(other.Problems.empty()) << other.Problems.front().Text;
        // The header is not counted among the entries; it is compared by itself below.
        ASSERT_EQ(other.Entries.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(other.Entries[i].Context, utf8.Entries[i].Context);
            EXPECT_EQ(other.Entries[i].Id, utf8.Entries[i].Id);
            EXPECT_EQ(other.Entries[i].Str, utf8.Entries[i].Str);
            EXPECT_EQ(other.Entries[i].References, utf8.Entries[i].References);
            EXPECT_EQ(other.Entries[i].Line, utf8.Entries[i].Line);
        }
        EXPECT_EQ(other.Entries[0].Line, std::string(c.What).find("one string") == std::string::npos ? 6 : 4);
        // The first entry takes four lines, its blank one included, and then comes the "#:" line,
        // which Line does not point at: 6 + 5 = 11 is the second entry's msgid.
        EXPECT_EQ(other.Entries[1].Line, other.Entries[0].Line + 5);
        // Apart from the byte-order mark case, the two files declare different charsets, so Header
        // has to read the same whatever charset the file came in.
        EXPECT_EQ(other.Header, utf8.Header);

        // Imported, both put the same bytes into the texts.
        const TCodePage page = TCodePage::Named(c.CodePage);
        // Nothing in this loop applies a plan, so both plans, and those of the later cases, are
        // made against the same unchanged tree.
        const TTextImportPlan fromUtf8 = PlanTextImport(Root, Write("utf8.po", c.Utf8), page);
        const TTextImportPlan fromOther = PlanTextImport(Root, Write("other.po", c.Other), page);
        ASSERT_TRUE(fromUtf8.Ok()) << fromUtf8.Problems.front().Text;
        ASSERT_TRUE(fromOther.Ok()) << fromOther.Problems.front().Text;
        ASSERT_EQ(fromOther.Changes.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(fromOther.Changes[i].Text, fromUtf8.Changes[i].Text);
            // For the KOI8-R file this is where the conversion shows: М is ED in the file and has
            // to be CC in the texts, as it is from the UTF-8 file's D0 9C.
            EXPECT_EQ(fromOther.Changes[i].Bytes, fromUtf8.Changes[i].Bytes);
        }
    }
}

TEST_F(TTranslateTest, AFileThatLiesAboutItsCharsetIsRefusedOnce)
{
    const std::string hint = "convert the file with msgconv --to-code=UTF-8";
    // Gives the part of the message after the line number; each case puts its own "t.po:N" before
    // it.
    const auto notIn = [&](const char* charset) {
        return std::string(": not ") + charset +
               ", the charset the header declares: give the header the file's own charset, or " + hint;
    };
    struct TCase {
        const char* What;
        std::string Po;
        std::string Problem;
    };
    const TCase cases[] = {
        {"CP1251 said to be UTF-8, every entry's bytes wrong",
         PoHead("UTF-8") + PoEntry("002-001", "Music", "\xCC\xF3\xE7\xFB\xEA\xE0") +
             PoEntry("002-002", "Settings", "\xCD\xE0\xF1"),
         "t.po:7" + notIn("UTF-8")},
        {"UTF-8 said to be CP1251: 'И' is D0 98, and 98 is no CP1251 byte",
         PoHead("CP1251") + PoEntry("002-001", "Music", "Music") + PoEntry("002-002", "Settings", "\xD0\x98"),
         "t.po:11" + notIn("CP1251")},
        {"CP1252 quotes said to be ISO-8859-1",
         PoHead("ISO-8859-1") + PoEntry("002-001", "Music", "\x93Music\x94"), "t.po:7" + notIn("ISO-8859-1")},
        {"a wrong byte in a comment", "# \xFF\n" + PoHead("UTF-8"), "t.po:1" + notIn("UTF-8")},
        {"a charset this system lacks", PoHead("GEORGIAN-PS") + PoEntry("002-001", "Music", "\xC0"),
         "t.po:3: the header declares charset=GEORGIAN-PS, which this system cannot convert; " + hint},
        {"a made-up charset", PoHead("KLINGON") + PoEntry("002-001", "Music", "x"),
         "t.po:3: the header declares charset=KLINGON, which this system cannot convert; " + hint},
        {"a byte-order mark before a CP1251 header", "\xEF\xBB\xBF" + PoHead("CP1251"),
         "t.po:1: the file starts with a UTF-8 byte-order mark, but its header declares charset=CP1251"},
        {"the template's placeholder", PoHead("CHARSET") + PoEntry("002-001", "Music", "\xC0"),
         "t.po:1: the header declares no charset (Content-Type: text/plain; charset=UTF-8)"},
        {"an escape that makes a byte no text",
         PoHead("UTF-8") + PoEntry("002-001", "Music", "\\xff"),
         "t.po:5: an escape (\\x.. or \\ooo) gives bytes that are no text; write the characters themselves"},
    };
    const std::vector<uint8_t> before = TreeBytes();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TTextImportPlan plan = PlanTextImport(Root, Write("t.po", c.Po), Cyrillic);
        std::vector<std::string> problems;
        for (const TPoProblem& p : plan.Problems)
            problems.push_back(ProblemLine("t.po", p));
        // The whole list is compared, so a second problem for the same file fails the test as much
        // as a wrong message does.
        EXPECT_EQ(problems, std::vector<std::string>{c.Problem});
        // A plan with problems must be harmless to apply, so it is applied here on purpose and the
        // tree compared with its bytes from before the loop.
        ApplyTextImport(plan);
        EXPECT_EQ(TreeBytes(), before);
    }
}

// gettext's own msgconv writes the exported texts in other charsets; they
// read back as the UTF-8 file does.
TEST_F(TTranslateTest, WhatMsgconvWritesReadsBackTheSame)
{
    const QString msgconv = QStandardPaths::findExecutable("msgconv");
    if (msgconv.isEmpty())
        GTEST_SKIP() << "msgconv (GNU gettext) is not installed";
    // Exported with each msgstr filled with the text itself, so that the import at the end has
    // translations to compare with the tree.
    const std::string exported = Write("texts.po", ExportTexts(TreeTexts(Root), Filters, Cyrillic, "t", true));
    const TPoFile utf8 = ReadPoFile(exported);
    ASSERT_TRUE(utf8.Problems.empty());
    // Each of these charsets has the Cyrillic letters of the tree's texts; msgconv would fail on a
    // charset that lacked one.
    for (const char* charset : {"CP1251", "KOI8-R", "ISO-8859-5"}) {
        SCOPED_TRACE(charset);
        QProcess run;
        run.start(msgconv, {"--to-code", charset, "-o", Dir.filePath("converted.po"), QString::fromStdString(exported)});
        ASSERT_TRUE(run.waitForFinished(30000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        const TPoFile converted = ReadPoFile(QFile::encodeName(Dir.filePath("converted.po")).toStdString());
        ASSERT_TRUE(converted.Problems.empty()) << converted.Problems.front().Text;
        EXPECT_EQ(converted.Charset, charset);
        ASSERT_EQ(converted.Entries.size(), utf8.Entries.size());
        for (size_t i = 0; i < utf8.Entries.size(); ++i) {
            EXPECT_EQ(converted.Entries[i].Id, utf8.Entries[i].Id);
            EXPECT_EQ(converted.Entries[i].Str, utf8.Entries[i].Str);
            // Equal lines also mean that the exporter lays out its entries as msgconv does, since
            // msgconv writes the file anew.
            EXPECT_EQ(converted.Entries[i].Line, utf8.Entries[i].Line);
        }
        const TTextImportPlan plan =
            PlanTextImport(Root, QFile::encodeName(Dir.filePath("converted.po")).toStdString(), Cyrillic);
        ASSERT_TRUE(plan.Ok());
        EXPECT_TRUE(plan.Changes.empty());
        // Four of the five texts come back as they are; the fifth, 002-004, is empty, and an empty
        // msgstr counts as untranslated.
        EXPECT_EQ(plan.Same, 4);
    }
}

}  // namespace
