// Comparing two trees: by id path over a table of small trees, by display
// name across versions, and the pixel count on damaged bodies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compare/TreeDiff.h"
#include "store/Firmware.h"

namespace {

TGraphicResource* AddBitmap(TListResource& list, uint32_t w, uint32_t h, const std::string& name = "")
{
    auto g = std::make_unique<TGraphicResource>(list.ChildCount() + 1, TYPE_IMAGE);
    g->Resize(w, h);
    g->Modified = false;
    g->DisplayName = name;
    return static_cast<TGraphicResource*>(list.AppendChild(std::move(g)));
}

TSingleResource* AddData(TListResource& list, uint32_t type, std::vector<uint8_t> bytes)
{
    auto d = std::make_unique<TSingleResource>(list.ChildCount() + 1, type);
    for (uint8_t b : bytes)
        d->Body.AppendByte(b);
    return static_cast<TSingleResource*>(list.AppendChild(std::move(d)));
}

TListResource* AddList(TListResource& list)
{
    return static_cast<TListResource*>(
        list.AppendChild(std::make_unique<TListResource>(list.ChildCount() + 1, TYPE_LIST)));
}

// 001 a 16 x 16 bitmap, 002 a text, 003 a list of a bitmap and a list holding
// data, 004 data.
void BuildBase(TFirmware& f)
{
    AddBitmap(f, 16, 16, "Icon_0");
    auto* t = static_cast<TTextResource*>(f.AppendChild(std::make_unique<TTextResource>(2, TYPE_TEXT)));
    t->SetText("Music");
    TListResource* l = AddList(f);
    AddBitmap(*l, 8, 12, "Icon_1");
    AddData(*AddList(*l), TYPE_DATA, {1, 2, 3});
    AddData(f, TYPE_DATA, {9, 9});
}

TResource* At(TFirmware& f, const char* path)
{
    return f.FindByPath(path);
}

struct TCase {
    const char* Name;
    std::function<void(TFirmware&)> Change;  // applied to the new tree
    std::vector<std::string> Lines;          // expected DiffLine of each entry
};

}  // namespace

TEST(TreeDiff, ByIdPathReportsEachKindOfDifferenceOnce)
{
    const std::vector<TCase> cases = {
        {"same", [](TFirmware&) {}, {}},
        {"added", [](TFirmware& f) { AddData(f, 7, {1}); }, {"005  added: type 7, 1 byte"}},
        {"removed", [](TFirmware& f) { f.RemoveChild(3); }, {"004  removed: data, 2 bytes"}},
        {"kind", [](TFirmware& f) { At(f, "004")->TypeCode = 5; }, {"004  changed kind: data -> type 5"}},
        {"list to leaf",
         [](TFirmware& f) {
             f.RemoveChild(3);
             f.RemoveChild(2);
             AddData(f, TYPE_DATA, {});
             AddData(f, TYPE_DATA, {9, 9});
         },
         {"003  changed kind: list -> data"}},
        {"bitmap size",
         [](TFirmware& f) { static_cast<TGraphicResource*>(At(f, "001"))->Resize(16, 8); },
         {"001  changed size: image, 16 x 16 -> 16 x 8"}},
        {"data size",
         [](TFirmware& f) { static_cast<TSingleResource*>(At(f, "004"))->Body.AppendByte(0); },
         {"004  changed size: data, 2 bytes -> 3 bytes"}},
        {"one pixel",
         [](TFirmware& f) { static_cast<TGraphicResource*>(At(f, "001"))->SetPixel(3, 9, true); },
         {"001  changed body: image, 1 pixel differs"}},
        {"nested lists",
         [](TFirmware& f) {
             static_cast<TGraphicResource*>(At(f, "003-001"))->SetPixel(0, 0, true);
             static_cast<TGraphicResource*>(At(f, "003-001"))->SetPixel(7, 11, true);
             static_cast<TSingleResource*>(At(f, "003-002-001"))->Body.SetItem(0, 7);
             AddData(*static_cast<TListResource*>(At(f, "003-002")), TYPE_EMPTY, {});
         },
         {"003-001  changed body: image, 2 pixels differ", "003-002-001  changed body: data",
          "003-002-002  added: empty, 0 bytes"}},
        {"text",
         [](TFirmware& f) { static_cast<TTextResource*>(At(f, "002"))->SetText("Musik"); },
         {"002  changed body: text"}},
    };
    for (const TCase& c : cases) {
        TFirmware oldTree, newTree;
        BuildBase(oldTree);
        BuildBase(newTree);
        c.Change(newTree);
        const TTreeDiff diff = CompareTrees(oldTree, newTree);
        std::vector<std::string> lines;
        for (const TDiffEntry& e : diff.Entries)
            lines.push_back(DiffLine(e));
        EXPECT_EQ(lines, c.Lines) << c.Name;
        EXPECT_EQ(diff.Same(), c.Lines.empty()) << c.Name;
        // What the editor marks: the added and changed resources of the new tree.
        for (const TDiffEntry& e : diff.Entries)
            EXPECT_EQ(diff.NewPaths().count(e.Key), e.Kind == TDiffKind::Removed ? 0u : 1u) << c.Name;
    }
}

