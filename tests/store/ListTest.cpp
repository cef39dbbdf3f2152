// The list format: writing, reading, finding by path, progress, and hostile input.
#include "StoreTestUtil.h"

namespace {

// Index offsets count in units of 3 from the first byte of the list: 5 * 3 = 15, just after the
// count and two index entries of 6 bytes. The first entry takes 9 bytes of head and 3 of body, so
// the second starts at 27, stored as 9.
const Bytes kWorkedExample = {
    0x02, 0x00, 0x00,                    // n = 2
    0x01, 0x00, 0x00, 0x05, 0x00, 0x00,  // id 1 at 15
    0x02, 0x00, 0x00, 0x09, 0x00, 0x00,  // id 2 at 27
    0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x48, 0x69, 0x00,
    0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0xAB, 0x00, 0x00,
};

// Builds one entry as a list stores it: id, length, type, body. The length is taken before
// padding, so a one-byte body says 1 and fills 3 bytes.
Bytes Entry(uint32_t id, uint32_t type, const Bytes& body)
{
    Bytes e;
    Put24(e, id);
    Put24(e, static_cast<uint32_t>(body.size()));
    Put24(e, type);
    e.insert(e.end(), body.begin(), body.end());
    while (e.size() % 3)
        e.push_back(0);
    return e;
}

// A list body from explicit index entries (id, offset in units of 3) and raw entry bytes.
Bytes ListBody(const std::vector<std::pair<uint32_t, uint32_t>>& index, const Bytes& entries)
{
    // The count is taken from the index, so those two agree. The offsets are written as given and
    // checked against nothing, which lets a test point them past the end, across a gap or twice at
    // one place.
    Bytes b;
    Put24(b, static_cast<uint32_t>(index.size()));
    for (auto [id, off] : index) {
        Put24(b, id);
        Put24(b, off);
    }
    b.insert(b.end(), entries.begin(), entries.end());
    return b;
}

void ReadList(TListResource& list, const Bytes& bytes)
{
    TMemoryStream m(bytes);
    // The length passed is the whole buffer, so a list that claims more than it holds runs into
    // the end of the stream.
    list.ReadBody(m, static_cast<uint32_t>(bytes.size()));
}

TEST(List, WorkedExampleWritesAndReadsByteForByte)
{
    TListResource list(0, TYPE_LIST);
    Add<TTextResource>(list, 1, TYPE_TEXT, {'H', 'i', 0});
    Add<TSingleResource>(list, 2, TYPE_DATA, {0xAB});
    list.Modified = true;
    list.GetChild(0)->Modified = true;
    // Three bytes of count, two index entries of 6 and two entries of 12: 3 + 12 + 24 = 39.
    // GetSize has to agree with what is written next.
    EXPECT_EQ(list.GetSize(), 39u);
    EXPECT_EQ(Serialize(list), kWorkedExample);
    EXPECT_FALSE(list.Modified || list.GetChild(0)->Modified);

    TListResource back(0, TYPE_LIST);
    ReadList(back, kWorkedExample);
    ASSERT_EQ(back.ChildCount(), 2u);
    EXPECT_EQ(back.GetChild(0)->GetKind(), KIND_TEXT);
    EXPECT_EQ(static_cast<TTextResource*>(back.GetChild(0))->GetText(), "Hi");
    EXPECT_EQ(back.GetChild(1)->GetKind(), KIND_DATA);
    EXPECT_EQ(back.GetChild(1)->Parent, &back);
    EXPECT_EQ(Serialize(back), kWorkedExample);
}

TEST(List, SizesAndOffsets)
{
    TListResource empty(0, TYPE_LIST);
    EXPECT_EQ(empty.GetSize(), 3u);
    EXPECT_EQ(Serialize(empty), (Bytes{0, 0, 0}));

    TListResource list(0, TYPE_LIST);
    Add<TSingleResource>(list, 1, TYPE_DATA, {1});
    Add<TSingleResource>(list, 2, TYPE_EMPTY);
    Add<TSingleResource>(list, 3, TYPE_DATA, {1, 2, 3, 4, 5});
    // 21 bytes of count and index, then entries of 12, 9 and 15 bytes. The five-byte body is
    // padded to 6, and the empty one takes just its head.
    EXPECT_EQ(list.GetSize(), 57u);
    const Bytes out = Serialize(list);
    ASSERT_EQ(out.size(), 57u);
    // Bytes 6, 12 and 18 are the low bytes of the three offsets. The entries start at 21, 33 and
    // 42, which gives 7, 11 and 14 in units of 3.
    EXPECT_EQ(out[6], 7);
    EXPECT_EQ(out[12], 11);
    EXPECT_EQ(out[18], 14);
}

TEST(List, NestedListOffsetsCountFromItsOwnBody)
{
    TListResource root(0, TYPE_LIST);
    Add<TSingleResource>(root, 1, TYPE_DATA, {9});
    TListResource* inner = AddList(root, 2);
    Add<TSingleResource>(*inner, 1, 5, {7, 7});  // an unknown type code is kept
    const Bytes out = Serialize(root);
    // root: 3 + 12 index, entry 1 at 15 (12 bytes), entry 2 head at 27, inner body at 36
    EXPECT_EQ(out[36], 1);      // inner count
    EXPECT_EQ(out[36 + 6], 3);  // its first entry sits 9 bytes after its own base

    TListResource back(0, TYPE_LIST);
    ReadList(back, out);
    auto* innerBack = static_cast<TListResource*>(back.FindByPath("2"));
    ASSERT_NE(innerBack, nullptr);
    EXPECT_EQ(innerBack->GetChild(0)->TypeCode, 5u);
    EXPECT_EQ(innerBack->GetChild(0)->GetKind(), KIND_DATA);
    // Writing the tree again must give the same bytes, the unknown type code included.
    EXPECT_EQ(Serialize(back), out);
}

TEST(List, ReadsEntriesThroughTheIndexInIndexOrderWithGaps)
{
    const Bytes e1 = Entry(1, TYPE_DATA, {0x11});
    const Bytes e2 = Entry(2, TYPE_DATA, {0x22});
    Bytes entries = e2;
    entries.insert(entries.end(), 3, 0xEE);  // a gap
    entries.insert(entries.end(), e1.begin(), e1.end());
    // index: first entry (id 1) after the gap, second at the start of the entries
    const uint32_t start = (3 + 12) / 3;
    // The start of the entries is byte 15, stored as 5. The entry for id 1 stands 12 + 3 bytes
    // further, at byte 30, stored as 10.
    const Bytes body = ListBody({{1, start + uint32_t(e2.size() + 3) / 3}, {2, start}}, entries);
    TListResource list(0, TYPE_LIST);
    ReadList(list, body);
    ASSERT_EQ(list.ChildCount(), 2u);
    EXPECT_EQ(list.GetChild(0)->Id, 1u);
    // The second child comes from the entry that stands first in the data, so the order follows
    // the index and not the place in the file.
    EXPECT_EQ(static_cast<TSingleResource*>(list.GetChild(1))->Body.GetItem(0), 0x22);
}

TEST(List, ReadErrors)
{
    Bytes tooMany;
    // 2048 is the highest count accepted. 2049 is refused on the count alone, while 2048 passes
    // that check and fails on the missing index.
    Put24(tooMany, 2049);
    Bytes justEnough;
    Put24(justEnough, 2048);
    // Offset 5 means byte 15, but the body ends after 9 bytes.
    const Bytes headOnly = ListBody({{1, 5}}, {});
    // Offset 3 means byte 9, right after the count and the single index entry. The id is whole
    // there, and the length breaks off after two of its three bytes.
    Bytes cutHead = ListBody({{1, 3}}, {1, 0, 0, 5, 0});
    Bytes cutType = ListBody({{1, 3}}, {1, 0, 0, 5, 0, 0, 2});
    // Five body bytes are announced and one is there. The id is 4 so that the message shows
    // whether it names the id or the position.
    Bytes cutBody = ListBody({{4, 3}}, {4, 0, 0, 5, 0, 0, 2, 0, 0, 1});

    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"empty", {}, "Error reading numbre of resources"},
        {"2049 entries", tooMany, "Too many recources : maybe not an Orvek resource file"},
        {"2048 entries, no index", justEnough, "Error reading resource index: id nb 1"},
        {"index offset cut", {1, 0, 0, 1, 0, 0, 3}, "Error reading index: offset nb 1"},
        {"offset past the end", headOnly, "Error reading id nb 1"},
        {"length cut", cutHead, "Error reading length of resource (1)"},
        {"type cut", cutType, "Error reading resource type (1)"},
        {"body cut", cutBody, "Error reading resource (4)"},
    };
    for (const Case& c : cases) {
        TListResource list(0, TYPE_LIST);
        EXPECT_EQ(ErrorOf([&] { ReadList(list, c.bytes); }), c.message) << c.name;
    }
}

