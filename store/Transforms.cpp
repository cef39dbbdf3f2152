/*
 * Edits the one-bit pixels packed in a bitmap body: they start at offset 6, one byte for each
 * column of a page, a page being eight rows with the topmost in bit 0. ApplyTransform checks the
 * shape, limits the rectangle with UsableArea, then either permutes whole columns as 64-bit words
 * or goes through ReadPixels, Transformed and WritePixels. Both ways collect the old pixels before
 * writing, so a pixel is not overwritten before it is moved. Bytes change through SetItem, and the
 * bitmap is marked modified only when one really differs.
 */
#include "store/Transforms.h"

#include <algorithm>
#include <unordered_set>

namespace {

struct TName {
    TTransform Op;
    const char* Name;
};

// Parsing and naming both search this table, so the two directions agree; an operation without a
// row here cannot be parsed.
constexpr TName Names[] = {
    {TTransform::FlipH, "flip-h"},
    {TTransform::FlipV, "flip-v"},
    {TTransform::Invert, "invert"},
    {TTransform::ShiftLeft, "shift-left"},
    {TTransform::ShiftRight, "shift-right"},
    {TTransform::ShiftUp, "shift-up"},
    {TTransform::ShiftDown, "shift-down"},
    {TTransform::Rotate180, "rotate-180"},
    {TTransform::RotateRight, "rotate-right"},
    {TTransform::RotateLeft, "rotate-left"},
};

// Bytes left for pixels after the first 6. A body of 6 bytes or fewer gives 0, so the subtraction
// never wraps round to a huge unsigned count.
uint32_t PixelBytes(const TGraphicResource& bitmap)
{
    const int32_t length = bitmap.Body.Length();
    return length > 6 ? uint32_t(length - 6) : 0;
}

}  // namespace

// Matches the exact spelling, case included. When nothing matches, op keeps the value it had.
bool ParseTransform(const std::string& name, TTransform& op)
{
    for (const TName& n : Names)
        if (name == n.Name) {
            op = n.Op;
            return true;
        }
    return false;
}

const char* TransformName(TTransform op)
{
    for (const TName& n : Names)
        if (n.Op == op)
            return n.Name;
    return "";
}

bool TransformFits(TTransform op, const TPixelArea& area)
{
    // A quarter turn swaps width and height, so only a square lands back on its own pixels.
    if (op == TTransform::RotateRight || op == TTransform::RotateLeft)
        return area.Width == area.Height;
    return true;
}

TPixelArea UsableArea(const TGraphicResource& bitmap)
{
    TPixelArea area;
    area.Width = bitmap.Width;
    area.Height = bitmap.Height;
    return UsableArea(bitmap, area);
}

TPixelArea UsableArea(const TGraphicResource& bitmap, const TPixelArea& area)
{
    const uint32_t bytes = PixelBytes(bitmap);
    // An empty result also keeps the division by the width below from dividing by zero.
    if (bitmap.Width == 0 || bytes == 0)
        return {};
    // Columns beyond the first page's bytes and pages the body does not start
    // hold nothing.
    const uint32_t width = std::min(bitmap.Width, bytes);
    // Rounds up, so a page the body only begins still counts: 30 pixel bytes at width 20 give (30
    // + 19) / 20 = 2 pages, at most 16 rows. The last 10 columns of the second page have no byte,
    // which is why readers and writers still test each index against the length.
    const uint64_t pages = (uint64_t(bytes) + bitmap.Width - 1) / bitmap.Width;
    const uint32_t height = uint32_t(std::min<uint64_t>(bitmap.Height, pages * 8));
    TPixelArea usable;
    // Must come before the subtractions below, which would wrap for a corner outside the usable
    // pixels. Left and Top are kept as given; clipping only trims the right and bottom edges.
    if (area.Left >= width || area.Top >= height)
        return {};
    usable.Left = area.Left;
    usable.Top = area.Top;
    usable.Width = std::min(area.Width, width - area.Left);
    usable.Height = std::min(area.Height, height - area.Top);
    return usable;
}

TPixelGrid ReadPixels(const TGraphicResource& bitmap, const TPixelArea& wanted)
{
    const TPixelArea area = UsableArea(bitmap, wanted);
    TPixelGrid grid;
    grid.Width = area.Width;
    grid.Height = area.Height;
    // Starts out clear, so a pixel whose byte is missing needs no further handling.
    grid.Pixels.assign(size_t(area.Width) * area.Height, 0);
    const uint64_t length = uint64_t(bitmap.Body.Length());
    const uint8_t* body = bitmap.Body.Bytes();
    for (uint32_t y = 0; y < area.Height; ++y) {
        const uint32_t row = area.Top + y;
        // Row 10 of a bitmap 20 wide lies in page 1, bit 2, and its bytes start at 6 + 1 * 20 =
        // 26. The 64-bit arithmetic keeps a large width from overflowing the product.
        const uint64_t base = 6 + uint64_t(row / 8) * bitmap.Width;
        const int bit = int(row % 8);
        uint8_t* out = grid.Pixels.data() + size_t(y) * area.Width;
        for (uint32_t x = 0; x < area.Width; ++x) {
            const uint64_t i = base + area.Left + x;
            if (i < length)
                out[x] = uint8_t((body[i] >> bit) & 1);
        }
    }
    return grid;
}

