// orvekres on the Russian demo firmware (code page 1251): texts to a PO file
// and back, the demo's translation applied, refusals that leave the file as
// it was, glyph coverage, and the font through a BDF file and back.
#include <QProcess>
#include <QStandardPaths>

#include "codepage/FontSlots.h"
#include "tests/cli/CliFixture.h"
#include "tests/fontfile/CellFont.h"

namespace {

// Gives each test its own copy of the Russian demo beside the Western demo of the base fixture,
// File. A command without -o writes into the file it is given, so the tests change the copy and
// compare its bytes with a snapshot taken before. Path yields the QString that Qt's file classes
// take, Local the std::string that goes into command arguments and expected messages.
class TranslateCommandsTest : public OrvekResTest {
protected:
    // The base is set up before Path and Local are used. QFile::copy does not overwrite, so the
    // target must not exist yet. A failed ASSERT here leaves only this method, but GoogleTest then
    // does not run the test body.
    void SetUp() override
    {
        OrvekResTest::SetUp();
        ASSERT_TRUE(QFile::copy(DemoPath("demo-ru.bin"), Path("demo-ru.bin")));
        Russian = Local("demo-ru.bin");
    }
    // Writes the bytes as they are: without QIODevice::Text no line ending is translated, even on
    // Windows. The file is closed when the method returns, so a command run next sees the whole
    // text. A failed ASSERT ends this helper, not the test that called it.
    void WriteText(const QString& name, const std::string& text)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }
    std::string Russian;  // a copy of demo-ru.bin the test may change
};

// Skipping or failing an ASSERT returns from this helper only. The calling test goes on with its
// other checks, is reported as skipped where msgfmt is absent, and still fails if one of those
// checks does.
void ExpectMsgfmtAccepts(const QString& file)
{
    if (QStandardPaths::findExecutable("msgfmt").isEmpty())
        GTEST_SKIP() << "msgfmt (GNU gettext) is not installed: the PO file goes without gettext's own check";
    QProcess msgfmt;
    // The compiled catalogue itself is not looked at. It goes to the temporary directory because
    // msgfmt would otherwise leave it in the working directory.
    msgfmt.start("msgfmt", {"--check", "-o", QDir::temp().filePath("orvek-msgfmt.mo"), file});
    // The exit code means nothing until the process has ended. The wait gives up after 30 seconds,
    // and it also fails if the program could not be started.
    ASSERT_TRUE(msgfmt.waitForFinished(30000)) << "msgfmt (GNU gettext) did not run";
    EXPECT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();
}