TEST(List, ChildrenReadBeforeAFailureStay)
{
    Bytes entries = Entry(1, TYPE_DATA, {1});
    // The second offset points to byte 600 of a body of 27 bytes. The first entry is sound and
    // must stay in the list after the error.
    const Bytes body = ListBody({{1, 5}, {2, 200}}, entries);
    TListResource list(0, TYPE_LIST);
    EXPECT_EQ(ErrorOf([&] { ReadList(list, body); }), "Error reading id nb 2");
    EXPECT_EQ(list.ChildCount(), 1u);
}

TEST(List, WriteErrorsAtEachStep)
{
    TListResource list(0, TYPE_LIST);
    Add<TTextResource>(list, 1, TYPE_TEXT, {'H', 'i', 0});
    Add<TSingleResource>(list, 2, TYPE_DATA, {0xAB});
    // The limit is the number of bytes the stream accepts. The entries start at 15 and 27, and
    // within an entry the id, the length and the type take three bytes each, so 15 + 5 breaks off
    // in the length of the first.
    struct Case {
        int64_t limit;
        std::string message;
    } cases[] = {
        {2, "Error writing resources count"},
        {15 + 2, "Error writing id nb 1"},
        {15 + 5, "Error writing resource length (1)"},
        {15 + 8, "Error writing resource type (1)"},
        {15 + 10, "Error writing resource (1)"},
        {27 + 2, "Error writing id nb 2"},
        {27 + 10, "Error writing alignement bytes (2)"},
    };
    for (const Case& c : cases) {
        TLimitedStream s(c.limit);
        EXPECT_EQ(ErrorOf([&] { list.WriteBody(s); }), c.message) << c.limit;
    }

    // The index is filled in last, by seeking back: refuse the rewrites.
    class TNoRewrite : public TMemoryStream {
    public:
        int Refuse = 0;  // 1: refuse ids, 2: refuse offsets
        int64_t Write(const void* d, int64_t n) override
        {
            // Position 3 is the first id of the index and position 6 its offset. The size tells
            // the two passes apart: above 30 bytes the entries are already written, so this is the
            // rewrite.
            if (Position() == 3 && Size() > 30 && Refuse == 1)
                return 0;
            if (Position() == 6 && Size() > 30 && Refuse == 2)
                return 0;
            return TMemoryStream::Write(d, n);
        }
    };
    TNoRewrite ids;
    ids.Refuse = 1;
    EXPECT_EQ(ErrorOf([&] { list.WriteBody(ids); }), "Error writing index : id nb 1");
    TNoRewrite offsets;
    offsets.Refuse = 2;
    EXPECT_EQ(ErrorOf([&] { list.WriteBody(offsets); }), "Erreur writing index : offset nb 1");

    // A stream that starts at a position not a multiple of 3 from the list's base
    // cannot happen with our writers; a child that lies about its size does it.
    class TLiar : public TSingleResource {
    public:
        using TSingleResource::TSingleResource;
        // Writes one byte although the body is empty and the announced length is 0.
        void WriteBody(TStream& s) override { s.Write("x", 1); }
    };
    TListResource bad(0, TYPE_LIST);
    bad.AppendChild(std::make_unique<TLiar>(1, TYPE_DATA));
    // The second child is needed to reach the error. The first starts at byte 15 and ends at 15 +
    // 9 + 1 = 25, so the second would start at a place that is no multiple of 3.
    bad.AppendChild(std::make_unique<TLiar>(2, TYPE_DATA));
    TMemoryStream m;
    EXPECT_EQ(ErrorOf([&] { bad.WriteBody(m); }), "Error Erreur d'alignement lors de l'écriture");
}

