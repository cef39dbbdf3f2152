/*
 * Compares two resource trees and turns the differences into entries and report text. CompareTrees
 * pairs children by position and CompareByNames pairs bitmaps by display name; both pass a pair to
 * CompareResources, which settles on one kind of difference for it. Entries keep plain pointers
 * into both trees, so the trees must outlive the diff and keep their resources in place. DiffLine
 * and DiffSummary read those pointers again when they build their texts.
 */
#include "compare/TreeDiff.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

const TGraphicResource* AsBitmap(const TResource& r)
{
    return r.GetKind() == KIND_IMAGE ? static_cast<const TGraphicResource*>(&r) : nullptr;
}

// Null for a list, so a caller that dereferences the result must have ruled lists out first.
const TSingleResource* AsLeaf(const TResource& r)
{
    return r.GetKind() == KIND_LIST ? nullptr : static_cast<const TSingleResource*>(&r);
}

bool SameBytes(const TBuffer& a, const TBuffer& b)
{
    // The length test comes first so that memcmp stays within both buffers. Empty buffers skip
    // memcmp, which must not be given a null pointer even for zero bytes.
    return a.Length() == b.Length() &&
           (a.Length() == 0 || std::memcmp(a.Bytes(), b.Bytes(), static_cast<size_t>(a.Length())) == 0);
}

// Progress is told for the children of the top level only.
void Walk(const TListResource& oldList, const TListResource& newList, TTreeDiff& diff, const TDiffProgress& progress)
{
    // Children are paired by index, so a resource inserted in the middle shifts its later
    // siblings, and they are compared with different partners.
    const uint32_t both = std::min(oldList.ChildCount(), newList.ChildCount());
    const auto total = static_cast<int32_t>(std::max(oldList.ChildCount(), newList.ChildCount()));
    for (uint32_t i = 0; i < both; ++i) {
        if (progress)
            progress(static_cast<int32_t>(i), total);
        const TResource& o = *oldList.GetChild(i);
        const TResource& n = *newList.GetChild(i);
        // Two lists of the same type are descended into and get no entry of their own. A list
        // facing something else, or a list of another type, falls through and becomes a single
        // KindChanged entry, with nothing listed from inside it.
        if (o.GetKind() == KIND_LIST && n.GetKind() == KIND_LIST && o.TypeCode == n.TypeCode) {
            Walk(static_cast<const TListResource&>(o), static_cast<const TListResource&>(n), diff, nullptr);
            continue;
        }
        TDiffEntry entry;
        if (CompareResources(o, n, entry))
            diff.Entries.push_back(std::move(entry));
    }
    // At most one of the two tail loops runs. With 3 old and 5 new children, indexes 0 to 2 are
    // compared and 3 and 4 are reported as added. A list in the tail gives one entry for the whole
    // subtree.
    for (uint32_t i = both; i < oldList.ChildCount(); ++i) {
        const TResource* o = oldList.GetChild(i);
        diff.Entries.push_back({o->GetIdPath(), TDiffKind::Removed, o, nullptr, 0});
    }
    for (uint32_t i = both; i < newList.ChildCount(); ++i) {
        const TResource* n = newList.GetChild(i);
        diff.Entries.push_back({n->GetIdPath(), TDiffKind::Added, nullptr, n, 0});
    }
    if (progress)
        progress(total, total);
}

// Depth first, in tree order, which is what makes "the first of a name" well defined for
// CompareByNames. The pointers handed out are not const although the list is.
void Collect(const TListResource& list, std::vector<TGraphicResource*>& out)
{
    for (uint32_t i = 0; i < list.ChildCount(); ++i) {
        TResource* child = list.GetChild(i);
        if (child->GetKind() == KIND_LIST)
            Collect(*static_cast<const TListResource*>(child), out);
        else if (child->GetKind() == KIND_IMAGE && !static_cast<TGraphicResource*>(child)->DisplayName.empty())
            out.push_back(static_cast<TGraphicResource*>(child));
    }
}

}  // namespace