// The order matters: the export is made from the untouched copy, the --check run must leave that
// copy alone, the first import changes it, and the second import relies on the first.
TEST_F(TranslateCommandsTest, TextsGoOutAndTheDemoTranslationComesIn)
{
    // The text is stored in windows-1251, one byte a letter, and shown in UTF-8: six letters come
    // out as twelve bytes and a line end.
    EXPECT_EQ(Run({"show", Russian, "002-001"}).Out, "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0\n");  // Музыка

    const TRun exported = Run({"texts-export", Russian, "--filter", "Texts", "-o", Local("texts.po")});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_EQ(exported.Out, "36 texts written to " + Local("texts.po") + "\n");
    ExpectMsgfmtAccepts(Path("texts.po"));
    const std::string po = ReadAll(Path("texts.po")).toStdString();
    // One unbroken block is sought, so the order of the comment, reference, context, source and
    // empty translation is checked along with their wording. The byte limit is there for the
    // translator to read.
    EXPECT_NE(po.find("#. Main screen, Texts: at most 31 bytes in windows-1251\n#: 002-013\n"
                      "msgctxt \"002-013\"\nmsgid \"Equalizer\"\nmsgstr \"\"\n"),
              std::string::npos);
    // The whole file to standard output, the same entries.
    const TRun all = Run({"texts-export", Russian});
    EXPECT_NE(all.Out.find("msgctxt \"001\""), std::string::npos);
    // The part from the first "#. Main" on leaves out the PO header and must stand in the full
    // export without a gap. If the marker were absent, substr would throw on npos, which ends the
    // test as a failure.
    EXPECT_NE(all.Out.find(po.substr(po.find("#. Main"))), std::string::npos);

    ExpectMsgfmtAccepts(DemoPath("demo-ru.po"));
    const Bytes before = ReadAll(Path("demo-ru.bin"));
    // A dry run: it gives the counts and the font report of a real import, but no "Resources
    // saved" line, and the bytes stay as they were. The counts add up to 37 entries, 4 with a
    // translation to apply and 33 without.
    const TRun check = Run({"texts-import", Russian, DemoPath("demo-ru.po").toStdString(), "--check"});
    EXPECT_EQ(check.Status, 0) << check.Err;
    EXPECT_EQ(check.Out, "4 texts changed, 0 already so, 33 untranslated, 0 fuzzy passed over\n"
                         "Font: every character of the texts has a glyph\n");
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), before);

    // Without -o the result replaces the input, so from here on the copy holds the translation.
    const TRun imported = Run({"texts-import", Russian, DemoPath("demo-ru.po").toStdString()});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(Split(imported.Out).back(), "Resources saved");
    EXPECT_EQ(Run({"show", Russian, "002-013"}).Out,
              "\xD0\xAD\xD0\xBA\xD0\xB2\xD0\xB0\xD0\xBB\xD0\xB0\xD0\xB9\xD0\xB7\xD0\xB5\xD1\x80\n");
    // Once more: everything is already so, nothing is written.
    const Bytes translated = ReadAll(Path("demo-ru.bin"));
    // The whole output is compared, so an extra "Resources saved" line would fail the test. The 4
    // texts changed before are now counted as already so, while the 33 untranslated ones stay in
    // their own count.
    EXPECT_EQ(Split(Run({"texts-import", Russian, DemoPath("demo-ru.po").toStdString()}).Out),
              (std::vector<std::string>{"0 texts changed, 4 already so, 33 untranslated, 0 fuzzy passed over",
                                        "Font: every character of the texts has a glyph"}));
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), translated);
}

// The file mixes two bad entries with a good one. The good one, 002-002, shows that an import is
// all or nothing: it could be applied alone, yet the bytes must not change.
TEST_F(TranslateCommandsTest, ARefusedImportListsEveryEntryAndChangesNothing)
{
    WriteText("bad.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                        "msgctxt \"002-001\"\nmsgid \"\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0\"\n"
                        "msgstr \"Caf\xC3\xA9\"\n\n"
                        "msgctxt \"003\"\nmsgid \"x\"\nmsgstr \"y\"\n\n"
                        "msgctxt \"002-002\"\nmsgid \"\xD0\x98\xD1\x81\xD0\xBF\xD0\xBE\xD0\xBB\xD0\xBD\xD0\xB8\xD1\x82\xD0\xB5\xD0\xBB\xD0\xB8\"\nmsgstr \"\xD0\x9E\xD0\xBA\"\n");
    const std::string bad = Local("bad.po");
    const Bytes before = ReadAll(Path("demo-ru.bin"));
    const TRun refused = Run({"texts-import", Russian, bad, "-o", Local("out.bin")});
    const std::string refusal = bad + ":5: 002-001: windows-1251 has no character '\xC3\xA9' (U+00E9)\n" + bad +
                                ":9: 003: not a text but a list\nNothing imported: 2 problems in " + bad;
    EXPECT_EQ(refused.Status, 1);
    // The same refusal goes to standard error with a full stop when an import was asked for, and
    // to standard output without one when --check was.
    EXPECT_EQ(refused.Err, refusal + ".\n");
    EXPECT_FALSE(QFileInfo::exists(Path("out.bin")));
    const TRun check = Run({"texts-import", Russian, bad, "--check"});
    EXPECT_EQ(check.Status, 1);
    EXPECT_EQ(check.Out, refusal + "\n");
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), before);
}

