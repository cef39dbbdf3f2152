// File names of a whole view of bitmaps: every bitmap its own file, the same
// for the export and the import of the view.
#include <QFile>
#include <gtest/gtest.h>

#include "ExchangeSupport.h"
#include "bitmapio/BitmapExchange.h"

namespace {

bool Stripes(uint32_t x, uint32_t)
{
    return x % 2 == 0;
}

}  // namespace

TEST(ExchangeFileNames, NamesThatMeetGetTheIdPathOfTheLaterBitmap)
{
    TTestList root;
    TTestList* list = root.AddList(4);
    std::vector<TGraphicResource*> b;
    for (uint32_t id = 1; id <= 8; ++id)
        b.push_back(list->AddBitmap(id, 2, 2));
    b[0]->DisplayName = "Clock/1";
    b[1]->DisplayName = "Clock?1";  // the same file name once unsafe characters are replaced
    b[2]->DisplayName = "CLOCK_1";  // differs only in case, one file in a Windows folder
    // b[3] has no display name: its id path, which b[4] also takes as display name.
    b[4]->DisplayName = "004-004";
    b[5]->DisplayName = "Clock_1 (004-007)";  // takes what b[6] would get
    b[6]->DisplayName = "Clock_1";
    b[7]->DisplayName = "Clock_1 (004-007)";  // ... and so does b[7] (one number on)

    const std::vector<TResource*> entries{b[0], b[1], nullptr, list, b[2], b[3], b[4], b[0], b[5], b[6], b[7]};
    const std::vector<QString> expected{"Clock_1.bmp",
                                        "Clock_1 (004-002).bmp",
                                        "",
                                        "",
                                        "CLOCK_1 (004-003).bmp",
                                        "004-004.bmp",
                                        "004-004 (004-005).bmp",
                                        "Clock_1.bmp",  // b[0] again keeps its name
                                        "Clock_1 (004-007).bmp",
                                        "Clock_1 (004-007) 2.bmp",
                                        "Clock_1 (004-007) (004-008).bmp"};
    EXPECT_EQ(ExchangeFileNames(entries, true), expected);

    // Without display names every bitmap has its id path, which no other shares.
    const std::vector<QString> plain = ExchangeFileNames(entries, false);
    EXPECT_EQ(plain[1], QStringLiteral("004-002.bmp"));
    EXPECT_EQ(plain[9], QStringLiteral("004-007.bmp"));
    EXPECT_EQ(plain[7], plain[0]);
}

TEST(ExchangeFileNames, BitmapsWhoseNamesMeetGoOutToTheirOwnFilesAndComeBackToTheirOwnPlaces)
{
    TTempCurrentDir dir;
    TTestList root;
    TGraphicResource* first = root.AddBitmap(1, 6, 4);
    TGraphicResource* second = root.AddBitmap(2, 5, 3);
    first->DisplayName = "Icon:1";
    second->DisplayName = "Icon*1";
    Paint(first, Pattern);
    Paint(second, Stripes);
    const std::vector<TResource*> entries{first, second};

    EXPECT_EQ(ExportBitmaps(entries, true, nullptr), 2);
    EXPECT_TRUE(QFile::exists(QStringLiteral("Icon_1.bmp")));
    EXPECT_TRUE(QFile::exists(QStringLiteral("Icon_1 (002).bmp")));

    Paint(first, [](uint32_t, uint32_t) { return false; });
    Paint(second, [](uint32_t, uint32_t) { return false; });
    const TImportCounts counts = ImportBitmaps(entries, false, true, nullptr);
    EXPECT_EQ(counts.Imported, 2);
    ASSERT_EQ(first->Width, 6u);
    ASSERT_EQ(second->Width, 5u);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 6; ++x)
            EXPECT_EQ(first->GetPixel(x, y), Pattern(x, y)) << x << "," << y;
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            EXPECT_EQ(second->GetPixel(x, y), Stripes(x, y)) << x << "," << y;
}
