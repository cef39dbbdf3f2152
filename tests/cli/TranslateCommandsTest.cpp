// orvekres on the Russian demo firmware (code page 1251): texts to a PO file
// and back, the demo's translation applied, refusals that leave the file as
// it was, glyph coverage, and the font through a BDF file and back.
#include <QProcess>
#include <QStandardPaths>

#include "tests/cli/CliFixture.h"

namespace {

class TranslateCommandsTest : public OrvekResTest {
protected:
    void SetUp() override
    {
        OrvekResTest::SetUp();
        ASSERT_TRUE(QFile::copy(DemoPath("demo-ru.bin"), Path("demo-ru.bin")));
        Russian = Local("demo-ru.bin");
    }
    void WriteText(const QString& name, const std::string& text)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }
    std::string Russian;  // a copy of demo-ru.bin the test may change
};

void ExpectMsgfmtAccepts(const QString& file)
{
    if (QStandardPaths::findExecutable("msgfmt").isEmpty())
        GTEST_SKIP() << "msgfmt (GNU gettext) is not installed: the PO file goes without gettext's own check";
    QProcess msgfmt;
    msgfmt.start("msgfmt", {"--check", "-o", QDir::temp().filePath("orvek-msgfmt.mo"), file});
    ASSERT_TRUE(msgfmt.waitForFinished(30000)) << "msgfmt (GNU gettext) did not run";
    EXPECT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();
}

TEST_F(TranslateCommandsTest, TextsGoOutAndTheDemoTranslationComesIn)
{
    EXPECT_EQ(Run({"show", Russian, "002-001"}).Out, "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0\n");  // Музыка

    const TRun exported = Run({"texts-export", Russian, "--filter", "Texts", "-o", Local("texts.po")});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_EQ(exported.Out, "36 texts written to " + Local("texts.po") + "\n");
    ExpectMsgfmtAccepts(Path("texts.po"));
    const std::string po = ReadAll(Path("texts.po")).toStdString();
    EXPECT_NE(po.find("#. Main screen, Texts: at most 31 bytes in windows-1251\n"
                      "msgctxt \"002-013\"\nmsgid \"Equalizer\"\nmsgstr \"\"\n"),
              std::string::npos);
    // The whole file to standard output, the same entries.
    const TRun all = Run({"texts-export", Russian});
    EXPECT_NE(all.Out.find("msgctxt \"001\""), std::string::npos);
    EXPECT_NE(all.Out.find(po.substr(po.find("#. Main"))), std::string::npos);

    ExpectMsgfmtAccepts(DemoPath("demo-ru.po"));
    const Bytes before = ReadAll(Path("demo-ru.bin"));
    const TRun check = Run({"texts-import", Russian, DemoPath("demo-ru.po").toStdString(), "--check"});
    EXPECT_EQ(check.Status, 0) << check.Err;
    EXPECT_EQ(check.Out, "4 texts changed, 0 already so, 33 untranslated, 0 fuzzy passed over\n"
                         "Font: every character of the texts has a glyph\n");
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), before);

    const TRun imported = Run({"texts-import", Russian, DemoPath("demo-ru.po").toStdString()});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(Split(imported.Out).back(), "Resources saved");
    EXPECT_EQ(Run({"show", Russian, "002-013"}).Out,
              "\xD0\xAD\xD0\xBA\xD0\xB2\xD0\xB0\xD0\xBB\xD0\xB0\xD0\xB9\xD0\xB7\xD0\xB5\xD1\x80\n");
    // Once more: everything is already so, nothing is written.
    const Bytes translated = ReadAll(Path("demo-ru.bin"));
    EXPECT_EQ(Split(Run({"texts-import", Russian, DemoPath("demo-ru.po").toStdString()}).Out),
              (std::vector<std::string>{"0 texts changed, 4 already so, 33 untranslated, 0 fuzzy passed over",
                                        "Font: every character of the texts has a glyph"}));
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), translated);
}

