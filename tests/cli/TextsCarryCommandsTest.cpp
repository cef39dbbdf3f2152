// orvekres with translators' tools and versions: the Russian demo firmware
// as a translation of the Western one carried to the next version, an entry
// made for another source passed over, and exports that gettext checks
// silently and that translate-toolkit's spreadsheet round trip keeps whole.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <map>

#include "tests/cli/CliFixture.h"
#include "translate/PoFile.h"

namespace {

class TextsCarryTest : public OrvekResTest {
protected:
    void SetUp() override
    {
        OrvekResTest::SetUp();
        ASSERT_TRUE(QFile::copy(DemoPath("demo-ru.bin"), Path("demo-ru.bin")));
        ASSERT_TRUE(QFile::copy(DemoPath("demo-next.bin"), Path("demo-next.bin")));
        Russian = Local("demo-ru.bin");
        Next = Local("demo-next.bin");
    }
    void WriteText(const QString& name, const QByteArray& text)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // An outside program's exit status and standard error; -1 when it is not installed.
    std::pair<int, std::string> Tool(const char* name, const QStringList& arguments)
    {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            return {-1, std::string()};
        QProcess run;
        run.start(program, arguments);
        EXPECT_TRUE(run.waitForFinished(60000)) << name;
        return {run.exitCode(), run.readAllStandardError().toStdString()};
    }
    std::string Russian, Next;  // copies of demo-ru.bin and demo-next.bin the test may change
};

// The translated entries of a PO file by msgid: msgctxt, msgstr, fuzzy.
std::map<std::string, std::tuple<std::string, std::string, bool>> Translated(const QString& file)
{
    std::map<std::string, std::tuple<std::string, std::string, bool>> entries;
    const TPoFile po = ReadPoFile(file.toStdString());
    EXPECT_TRUE(po.Problems.empty()) << ProblemLine(file.toStdString(), po.Problems.front());
    for (const TPoEntry& e : po.Entries)
        if (!e.Str.empty())
            entries[e.Id] = {e.Context, e.Str, e.Fuzzy};
    return entries;
}

TEST_F(TextsCarryTest, TheRussianTranslationGoesFromDemoBinToTheNextVersion)
{
    // The demo's PO file onto the next version: its four translations of
    // texts left in English arrive where those texts are now.
    const TRun demoPo = Run({"texts-export", Next, "--from", DemoPath("demo-ru.po").toStdString(), "-o", Local("a.po")});
    ASSERT_EQ(demoPo.Status, 0) << demoPo.Err;
    EXPECT_EQ(demoPo.Out, "39 texts written to " + Local("a.po") +
                              ": from demo-ru.po: 4 at the same place, 0 moved (marked fuzzy), 35 untranslated\n");
    const auto before = Translated(DemoPath("demo-ru.po"));
    const auto after = Translated(Path("a.po"));
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(after, before);
    EXPECT_NE(ReadAll(Path("a.po")).indexOf("\"Language: ru\\n\""), -1);  // the translation's language came along

    // The Russian firmware is a translation of the Western one made by hand:
    // with the demo's four, every text translated.
    ASSERT_EQ(Run({"texts-import", Russian, DemoPath("demo-ru.po").toStdString()}).Status, 0);
    const TRun sourced =
        Run({"texts-export", Russian, "--source", File, "--language", "ru", "-o", Local("ru.po")});
    ASSERT_EQ(sourced.Status, 0) << sourced.Err;
    EXPECT_EQ(sourced.Out, "37 texts written to " + Local("ru.po") +
                               ": 37 translated against demo.bin, 0 as demo.bin has them, 0 not in demo.bin\n");
    const std::string ru = ReadAll(Path("ru.po")).toStdString();
    EXPECT_NE(ru.find("msgctxt \"002-001\"\nmsgid \"Music\"\nmsgstr \"\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0\"\n"),
              std::string::npos);

    // A Russian next version: its section names code page 1251.
    QByteArray ini = ReadAll(DemoPath("demo.ini"));
    ini.replace("[9.002-9.050]\n", "[9.002-9.050]\nCodePage=1251\n");
    WriteText("ru-next.ini", ini);
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--ini", Local("ru-next.ini")});
        return Run(arguments, false);
    };
    // Its texts get every translation but that of "Fran\xC3\xA7ais", which
    // reads "Fran\xD0\xB7ais" in 1251 and so is another text; the two new
    // ones are left.
    const TRun carried = run({"texts-export", Next, "--from", Local("ru.po"), "-o", Local("next.po")});
    ASSERT_EQ(carried.Status, 0) << carried.Err;
    EXPECT_EQ(carried.Out, "39 texts written to " + Local("next.po") +
                               ": from ru.po: 36 at the same place, 0 moved (marked fuzzy), 3 untranslated\n");
    auto translations = Translated(Path("ru.po"));
    ASSERT_EQ(translations.erase("Fran\xC3\xA7" "ais"), 1u);
    EXPECT_EQ(Translated(Path("next.po")), translations);

    const TRun imported = run({"texts-import", Next, Local("next.po")});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(Split(imported.Out).front(), "36 texts changed, 0 already so, 3 untranslated, 0 fuzzy passed over");
    for (const char* path : {"001", "002-001", "002-013", "002-036"})
        EXPECT_EQ(run({"show", Next, path}).Out, Run({"show", Russian, path}).Out) << path;
    EXPECT_EQ(run({"show", Next, "002-037"}).Out, "Bluetooth\n");
}