TEST_F(TranslateCommandsTest, CoverageAndTextsFollowTheCodePage)
{
    const TRun covered = Run({"coverage", Russian});
    EXPECT_EQ(covered.Status, 0) << covered.Err;
    EXPECT_EQ(covered.Out, "Font: every character of the texts has a glyph\n");
    // The Western demo's font view seen as the font of the Russian texts:
    // 190 glyphs, so "я" (slot 190) is missing.
    const TRun gaps = Run({"coverage", Russian, "--font", "Icons"});
    EXPECT_EQ(gaps.Status, 1);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix. The
    // characters that follow are left open.
    EXPECT_EQ(Split(gaps.Out).front().rfind("Icons: no glyph for", 0), 0u) << gaps.Out;

    // "Ж" is a glyph of the Russian font and a box in the Western one.
    const auto zhe = [&](const std::string& file) {
        return Split(Run({"render-text", file, "--filter", "Font", "\xD0\x96", "--width", "8"}).Out);
    };
    const std::vector<std::string> russian = zhe(Russian), western = zhe(File);
    ASSERT_EQ(western.size(), 16u);
    EXPECT_EQ(western[1], "#......#");  // the box
    EXPECT_NE(russian, western);
    // Differing from the box is not enough, since a blank glyph would differ too: some ink is
    // required in row 8.
    EXPECT_NE(std::count(russian[8].begin(), russian[8].end(), '#'), 0);

    // A code page the settings name wrongly stops the commands that show texts.
    WriteText("bad.ini", "[9.101-9.142]\nCodePage=Klingon\n");
    const TRun show = Run({"show", Russian, "002-001", "--ini", Local("bad.ini")}, false);
    EXPECT_EQ(show.Status, 1);
    EXPECT_EQ(show.Err,
              "Unknown code page Klingon in section [9.101-9.142] of the settings file " + Local("bad.ini") + ".\n");
    // The same settings file must not stop info, which gets by without the code page. The wrong
    // name is an error only for a command that needs it.
    EXPECT_EQ(Run({"info", Russian, "--ini", Local("bad.ini")}, false).Status, 0);
}

// The font is exported first and damaged afterwards, so that the import has something to restore.
// Later runs write to other files with -o, which lets one snapshot serve to the end.
TEST_F(TranslateCommandsTest, TheFontGoesToBdfAndComesBackBitForBit)
{
    const TRun exported = Run({"font-export", Russian, "Font", "-o", Local("font.bdf")});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const std::string bdf = ReadAll(Path("font.bdf")).toStdString();
    // One glyph for each of the slots 0 to 190.
    EXPECT_NE(bdf.find("CHARS 191\n"), std::string::npos);
    // The BDF file numbers glyphs by Unicode, not by the byte of the code page: U+0416 is 4 * 256
    // + 22 = 1046. This is what lets a font of another code page be matched by character below.
    EXPECT_NE(bdf.find("STARTCHAR uni0416\nENCODING 1046\n"), std::string::npos);  // Ж

    const Bytes before = ReadAll(Path("demo-ru.bin"));
    // Inverting changes each glyph, which is why the import must report 191 changed and none
    // already so. The next check makes sure the file really differs, or the comparison after the
    // import would prove nothing.
    ASSERT_EQ(Run({"transform", Russian, "--filter", "Font", "invert"}).Status, 0);
    EXPECT_NE(ReadAll(Path("demo-ru.bin")), before);
    const TRun imported = Run({"font-import", Russian, "Font", Local("font.bdf")});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(Split(imported.Out).front(), "191 glyphs changed, 0 already so");
    // The whole file is compared, so the import must also leave alone what lies outside the font.
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), before);

    // The Western demo's font into the Russian slots: only Latin letters and
    // signs are there; the Cyrillic slots are named and keep their glyphs.
    ASSERT_EQ(Run({"font-export", File, "Font", "-o", Local("western.bdf")}).Status, 0);
    // Written, so done (exit status 0): what is missing is in the report.
    const TRun partial = Run({"font-import", Russian, "Font", Local("western.bdf"), "-o", Local("mixed.bin")});
    EXPECT_EQ(partial.Status, 0) << partial.Err;
    // Slot 96 is byte 161, which is U+040E in windows-1251 but U+00A1 in windows-1252. The Western
    // font therefore has a glyph in that slot, but not for that character, and slots are filled by
    // character.
    EXPECT_NE(partial.Out.find("Not in " + Local("western.bdf") + ": slot 96 '\xD0\x8E' (U+040E)"), std::string::npos);
    EXPECT_TRUE(QFileInfo::exists(Path("mixed.bin")));
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), before);
    // --strict: a missing slot is an error, and nothing is written.
    const TRun strict =
        Run({"font-import", Russian, "Font", Local("western.bdf"), "-o", Local("strict.bin"), "--strict"});
    EXPECT_EQ(strict.Status, 1);
    // Only the start and the end of the message are fixed; the number of missing slots between
    // them is left open.
    EXPECT_EQ(strict.Err.rfind("Nothing imported (--strict): " + Local("western.bdf") + " lacks ", 0), 0u) << strict.Err;
    EXPECT_NE(strict.Err.find(" slots.\n"), std::string::npos) << strict.Err;
    EXPECT_FALSE(QFileInfo::exists(Path("strict.bin")));
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), before);
    // --strict with every slot there writes as ever.
    EXPECT_EQ(Run({"font-import", Russian, "Font", Local("font.bdf"), "--strict", "-o", Local("whole.bin")}).Status, 0);
    // font.bdf holds the glyphs the copy already has, so the written file equals the snapshot.
    EXPECT_EQ(ReadAll(Path("whole.bin")), before);

    WriteText("broken.bdf", "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 1\n"
                            "STARTCHAR A\nENCODING 65\nBBX 8 2 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n");
    const TRun broken = Run({"font-import", Russian, "Font", Local("broken.bdf")});
    EXPECT_EQ(broken.Status, 1);
    EXPECT_EQ(broken.Err, Local("broken.bdf") + ":11: the glyph at line 6 has 1 of its 2 rows.\n");
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), before);
}