bool WritePixels(TGraphicResource& bitmap, uint32_t left, uint32_t top, const TPixelGrid& grid)
{
    TPixelArea wanted;
    wanted.Left = left;
    wanted.Top = top;
    wanted.Width = grid.Width;
    wanted.Height = grid.Height;
    const TPixelArea area = UsableArea(bitmap, wanted);
    const uint64_t length = uint64_t(bitmap.Body.Length());
    bool changed = false;
    for (uint32_t y = 0; y < area.Height; ++y) {
        const uint32_t row = area.Top + y;
        const uint64_t base = 6 + uint64_t(row / 8) * bitmap.Width;
        const uint8_t mask = uint8_t(1u << (row % 8));
        // Steps by the width of the grid, not of the clipped area: a grid that sticks out on the
        // right is cut, but its rows must stay aligned.
        const uint8_t* in = grid.Pixels.data() + size_t(y) * grid.Width;
        for (uint32_t x = 0; x < area.Width; ++x) {
            const uint64_t i = base + area.Left + x;
            // The index grows with x, so once one byte is missing the rest of the row is missing
            // too.
            if (i >= length)
                break;
            const uint8_t old = bitmap.Body.Bytes()[i];
            // Touches a single bit; the other seven rows of the page keep their pixels even when
            // they lie outside the area.
            const uint8_t now = in[x] ? uint8_t(old | mask) : uint8_t(old & ~mask);
            if (now != old) {
                bitmap.Body.SetItem(uint32_t(i), now);
                changed = true;
            }
        }
    }
    if (changed)
        bitmap.MarkModified();
    return changed;
}

// Sends each source pixel to its new place in a copy. Every operation maps the pixels one to one,
// so no pixel of the result is left over from the copy.
TPixelGrid Transformed(const TPixelGrid& grid, TTransform op)
{
    const uint32_t w = grid.Width;
    const uint32_t h = grid.Height;
    TPixelGrid out = grid;
    if (w == 0 || h == 0)
        return out;
    if (op == TTransform::RotateRight || op == TTransform::RotateLeft) {
        out.Width = h;
        out.Height = w;
    }
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const bool on = grid.Get(x, y);
            switch (op) {
            case TTransform::FlipH: out.Set(w - 1 - x, y, on); break;
            case TTransform::FlipV: out.Set(x, h - 1 - y, on); break;
            case TTransform::Invert: out.Set(x, y, !on); break;
            // Adding w - 1 instead of subtracting 1 keeps the unsigned value from going below
            // zero: with w = 8, column 0 goes to 7 % 8 = 7 and column 3 to 10 % 8 = 2.
            case TTransform::ShiftLeft: out.Set((x + w - 1) % w, y, on); break;
            case TTransform::ShiftRight: out.Set((x + 1) % w, y, on); break;
            case TTransform::ShiftUp: out.Set(x, (y + h - 1) % h, on); break;
            case TTransform::ShiftDown: out.Set(x, (y + 1) % h, on); break;
            case TTransform::Rotate180: out.Set(w - 1 - x, h - 1 - y, on); break;
            // The top-left pixel (0, 0) goes to (h - 1, 0), the top-right corner, which makes the
            // turn clockwise.
            case TTransform::RotateRight: out.Set(h - 1 - y, x, on); break;
            case TTransform::RotateLeft: out.Set(y, w - 1 - x, on); break;
            }
        }
    return out;
}

