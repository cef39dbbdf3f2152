// Byte buffer, hex dump, texts and bitmaps.
#include "StoreTestUtil.h"

namespace {

// Splits a dump at its CR LF pairs and drops the pairs. What follows the last pair is a line of
// its own, even when empty, so the result holds at least one line and lines[0] and lines.back()
// can be read without a check.
std::vector<std::string> Lines(const std::string& dump)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t crlf = dump.find("\r\n", start);
        lines.push_back(dump.substr(start, crlf == std::string::npos ? std::string::npos : crlf - start));
        if (crlf == std::string::npos)
            return lines;
        start = crlf + 2;
    }
}

TBuffer Filled(size_t n, uint8_t value = 0x41)
{
    TBuffer b;
    for (size_t i = 0; i < n; ++i)
        b.AppendByte(value);
    return b;
}

TEST(Buffer, BoundsErrorsNameLengthAndPosition)
{
    TBuffer b = Filled(4);
    EXPECT_EQ(ErrorOf([&] { b.GetItem(4); }), "GetItem: Length=4 iPos=4");
    // The position is printed as an unsigned number: 0xFFFFFFFF appears as 4294967295, not as -1.
    EXPECT_EQ(ErrorOf([&] { b.SetItem(0xFFFFFFFFu, 1); }), "SetItem: Length=4 iPos=4294967295");
    b.SetItem(3, 7);
    EXPECT_EQ(b.GetItem(3), 7);
}

TEST(Buffer, ReadFromStreamKeepsRequestedLengthOnShortRead)
{
    TMemoryStream m(Bytes{1, 2, 3});
    TBuffer b;
    // Five bytes are asked for and three are there. The call returns false, yet the length stays
    // at five and the bytes that arrived stand at the front.
    EXPECT_FALSE(b.ReadFromStream(m, 5));
    EXPECT_EQ(b.Length(), 5);
    EXPECT_EQ(b.GetItem(2), 3);
}

TEST(HexDump, LineShapes)
{
    struct Case {
        size_t n;
        size_t lines;
        size_t firstLineLength;
        bool notice;
    };
    for (const Case& c : {Case{0, 1, 56, false}, Case{16, 1, 72, false}, Case{17, 2, 72, false},
                          Case{8192, 512, 72, false}, Case{8193, 513, 72, true}}) {
        SCOPED_TRACE(c.n);
        const auto lines = Lines(Filled(c.n).HexDump());
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines[0].size(), c.firstLineLength);
        EXPECT_EQ(lines.back() == "Too many datas to display", c.notice);
        if (c.n == 8193) {
            EXPECT_EQ(lines[511].substr(0, 7), "001FF0:");
        }
    }
    EXPECT_EQ(TBuffer().HexDump(), "000000:" + std::string(49, ' '));
    const auto two = Lines(Filled(17).HexDump());
    // A short line is padded so that its characters start in the same column: 10 + 46 = 56.
    EXPECT_EQ(two[1], "000010: 41" + std::string(46, ' ') + "A");
}

TEST(HexDump, CharacterColumn)
{
    TBuffer b;
    for (uint8_t v : {0x00, 0x1F, 0x20, 0x41, 0x7F, 0x80, 0xE9})
        b.AppendByte(v);
    const std::string dump = b.HexDump();
    EXPECT_EQ(dump.substr(0, 28), "000000: 00 1F 20 41 7F 80 E9");
    // Bytes below 0x20 show as dots, the others as themselves. The literal is split because \x20A
    // in one piece would be read as a single hex escape.
    EXPECT_EQ(dump.substr(56), std::string("..\x20"
                                           "A\x7F\x80\xE9"));
}

TEST(Text, GetAndSet)
{
    TTextResource t(1, TYPE_TEXT);
    for (uint8_t b : Bytes{'H', 0, 'i', 0})
        t.Body.AppendByte(b);
    EXPECT_EQ(t.GetText(), "Hi");  // zero bytes anywhere are skipped

    // The body takes at most 32 bytes here: 31 characters and the closing zero, so nine of the 40
    // are cut.
    t.SetText(std::string(40, 'x'));
    EXPECT_EQ(t.GetText(), std::string(31, 'x'));
    EXPECT_EQ(t.Body.Length(), 32);
    EXPECT_TRUE(t.Modified);

    t.Modified = false;
    t.SetText("");
    EXPECT_EQ(t.Body.Length(), 1);
    EXPECT_EQ(t.GetText(), "");
    EXPECT_TRUE(t.Modified);  // marked even when nothing changed
}

