// orvekres diff, theme-export and theme-apply on the demo file and the
// demo's next version.
#include <cerrno>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/Firmware.h"
#include "tests/cli/CliFixture.h"

namespace {

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class CompareCommandsTest : public OrvekResTest {
protected:
    // demo.bin with the note icon (003-001) and the stop icon (003-005)
    // repainted and the first menu text changed.
    std::string Modded()
    {
        TFirmware f;
        f.LoadFromFile(File);
        static_cast<TGraphicResource*>(f.FindByPath("003-001"))->SetPixel(0, 0, true);
        static_cast<TGraphicResource*>(f.FindByPath("003-005"))->SetPixel(15, 15, true);
        static_cast<TTextResource*>(f.FindByPath("002-001"))->SetText("Musique");
        const std::string name = Local("modded.bin");
        f.SaveToFile(name);
        return name;
    }
};

}  // namespace

TEST_F(CompareCommandsTest, DiffListsDifferencesAndAnswersWithItsExitStatus)
{
    const TRun same = Run({"diff", File, DemoPath("demo.bin").toStdString()});
    EXPECT_EQ(same.Status, 0) << same.Err;
    EXPECT_EQ(same.Out, "The trees are the same\n");

    const TRun changed = Run({"diff", File, Modded()});
    EXPECT_EQ(changed.Status, 1) << changed.Err;
    EXPECT_EQ(Split(changed.Out),
              (std::vector<std::string>{"002-001  changed size: text, 6 bytes -> 8 bytes",
                                        "003-001  changed body: image, 1 pixel differs",
                                        "003-005  changed body: image, 1 pixel differs",
                                        "3 resources differ: 0 added, 0 removed, 0 kind, 1 size, 2 body"}));
    const TRun texts = Run({"diff", File, Local("modded.bin"), "--filter", "Texts"});
    EXPECT_EQ(texts.Status, 1);
    EXPECT_EQ(Split(texts.Out).front(), "002-001  changed size: text, 6 bytes -> 8 bytes");
    EXPECT_EQ(Split(texts.Out).size(), 2u);

    // Two versions by name: only the splash (its version text) and the new
    // lock icon differ, wherever the bitmaps went.
    const std::string next = DemoPath("demo-next.bin").toStdString();
    const TRun names = Run({"diff", File, next, "--names"});
    EXPECT_EQ(names.Status, 1) << names.Err;
    EXPECT_TRUE(Has(names.Out, "Versions: 9.001-9.042 and 9.002-9.050\n")) << names.Out;
    EXPECT_TRUE(Has(names.Out, "\nSplash_0  changed body: image, ")) << names.Out;
    EXPECT_TRUE(Has(names.Out, "\nIcon_12  only in " + next + "\n")) << names.Out;
    const TRun splash = Run({"diff", File, next, "--names", "--filter", "Splash"});
    EXPECT_FALSE(Has(splash.Out, "Icon_12")) << splash.Out;
    EXPECT_TRUE(Has(splash.Out, "Splash_0")) << splash.Out;

    // Errors as every command reports them; usage errors with 2.
    const TRun missing = Run({"diff", File, Local("nothing.bin")});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "Error opening file " + Local("nothing.bin") + ": " + Reason(ENOENT) + ".\n");
    EXPECT_EQ(Run({"diff", File, next, "--filter", "Nothing"}).Err, "Filter not found : Nothing.\n");
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"diff", File},
                                                {"diff", File, File, "001", "002"},
                                                {"diff", File, File, "--take-size"},
                                                {"theme-export", File, File},
                                                {"theme-apply", File}}) {
        const TRun run = Run(bad);
        EXPECT_EQ(run.Status, 2) << bad.size();
        EXPECT_TRUE(Has(run.Err, "usage: orvekres " + bad[0])) << run.Err;
    }
}

