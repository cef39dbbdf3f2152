#pragma once
// What differs between two resource trees: the resources present in only one
// of them, those whose kind (or type code), size or body changed, and for
// bitmaps how many pixels differ. Trees are matched by id path (two files of
// one version) or their bitmaps by display name (two versions whose settings
// sections name the same pictures alike). Plain C++, no Qt.
//
// "Old" is the first tree (the stock file, or the file compared with), "new"
// the second (the modded file, or the one being edited): "added" means present
// only in the new tree.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "store/ListResource.h"

enum class TDiffKind : uint8_t {
    Added,        // only in the new tree
    Removed,      // only in the old tree
    KindChanged,  // another kind or type code (a list and a leaf are not looked into)
    SizeChanged,  // bitmaps: width or height; other leaves: body length
    BodyChanged,  // same size, other bytes; for bitmaps, Pixels counts the difference
};

struct TDiffEntry {
    // The id path, or the display name when matching by name.
    std::string Key;
    TDiffKind Kind = TDiffKind::BodyChanged;
    // The two resources (null on the side that lacks it).
    const TResource* Old = nullptr;
    const TResource* New = nullptr;
    // Bitmaps of one size: pixels that differ (can be 0 when only bytes
    // outside the picture differ).
    uint64_t Pixels = 0;
};

struct TTreeDiff {
    std::vector<TDiffEntry> Entries;
    // Matching by name only: display names of bitmaps in one tree only.
    std::vector<std::string> OnlyInOld, OnlyInNew;

    bool Same() const { return Entries.empty() && OnlyInOld.empty() && OnlyInNew.empty(); }
    size_t Count(TDiffKind kind) const;
    // Id paths in the new tree of the resources that differ (added or
    // changed): what the editor marks in its list.
    std::unordered_set<std::string> NewPaths() const;
    // The id paths in newTree (the new tree of this comparison) of the
    // resources that differ or that only it holds, by path or by name (the
    // bitmaps whose name the old tree lacks), in tree order: the lines of a
    // view of the differences.
    std::vector<std::string> NewSideInOrder(const TListResource& newTree) const;
};

// Progress: resources visited so far (top-level children when by path,
// names when by name) of the whole.
using TDiffProgress = std::function<void(int32_t position, int32_t maximum)>;

// Walks both trees in step, child by child. A list present on both sides is
// not itself an entry; its children are. A resource present on one side only
// is one entry, whatever it holds.
TTreeDiff CompareTrees(const TListResource& oldTree, const TListResource& newTree,
                       const TDiffProgress& progress = nullptr);

// Matches the bitmaps of both trees by DisplayName (as the filters set them):
// an entry per name whose bitmaps differ in size or pixels, and the names
// found in one tree only. A name borne by several bitmaps of one tree is
// matched by its first bitmap in tree order.
TTreeDiff CompareByNames(const TListResource& oldTree, const TListResource& newTree,
                         const TDiffProgress& progress = nullptr);

// The difference of two resources at one place, or false when they are equal
// (for the editor, to look again at one resource after an edit).
bool CompareResources(const TResource& oldResource, const TResource& newResource, TDiffEntry& entry);

// The pixel of a bitmap as the file holds it; clear outside the picture or
// beyond the bytes of a short (damaged) body. Never raises.
bool PixelAt(const TGraphicResource& bitmap, uint32_t x, uint32_t y);

// Pixels that differ between two bitmaps of one size, counted on the bytes
// both bodies hold (missing bytes are clear). Never raises.
uint64_t DifferingPixels(const TGraphicResource& a, const TGraphicResource& b);

// Every bitmap of the tree that has a display name, in tree order.
void CollectNamedBitmaps(const TListResource& tree, std::vector<TGraphicResource*>& out);

// "image", "text", "list", "data", "empty" or "type <code>": the words of the
// editor's list.
std::string KindWord(const TResource& resource);
// "16 x 16" for a bitmap, "<n> bytes" for other leaves, "<n> entries" for a list.
std::string SizeText(const TResource& resource);
// One line of a report: "<key>  <what>", for example
// "003-002  changed body: 12 pixels differ".
std::string DiffLine(const TDiffEntry& entry);
// "3 resources differ: 1 added, 0 removed, 0 kind, 1 size, 1 body", or
// "The trees are the same" (with the names found in one tree only when by name).
std::string DiffSummary(const TTreeDiff& diff);
