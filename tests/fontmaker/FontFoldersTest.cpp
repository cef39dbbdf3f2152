// The fonts-folder reader that lists the fonts where fontconfig is missing
// (Windows): on the same files it must see what fontconfig sees, so the
// font maker offers the same faces and picks the same one on both systems.
#include <gtest/gtest.h>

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
    const std::string folder = "/usr/share/fonts/truetype/dejavu";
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