// The rows of a bitmap as show draws them, without its title line.
std::vector<std::string> Drawn(const TRun& shown)
{
    std::vector<std::string> rows = Split(shown.Out);
    // An empty output has no title to drop, and erasing from an empty vector is undefined.
    if (!rows.empty())
        rows.erase(rows.begin());
    return rows;
}

// An 8 x 13 and a 15 x 24 font into the demo's 8 x 16 font, whose 'g' has a
// tail in rows 13-15 and whose '_' is in row 15.
TEST_F(TranslateCommandsTest, FontImportOfAnotherCellLeavesNothingOfTheOldGlyphsAndSaysSo)
{
    std::vector<char32_t> letters;
    for (char32_t c = 'a'; c <= 'z'; ++c)
        letters.push_back(c);
    // Resources count from 1 and slots from 0. 'g' is slot 72, so 1000 + 72 + 1 = 1073, and
    // dropping the first digit leaves "073" with its leading zero: 005-073.
    const std::string g = "005-" + std::to_string(1000 + SlotOfByte('g') + 1).substr(1);
    const std::vector<std::string> oldG = Drawn(Run({"show", File, g}));
    ASSERT_EQ(oldG.size(), 16u);
    // The old glyph must have ink below row 12, or the test could not tell a cleared tail from one
    // that was never there.
    ASSERT_NE(oldG[14], "........");  // the tail

    WriteText("small.bdf", CellFont(8, 13, 3, letters, {'g'}));
    const TRun small = Run({"font-import", File, "Font", Local("small.bdf"), "-o", Local("small.bin")});
    EXPECT_EQ(small.Status, 0) << small.Err;
    const std::vector<std::string> report = Split(small.Out);
    ASSERT_GE(report.size(), 3u);
    // The 13 rows of a cell fit into 16, so nothing is cut, and rows 13 to 15, where the old tail
    // was, are cleared.
    EXPECT_EQ(report[1], "cells 8 x 13, bitmaps 8 x 16: no ink cut, the rest of each bitmap cleared; "
                         "--take-size gives each bitmap the cell's size");
    // The BDF file has only the letters a to z, so the list of missing slots starts with slot 0, a
    // space.
    EXPECT_EQ(report[2].rfind("Not in " + Local("small.bdf") + ": slot 0 ", 0), 0u) << report[2];
    const std::vector<std::string> newG = Drawn(Run({"show", Local("small.bin"), g}));
    ASSERT_EQ(newG.size(), 16u);
    // Each row is compared, not just the tail: a single pixel in row 1 is the whole new glyph, and
    // anything else would be left over from the old one.
    for (size_t y = 0; y < 16; ++y)
        EXPECT_EQ(newG[y], y == 1 ? ".#......" : "........") << y;

    WriteText("large.bdf", CellFont(15, 24, 5, letters));
    const TRun large = Run({"font-import", File, "Font", Local("large.bdf"), "-o", Local("large.bin")});
    EXPECT_EQ(large.Status, 0) << large.Err;
    // A cell is 7 columns wider and 8 rows taller than the bitmap, and each of the 26 letters
    // loses ink. What remains of 'g' fills the bitmap, hence 16 full rows.
    EXPECT_EQ(Split(large.Out)[1], "cells 15 x 24, bitmaps 8 x 16: ink cut in 26 glyphs; "
                                   "--take-size gives each bitmap the cell's size");
    EXPECT_EQ(Drawn(Run({"show", Local("large.bin"), g})), std::vector<std::string>(16, "########"));

    const TRun taken =
        Run({"font-import", File, "Font", Local("large.bdf"), "--take-size", "-o", Local("taken.bin")});
    EXPECT_EQ(taken.Status, 0) << taken.Err;
    EXPECT_EQ(Split(taken.Out)[0], "26 glyphs changed, 0 already so");
    // With --take-size the bitmaps take on the cell's size, so no line about cut or cleared cells
    // comes between the count and the missing slots.
    EXPECT_EQ(Split(taken.Out)[1].rfind("Not in ", 0), 0u);
    // The title shows the new size. It names the glyph by its slot, 72, although the resource
    // number is 073.
    EXPECT_EQ(Split(Run({"show", Local("taken.bin"), g}).Out)[0], "Demo font_72: 15 x 24");
}