size_t TTreeDiff::Count(TDiffKind kind) const
{
    return static_cast<size_t>(
        std::count_if(Entries.begin(), Entries.end(), [kind](const TDiffEntry& e) { return e.Kind == kind; }));
}

// Removed entries have no new side and are skipped. The set has no order; NewSideInOrder gives the
// paths in tree order.
std::unordered_set<std::string> TTreeDiff::NewPaths() const
{
    std::unordered_set<std::string> paths;
    for (const TDiffEntry& e : Entries)
        if (e.New != nullptr)
            paths.insert(e.New->GetIdPath());
    return paths;
}

std::vector<std::string> TTreeDiff::NewSideInOrder(const TListResource& newTree) const
{
    // Matched by address, so newTree must be the very tree the diff was made from, not an equal
    // copy.
    std::unordered_set<const TResource*> differing;
    for (const TDiffEntry& e : Entries)
        if (e.New != nullptr)
            differing.insert(e.New);
    const std::unordered_set<std::string> onlyNames(OnlyInNew.begin(), OnlyInNew.end());
    std::vector<std::string> paths;
    // An explicit stack of lists, each with the index of its next child, gives a parent before its
    // children without recursion.
    std::vector<std::pair<const TListResource*, uint32_t>> pending{{&newTree, 0}};
    while (!pending.empty()) {
        auto& [list, next] = pending.back();
        if (next >= list->ChildCount()) {
            pending.pop_back();
            continue;
        }
        // The index is advanced before a child list is pushed: the push may move the stack's
        // storage, after which list and next no longer refer to anything valid.
        const TResource* child = list->GetChild(next++);
        const TGraphicResource* bitmap = AsBitmap(*child);
        // A name in OnlyInNew stands for all bitmaps bearing it, so duplicates are listed too,
        // though the diff holds the name once.
        if (differing.count(child) != 0 ||
            (bitmap != nullptr && !bitmap->DisplayName.empty() && onlyNames.count(bitmap->DisplayName) != 0))
            paths.push_back(child->GetIdPath());
        if (child->GetKind() == KIND_LIST)
            pending.emplace_back(static_cast<const TListResource*>(child), 0);
    }
    return paths;
}

bool PixelAt(const TGraphicResource& bitmap, uint32_t x, uint32_t y)
{
    if (x >= bitmap.Width || y >= bitmap.Height)
        return false;
    // Each byte holds 8 rows of one column, the lowest bit on top. With width 10, the pixel at x
    // 3, y 13 is in byte 6 + 1 * 10 + 3 = 19, bit 5. A pixel beyond the end of a short body reads
    // as unset.
    const uint64_t i = 6 + uint64_t(y / 8) * bitmap.Width + x;
    if (i >= static_cast<uint64_t>(bitmap.Body.Length()))
        return false;
    return (bitmap.Body.Bytes()[i] >> (y % 8)) & 1;
}

uint64_t DifferingPixels(const TGraphicResource& a, const TGraphicResource& b)
{
    // Zero here means that the pixels cannot be matched up, not that the bitmaps are equal. The
    // width test also protects the division by width in the loop.
    if (a.Width != b.Width || a.Height != b.Height || a.Width == 0)
        return 0;
    // Pixels are stored as columns of 8-row pages after a 6-byte header; the
    // last page keeps only the rows the height reaches.
    const uint64_t pages = (uint64_t(a.Height) + 7) / 8;
    const uint64_t pixelBytes = pages * a.Width;
    const uint64_t la = a.Body.Length() > 6 ? uint64_t(a.Body.Length()) - 6 : 0;
    const uint64_t lb = b.Body.Length() > 6 ? uint64_t(b.Body.Length()) - 6 : 0;
    // Only bytes one of the bodies holds can differ: a damaged size claiming
    // millions of pages costs no more than the bodies are long.
    const uint64_t end = std::min(pixelBytes, std::max(la, lb));
    // For height 13 there are 2 pages, and the last holds 5 rows, so the mask is 0x1F. A height
    // divisible by 8 uses the whole byte.
    const uint8_t lastMask = a.Height % 8 == 0 ? 0xFF : static_cast<uint8_t>((1u << (a.Height % 8)) - 1);
    const uint8_t* pa = a.Body.Bytes() + 6;
    const uint8_t* pb = b.Body.Bytes() + 6;
    uint64_t count = 0;
    for (uint64_t k = 0; k < end; ++k) {
        // The missing end of a shorter body counts as unset pixels, as in PixelAt.
        const uint8_t va = k < la ? pa[k] : 0;
        const uint8_t vb = k < lb ? pb[k] : 0;
        uint8_t x = va ^ vb;
        if (x == 0)
            continue;
        // Padding bits below the last row are not pixels and must not be counted.
        if (k / a.Width == pages - 1)
            x &= lastMask;
        count += static_cast<uint64_t>(__builtin_popcount(x));
    }
    return count;
}

