/*
 * Checks how the keys of a settings section become filters, each with a name, a title and a list
 * of resource ids, and how loading them writes display names onto the images of a resource tree.
 * The fixture encodes a small tree to bytes and reads it back through TFirmware, so the ids come
 * from the real reader. Each test then stores a settings text, loads a section against that tree
 * and compares the filters and the names. The tree outlives a load, so names given by one load are
 * still there at the next.
 */
#include "filters/ResFilter.h"
#include "tests/platform/SettingsFileFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "store/Firmware.h"

namespace {

namespace fs = std::filesystem;

// A resource to be encoded in the list format; children get the Ids 1, 2, 3...
struct TNode {
    uint32_t Type;
    // Written out as it stands for a plain resource; for TYPE_LIST it is ignored and Children is
    // encoded in its place.
    std::vector<uint8_t> Body;
    std::vector<TNode> Children;
};

// Appends the low 24 bits, lowest byte first: 0x012345 becomes 45 23 01. Higher bits are dropped.
void Put3(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value >> 16));
}

// Writes the count, a table of id and offset pairs, then the entries, each with id, size, type and
// body. A nested list is encoded by recursion with offsets counted from its own start.
std::vector<uint8_t> EncodeList(const std::vector<TNode>& children)
{
    std::vector<uint8_t> entries;
    std::vector<uint32_t> offsets;
    const uint32_t start = 3 + 6 * static_cast<uint32_t>(children.size());
    for (std::size_t k = 0; k < children.size(); ++k) {
        const TNode& child = children[k];
        // Offsets count units of three bytes from the start of the list. With eight children the
        // table ends at 3 + 6 * 8 = 51, so the first offset is 17. The division is exact because
        // both the table and the entries so far are multiples of three long.
        offsets.push_back((start + static_cast<uint32_t>(entries.size())) / 3);
        std::vector<uint8_t> body = child.Type == TYPE_LIST ? EncodeList(child.Children) : child.Body;
        Put3(entries, static_cast<uint32_t>(k + 1));
        // The size is that of the body alone, without the padding added below.
        Put3(entries, static_cast<uint32_t>(body.size()));
        Put3(entries, child.Type);
        entries.insert(entries.end(), body.begin(), body.end());
        // Keeps the next offset a whole number of units: a one-byte body makes a 10-byte entry,
        // which takes two zeros.
        while (entries.size() % 3 != 0)
            entries.push_back(0);
    }
    std::vector<uint8_t> out;
    Put3(out, static_cast<uint32_t>(children.size()));
    for (std::size_t k = 0; k < children.size(); ++k) {
        Put3(out, static_cast<uint32_t>(k + 1));
        Put3(out, offsets[k]);
    }
    out.insert(out.end(), entries.begin(), entries.end());
    return out;
}

TNode Image()
{
    return {TYPE_IMAGE, {2, 0, 0, 8, 0, 0, 0, 0}, {}};
}
TNode Text()
{
    return {TYPE_TEXT, {'H', 'i', 0}, {}};
}
TNode Data()
{
    return {TYPE_DATA, {0xAB}, {}};
}
TNode List(std::vector<TNode> children)
{
    return {TYPE_LIST, {}, std::move(children)};
}

class TResFilterTest : public TSettingsFileTest {
protected:
    void SetUp() override
    {
        TSettingsFileTest::SetUp();

        // 003 text, 004 image, 005 list (image, image, text), 006 data,
        // 007 image as in the example; 001 a list with a text, 008 a list
        // holding every kind; there is no 009.
        std::vector<uint8_t> bytes = EncodeList({
            List({Text()}),
            Data(),
            Text(),
            Image(),
            List({Image(), Image(), Text()}),
            Data(),
            Image(),
            List({Image(), List({Image()}), Data(), Text(), Image()}),
        });
        TMemoryStream stream(bytes);
        Root.ReadBody(stream, static_cast<uint32_t>(bytes.size()));
        // A fatal failure here keeps the test body from running on a half-read tree.
        ASSERT_EQ(Root.ChildCount(), 8u);
    }
    std::string NameOf(const std::string& path)
    {
        // A path that isn't found and a resource that is no image both give the marker text, which
        // differs from the empty name of an image not named yet.
        auto* graphic = dynamic_cast<TGraphicResource*>(Root.FindByPath(path));
        return graphic != nullptr ? graphic->DisplayName : "<not an image>";
    }