TEST_F(TranslateCommandsTest, ARefusedImportListsEveryEntryAndChangesNothing)
{
    WriteText("bad.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                        "msgctxt \"002-001\"\nmsgid \"x\"\nmsgstr \"Caf\xC3\xA9\"\n\n"
                        "msgctxt \"003\"\nmsgid \"x\"\nmsgstr \"y\"\n\n"
                        "msgctxt \"002-002\"\nmsgid \"x\"\nmsgstr \"\xD0\x9E\xD0\xBA\"\n");
    const std::string bad = Local("bad.po");
    const Bytes before = ReadAll(Path("demo-ru.bin"));
    const TRun refused = Run({"texts-import", Russian, bad, "-o", Local("out.bin")});
    const std::string refusal = bad + ":5: 002-001: windows-1251 has no character '\xC3\xA9' (U+00E9)\n" + bad +
                                ":9: 003: not a text but a list\nNothing imported: 2 problems in " + bad;
    EXPECT_EQ(refused.Status, 1);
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
    EXPECT_EQ(Split(gaps.Out).front().rfind("Icons: no glyph for", 0), 0u) << gaps.Out;

    // "Ж" is a glyph of the Russian font and a box in the Western one.
    const auto zhe = [&](const std::string& file) {
        return Split(Run({"render-text", file, "--filter", "Font", "\xD0\x96", "--width", "8"}).Out);
    };
    const std::vector<std::string> russian = zhe(Russian), western = zhe(File);
    ASSERT_EQ(western.size(), 16u);
    EXPECT_EQ(western[1], "#......#");  // the box
    EXPECT_NE(russian, western);
    EXPECT_NE(std::count(russian[8].begin(), russian[8].end(), '#'), 0);

    // A code page the settings name wrongly stops the commands that show texts.
    WriteText("bad.ini", "[9.101-9.142]\nCodePage=Klingon\n");
    const TRun show = Run({"show", Russian, "002-001", "--ini", Local("bad.ini")}, false);
    EXPECT_EQ(show.Status, 1);
    EXPECT_EQ(show.Err,
              "Unknown code page Klingon in section [9.101-9.142] of the settings file " + Local("bad.ini") + ".\n");
    EXPECT_EQ(Run({"info", Russian, "--ini", Local("bad.ini")}, false).Status, 0);
}

TEST_F(TranslateCommandsTest, TheFontGoesToBdfAndComesBackBitForBit)
{
    const TRun exported = Run({"font-export", Russian, "Font", "-o", Local("font.bdf")});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const std::string bdf = ReadAll(Path("font.bdf")).toStdString();
    EXPECT_NE(bdf.find("CHARS 191\n"), std::string::npos);
    EXPECT_NE(bdf.find("STARTCHAR uni0416\nENCODING 1046\n"), std::string::npos);  // Ж

    const Bytes before = ReadAll(Path("demo-ru.bin"));
    ASSERT_EQ(Run({"transform", Russian, "--filter", "Font", "invert"}).Status, 0);
    EXPECT_NE(ReadAll(Path("demo-ru.bin")), before);
    const TRun imported = Run({"font-import", Russian, "Font", Local("font.bdf")});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(Split(imported.Out).front(), "191 glyphs changed, 0 already so");
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), before);

    // The Western demo's font into the Russian slots: only Latin letters and
    // signs are there; the Cyrillic slots are named and keep their glyphs.
    ASSERT_EQ(Run({"font-export", File, "Font", "-o", Local("western.bdf")}).Status, 0);
    const TRun partial = Run({"font-import", Russian, "Font", Local("western.bdf"), "-o", Local("mixed.bin")});
    EXPECT_EQ(partial.Status, 1);
    EXPECT_NE(partial.Out.find("Not in " + Local("western.bdf") + ": slot 96 '\xD0\x8E' (U+040E)"), std::string::npos);
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), before);

    WriteText("broken.bdf", "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 1\n"
                            "STARTCHAR A\nENCODING 65\nBBX 8 2 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n");
    const TRun broken = Run({"font-import", Russian, "Font", Local("broken.bdf")});
    EXPECT_EQ(broken.Status, 1);
    EXPECT_EQ(broken.Err, Local("broken.bdf") + ":11: the glyph at line 6 has 1 of its 2 rows.\n");
    EXPECT_EQ(ReadAll(Path("demo-ru.bin")), before);
}

}  // namespace