TEST(Graphic, PixelLayoutAndMarking)
{
    TListResource root(0, TYPE_LIST);
    TListResource* list = AddList(root, 4);
    TGraphicResource* g = AddImage(*list, 1, 10, 12);
    // Six bytes of size come first, then one byte per column for each page of 8 rows. 12 rows need
    // two pages: 6 + 2 * 10 = 26.
    EXPECT_EQ(g->Body.Length(), 26);

    g->SetPixel(3, 9, true);
    // Row 9 lies in page 1 as bit 1, so the byte is 6 + 10 + 3 = 19 and its value 0x02.
    EXPECT_EQ(g->Body.GetItem(19), 0x02);
    EXPECT_TRUE(g->GetPixel(3, 9));
    EXPECT_TRUE(g->Modified && list->Modified && root.Modified);

    for (TResource* r : {static_cast<TResource*>(g), static_cast<TResource*>(list), static_cast<TResource*>(&root)})
        r->Modified = false;
    g->SetPixel(3, 9, true);  // already set: no change, no mark
    g->SetPixel(10, 0, true);
    // Row 12 would still fit in the bits of page 1, which reach row 15, but the height of 12
    // decides, so the call is ignored.
    g->SetPixel(0, 12, true);
    EXPECT_FALSE(g->Modified || root.Modified);
    EXPECT_FALSE(g->GetPixel(10, 0));
    EXPECT_FALSE(g->GetPixel(0, 12));
    g->SetPixel(3, 9, false);
    EXPECT_EQ(g->Body.GetItem(19), 0);
    EXPECT_TRUE(root.Modified);
}

TEST(Graphic, ReadBodyTakesSizeFromBodyAndFailsWhenShort)
{
    Bytes body;
    Put24(body, 0x020001);
    Put24(body, 5);
    TMemoryStream m(body);
    TGraphicResource g(1, TYPE_IMAGE);
    g.ReadBody(m, 6);
    EXPECT_EQ(g.Width, 0x020001u);
    EXPECT_EQ(g.Height, 5u);
    // A damaged bitmap (no pixel bytes for its size) reads as an error, not a crash.
    EXPECT_EQ(ErrorOf([&] { g.GetPixel(0, 0); }), "GetItem: Length=6 iPos=6");

    // The width takes bytes 0 to 2 and the height bytes 3 to 5. With four bytes the height breaks
    // off at byte 4, the position in the message.
    TMemoryStream shortBody(Bytes{1, 0, 0, 1});
    TGraphicResource h(1, TYPE_IMAGE);
    EXPECT_EQ(ErrorOf([&] { h.ReadBody(shortBody, 4); }), "GetItem: Length=4 iPos=4");
}

TEST(Graphic, Resize)
{
    TListResource root(0, TYPE_LIST);
    TGraphicResource* g = AddImage(root, 1, 8, 8);
    for (uint32_t i = 0; i < 8; ++i)
        g->SetPixel(i, i, true);
    root.Modified = g->Modified = false;

    g->Resize(8, 8);
    EXPECT_FALSE(g->Modified);

    g->Resize(16, 16);
    EXPECT_TRUE(root.Modified);
    EXPECT_EQ(g->Body.Length(), 6 + 2 * 16);
    // The old 8 x 8 diagonal must survive, and every pixel in the added columns and rows must be
    // clear.
    for (uint32_t x = 0; x < 16; ++x)
        for (uint32_t y = 0; y < 16; ++y)
            EXPECT_EQ(g->GetPixel(x, y), x == y && x < 8) << x << "," << y;

    g->SetPixel(3, 14, true);
    g->Resize(16, 12);  // both pages kept whole, rows 12-15 included
    // Row 14 is bit 6 of page 1, hence 0x40. Twelve rows still need two pages, so the byte is
    // copied whole although the row is now out of reach.
    EXPECT_EQ(g->Body.GetItem(6 + 16 + 3), 0x40);

    g->Resize(200, 0);
    // Sizes are brought into range instead of refused: 200 becomes 128 and 0 becomes 1. The size
    // bytes in the body must agree with the fields.
    EXPECT_EQ(g->Width, 128u);
    EXPECT_EQ(g->Height, 1u);
    EXPECT_EQ(g->Body.Length(), 6 + 128);
    EXPECT_EQ(g->Body.GetItem(0), 128);
    EXPECT_EQ(g->Body.GetItem(3), 1);

    g->Modified = false;
    g->Resize(200, 1);  // clamps to the current size but still rebuilds
    EXPECT_TRUE(g->Modified);
}