    TFirmware Root;
    TResFilter Filters;
};

TEST_F(TResFilterTest, WorkedExample)
{
    Store("[General]\r\n"
          "Fonts=Small font\r\n"
          "[1.004-2.017]\r\n"
          "Icons=Icon: 004, 7\r\n"
          "Mixed=Menu: 004, 003, 0, 005-*, 009, 006\r\n"
          "Plain=007, 005-*\r\n"
          "Glyphs=Small font: 005-*\r\n");
    Filters.LoadForVersion(Path, "1.004-2.017", &Root);

    ASSERT_EQ(Filters.FilterCount(), 4);
    const std::vector<std::string> names = {"Icons", "Mixed", "Plain", "Glyphs"};
    const std::vector<std::string> titles = {"Icon", "Menu", "", "Small font"};
    const std::vector<TItemFilter> entries = {
        {"004", "007"},
        {"004", "003", "0", "005-001", "005-002", "005-003", "", "006"},
        {"007", "005-001", "005-002", "005-003"},
        {"005-001", "005-002", "005-003"},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Filters.GetFilterName(i), names[i]);
        EXPECT_EQ(Filters.GetFilterTitle(i), titles[i]);
        EXPECT_EQ(Filters.GetFilterEntries(i), entries[i]) << names[i];
    }
    // Later filters overwrite earlier names.
    EXPECT_EQ(NameOf("004"), "Menu_0");
    // Plain lists 007 after Icons does, but has no title and so leaves the name alone.
    EXPECT_EQ(NameOf("007"), "Icon_1");
    EXPECT_EQ(NameOf("005-001"), "Small font_0");
    EXPECT_EQ(NameOf("005-002"), "Small font_1");

    // One below and one past the valid range 0 to 3: the getters answer with empty values.
    for (int index : {-1, 4}) {
        EXPECT_EQ(Filters.GetFilterName(index), "");
        EXPECT_EQ(Filters.GetFilterTitle(index), "");
        EXPECT_TRUE(Filters.GetFilterEntries(index).empty());
    }
}

TEST_F(TResFilterTest, EntryForms)
{
    // Only the images listed in Names are compared, so a case may leave out a name it doesn't
    // check.
    struct TCase {
        std::string Value;
        TItemFilter Entries;
        std::vector<std::pair<std::string, std::string>> Names;  // display names given
    };
    // An empty string marks an entry that resolved to nothing but keeps its place, so 007 in "004,
    // , 007" is still T_2. A star expansion instead leaves out nested lists and data, and its
    // texts take no number: 008-005 is T_1 although it stands third.
    const TCase cases[] = {
        {"T: 4", {"004"}, {{"004", "T_0"}}},
        {"T: 0004", {"004"}, {{"004", "T_0"}}},
        {"T: 0, 00, 000", {"0", "", ""}, {}},
        {"T: 004, , 007", {"004", "", "007"}, {{"004", "T_0"}, {"007", "T_2"}}},
        {"T: 004,,007", {"004", "", "007"}, {{"007", "T_2"}}},
        {"T: 004,", {"004"}, {}},
        {"T:", {}, {}},
        {"", {}, {}},
        {"T: 12*", {"001-001"}, {}},  // "2*" dropped: list 001 expanded
        {"T: 5*, *, 004-*, 006-*, 003-*, 009-*, 007", {"", "", "", "", "", "", "007"}, {{"007", "T_6"}}},
        {"T: 008-*, 007",
         {"008-001", "008-004", "008-005", "007"},
         {{"008-001", "T_0"}, {"008-005", "T_1"}, {"007", "T_2"}}},
        {"T: 005, 008-002, 004", {"005", "008-002", "004"}, {{"004", "T_2"}}},
        {"T: a:b, 004", {"", "004"}, {{"004", "T_1"}}},
        {" \t T x \t : 004", {"004"}, {{"004", "T x_0"}}},
        {"004, 007", {"004", "007"}, {{"004", ""}, {"007", ""}}},  // no title, no names
    };
    for (const TCase& c : cases) {
        // The cases share one tree, so names left by an earlier case would show in the next, above
        // all in the last one, which expects none. Each path here must be an image, as the cast
        // result is used directly.
        for (const char* image : {"004", "007", "005-001", "008-001", "008-005"})
            dynamic_cast<TGraphicResource*>(Root.FindByPath(image))->DisplayName.clear();
        Store("[Error]\nF=" + c.Value + "\n");
        Filters.LoadForVersion(Path, "Error", &Root);
        ASSERT_EQ(Filters.FilterCount(), 1) << c.Value;
        EXPECT_EQ(Filters.GetFilterEntries(0), c.Entries) << c.Value;
        for (const auto& name : c.Names)
            EXPECT_EQ(NameOf(name.first), name.second) << c.Value;
    }
}