bool CompareResources(const TResource& o, const TResource& n, TDiffEntry& entry)
{
    // The entry is filled in even when the result is false, so callers use it on true only. The
    // key is the new side's id path, which CompareByNames replaces with the display name.
    entry = TDiffEntry{n.GetIdPath(), TDiffKind::BodyChanged, &o, &n, 0};
    // This test has to come first: the casts below rely on both sides being of one kind, so that
    // bn is set whenever bo is.
    if (o.GetKind() != n.GetKind() || o.TypeCode != n.TypeCode) {
        entry.Kind = TDiffKind::KindChanged;
        return true;
    }
    if (o.GetKind() == KIND_LIST) {
        // Two lists differ only through their children.
        return false;
    }
    const TSingleResource& so = *AsLeaf(o);
    const TSingleResource& sn = *AsLeaf(n);
    const TGraphicResource* bo = AsBitmap(o);
    const TGraphicResource* bn = AsBitmap(n);
    if (bo != nullptr && (bo->Width != bn->Width || bo->Height != bn->Height)) {
        entry.Kind = TDiffKind::SizeChanged;
        return true;
    }
    // Bitmaps are left out because their size is width by height. Two of equal dimensions but
    // different body lengths are reported as BodyChanged.
    if (bo == nullptr && so.Body.Length() != sn.Body.Length()) {
        entry.Kind = TDiffKind::SizeChanged;
        return true;
    }
    if (SameBytes(so.Body, sn.Body))
        return false;
    // The count can be 0 for a changed body, when the difference lies in the 6-byte header or in
    // padding bits.
    if (bo != nullptr)
        entry.Pixels = DifferingPixels(*bo, *bn);
    return true;
}

TTreeDiff CompareTrees(const TListResource& oldTree, const TListResource& newTree, const TDiffProgress& progress)
{
    TTreeDiff diff;
    Walk(oldTree, newTree, diff, progress);
    return diff;
}

TTreeDiff CompareByNames(const TListResource& oldTree, const TListResource& newTree, const TDiffProgress& progress)
{
    std::vector<TGraphicResource*> olds, news;
    Collect(oldTree, olds);
    Collect(newTree, news);
    std::unordered_map<std::string, const TGraphicResource*> oldByName;
    for (const TGraphicResource* g : olds)
        oldByName.emplace(g->DisplayName, g);  // the first of a name wins
    // Shared by both loops. In the first it limits a name to its first new bitmap; in the second
    // it holds back names the new tree has, and repeated old ones. Old A, B, B against new A, C, A
    // compares A once, and puts C in OnlyInNew and B once in OnlyInOld.
    std::unordered_set<std::string> seen;
    TTreeDiff diff;
    const auto total = static_cast<int32_t>(news.size());
    for (size_t i = 0; i < news.size(); ++i) {
        if (progress)
            progress(static_cast<int32_t>(i), total);
        const TGraphicResource* n = news[i];
        if (!seen.insert(n->DisplayName).second)
            continue;
        const auto found = oldByName.find(n->DisplayName);
        if (found == oldByName.end()) {
            diff.OnlyInNew.push_back(n->DisplayName);
            continue;
        }
        TDiffEntry entry;
        if (CompareResources(*found->second, *n, entry)) {
            entry.Key = n->DisplayName;
            diff.Entries.push_back(std::move(entry));
        }
    }
    for (const TGraphicResource* o : olds)
        if (seen.insert(o->DisplayName).second)
            diff.OnlyInOld.push_back(o->DisplayName);
    if (progress)
        progress(total, total);
    return diff;
}