// The Western demo as a Polish firmware: its section says CodePage=1250.
class PolishDemoTest : public TranslateCommandsTest {
protected:
    void SetUp() override
    {
        TranslateCommandsTest::SetUp();
        std::string ini = ReadAll(DemoPath("demo.ini")).toStdString();
        const size_t section = ini.find("[9.001-9.042]");
        // The insertion below counts from the section's position, so it must have been found.
        ASSERT_NE(section, std::string::npos);
        // The key goes in right after the section's heading line, so it belongs to this section
        // whatever follows.
        ini.insert(ini.find('\n', section) + 1, "CodePage=1250\n");
        WriteText("polish.ini", ini);
        Settings = Local("polish.ini");
        // "Ściśle" for "Music": 'Ś' and 'ś' are 0x8C and 0x9C, bytes no slot holds.
        WriteText("pl.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                           "msgctxt \"002-001\"\nmsgid \"Music\"\nmsgstr \"\xC5\x9A" "ci\xC5\x9Bl" "e\"\n");
    }
};

// One translation is imported in four ways: as it is, with --fallback, with --strict, and with
// both. Each import writes to a file of its own, so the demo stays the same input throughout.
TEST_F(PolishDemoTest, TextsImportNamesWhatThePlayerCannotShowOrFallsBack)
{
    const Bytes before = ReadAll(Path("demo.bin"));
    const std::string po = Local("pl.po");
    // The import and the coverage report use the same wording for 'Ś', so the text is kept once.
    // 0x8C is 140, inside the gap of bytes 128-160.
    const std::string cannot = " is byte 0x8C in windows-1250: the player's font has no slot for bytes 128-160, so "
                               "the player cannot show it: 002-001";

    // Without --strict the characters that cannot be shown are only reported: the text is written
    // and the status is 0. The coverage command, run on the result, answers 1 for the same text.
    const TRun plain = Run({"texts-import", File, po, "-o", Local("plain.bin")});
    EXPECT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(Split(plain.Out), (std::vector<std::string>{
                                    "1 text changed, 0 already so, 0 untranslated, 0 fuzzy passed over",
                                    "'\xC5\x9A'" + cannot,
                                    "'\xC5\x9B' is byte 0x9C in windows-1250: the player's font has no slot for bytes "
                                    "128-160, so the player cannot show it: 002-001",
                                    "--fallback writes each as its base letter",
                                    "Font: the player cannot show '\xC5\x9A' '\xC5\x9B' (2 characters without a slot)",
                                    "Resources saved",
                                }));
    // The bytes are stored even though the player has no glyph for them, so show gives the word
    // back whole. The literal is split after \x9A because the following 'c' would be read as
    // another hex digit.
    EXPECT_EQ(Run({"show", Local("plain.bin"), "002-001"}).Out, "\xC5\x9A" "ci\xC5\x9Bl" "e\n");
    const TRun coverage = Run({"coverage", Local("plain.bin")});
    EXPECT_EQ(coverage.Status, 1);
    EXPECT_NE(coverage.Out.find("  '\xC5\x9A'" + cannot + "\n"), std::string::npos) << coverage.Out;

    const TRun fallback = Run({"texts-import", File, po, "--fallback", "-o", Local("fallback.bin")});
    EXPECT_EQ(fallback.Status, 0) << fallback.Err;
    EXPECT_EQ(Split(fallback.Out), (std::vector<std::string>{
                                       "1 text changed, 0 already so, 0 untranslated, 0 fuzzy passed over",
                                       "2 characters without a slot written as their base letters:",
                                       "  002-001: '\xC5\x9A' as 'S', '\xC5\x9B' as 's'",
                                       "Font: every character of the texts has a glyph",
                                       "Resources saved",
                                   }));
    EXPECT_EQ(Run({"show", Local("fallback.bin"), "002-001"}).Out, "Scisle\n");
    EXPECT_EQ(Run({"coverage", Local("fallback.bin")}).Status, 0);

    // --strict: what the player cannot show is an error; nothing is written.
    const TRun strict = Run({"texts-import", File, po, "--strict", "-o", Local("strict.bin")});
    EXPECT_EQ(strict.Status, 1);
    EXPECT_EQ(strict.Err, "Nothing imported (--strict): the font views cannot show every character of the texts.\n");
    EXPECT_FALSE(QFileInfo::exists(Path("strict.bin")));
    // The fallback is applied before the strict check, so nothing is left to refuse. This run may
    // create strict.bin, so it has to come after the check that the file does not exist.
    EXPECT_EQ(Run({"texts-import", File, po, "--strict", "--fallback", "-o", Local("strict.bin")}).Status, 0);
    EXPECT_EQ(ReadAll(Path("demo.bin")), before);
}