TEST(List, FindByPath)
{
    TListResource root(0, TYPE_LIST);
    // Id and position agree here, counted from 1. The twelfth child is the one list, so a path can
    // go on below it but not below the others.
    for (uint32_t i = 1; i <= 12; ++i)
        i == 12 ? (void)AddList(root, i) : (void)Add<TSingleResource>(root, i, TYPE_DATA);
    auto* twelve = static_cast<TListResource*>(root.GetChild(11));
    for (uint32_t i = 1; i <= 3; ++i)
        Add<TSingleResource>(*twelve, i, TYPE_DATA);

    // Leading zeros and a closing dash do not matter. Zero, an empty path, a step below a child
    // that is no list and a number too large for 32 bits find nothing and raise no error.
    struct Case {
        const char* path;
        TResource* expected;
    } cases[] = {
        {"3", root.GetChild(2)},
        {"12-3", twelve->GetChild(2)},
        {"012-003", twelve->GetChild(2)},
        {"3-", root.GetChild(2)},
        {"0", nullptr},
        {"", nullptr},
        {"13", nullptr},
        {"3-1", nullptr},
        {"-1", nullptr},
        {"x", nullptr},
        {"12-4", nullptr},
        {"99999999999999", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root.FindByPath(c.path), c.expected) << c.path;
    EXPECT_EQ(root.GetChild(12), nullptr);
}

TEST(List, ProgressReportsEachTopLevelEntry)
{
    TListResource list(0, TYPE_LIST);
    for (uint32_t i = 1; i <= 40; ++i)
        Add<TSingleResource>(list, i, TYPE_DATA, {1});
    // Makes 41 entries. The list at the end has to count as one report like the others.
    AddList(list, 41);
    std::vector<std::pair<int, int>> calls;
    list.SetProgressHandler([&](int32_t p, int32_t m) { calls.emplace_back(p, m); });
    const Bytes out = Serialize(list);
    ASSERT_EQ(calls.size(), 41u);
    EXPECT_EQ(calls.front(), std::make_pair(1, 41));
    EXPECT_EQ(calls.back(), std::make_pair(41, 41));
    // Emptied so that the second check counts the reports of reading alone.
    calls.clear();
    ReadList(list, out);
    EXPECT_EQ(calls.size(), 41u);  // the nested list, read without a handler, adds nothing
}

// ---- hostile input ------------------------------------------------------------

TEST(List, NestingTooDeepIsRefused)
{
    // Each level is a list with one entry that is again a list, 100 levels deep.
    Bytes body = {0, 0, 0};
    for (int level = 0; level < 100; ++level) {
        // One index entry with offset 3, so the entry stands at byte 9, directly after the index.
        // The body built so far becomes its content, which wraps one more level around it per
        // round.
        Bytes outer = ListBody({{1, 3}}, {});
        Put24(outer, 1);
        Put24(outer, static_cast<uint32_t>(body.size()));
        Put24(outer, TYPE_LIST);
        outer.insert(outer.end(), body.begin(), body.end());
        body = outer;
    }
    TListResource list(0, TYPE_LIST);
    EXPECT_EQ(ErrorOf([&] { ReadList(list, body); }), "Too many nested lists : maybe not an Orvek resource file");
}

TEST(List, EntriesReadAgainAndAgainAreRefused)
{
    // 2048 index entries all pointing at one 1 MiB data entry.
    const Bytes big = Entry(1, TYPE_DATA, Bytes(1 << 20, 0x55));
    // The offset is (3 + 12288) / 3 = 4097, the first byte after the index. About 1 MiB of input
    // would grow to 2 GiB if each index entry were read in full.
    std::vector<std::pair<uint32_t, uint32_t>> index(2048, {1, (3 + 6 * 2048) / 3});
    const Bytes body = ListBody(index, big);
    TListResource list(0, TYPE_LIST);
    EXPECT_EQ(ErrorOf([&] { ReadList(list, body); }), "Too much data : maybe not an Orvek resource file");
    // The refusal must come during reading, after a few entries at most, not once all the copies
    // are in memory.
    EXPECT_LT(list.ChildCount(), 4u);

    // The same with nested lists: each level's 2048 entries point at one list.
    Bytes inner =
        ListBody(std::vector<std::pair<uint32_t, uint32_t>>(2048, {1, (3 + 6 * 2048) / 3}), Entry(1, TYPE_DATA, {1}));
    // 2048 entries that each lead to a list of 2048 would make about four million children of one
    // byte each. The limit must also stop many small entries.
    Bytes outer = ListBody(std::vector<std::pair<uint32_t, uint32_t>>(2048, {1, (3 + 6 * 2048) / 3}), {});
    Put24(outer, 1);
    Put24(outer, static_cast<uint32_t>(inner.size()));
    Put24(outer, TYPE_LIST);
    outer.insert(outer.end(), inner.begin(), inner.end());
    TListResource nested(0, TYPE_LIST);
    EXPECT_EQ(ErrorOf([&] { ReadList(nested, outer); }), "Too much data : maybe not an Orvek resource file");
}

}  // namespace