void CollectNamedBitmaps(const TListResource& tree, std::vector<TGraphicResource*>& out)
{
    Collect(tree, out);
}

std::string KindWord(const TResource& r)
{
    switch (r.GetKind()) {
    case KIND_IMAGE: return "image";
    case KIND_TEXT: return "text";
    case KIND_LIST: return "list";
    default:
        // The remaining kinds are told apart by type code, and an unknown code is shown as its
        // number.
        if (r.TypeCode == TYPE_DATA)
            return "data";
        if (r.TypeCode == TYPE_EMPTY)
            return "empty";
        return "type " + std::to_string(r.TypeCode);
    }
}

std::string SizeText(const TResource& r)
{
    if (const TGraphicResource* g = AsBitmap(r))
        return std::to_string(g->Width) + " x " + std::to_string(g->Height);
    if (r.GetKind() == KIND_LIST)
        return std::to_string(static_cast<const TListResource&>(r).ChildCount()) + " entries";
    // Lists have returned above, so AsLeaf cannot give null here.
    const int32_t n = AsLeaf(r)->Body.Length();
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

std::string DiffLine(const TDiffEntry& e)
{
    std::string what;
    // Added entries have no Old and removed ones no New, so each case touches just the sides its
    // kind guarantees.
    switch (e.Kind) {
    case TDiffKind::Added: what = "added: " + KindWord(*e.New) + ", " + SizeText(*e.New); break;
    case TDiffKind::Removed: what = "removed: " + KindWord(*e.Old) + ", " + SizeText(*e.Old); break;
    case TDiffKind::KindChanged: what = "changed kind: " + KindWord(*e.Old) + " -> " + KindWord(*e.New); break;
    case TDiffKind::SizeChanged:
        what = "changed size: " + KindWord(*e.New) + ", " + SizeText(*e.Old) + " -> " + SizeText(*e.New);
        break;
    case TDiffKind::BodyChanged:
        what = "changed body: " + KindWord(*e.New);
        if (e.New->GetKind() == KIND_IMAGE)
            what += ", " + std::to_string(e.Pixels) + (e.Pixels == 1 ? " pixel differs" : " pixels differ");
        break;
    }
    // ExportTheme cuts the key and these two spaces off by length, so the separator must stay two
    // characters wide.
    return e.Key + "  " + what;
}

std::string DiffSummary(const TTreeDiff& diff)
{
    if (diff.Same())
        return "The trees are the same";
    const size_t n = diff.Entries.size();
    std::string s = std::to_string(n) + (n == 1 ? " resource differs: " : " resources differ: ") +
                    std::to_string(diff.Count(TDiffKind::Added)) + " added, " +
                    std::to_string(diff.Count(TDiffKind::Removed)) + " removed, " +
                    std::to_string(diff.Count(TDiffKind::KindChanged)) + " kind, " +
                    std::to_string(diff.Count(TDiffKind::SizeChanged)) + " size, " +
                    std::to_string(diff.Count(TDiffKind::BodyChanged)) + " body";
    // CompareTrees leaves both name lists empty, so this part appears for comparisons by name.
    if (!diff.OnlyInOld.empty() || !diff.OnlyInNew.empty())
        s += "; names only in the first file: " + std::to_string(diff.OnlyInOld.size()) +
             ", only in the second: " + std::to_string(diff.OnlyInNew.size());
    return s;
}