TEST_F(PolishDemoTest, CoverageWasListsTheSlotsWhoseCharacterChanged)
{
    // The glyphs were drawn for 1252: '¹' stands where 'ą' is now, and
    // coverage alone calls it covered.
    const TRun plain = Run({"coverage", File});
    EXPECT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(plain.Out, "Font: every character of the texts has a glyph\n");

    const TRun was = Run({"coverage", File, "--was", "1252"});
    EXPECT_EQ(was.Status, 0) << was.Err;
    const std::vector<std::string> lines = Split(was.Out);
    ASSERT_GE(lines.size(), 3u);
    const TCodePage western, polish = TCodePage::Named("1250");
    // The number is worked out from the two code pages, so the report is measured against the slot
    // table and not against a fixed count.
    int differing = 0;
    for (int slot = 0; slot < 190; ++slot)  // the demo's font: 190 glyphs, no slot 190 (byte 255)
        differing += SlotCharacter(slot, western) != SlotCharacter(slot, polish) ? 1 : 0;
    EXPECT_EQ(lines[1], "Font: " + std::to_string(differing) + " slots stand for other characters than in windows-1252:");
    // The coverage line and the heading make two lines; each differing slot adds one.
    EXPECT_EQ(lines.size(), size_t(differing) + 2);
    // Slot 120 is byte 185, 0xB9, as 185 - 65 = 120. The line ends on both sides of the pattern
    // make it match a whole line.
    EXPECT_NE(was.Out.find("\n  slot 120 byte 0xB9: '\xC2\xB9' becomes '\xC4\x85'\n"), std::string::npos);
    EXPECT_NE(was.Out.find("\n  slot 114 byte 0xB3: '\xC2\xB3' becomes '\xC5\x82'\n"), std::string::npos);
    // 0x41 is 'A' in both code pages, so its slot must not be listed.
    EXPECT_EQ(was.Out.find("byte 0x41"), std::string::npos);

    EXPECT_EQ(Split(Run({"coverage", File, "--was", "windows-1250"}).Out)[1],
              "Font: every slot stands for the character it stands for in windows-1250");
    const TRun bad = Run({"coverage", File, "--was", "Klingon"});
    // A wrong name on the command line gives status 2, while the wrong name in a settings file
    // above gave 1.
    EXPECT_EQ(bad.Status, 2);
    EXPECT_EQ(bad.Err.rfind("orvekres coverage: --was: Unknown code page Klingon", 0), 0u) << bad.Err;
}

}  // namespace