TEST_F(TResFilterTest, LoadingReplacesAndClearing)
{
    Store("[1.004-2.017]\nA=004\nB=007\n[2.000-3.001]\nC=004\n");
    Filters.LoadForVersion(Path, "1.004-2.017", &Root);
    EXPECT_EQ(Filters.FilterCount(), 2);

    Filters.LoadForVersion(Path, "2.000-3.001", &Root);
    ASSERT_EQ(Filters.FilterCount(), 1);
    EXPECT_EQ(Filters.GetFilterName(0), "C");

    Filters.LoadForVersion(Path, "Error", &Root);  // no such section
    EXPECT_EQ(Filters.FilterCount(), 0);

    // Filled again first, so that the zero after the missing file shows the old filters were
    // dropped.
    Filters.LoadForVersion(Path, "1.004-2.017", &Root);
    Filters.LoadForVersion((fs::path(Dir) / "none.ini").string(), "1.004-2.017", &Root);
    EXPECT_EQ(Filters.FilterCount(), 0);

    Filters.LoadForVersion(Path, "1.004-2.017", &Root);
    Filters.ClearFilters();
    EXPECT_EQ(Filters.FilterCount(), 0);
    EXPECT_EQ(Filters.GetFilterName(0), "");
}

TEST_F(TResFilterTest, CodePageKeyIsNoFilter)
{
    // The version's code page stands among its filters, in any letter case.
    Store("[1.004-2.017]\nA=004\nCodePage=1251\nB=007\n[2.000-3.001]\ncodepage = KOI8-R\n");
    Filters.LoadForVersion(Path, "1.004-2.017", &Root);
    // Three keys give two filters, and B moves up to index 1: an index counts filters, not keys.
    ASSERT_EQ(Filters.FilterCount(), 2);
    EXPECT_EQ(Filters.GetFilterName(0), "A");
    EXPECT_EQ(Filters.GetFilterName(1), "B");
    Filters.LoadForVersion(Path, "2.000-3.001", &Root);
    EXPECT_EQ(Filters.FilterCount(), 0);
}

TEST_F(TResFilterTest, RunawaySectionIsRefusedNotExhaustingMemory)
{
    // Every entry expands list 008 (five children); enough keys to pass the bound.
    std::string value = "F=";
    for (int i = 0; i < 300; ++i)
        value += "008-*,";
    std::string content = "[Error]\n";
    // substr(1) drops the F and keeps the equals sign, giving K0 to K1499. Each 008-* yields three
    // ids, so a key asks for 900 and the section for 1,350,000.
    for (int key = 0; key < 1500; ++key)
        content += "K" + std::to_string(key) + value.substr(1) + "\n";
    Store(content);
    EXPECT_THROW(Filters.LoadForVersion(Path, "Error", &Root), EStoreError);
    // The refused load leaves no partial list behind.
    EXPECT_EQ(Filters.FilterCount(), 0);
}

}  // namespace