TEST(Graphic, ResizeOfDamagedBodyKeepsWhatItHas)
{
    TGraphicResource g(1, TYPE_IMAGE);
    for (uint8_t b : {4, 0, 0, 8, 0, 0, 0xFF})  // says 4 x 8, holds one pixel byte
        g.Body.AppendByte(b);
    // The body was filled by hand, not through ReadBody, so the size fields have to be set to
    // match its first six bytes.
    g.Width = 4;
    g.Height = 8;
    g.Resize(2, 8);
    EXPECT_EQ(g.Body.Length(), 6 + 2);
    EXPECT_TRUE(g.GetPixel(0, 7));
    EXPECT_FALSE(g.GetPixel(1, 0));
}

// Keeps the fills in the order they arrive, so a test can check their count, place and colour
// without a screen.
struct TRecordingSurface : TDrawSurface {
    struct Fill {
        int l, t, r, b;
        uint32_t c;
    };
    std::vector<Fill> Fills;
    void FillRect(int l, int t, int r, int b, uint32_t c) override { Fills.push_back({l, t, r, b, c}); }
};

TEST(Graphic, DrawToScalesAndSkipsRowsBelowHeight)
{
    TListResource root(0, TYPE_LIST);
    TGraphicResource* g = AddImage(root, 1, 2, 3);
    g->SetPixel(1, 2, true);
    TRecordingSurface s;
    g->DrawTo(s, 10, 20, 5, true, 0xAA, 0xBB);
    ASSERT_EQ(s.Fills.size(), 6u);      // 2 columns x 3 rows; rows 3-7 of the page are skipped
    const auto& last = s.Fills.back();  // column 1, row 2
    // Column 1 at scale 5 starts at 10 + 5 = 15, row 2 at 20 + 10 = 30. The fill is 4 wide and
    // high, one less than the scale.
    EXPECT_EQ(last.l, 15);
    EXPECT_EQ(last.t, 30);
    EXPECT_EQ(last.r, 19);
    EXPECT_EQ(last.b, 34);
    EXPECT_EQ(last.c, 0xBBu);
    EXPECT_EQ(s.Fills[0].c, 0xAAu);

    TRecordingSurface none;
    TGraphicResource empty(2, TYPE_IMAGE);
    empty.DrawTo(none, 0, 0, 5, false, 0, 1);
    EXPECT_TRUE(none.Fills.empty());
}

TEST(Resource, WriteBodyAlignment)
{
    // Bodies are padded with up to two bytes to a multiple of 3, the unit in which list offsets
    // count. Four bytes take two more and make six.
    for (auto [length, pad] : {std::pair{0, 0}, {1, 2}, {2, 1}, {3, 0}, {4, 2}}) {
        TSingleResource r(1, TYPE_DATA);
        for (int i = 0; i < length; ++i)
            r.Body.AppendByte(0x11);
        EXPECT_EQ(Serialize(r).size(), size_t(length + pad)) << length;
    }
}

TEST(Resource, WriteErrors)
{
    TSingleResource r(7, TYPE_DATA);
    r.Body.AppendByte(1);
    TLimitedStream none(0);
    EXPECT_EQ(ErrorOf([&] { r.WriteBody(none); }), "Error writing resource (7)");
    // Two bytes let the one-byte body through but not the two padding bytes after it, so the
    // second message is reached.
    TLimitedStream bodyOnly(2);
    EXPECT_EQ(ErrorOf([&] { r.WriteBody(bodyOnly); }), "Error writing alignement bytes (7)");
    TMemoryStream empty;
    TSingleResource s(8, TYPE_DATA);
    EXPECT_EQ(ErrorOf([&] { s.ReadBody(empty, 3); }), "Error reading resource (8)");
}

TEST(Resource, IdPath)
{
    TListResource root(0, TYPE_LIST);
    TListResource* twelve = AddList(root, 12);
    TResource* three = Add<TSingleResource>(*twelve, 3, TYPE_DATA);
    TResource* big = Add<TSingleResource>(root, 1234, TYPE_DATA);
    TListResource* zero = AddList(*twelve, 0);
    TResource* belowZero = Add<TSingleResource>(*zero, 5, TYPE_DATA);
    // Ids are written with at least three digits, and longer ones are not cut. The root adds no
    // part to the path of its descendants.
    EXPECT_EQ(three->GetIdPath(), "012-003");
    EXPECT_EQ(big->GetIdPath(), "1234");
    EXPECT_EQ(root.GetIdPath(), "000");
    EXPECT_EQ(belowZero->GetIdPath(), "005");  // a list with Id 0 ends the climb
}

}  // namespace
