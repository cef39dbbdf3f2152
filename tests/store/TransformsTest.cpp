// Transforms and drawing cells over small bitmaps drawn as text (# set, . clear).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "store/Drawing.h"
#include "store/Transforms.h"

namespace {

using Rows = std::vector<std::string>;

// A bitmap of the rows' size with their pixels; keepBytes cuts the body short.
std::unique_ptr<TGraphicResource> Bitmap(const Rows& rows, int keepBytes = -1)
{
    auto owned = std::make_unique<TGraphicResource>(1, TYPE_IMAGE);
    TGraphicResource& g = *owned;
    const uint32_t w = uint32_t(rows.at(0).size());
    const uint32_t h = uint32_t(rows.size());
    g.Width = w;
    g.Height = h;
    for (uint32_t v : {w, h})
        for (int i = 0; i < 3; ++i)
            g.Body.AppendByte(uint8_t(v >> (8 * i)));
    // Pixels are stored in pages of eight rows, one byte per column. All bytes must be there
    // before the drawing below; a height of 10 rounds up to two pages.
    for (uint32_t i = 0; i < (h + 7) / 8 * w; ++i)
        g.Body.AppendByte(0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            g.SetPixel(x, y, rows[y][x] == '#');
    // The count includes the six size bytes, so 7 keeps a single column byte. The cut comes after
    // drawing, while Width and Height go on naming the full size.
    if (keepBytes >= 0) {
        TBuffer cut;
        for (int i = 0; i < keepBytes; ++i)
            cut.AppendByte(g.Body.GetItem(uint32_t(i)));
        g.Body.Assign(cut);
    }
    // Cleared last, so that a set flag later can only come from the transform under test.
    g.Modified = false;
    return owned;
}

// The pixels as text; pixels in missing bytes show as '?'.
Rows Picture(const TGraphicResource& g)
{
    Rows rows;
    for (uint32_t y = 0; y < g.Height; ++y) {
        std::string row;
        for (uint32_t x = 0; x < g.Width; ++x) {
            // The byte that holds the pixel: in a bitmap 2 wide, x 1 and y 8 give 6 + 1 * 2 + 1 =
            // 9, which is missing from a body of 9 bytes. The sum is made in 64 bits so that large
            // sizes do not wrap.
            const uint64_t i = 6 + uint64_t(y / 8) * g.Width + x;
            row += i >= uint64_t(g.Body.Length()) ? '?' : g.GetPixel(x, y) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// One row of the table below. KeepBytes comes last with a default, so that only a case with a
// short body has to give it.
struct TCase {
    const char* Name;
    Rows Before;
    TTransform Op;
    TPixelArea Area;  // empty: the whole bitmap
    Rows After;
    int KeepBytes = -1;
};

}  // namespace

TEST(Transforms, TableOfSmallBitmaps)
{
    // An L has no symmetry, so a flip or turn that did nothing, or a quarter turn that went the
    // wrong way, would show in the picture.
    const Rows l3 = {"##.", "#..", "#.."};
    // In the short body case the set pixel at column 0, row 8 would move to column 1, whose byte
    // is missing. It is therefore lost, and column 0 takes the clear value read from the missing
    // side: "#." becomes ".?".
    const std::vector<TCase> cases = {
        {"flip-h", l3, TTransform::FlipH, {}, {".##", "..#", "..#"}},
        {"flip-v", l3, TTransform::FlipV, {}, {"#..", "#..", "##."}},
        {"invert", l3, TTransform::Invert, {}, {"..#", ".##", ".##"}},
        {"shift-left wraps", l3, TTransform::ShiftLeft, {}, {"#.#", "..#", "..#"}},
        {"shift-right wraps", l3, TTransform::ShiftRight, {}, {".##", ".#.", ".#."}},
        {"shift-up wraps", l3, TTransform::ShiftUp, {}, {"#..", "#..", "##."}},
        {"shift-down wraps", {"##.", "#..", "..."}, TTransform::ShiftDown, {}, {"...", "##.", "#.."}},
        {"rotate-180", l3, TTransform::Rotate180, {}, {"..#", "..#", ".##"}},
        {"rotate-right", l3, TTransform::RotateRight, {}, {"###", "..#", "..."}},
        {"rotate-left", l3, TTransform::RotateLeft, {}, {"...", "#..", "###"}},
        {"rotate-right of a non-square bitmap does nothing",
         {"##.", "..."},
         TTransform::RotateRight,
         {},
         {"##.", "..."}},
        {"area inside",
         {"....", ".##.", ".#..", "...."},
         TTransform::FlipH,
         {1, 1, 2, 2},
         {"....", ".##.", "..#.", "...."}},
        {"area clipped to the bitmap", {"#..", "...", "..."}, TTransform::Invert, {1, 1, 9, 9}, {"#..", ".##", ".##"}},
        // Rows 7 and 8 lie in two different pages (bytes) of the body.
        {"area across rows 7 and 8",
         {"#..", "...", "...", "...", "...", "...", "...", "#..", ".#.", "..."},
         TTransform::FlipV,
         {0, 7, 3, 2},
         {"#..", "...", "...", "...", "...", "...", "...", ".#.", "#..", "..."}},
        {"shift-down across the page edge",
         {"#.........", "..........", "..........", "..........", "..........", "..........", "..........",
          ".........#", "..........", "#........."},
         TTransform::ShiftDown,
         {},
         {"#.........", "#.........", "..........", "..........", "..........", "..........", "..........",
          "..........", ".........#", ".........."}},
        {"width 11, not a multiple of 8",
         {"#..........", "..........#"},
         TTransform::FlipH,
         {},
         {"..........#", "#.........."}},
        // A short body: the first page of a 2-wide, 10-high bitmap and one
        // byte of the second. Missing pixels read clear and stay missing.
        {"short body",
         {"#.", "..", "..", "..", "..", "..", "..", "..", "#.", ".."},
         TTransform::FlipH,
         {},
         {".#", "..", "..", "..", "..", "..", "..", "..", ".?", ".?"},
         6 + 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto g = Bitmap(c.Before, c.KeepBytes);
        const int length = g->Body.Length();
        // An empty area selects the overload without one, so the table exercises both forms.
        const bool changed = c.Area.Empty() ? ApplyTransform(*g, c.Op) : ApplyTransform(*g, c.Op, c.Area);
        EXPECT_EQ(Picture(*g), c.After);
        EXPECT_EQ(g->Body.Length(), length);
        // The expected result is worked out from the pictures, not listed in the table. The
        // starting picture is drawn again with the same cut, because c.Before has no '?' and would
        // differ from After in a short body even when nothing moved.
        EXPECT_EQ(changed, Picture(*Bitmap(c.Before, c.KeepBytes)) != c.After);
        EXPECT_EQ(g->Modified, changed);
    }
}

TEST(Transforms, ColumnWordsAgreeWithThePixelGrid)
{
    // The fast form against the plain one (the grid transformed pixel by
    // pixel), on random pictures, areas on and off byte edges, short bodies.
    uint32_t seed = 12345;
    // The comma makes the step happen first and then yields bits 16 to 30 of the new seed, 0 to
    // 32767. The low bits of such a generator repeat quickly. With a fixed start, each run sees
    // the same pictures, so a reported round can be repeated.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    // These eight keep the width and height of any area. The two quarter turns do so only for a
    // square one, and the table covers them.
    const TTransform ops[] = {TTransform::FlipH,     TTransform::FlipV,      TTransform::Invert,
                              TTransform::ShiftLeft, TTransform::ShiftRight, TTransform::ShiftUp,
                              TTransform::ShiftDown, TTransform::Rotate180};
    for (int round = 0; round < 300; ++round) {
        const uint32_t w = 1 + next() % 20;
        const uint32_t h = 1 + next() % 40;
        Rows rows(h, std::string(w, '.'));
        for (std::string& row : rows)
            for (char& c : row)
                c = next() % 2 ? '#' : '.';
        const int full = int(6 + (h + 7) / 8 * w);
        // About one round in four has a short body of 6 to full bytes, so the size bytes always
        // stay. For 3 by 9 pixels, full is 12 and the remainder is taken by 7, giving 6 to 12.
        const int keep = next() % 4 == 0 ? int(6 + next() % uint32_t(full - 5)) : -1;
        TPixelArea area;
        // The corner lies inside the bitmap but the area may reach past its edges: with w 5, Left
        // 4 and Width 5 it ends at column 9. Both forms thus have to clip.
        area.Left = next() % w;
        area.Top = next() % h;
        area.Width = 1 + next() % w;
        area.Height = 1 + next() % h;
        for (TTransform op : ops) {
            // Drawn anew for each transform, so that one result does not feed the next.
            auto fast = Bitmap(rows, keep);
            auto plain = Bitmap(rows, keep);
            ApplyTransform(*fast, op, area);
            const TPixelArea usable = UsableArea(*plain, area);
            // With no usable pixel the plain bitmap stays as drawn, and the fast form must then
            // leave its own unchanged too.
            if (!usable.Empty())
                WritePixels(*plain, usable.Left, usable.Top, Transformed(ReadPixels(*plain, usable), op));
            ASSERT_EQ(Picture(*fast), Picture(*plain)) << TransformName(op) << " round " << round;
            ASSERT_EQ(fast->Body.Length(), plain->Body.Length());
        }
    }
}

TEST(Transforms, FourOfEachComeBackToTheStart)
{
    const Rows start = {"#..#.", ".##..", "....#", "#...."};
    for (TTransform op : {TTransform::ShiftLeft, TTransform::ShiftUp, TTransform::Rotate180, TTransform::FlipH}) {
        auto g = Bitmap(start);
        // The picture is 5 wide and 4 high, so a wrapping shift needs five steps sideways but four
        // upwards. The half turn and the flip undo themselves every second time, so four steps
        // suit them as well.
        for (int i = 0; i < (op == TTransform::ShiftLeft ? 5 : 4); ++i)
            ApplyTransform(*g, op);
        EXPECT_EQ(Picture(*g), start) << TransformName(op);
    }
}

TEST(Transforms, DamagedSizesCostNoMemoryAndNamesRoundTrip)
{
    TGraphicResource g(1, TYPE_IMAGE);
    g.Width = 0xFFFFFF;
    g.Height = 0xFFFFFF;
    for (int i = 0; i < 10; ++i)
        g.Body.AppendByte(0);
    // Ten bytes less the six for the sizes leave four columns of the first page, hence 4 by 8
    // pixels. The claimed size would need about 35 million million bytes, so work must follow the
    // body held, not the fields.
    const TPixelArea usable = UsableArea(g);
    EXPECT_EQ(usable.Width, 4u);
    EXPECT_EQ(usable.Height, 8u);
    EXPECT_TRUE(ApplyTransform(g, TTransform::Invert));
    EXPECT_EQ(g.Body.Length(), 10);

    TGraphicResource empty(1, TYPE_IMAGE);
    EXPECT_FALSE(ApplyTransform(empty, TTransform::FlipH));

    for (const char* name : {"flip-h", "flip-v", "invert", "shift-left", "shift-right", "shift-up", "shift-down",
                             "rotate-180", "rotate-right", "rotate-left"}) {
        TTransform op;
        // Must stop the test on failure, since op has no value until a name is parsed.
        ASSERT_TRUE(ParseTransform(name, op)) << name;
        EXPECT_STREQ(TransformName(op), name);
    }
    TTransform op;
    // The start of two valid names is not enough; the whole name has to match.
    EXPECT_FALSE(ParseTransform("flip", op));
}

TEST(Transforms, EachBitmapOfAListOnce)
{
    auto a = Bitmap({"#.", ".."});
    auto b = Bitmap({"..", ".."});
    auto wide = Bitmap({"#..", "..."});
    TTextResource text(4, TYPE_TEXT);
    // Only a counts: b is blank and looks the same when turned, wide is not square, and the null
    // and the text are passed over. Had the second mention of a turned it again, its pixel would
    // be at the bottom right.
    EXPECT_EQ(ApplyTransformToEach({a.get(), nullptr, &text, a.get(), b.get(), wide.get()}, TTransform::RotateRight),
              1);
    EXPECT_EQ(Picture(*a), (Rows{".#", ".."}));
    EXPECT_EQ(Picture(*wide), (Rows{"#..", "..."}));
    EXPECT_EQ(ApplyTransformToEach({a.get(), b.get(), wide.get()}, TTransform::Invert), 3);
}

TEST(Drawing, LinesRectanglesAndFill)
{
    // Every step of a line moves to a neighbour, and it ends where it should.
    for (const auto& [a, b] : std::vector<std::pair<TCell, TCell>>{
             {{0, 0}, {0, 0}}, {{0, 0}, {9, 3}}, {{9, 3}, {0, 0}}, {{2, 7}, {2, -4}}, {{-3, 1}, {40, 39}}}) {
        const std::vector<TCell> line = LineCells(a, b);
        // front and back below need at least one cell, which even a line from a cell to itself
        // has.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.front(), a);
        EXPECT_EQ(line.back(), b);
        // The longer axis sets the number of cells: from (-3, 1) to (40, 39) it is max(43, 38) + 1
        // = 44. Negative cells count too, as no bitmap clips the line.
        EXPECT_EQ(int(line.size()), std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y)) + 1);
        for (size_t i = 1; i < line.size(); ++i)
            EXPECT_LE(std::max(std::abs(line[i].X - line[i - 1].X), std::abs(line[i].Y - line[i - 1].Y)), 1);
    }
    // Corners may come in either order. Three by two cells have no interior, so the outline is all
    // 6; for four by four it is 16 less the inner 4, with no corner listed twice.
    EXPECT_EQ(RectangleCells({2, 1}, {0, 0}, false).size(), 6u);
    EXPECT_EQ(RectangleCells({0, 0}, {3, 3}, false).size(), 12u);
    EXPECT_EQ(RectangleCells({0, 0}, {3, 3}, true).size(), 16u);

    auto g = Bitmap({"..#..", "..#..", "###..", "....."});
    const std::vector<TCell> corner = FloodCells(*g, {0, 0});
    EXPECT_EQ(corner.size(), 4u);  // stops at the wall, no diagonal leak
    // Six cells right of the wall and the five of the bottom row. A fill spreads over pixels equal
    // to the starting one, so the next call, begun on the wall, finds its 5 set pixels.
    EXPECT_EQ(FloodCells(*g, {4, 0}).size(), 11u);
    EXPECT_EQ(FloodCells(*g, {2, 2}).size(), 5u);
    EXPECT_TRUE(FloodCells(*g, {5, 0}).empty());
    EXPECT_TRUE(FloodCells(*g, {-1, 0}).empty());

    auto cut = Bitmap({"..", "..", "..", "..", "..", "..", "..", "..", ".."}, 7);
    // Seven bytes hold only column 0 of rows 0 to 7. The result tells whether a pixel changed, so
    // setting the same one again below gives false.
    EXPECT_TRUE(SetHeldPixel(*cut, {0, 3}, true));
    EXPECT_FALSE(SetHeldPixel(*cut, {1, 3}, true));  // its byte is missing
    EXPECT_FALSE(SetHeldPixel(*cut, {0, 9}, true));
    EXPECT_FALSE(SetHeldPixel(*cut, {0, 3}, true));  // already set
}
