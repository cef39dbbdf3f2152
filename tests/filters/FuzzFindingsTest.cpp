// Cases the fuzz targets met, kept as fixed tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filters/ResFilter.h"
#include "platform/Settings.h"
#include "tests/platform/SettingsFileFixture.h"

namespace {

struct TResolved {
    std::vector<std::string> Names;
    std::vector<TItemFilter> Entries;
    bool operator==(const TResolved& o) const { return Names == o.Names && Entries == o.Entries; }
};

TResolved Resolve(const std::string& path, const std::string& section)
{
    TResFilter filters;
    filters.LoadForVersion(path, section, nullptr);
    TResolved r;
    for (int i = 0; i < filters.FilterCount(); ++i) {
        r.Names.push_back(filters.GetFilterName(i));
        r.Entries.push_back(filters.GetFilterEntries(i));
    }
    return r;
}

class FuzzFindings : public TSettingsFileTest {};

}  // namespace

// The settings target asked for the section "\t...\tGeneral": the reader
// removes the blanks around a section name, so that is the options' section,
// and its "filters" are the option keys, which saving the options changes.
// A section of another name keeps its filters through the save.
TEST_F(FuzzFindings, ASectionNameWithBlanksAroundIsTheSectionOfThatName)
{
    Store("; hand-written\r\n[General]\r\nKeepSize=0\r\nU\xf3"
          "eNames = 1\r=1\r\n"
          "ColorPOff=0xFFFDemo fo\t\t\t]\nF2]n|: 0\nIcon0s=I\n[Fuzz]\nA=Title: 001, 0, 002-*\n");
    const TResolved general = Resolve(Path, "General");
    ASSERT_EQ(general.Names, (std::vector<std::string>{"KeepSize",
                                                       "U\xf3"
                                                       "eNames",
                                                       "ColorPOff", "Icon0s"}));
    EXPECT_TRUE(Resolve(Path, std::string(27, '\t') + "General") == general);
    EXPECT_TRUE(Resolve(Path, " general\t") == general);

    const TResolved fuzz = Resolve(Path, "Fuzz");
    TOptions options = LoadOptions(Path);
    EXPECT_FALSE(options.KeepSize);
    options.KeepSize = true;
    options.ColorPOff = 0x123456;
    SaveOptions(Path, options);
    EXPECT_TRUE(LoadOptions(Path).KeepSize);
    EXPECT_EQ(LoadOptions(Path).ColorPOff, 0x123456u);
    EXPECT_FALSE(Resolve(Path, "\tGeneral") == general);
    EXPECT_TRUE(Resolve(Path, "Fuzz") == fuzz);
}