TEST(TreeDiff, SummaryCountsByKind)
{
    TFirmware a, b;
    BuildBase(a);
    BuildBase(b);
    EXPECT_EQ(DiffSummary(CompareTrees(a, b)), "The trees are the same");
    static_cast<TGraphicResource*>(At(b, "001"))->SetPixel(0, 0, true);
    AddData(b, TYPE_DATA, {});
    EXPECT_EQ(DiffSummary(CompareTrees(a, b)), "2 resources differ: 1 added, 0 removed, 0 kind, 0 size, 1 body");
}

TEST(TreeDiff, ByNameMatchesMovedBitmapsAndListsNamesOfOneSide)
{
    TFirmware a, b;
    BuildBase(a);
    // The next version: another list first, the icons elsewhere, one new name.
    AddData(b, TYPE_DATA, {0});
    TListResource* icons = AddList(b);
    AddBitmap(*icons, 8, 12, "Icon_1")->SetPixel(1, 1, true);
    AddBitmap(*icons, 16, 16, "Icon_0");
    AddBitmap(*icons, 16, 16, "Icon_2");
    AddBitmap(b, 16, 16);  // no name: not compared

    TTreeDiff diff = CompareByNames(a, b);
    ASSERT_EQ(diff.Entries.size(), 1u);
    EXPECT_EQ(DiffLine(diff.Entries[0]), "Icon_1  changed body: image, 1 pixel differs");
    EXPECT_EQ(diff.Entries[0].New->GetIdPath(), "002-001");
    EXPECT_EQ(diff.Entries[0].Old->GetIdPath(), "003-001");
    EXPECT_TRUE(diff.OnlyInOld.empty());
    EXPECT_EQ(diff.OnlyInNew, std::vector<std::string>{"Icon_2"});
    EXPECT_FALSE(diff.Same());

    static_cast<TGraphicResource*>(At(b, "002-001"))->SetPixel(1, 1, false);
    static_cast<TGraphicResource*>(At(b, "002-003"))->DisplayName.clear();
    EXPECT_TRUE(CompareByNames(a, b).Same());
}

TEST(TreeDiff, PixelsAreCountedInsideThePictureAndOnTheBytesBodiesHold)
{
    TFirmware f;
    TGraphicResource* a = AddBitmap(f, 4, 10);
    TGraphicResource* b = AddBitmap(f, 4, 10);
    // Bits of the last page below the picture's last row are no pixels.
    b->Body.SetItem(6 + 4, 0xFC);  // page 1, column 0: rows 10 to 15
    EXPECT_EQ(DifferingPixels(*a, *b), 0u);
    b->Body.SetItem(6 + 4, 0xFF);  // rows 8 and 9 too
    EXPECT_EQ(DifferingPixels(*a, *b), 2u);
    EXPECT_TRUE(PixelAt(*b, 0, 9));
    EXPECT_FALSE(PixelAt(*b, 0, 10));

    // A damaged body, short of its pixels and claiming a huge size: counted
    // on the bytes it has, without reading past them.
    TGraphicResource* c = AddBitmap(f, 4, 10);
    TGraphicResource* d = AddBitmap(f, 4, 10);
    c->Width = d->Width = 1u << 23;
    c->Height = d->Height = 1u << 23;
    d->Body.SetItem(7, 0x0F);
    EXPECT_EQ(DifferingPixels(*c, *d), 4u);
    EXPECT_FALSE(PixelAt(*c, (1u << 23) - 1, (1u << 23) - 1));
    TDiffEntry entry;
    EXPECT_TRUE(CompareResources(*c, *d, entry));
    EXPECT_EQ(entry.Pixels, 4u);
}

TEST(TreeDiff, OneResourceLooksAgainAfterAnEditAndItsUndo)
{
    // What the editor's marks follow: after a paint the bitmap differs from
    // the compared file, after its undo it no longer does.
    TFirmware other, edited;
    BuildBase(other);
    BuildBase(edited);
    auto* bitmap = static_cast<TGraphicResource*>(At(edited, "003-001"));
    TDiffEntry entry;
    EXPECT_FALSE(CompareResources(*At(other, "003-001"), *bitmap, entry));
    bitmap->SetPixel(2, 2, true);
    ASSERT_TRUE(CompareResources(*At(other, "003-001"), *bitmap, entry));
    EXPECT_EQ(entry.Pixels, 1u);
    EXPECT_EQ(CompareTrees(other, edited).NewPaths(), std::unordered_set<std::string>{"003-001"});
    bitmap->SetPixel(2, 2, false);
    EXPECT_FALSE(CompareResources(*At(other, "003-001"), *bitmap, entry));
    EXPECT_TRUE(CompareTrees(other, edited).NewPaths().empty());
}
