// The fonts-folder reader that lists the fonts where fontconfig is missing
// (Windows): on the same files it must see what fontconfig sees, so the
// font maker offers the same faces and picks the same one on both systems.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "TestFonts.h"
#include "platform/FontFolders.h"
#include "platform/FontServices.h"

using namespace testfonts;

namespace {

using TKey = std::tuple<std::string, int>;  // file, face index

// The faces fontconfig lists for family (bitmap strikes folded into their face).
std::map<TKey, TFontFace> FontconfigFaces(const std::string& family)
{
    std::map<TKey, TFontFace> faces;
    for (const TFontFace& f : FontFamilyFaces(family))
        faces.emplace(TKey{f.File, f.Index}, f);
    return faces;
}

std::map<TKey, TFolderFace> FolderFaces(const std::string& folder, const std::string& family)
{
    std::map<TKey, TFolderFace> faces;
    for (const TFolderFace& f : ReadFontFolder(folder))
        if (f.Family == family)
            faces.emplace(TKey{f.Face.File, f.Face.Index}, f);
    return faces;
}

void ExpectSameFaces(const std::string& folder, const std::string& family)
{
    SCOPED_TRACE(family);
    const std::map<TKey, TFontFace> expected = FontconfigFaces(family);
    const std::map<TKey, TFolderFace> found = FolderFaces(folder, family);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(found.size(), expected.size());
    for (const auto& [key, face] : expected) {
        SCOPED_TRACE(std::get<0>(key));
        const auto it = found.find(key);
        ASSERT_NE(it, found.end());
        const TFontFace& mine = it->second.Face;
        EXPECT_EQ(mine.Scalable, face.Scalable);
        EXPECT_EQ(mine.Western, face.Western);
        EXPECT_EQ(mine.Weight, face.Weight);
        EXPECT_EQ(mine.Slant != 0, face.Slant != 0);
        EXPECT_EQ(mine.Width, face.Width);
    }
}

}  // namespace

TEST(FontFolders, BitmapFontsAreReadAsFontconfigReadsThem)
{
    ASSERT_TRUE(Fonts().Ok);
    const std::string folder = Fonts().Dir.path().toStdString();
    for (const char* family : {BitmapFamily, DigitsFamily})
        ExpectSameFaces(folder, family);
}

TEST(FontFolders, ScalableFontsCarryTheirWeightsAndWidths)
{
    // The folder the font services list the family from (DejaVu's own on
    // Linux, the Windows fonts folder on Windows).
    const std::vector<TFontFace> listed = FontFamilyFaces(ScalableFamily);
    if (listed.empty())
        GTEST_SKIP() << ScalableFamily << " is not installed";
    const std::string folder = std::filesystem::path(listed.front().File).parent_path().string();
    if (FolderFaces(folder, ScalableFamily).empty())
        GTEST_SKIP() << ScalableFamily << " is not installed in " << folder;
    ExpectSameFaces(folder, ScalableFamily);
}

TEST(FontFolders, MissingFolderAndOtherFilesGiveNothing)
{
    EXPECT_TRUE(ReadFontFolder("/no/such/folder/orvek").empty());
    QTemporaryDir dir;
    QFile junk(QDir(dir.path()).filePath("broken.ttf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a font");
    junk.close();
    EXPECT_TRUE(ReadFontFolder(dir.path().toStdString()).empty());
}

// A font file whose name and folder are outside every 8-bit code page (a
// user's "ДежаВюМоно.ttf" in a Greek folder): listed under its family, and
// drawn from that file. On Windows FreeType opens it through the narrow
// calls, in UTF-8 by the program's manifest.
TEST(FontFolders, AFontNamedInAnyScriptIsListedAndDrawn)
{
    std::string source;
    for (const std::string& folder : SystemFontFolders())
        for (QDirIterator it(QString::fromStdString(folder), {"DejaVuSansMono.ttf"}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext() && source.empty();)
            source = it.next().toStdString();
    if (source.empty())
        GTEST_SKIP() << "DejaVuSansMono.ttf is not in the system's fonts folders";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).filePath(QString::fromUtf8("Γραμματοσειρές"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QString::fromUtf8("ДежаВюМоно.ttf"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(source), file));

    const std::vector<TFolderFace> faces = ReadFontFolder(folder.toStdString());
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].Family, "DejaVu Sans Mono");
    EXPECT_EQ(QDir::cleanPath(QString::fromStdString(faces[0].Face.File)), QDir::cleanPath(file));
    TRasterFont font(faces[0].Face, 16, false, false);
    EXPECT_GT(font.AdvanceWidth('A'), 0);
    EXPECT_GT(font.CharacterInkPixels(0x0416), 0);  // 'Ж'
}


namespace {

// Sets an environment variable for the life of a test, as the system hands
// it to a program (in UTF-16 on Windows), and puts the old value back.
class TScopedEnvironment {
public:
    TScopedEnvironment(const char* name, const QString& value)
        : Name(name),
          Had(qEnvironmentVariableIsSet(name)),
          Old(qEnvironmentVariable(name))
    {
        Set(value);
    }
    ~TScopedEnvironment()
    {
        if (Had)
            Set(Old);
        else
            qunsetenv(Name);
    }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    void Set(const QString& value)
    {
#ifdef _WIN32
        _wputenv((QString::fromLatin1(Name) + '=' + value).toStdWString().c_str());
#else
        qputenv(Name, value.toUtf8());
#endif
    }
    const char* Name;
    bool Had;
    QString Old;
};

}  // namespace

// The user's own fonts folder under a home folder named outside the ANSI
// code page (a Russian user name): the folder the environment names is
// found as it is, and the font in it listed.
TEST(FontFolders, TheUsersFontsFolderUnderAHomeNamedInAnyScriptIsRead)
{
    std::string source;
    for (const std::string& folder : SystemFontFolders())
        for (QDirIterator it(QString::fromStdString(folder), {"DejaVuSansMono.ttf"}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext() && source.empty();)
            source = it.next().toStdString();
    if (source.empty())
        GTEST_SKIP() << "DejaVuSansMono.ttf is not in the system's fonts folders";
#ifdef _WIN32
    const char* variable = "LOCALAPPDATA";
    const char* fontsBelow = "Microsoft/Windows/Fonts";
#else
    const char* variable = "HOME";
    const char* fontsBelow = ".local/share/fonts";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = QDir(dir.path()).filePath(QString::fromUtf8("Пользователь"));
    const QString fonts = QDir(home).filePath(fontsBelow);
    ASSERT_TRUE(QDir().mkpath(fonts));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(source), QDir(fonts).filePath("DejaVuSansMono.ttf")));

    std::vector<std::string> folders;
    {
        const TScopedEnvironment user(variable, QDir::toNativeSeparators(home));
        folders = SystemFontFolders();
    }
    std::string mine;
    for (const std::string& folder : folders)
        if (QDir::cleanPath(QDir::fromNativeSeparators(QString::fromStdString(folder))) == QDir::cleanPath(fonts))
            mine = folder;
    ASSERT_FALSE(mine.empty()) << "the fonts folder under " << variable << " is not among the system's";
    const std::vector<TFolderFace> faces = ReadFontFolder(mine);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].Family, "DejaVu Sans Mono");
}
