// Carrying a theme from the demo file to the demo's next version: each
// changed bitmap lands at its new place, what cannot travel is reported, and
// applying changes nothing until every file of the theme has been read.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "compare/Theme.h"
#include "filters/ResFilter.h"
#include "platform/IniFile.h"
#include "store/StoreError.h"

namespace {

const TCodePage& Western()
{
    static const TCodePage page;
    return page;
}

std::string DemoPath(const char* name)
{
    return QDir(QStringLiteral(ORVEK_DEMO_DIR)).filePath(QString::fromLatin1(name)).toStdString();
}

// A demo file opened as the editor opens it: display names from its section.
void OpenDemo(TFirmware& file, const char* name)
{
    file.LoadFromFile(DemoPath(name));
    TResFilter filters;
    filters.LoadForVersion(DemoPath("demo.ini"), file.GetVersionText(), &file);
}

TGraphicResource* Bitmap(TFirmware& file, const char* path)
{
    TResource* r = file.FindByPath(path);
    EXPECT_TRUE(r != nullptr && r->GetKind() == KIND_IMAGE) << path;
    return static_cast<TGraphicResource*>(r);
}

std::vector<uint8_t> BodyOf(const TSingleResource* r)
{
    return std::vector<uint8_t>(r->Body.Bytes(), r->Body.Bytes() + r->Body.Length());
}

// The picture as a 24-bit BMP whose rows run top-down (a negative height),
// as some programs write them.
QByteArray TopDownBmp(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height(), stride = (w * 3 + 3) / 4 * 4;
    QByteArray bytes(54 + stride * h, '\0');
    auto put = [&](int at, uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, uint32_t(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(-h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(54 + y * stride + 3 * x, image.pixel(x, y) & 0xFFFFFF, 3);
    return bytes;
}

void WriteFile(const char* name, const std::string& bytes)
{
    QFile file(QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name;
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::map<std::string, TThemeOutcome> Outcomes(const TThemePlan& plan)
{
    std::map<std::string, TThemeOutcome> outcomes;
    for (const TThemeItem& item : plan.Items)
        outcomes[item.Name] = item.Outcome;
    return outcomes;
}

class ThemeTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Previous = QDir::currentPath();
    TFirmware Stock, Modded;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(Dir.path()));
        OpenDemo(Stock, "demo.bin");
        OpenDemo(Modded, "demo.bin");
        // The theme: the note (Icon_0) and stop (Icon_4) icons repainted, a
        // battery level of another size, the first menu text, a new bitmap
        // without a name and a changed data item.
        Bitmap(Modded, "003-001")->SetPixel(0, 0, true);
        Bitmap(Modded, "003-005")->SetPixel(15, 15, true);
        Bitmap(Modded, "006-001-001")->Resize(16, 6);
        static_cast<TTextResource*>(Modded.FindByPath("002-001"))->SetText("Musique");
        auto extra = std::make_unique<TGraphicResource>(Modded.ChildCount() + 1, TYPE_IMAGE);
        extra->Resize(8, 8);
        Modded.AppendChild(std::move(extra));
        static_cast<TSingleResource*>(Modded.FindByPath("008"))->Body.SetItem(0, 0x55);
    }
    void TearDown() override { QDir::setCurrent(Previous); }
};

}  // namespace

TEST_F(ThemeTest, ExportWritesChangedNamedBitmapsTextsAndAManifestListingTheRest)
{
    const TThemeExport theme = ExportTheme(Modded, Stock, nullptr);
    EXPECT_EQ(theme.Version, "9.001-9.042");
    EXPECT_EQ(theme.Bitmaps, (std::vector<std::string>{"Icon_0", "Icon_4", "Battery_0"}));
    EXPECT_EQ(theme.Texts, std::vector<std::string>{"002-001"});
    EXPECT_EQ(theme.Unnamed, std::vector<std::string>{"012: no display name"});
    EXPECT_EQ(theme.NotCarried, std::vector<std::string>{"008  changed body: data"});

    for (const char* name : {"Icon_0.bmp", "Icon_4.bmp", "Battery_0.bmp"})
        EXPECT_TRUE(QFile::exists(QString::fromLatin1(name))) << name;
    EXPECT_EQ(QImage(QStringLiteral("Battery_0.bmp")).size(), QSize(16, 6));
    const TIniFile manifest(ThemeManifestName);
    EXPECT_EQ(manifest.ReadString("Theme", "Version", ""), "9.001-9.042");
    EXPECT_EQ(manifest.ReadString("Bitmaps", "Icon_4", ""), "16 x 16");
    EXPECT_EQ(manifest.ReadString("Unnamed", "012", ""), "8 x 8, no display name");
    EXPECT_EQ(TIniFile(ThemeTextsName).ReadString("Texts", "002-001", ""), "Musique");

    // Another version is no stock file of this one.
    TFirmware next;
    OpenDemo(next, "demo-next.bin");
    try {
        ExportTheme(Modded, next, nullptr);
        FAIL() << "exported against another version";
    } catch (const EStoreError& e) {
        EXPECT_STREQ(e.what(), "The files have different versions: 9.001-9.042 and 9.002-9.050");
    }
}

TEST_F(ThemeTest, ApplyPutsEachBitmapAtItsPlaceInTheNextVersionInOneStep)
{
    ExportTheme(Modded, Stock, nullptr);
    TFirmware next;
    OpenDemo(next, "demo-next.bin");
    const std::vector<uint8_t> lockBefore = BodyOf(Bitmap(next, "004-005"));

    int reports = 0;
    const TThemePlan plan = PlanTheme(next, false, Western, [&](int32_t, int32_t) { ++reports; });
    EXPECT_EQ(reports, 4);
    const auto outcomes = Outcomes(plan);
    EXPECT_EQ(outcomes.at("Icon_0"), TThemeOutcome::Applied);
    EXPECT_EQ(outcomes.at("Icon_4"), TThemeOutcome::Applied);
    EXPECT_EQ(outcomes.at("Battery_0"), TThemeOutcome::SizeMismatch);
    EXPECT_EQ(outcomes.at("002-001"), TThemeOutcome::OtherVersion);
    EXPECT_FALSE(plan.Complete());
    EXPECT_FALSE(plan.HasErrors());
    EXPECT_EQ(PlanSummary(plan), "2 applied, 0 already equal, 2 not applied");
    // Planning changed nothing.
    EXPECT_FALSE(next.Modified);
    EXPECT_FALSE(Bitmap(next, "004-001")->GetPixel(0, 0));

    ApplyThemeChanges(plan.Changes);
    // The note icon stayed first; the stop icon moved behind the new lock icon.
    EXPECT_TRUE(Bitmap(next, "004-001")->GetPixel(0, 0));
    EXPECT_TRUE(Bitmap(next, "004-006")->GetPixel(15, 15));
    EXPECT_EQ(BodyOf(Bitmap(next, "004-005")), lockBefore);
    EXPECT_TRUE(Bitmap(next, "004-006")->Modified);
    EXPECT_EQ(static_cast<TTextResource*>(next.FindByPath("002-001"))->GetText(), "Music");

    RevertThemeChanges(plan.Changes);
    TFirmware fresh;
    OpenDemo(fresh, "demo-next.bin");
    EXPECT_TRUE(CompareTrees(fresh, next).Same());

    // Taking the sizes: the battery level is applied with the picture's size.
    const TThemePlan sized = PlanTheme(next, true, Western, nullptr);
    EXPECT_EQ(Outcomes(sized).at("Battery_0"), TThemeOutcome::Applied);
    ApplyThemeChanges(sized.Changes);
    EXPECT_EQ(Bitmap(next, "007-001-001")->Height, 6u);
}

TEST_F(ThemeTest, TextsApplyToTheSameVersionAndEqualResourcesAreToldApart)
{
    ExportTheme(Modded, Stock, nullptr);
    TFirmware same;
    OpenDemo(same, "demo.bin");
    Bitmap(same, "003-001")->SetPixel(0, 0, true);  // already as the theme has it
    const TThemePlan plan = PlanTheme(same, false, Western, nullptr);
    const auto outcomes = Outcomes(plan);
    EXPECT_EQ(outcomes.at("002-001"), TThemeOutcome::Applied);
    EXPECT_EQ(outcomes.at("Icon_0"), TThemeOutcome::AlreadyEqual);
    ApplyThemeChanges(plan.Changes);
    EXPECT_EQ(static_cast<TTextResource*>(same.FindByPath("002-001"))->GetText(), "Musique");
    EXPECT_EQ(CompareTrees(Modded, same).Entries.size(), 3u);  // battery size, the new bitmap, the data
}

TEST_F(ThemeTest, NamesMissingFromTheVersionAndBadFilesAreReportedBeforeAnythingChanges)
{
    // A theme of the next version carries the lock icon, which the first
    // version lacks.
    TFirmware nextStock, nextModded;
    OpenDemo(nextStock, "demo-next.bin");
    OpenDemo(nextModded, "demo-next.bin");
    Bitmap(nextModded, "004-005")->SetPixel(1, 1, true);  // Icon_12, the lock
    Bitmap(nextModded, "004-001")->SetPixel(1, 1, true);  // Icon_0
    ExportTheme(nextModded, nextStock, nullptr);
    TFirmware first;
    OpenDemo(first, "demo.bin");
    const auto outcomes = Outcomes(PlanTheme(first, false, Western, nullptr));
    EXPECT_EQ(outcomes.at("Icon_12"), TThemeOutcome::NotFound);
    EXPECT_EQ(outcomes.at("Icon_0"), TThemeOutcome::Applied);

    // A file of the theme gone, another damaged: the plan says so and the
    // file is untouched.
    ASSERT_TRUE(QFile::remove(QStringLiteral("Icon_12.bmp")));
    QFile bad(QStringLiteral("Icon_0.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("BM not a bitmap");
    bad.close();
    const TThemePlan plan = PlanTheme(nextStock, false, Western, nullptr);
    EXPECT_EQ(Outcomes(plan).at("Icon_12"), TThemeOutcome::MissingFile);
    EXPECT_EQ(Outcomes(plan).at("Icon_0"), TThemeOutcome::Unreadable);
    EXPECT_TRUE(plan.HasErrors());
    EXPECT_FALSE(nextStock.Modified);

    // No theme at all.
    ASSERT_TRUE(QFile::remove(QString::fromLatin1(ThemeManifestName)));
    try {
        PlanTheme(first, false, Western, nullptr);
        FAIL() << "planned without a manifest";
    } catch (const EStoreError& e) {
        EXPECT_STREQ(e.what(), "Error opening file theme.ini");
    }
}

TEST_F(ThemeTest, APictureOfAnotherSizeIsAMismatchWhicheverWayItsRowsRun)
{
    ExportTheme(Modded, Stock, nullptr);
    const QImage battery(QStringLiteral("Battery_0.bmp"));
    ASSERT_EQ(battery.size(), QSize(16, 6));
    QFile file(QStringLiteral("Battery_0.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(TopDownBmp(battery));
    file.close();

    TFirmware next;
    OpenDemo(next, "demo-next.bin");
    const TThemePlan plan = PlanTheme(next, false, Western, nullptr);
    const auto item =
        std::find_if(plan.Items.begin(), plan.Items.end(), [](const TThemeItem& i) { return i.Name == "Battery_0"; });
    ASSERT_NE(item, plan.Items.end());
    EXPECT_EQ(item->Outcome, TThemeOutcome::SizeMismatch);
    const TGraphicResource* target = Bitmap(next, "007-001-001");
    EXPECT_EQ(item->Detail, "16 x 6 for " + std::to_string(target->Width) + " x " + std::to_string(target->Height));

    // Taking the size, the picture comes in whole, its top row on top.
    const TThemePlan sized = PlanTheme(next, true, Western, nullptr);
    ApplyThemeChanges(sized.Changes);
    ASSERT_EQ(target->Height, 6u);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            EXPECT_EQ(target->GetPixel(x, y), battery.pixel(int(x), int(y)) != qRgb(255, 255, 255)) << x << "," << y;
}

// A theme's texts.ini is as much a text the user brings in as a PO file: a
// value the text box would refuse refuses the whole theme, naming the file
// and the key, and nothing of the theme is planned for the tree.
TEST_F(ThemeTest, TextsTheTextBoxWouldRefuseRefuseTheWholeTheme)
{
    const TCodePage cyrillic = TCodePage::Named("1251");
    const TCodePage greek = TCodePage::Named("1253");  // leaves byte 0xD2 undefined
    struct TCase {
        const char* What;
        std::string Value;
        const TCodePage& CodePage;
        std::string Refusal;  // empty: applied
    } cases[] = {
        {"a NUL byte", std::string("A\0B", 3), Western(), "windows-1252 has no character U+0000"},
        {"46 bytes", std::string(46, 'x'), Western(), "A text holds at most 31 bytes in windows-1252"},
        {"32 bytes", std::string(32, 'x'), Western(), "A text holds at most 31 bytes in windows-1252"},
        {"31 bytes, the most", std::string(31, 'x'), Western(), ""},
        {"a byte 1253 leaves undefined", "A\xD2", greek, "windows-1253 has no character '\xEF\xBF\xBD' (U+FFFD)"},
        {"Cyrillic in 1251", "\xCC\xF3\xE7\xFB\xEA\xE0", cyrillic, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TFirmware file;
        OpenDemo(file, "demo.bin");
        WriteFile(ThemeManifestName, "[Theme]\nVersion=9.001-9.042\n");
        WriteFile(ThemeTextsName, "[Texts]\n002-002=Fine\n002-001=" + c.Value + "\n");
        try {
            const TThemePlan plan = PlanTheme(file, false, [&]() -> const TCodePage& { return c.CodePage; }, nullptr);
            EXPECT_EQ(c.Refusal, "") << "applied";
            ApplyThemeChanges(plan.Changes);
            EXPECT_EQ(static_cast<TTextResource*>(file.FindByPath("002-001"))->GetText(), c.Value);
            EXPECT_EQ(static_cast<TTextResource*>(file.FindByPath("002-002"))->GetText(), "Fine");
        } catch (const EStoreError& e) {
            EXPECT_EQ(e.what(), "texts.ini: 002-001: " + c.Refusal);
            EXPECT_FALSE(file.Modified);
        }
    }

    // One text under two keys: which would stand?
    TFirmware file;
    OpenDemo(file, "demo.bin");
    WriteFile(ThemeTextsName, "[Texts]\n002-001=One\n2-1=Two\n");
    try {
        PlanTheme(file, false, Western, nullptr);
        FAIL() << "a text named twice was planned";
    } catch (const EStoreError& e) {
        EXPECT_STREQ(e.what(), "texts.ini: 2-1: names the text 002-001 a second time");
    }
}