namespace {

// The fast form for areas of up to 64 rows (every bitmap of the format has
// at most 40): each column of the area as one word, bit r for row Top + r.
// A transform other than a quarter turn permutes the columns and the bits of
// every column the same way, so it costs a few operations per column and
// page instead of a few per pixel.
bool ApplyByColumns(TGraphicResource& bitmap, TTransform op, const TPixelArea& area)
{
    const uint32_t w = area.Width;
    const uint32_t h = area.Height;
    // One bit for each row of the area, 0x3FF for 10 rows. Shifting a 64-bit value by 64 is
    // undefined, so the full height has its own case. The caller ensures that h is between 1 and
    // 64.
    const uint64_t rows = h == 64 ? ~0ull : (1ull << h) - 1;
    const uint64_t length = uint64_t(bitmap.Body.Length());
    const uint8_t* body = bitmap.Body.Bytes();
    const uint32_t firstPage = area.Top / 8;
    // Rows 3 to 12 (Top 3, height 10) touch pages 0 and 1.
    const uint32_t lastPage = (area.Top + h - 1) / 8;
    auto index = [&](uint32_t page, uint32_t x) { return 6 + uint64_t(page) * bitmap.Width + x; };

    std::vector<uint64_t> columns(w, 0);
    for (uint32_t x = 0; x < w; ++x) {
        uint64_t word = 0;
        for (uint32_t p = firstPage; p <= lastPage; ++p) {
            const uint64_t i = index(p, area.Left + x);
            if (i >= length)
                break;
            // Bit b of page p is row 8p + b, which is bit 8p + b - Top of the word.
            const int shift = int(8 * p) - int(area.Top);
            // Widened to 64 bits before shifting. With Top 3, page 0 has shift -3 and drops the
            // three rows above the area; page 1 has shift 5 and puts row 8 at bit 5.
            const uint64_t bits = body[i];
            word |= shift >= 0 ? bits << shift : bits >> -shift;
        }
        // Clears the rows below the area that came along with the last page; the shifts and the
        // bit reversal rely on those bits being zero.
        columns[x] = word & rows;
    }

    // Reverses the low h bits only, so the result stays inside the area: with h = 4, 0011 becomes
    // 1100.
    auto reverseBits = [h](uint64_t v) {
        uint64_t r = 0;
        for (uint32_t b = 0; b < h; ++b, v >>= 1)
            r = (r << 1) | (v & 1);
        return r;
    };
    switch (op) {
    case TTransform::FlipH: std::reverse(columns.begin(), columns.end()); break;
    // The first column wraps round to the end. The area is never empty here, so begin() + 1 is a
    // valid position.
    case TTransform::ShiftLeft: std::rotate(columns.begin(), columns.begin() + 1, columns.end()); break;
    case TTransform::ShiftRight: std::rotate(columns.begin(), columns.end() - 1, columns.end()); break;
    case TTransform::Rotate180:
        std::reverse(columns.begin(), columns.end());
        for (uint64_t& c : columns)
            c = reverseBits(c);
        break;
    default:
        for (uint64_t& c : columns) {
            switch (op) {
            case TTransform::FlipV: c = reverseBits(c); break;
            case TTransform::Invert: c = ~c & rows; break;
            // Bit 0 is the top row, so moving up is a right shift, and the old top row re-enters
            // at bit h - 1. Moving down is the mirror image and needs the mask to drop the bit
            // pushed past the last row.
            case TTransform::ShiftUp: c = (c >> 1) | ((c & 1) << (h - 1)); break;
            case TTransform::ShiftDown: c = ((c << 1) & rows) | (c >> (h - 1)); break;
            default: break;
            }
        }
        break;
    }

    bool changed = false;
    for (uint32_t x = 0; x < w; ++x) {
        for (uint32_t p = firstPage; p <= lastPage; ++p) {
            const uint64_t i = index(p, area.Left + x);
            if (i >= length)
                break;
            const int shift = int(8 * p) - int(area.Top);
            // The rows of the area that fall in this page, as page bits. For Top 3 and height 10,
            // page 0 gets mask 0xF8 and page 1 gets 0x1F; bits outside the mask keep their old
            // value.
            const uint64_t inPage = shift >= 0 ? rows >> shift : rows << -shift;
            const uint64_t bits = shift >= 0 ? columns[x] >> shift : columns[x] << -shift;
            const uint8_t mask = uint8_t(inPage);
            const uint8_t old = body[i];
            const uint8_t now = uint8_t((old & ~mask) | (uint8_t(bits) & mask));
            if (now != old) {
                bitmap.Body.SetItem(uint32_t(i), now);
                changed = true;
            }
        }
    }
    if (changed)
        bitmap.MarkModified();
    return changed;
}

}  // namespace

bool ApplyTransform(TGraphicResource& bitmap, TTransform op, const TPixelArea& wanted)
{
    // A quarter turn asks for the square as chosen: a square cut short by a
    // short body would turn into something else.
    if (!TransformFits(op, wanted))
        return false;
    const TPixelArea area = UsableArea(bitmap, wanted);
    // Checked again because clipping can spoil the square: 16 by 16 over a body with one page
    // becomes 16 by 8, and a quarter turn is refused. An empty area counts as square, so it needs
    // its own test.
    if (area.Empty() || !TransformFits(op, area))
        return false;
    if (area.Height <= 64 && op != TTransform::RotateRight && op != TTransform::RotateLeft)
        return ApplyByColumns(bitmap, op, area);
    // Quarter turns and areas over 64 rows take the pixel-by-pixel way.
    return WritePixels(bitmap, area.Left, area.Top, Transformed(ReadPixels(bitmap, area), op));
}

bool ApplyTransform(TGraphicResource& bitmap, TTransform op)
{
    TPixelArea all;
    all.Width = bitmap.Width;
    all.Height = bitmap.Height;
    return ApplyTransform(bitmap, op, all);
}

int ApplyTransformToEach(const std::vector<TResource*>& resources, TTransform op)
{
    std::unordered_set<const TResource*> seen;
    int changed = 0;
    for (TResource* r : resources) {
        // The kind is tested before the cast below, which relies on it. A repeated pointer is
        // passed over because a second flip or inversion would undo the first.
        if (r == nullptr || r->GetKind() != KIND_IMAGE || !seen.insert(r).second)
            continue;
        if (ApplyTransform(*static_cast<TGraphicResource*>(r), op))
            ++changed;
    }
    return changed;
}