TEST_F(CompareCommandsTest, DiffOfOneBitmapDrawsBothAndMarksTheDifference)
{
    const TRun run = Run({"diff", File, Modded(), "003-001"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    const std::vector<std::string> lines = Split(run.Out);
    ASSERT_EQ(lines.size(), 2u + 16u + 1u) << run.Out;
    EXPECT_EQ(lines[0], File + " 003-001: 16 x 16");
    // Row 0: the stock picture, the modded one with its first pixel set, and
    // one X under it.
    EXPECT_EQ(lines[2].size(), 16u * 3 + 6);
    EXPECT_EQ(lines[2].substr(0, 1), ".");
    EXPECT_EQ(lines[2].substr(19, 1), "#");
    EXPECT_EQ(lines[2].substr(38), "X...............");
    EXPECT_EQ(lines.back(), "1 pixel differs");

    // By display name across versions: the note icon moved nowhere, the stop
    // icon from 003-005 to 004-006, and they are the same pictures.
    const std::string next = DemoPath("demo-next.bin").toStdString();
    const TRun stop = Run({"diff", File, next, "Icon_4", "--names"});
    EXPECT_EQ(stop.Status, 0) << stop.Err;
    EXPECT_EQ(Split(stop.Out)[1], next + " 004-006: 16 x 16");
    EXPECT_EQ(Run({"diff", File, next, "001"}).Err, "Not a bitmap : 001.\n");
}

TEST_F(CompareCommandsTest, AThemeTravelsFromTheDemoToItsNextVersion)
{
    const std::string theme = Local("theme");
    const TRun exported = Run({"theme-export", Modded(), File, theme});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_EQ(exported.Out, "Theme of version 9.001-9.042 written to " + theme + ": 2 bitmaps, 1 texts\n");
    EXPECT_TRUE(QFile::exists(Path("theme/Icon_0.bmp")));
    EXPECT_TRUE(QFile::exists(Path("theme/theme.ini")));

    // On the next version: both icons land at their new places; the text
    // belongs to the other version and is not applied, which the report
    // says; the file is written, so the status is 0.
    ASSERT_TRUE(QFile::copy(DemoPath("demo-next.bin"), Path("next.bin")));
    // --strict: what is not applied is an error, and nothing is written.
    const TRun strict = Run({"theme-apply", Local("next.bin"), theme, "--strict", "-o", Local("themed.bin")});
    EXPECT_EQ(strict.Status, 1);
    EXPECT_EQ(strict.Err, "Nothing applied (--strict): 1 not applied.\n");
    EXPECT_FALSE(QFile::exists(Path("themed.bin")));
    const TRun applied = Run({"theme-apply", Local("next.bin"), theme, "-o", Local("themed.bin")});
    EXPECT_EQ(applied.Status, 0) << applied.Err;
    EXPECT_EQ(Split(applied.Out),
              (std::vector<std::string>{"Icon_0  applied", "Icon_4  applied", "002-001  text of another version",
                                        "2 applied, 0 already equal, 1 not applied", "Resources saved"}));
    EXPECT_EQ(ReadAll(Path("next.bin")), ReadAll(DemoPath("demo-next.bin")));
    const TRun diff = Run({"diff", Local("next.bin"), Local("themed.bin")});
    EXPECT_EQ(Split(diff.Out),
              (std::vector<std::string>{"004-001  changed body: image, 1 pixel differs",
                                        "004-006  changed body: image, 1 pixel differs",
                                        "2 resources differ: 0 added, 0 removed, 0 kind, 0 size, 2 body"}));

    // On the same version everything applies, over the file itself; a second
    // time everything is already there and the file is left alone.
    const TRun same = Run({"theme-apply", File, theme, "--strict"});
    EXPECT_EQ(same.Status, 0) << same.Out << same.Err;
    EXPECT_TRUE(Has(same.Out, "002-001  applied\n3 applied, 0 already equal, 0 not applied\nResources saved\n"));
    EXPECT_EQ(Run({"diff", File, Local("modded.bin")}).Status, 0);
    const TRun again = Run({"theme-apply", File, theme});
    EXPECT_EQ(again.Status, 0);
    EXPECT_EQ(Split(again.Out).back(), "0 applied, 3 already equal, 0 not applied");

    // A damaged picture: reported as the bulk import reports it, nothing saved.
    QFile bad(Path("theme/Icon_4.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("BM damaged");
    bad.close();
    const TRun damaged = Run({"theme-apply", Local("next.bin"), theme});
    EXPECT_EQ(damaged.Status, 1);
    EXPECT_EQ(damaged.Err, "Error reading bitmap Icon_4.bmp.\n");
    EXPECT_EQ(ReadAll(Path("next.bin")), ReadAll(DemoPath("demo-next.bin")));
    // Not a theme folder.
    EXPECT_EQ(Run({"theme-apply", File, Local(".")}).Err, "Error opening file theme.ini.\n");
}

// The texts of a theme are read in the code page the settings name for the
// version, from inside the theme's folder: a Cyrillic text applies to the
// Russian demo, and one the text box would refuse refuses the theme, which
// changes nothing.
TEST_F(CompareCommandsTest, ThemeTextsFollowTheVersionsCodePageAndItsRules)
{
    ASSERT_TRUE(QFile::copy(DemoPath("demo-ru.bin"), Path("ru.bin")));
    const std::string theme = Local("ru-theme");
    ASSERT_TRUE(QDir().mkpath(Path("ru-theme")));
    auto write = [&](const char* name, const std::string& bytes) {
        QFile f(Path(QStringLiteral("ru-theme/") + QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.data(), qint64(bytes.size()));
    };
    write("theme.ini", "[Theme]\nVersion=9.101-9.142\n");
    write("texts.ini", "[Texts]\n002-001=\xCC\xF3\xE7\xFB\xEA\xE0!\n");
    const TRun applied = Run({"theme-apply", Local("ru.bin"), theme, "-o", Local("ru-themed.bin")});
    EXPECT_EQ(applied.Status, 0) << applied.Err;
    const TRun shown = Run({"show", Local("ru-themed.bin"), "002-001"});
    EXPECT_TRUE(Has(shown.Out, "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0!")) << shown.Out;  // Музыка!

    write("texts.ini", "[Texts]\n002-001=" + std::string(40, 'x') + "\n");
    const TRun refused = Run({"theme-apply", Local("ru.bin"), theme});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_TRUE(Has(refused.Err, "texts.ini: 002-001: A text holds at most 31 bytes in windows-1251")) << refused.Err;
    EXPECT_EQ(ReadAll(Path("ru.bin")), ReadAll(DemoPath("demo-ru.bin")));
}