TEST_F(TextsCarryTest, AnEntryForAChangedSourceIsPassedOverAndListedAlsoByCheck)
{
    QByteArray po = ReadAll(DemoPath("demo-ru.po"));
    ASSERT_EQ(po.count("msgid \"Equalizer\""), 1);
    po.replace("msgid \"Equalizer\"", "msgid \"Equaliser\"");
    WriteText("stale.po", po);
    const int line = int(po.left(po.indexOf("msgid \"Equaliser\"")).count('\n'));  // its msgctxt's
    const std::string listed = Local("stale.po") + ":" + std::to_string(line) +
                               ": 002-013: the source changed: the entry translates \"Equaliser\", the text reads "
                               "\"Equalizer\"";
    const Bytes before = ReadAll(Path("demo-ru.bin"));
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check ? "--check" : "import");
        std::vector<std::string> arguments = {"texts-import", Russian, Local("stale.po")};
        if (check)
            arguments.push_back("--check");
        const TRun run = Run(arguments);
        EXPECT_EQ(run.Status, 0) << run.Err;
        const std::vector<std::string> lines = Split(run.Out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "3 texts changed, 0 already so, 33 untranslated, 0 fuzzy passed over, "
                            "1 with a changed source passed over");
        EXPECT_EQ(lines[1], listed);
    }
    EXPECT_NE(ReadAll(Path("demo-ru.bin")), before);
    EXPECT_EQ(Run({"show", Russian, "002-013"}).Out, "Equalizer\n");
}

TEST_F(TextsCarryTest, GettextChecksTheExportSilentlyAndTheSpreadsheetRoundTripKeepsIt)
{
    const TRun exported = Run({"texts-export", Russian, "--language", "ru", "-o", Local("ru.po")});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const std::string po = ReadAll(Path("ru.po")).toStdString();
    for (const char* field : {"Project-Id-Version: demo-ru.bin 9.101-9.142\\n", "Last-Translator: \\n",
                              "Language-Team: \\n", "Language: ru\\n", "charset=UTF-8\\n"})
        EXPECT_NE(po.find(field), std::string::npos) << field;
    EXPECT_TRUE(QRegularExpression("\"PO-Revision-Date: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d[+-]\\d{4}\\\\n\"")
                    .match(QString::fromStdString(po))
                    .hasMatch());
    EXPECT_NE(po.find("#: 002-013\nmsgctxt \"002-013\"\n"), std::string::npos);
    const auto [status, warnings] = Tool("msgfmt", {"--check", "-o", "/dev/null", Path("ru.po")});
    if (status < 0)
        GTEST_SKIP() << "msgfmt (GNU gettext) is not installed";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(warnings, "");

    // po2csv, csv2po without a template: the entries that keep no msgctxt
    // keep their "#:" reference, and the import finds their texts by it.
    if (Tool("po2csv", {"--help"}).first < 0 || Tool("csv2po", {"--help"}).first < 0)
        GTEST_SKIP() << "translate-toolkit (po2csv, csv2po) is not installed";
    ASSERT_EQ(Tool("po2csv", {DemoPath("demo-ru.po"), Path("texts.csv")}).first, 0);
    ASSERT_EQ(Tool("csv2po", {Path("texts.csv"), Path("back.po")}).first, 0);
    EXPECT_LT(ReadAll(Path("back.po")).count("msgctxt"), 37);  // it did drop some
    ASSERT_EQ(Run({"texts-import", Russian, DemoPath("demo-ru.po").toStdString(), "-o", Local("direct.bin")}).Status, 0);
    const TRun back = Run({"texts-import", Russian, Local("back.po"), "-o", Local("back.bin")});
    ASSERT_EQ(back.Status, 0) << back.Err;
    EXPECT_EQ(Split(back.Out).front(), "4 texts changed, 0 already so, 33 untranslated, 0 fuzzy passed over");
    EXPECT_EQ(ReadAll(Path("back.bin")), ReadAll(Path("direct.bin")));
}

TEST_F(TextsCarryTest, WrongCombinationsAndUnreadableOldFilesAreRefused)
{
    struct TCase {
        std::vector<std::string> Arguments;
        int Status;
        std::string ErrStart;
    };
    WriteText("broken.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"x\n");
    const TCase cases[] = {
        {{"texts-export", Next, "--source", File, "--from", Local("broken.po")}, 2,
         "orvekres texts-export: --source and --from do not go together"},
        {{"texts-export", Next, "--filled", "--from", Local("broken.po")}, 2,
         "orvekres texts-export: --filled and --from do not go together"},
        {{"texts-export", Next, "--language", "ru\nLast-Translator: x"}, 2,
         "orvekres texts-export: --language takes a language code such as ru or pt_BR"},
        {{"texts-export", Next, "--from", Local("broken.po"), "-o", Local("out.po")}, 1,
         Local("broken.po") + ":5: missing 'msgstr' section\n"},
    };
    for (const TCase& c : cases) {
        const TRun run = Run(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << c.Arguments[2];
        EXPECT_EQ(run.Err.rfind(c.ErrStart, 0), 0u) << run.Err;
    }
    EXPECT_FALSE(QFileInfo::exists(Path("out.po")));
}

}  // namespace