namespace {

// The moves of whole children that taking an edit back needs: the very
// object comes back to its place, and the list writes the bytes it wrote
// before.
TEST(List, ChildrenTakenOutComeBackToTheirPlace)
{
    TListResource list(0, TYPE_LIST);
    Add<TTextResource>(list, 1, TYPE_TEXT, {'a', 0});
    TGraphicResource* image = AddImage(list, 2, 8, 8);
    Add<TSingleResource>(list, 3, TYPE_DATA, {1, 2, 3});
    // The reference for the two later comparisons, taken while the tree is still as it was built.
    const Bytes before = Serialize(list);

    std::unique_ptr<TResource> taken = list.TakeChild(1);
    ASSERT_EQ(taken.get(), image);
    EXPECT_EQ(list.ChildCount(), 2u);
    EXPECT_EQ(taken->Parent, &list);  // still tells its id path
    EXPECT_EQ(list.IndexOf(image), -1);
    // Ownership goes back to the list. The children behind index 1 move up again, so the order and
    // the bytes are as before.
    list.InsertChild(1, std::move(taken));
    EXPECT_EQ(list.GetChild(1), image);
    EXPECT_EQ(list.IndexOf(image), 1);
    EXPECT_EQ(Serialize(list), before);

    auto empty = std::make_unique<TSingleResource>(2, TYPE_EMPTY);
    // The plain pointer is kept because the unique_ptr is empty after the move, and the checks
    // below need the address.
    TResource* emptyAt = empty.get();
    std::unique_ptr<TResource> replaced = list.ReplaceChild(1, std::move(empty));
    EXPECT_EQ(replaced.get(), image);
    EXPECT_EQ(list.GetChild(1), emptyAt);
    EXPECT_EQ(emptyAt->Parent, &list);
    // The bitmap goes back in and the empty item comes out into the same variable. ReplaceChild
    // hands over the old child, so one call undoes the other.
    replaced = list.ReplaceChild(1, std::move(replaced));
    EXPECT_EQ(replaced.get(), emptyAt);
    EXPECT_EQ(Serialize(list), before);

    // At the end, and out of range: nothing happens, nothing is lost.
    list.InsertChild(3, std::make_unique<TSingleResource>(4, TYPE_EMPTY));
    EXPECT_EQ(list.ChildCount(), 4u);
    EXPECT_EQ(list.TakeChild(9), nullptr);
    EXPECT_EQ(list.ReplaceChild(9, std::make_unique<TSingleResource>(9, TYPE_EMPTY)), nullptr);
    list.InsertChild(9, std::make_unique<TSingleResource>(9, TYPE_EMPTY));
    EXPECT_EQ(list.ChildCount(), 4u);
    // None of them marks anything: the history decides the marks.
    EXPECT_FALSE(list.Modified);
}

TEST(List, SwappedFilesTakeEachOthersTreeAndForm)
{
    TFirmware a;
    TFirmware b;
    AddImage(a, 1, 8, 8);
    Add<TTextResource>(b, 1, TYPE_TEXT, {'x', 0});
    Add<TTextResource>(b, 2, TYPE_TEXT, {'y', 0});
    // The two files differ in their trees, form, revision and trailer, so a part that Swap left
    // behind would show.
    b.FromImage = true;
    b.ProductRevision = 7;
    for (uint8_t c : Trailer(1, 2, 3, 4))
        b.Trailer.AppendByte(c);
    a.Swap(b);
    EXPECT_EQ(a.ChildCount(), 2u);
    EXPECT_EQ(b.ChildCount(), 1u);
    // The children must point to their new owner. Marks and Id paths climb through Parent, and an
    // old pointer would lead them into the other file.
    EXPECT_EQ(a.GetChild(0)->Parent, &a);
    EXPECT_EQ(b.GetChild(0)->Parent, &b);
    EXPECT_EQ(a.GetChild(1)->GetIdPath(), "002");
    EXPECT_TRUE(a.FromImage);
    EXPECT_EQ(a.ProductRevision, 7);
    EXPECT_EQ(a.GetVersionText(), "1.002-3.004");
    // The empty trailer of the first file has moved to the second, so the exchange works both
    // ways.
    EXPECT_EQ(b.Trailer.Length(), 0);
}

}  // namespace
