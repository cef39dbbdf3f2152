/*
 * Holds the content of the tree's leaves as raw bytes in Body, with text and bitmaps as views that
 * decode or edit those bytes. Reading fills Body, and a bitmap then takes Width and Height from
 * its first six bytes, so the pixel methods depend on an earlier ReadBody or Resize. An edit
 * changes Body and then marks the resource and its ancestors as modified. Writing sends Body out,
 * padded to a multiple of three bytes.
 */
#include "Resource.h"

#include <algorithm>
#include <cstdio>

#include "ListResource.h"

// ---- TResource --------------------------------------------------------------

std::string TResource::GetIdPath() const
{
    std::string path;
    // A parent with Id 0 ends the path and adds nothing to it: resource 3 in list 12 below such a
    // root gives "012-003". These are Ids, whereas FindByPath counts positions.
    if (Parent != nullptr && Parent->Id != 0)
        path = Parent->GetIdPath();
    if (!path.empty())
        path += '-';
    char id[16];
    std::snprintf(id, sizeof id, "%3.3u", Id);
    return path + id;
}

void TResource::MarkModified()
{
    // Ancestors are marked too, so a change deep in the tree shows at its root.
    for (TResource* r = this; r != nullptr; r = r->Parent)
        r->Modified = true;
}

// ---- TSingleResource --------------------------------------------------------

void TSingleResource::ReadBody(TStream& stream, uint32_t length)
{
    // A damaged length can ask for up to 16 MiB; when the stream cannot hold
    // that many bytes the read is bound to fail, so fail before allocating.
    const int64_t available = stream.Size() - stream.Position();
    if (int64_t(length) > available || !Body.ReadFromStream(stream, length))
        throw EStoreError("Error reading resource (" + std::to_string(Id) + ")");
}

void TSingleResource::WriteBody(TStream& stream)
{
    if (!Body.WriteToStream(stream))
        throw EStoreError("Error writing resource (" + std::to_string(Id) + ")");
    const uint32_t length = static_cast<uint32_t>(Body.Length());
    if (length == 0)
        return;
    // A list stores child offsets in units of three bytes, so the next child must start on such a
    // boundary: 4 bytes get 2 zeros, 6 get none. GetSize still reports the unpadded length.
    const uint32_t pad = (3 - length % 3) % 3;
    static const uint8_t zeros[2] = {0, 0};
    if (pad > 0 && stream.Write(zeros, pad) != pad)
        throw EStoreError("Error writing alignement bytes (" + std::to_string(Id) + ")");
}

// ---- TTextResource ----------------------------------------------------------

std::string TTextResource::GetText() const
{
    std::string text;
    const uint8_t* p = Body.Bytes();
    for (int32_t i = 0; i < Body.Length(); ++i)
        if (p[i] != 0)
            text += static_cast<char>(p[i]);
    return text;
}

void TTextResource::SetText(const std::string& text)
{
    // With the closing zero the body is at most 32 bytes.
    const size_t n = std::min<size_t>(text.size(), 31);
    Body.Clear();
    for (size_t i = 0; i < n; ++i)
        Body.AppendByte(static_cast<uint8_t>(text[i]));
    Body.AppendByte(0);
    MarkModified();
}

// ---- TGraphicResource -------------------------------------------------------

void TGraphicResource::ReadBody(TStream& stream, uint32_t length)
{
    TSingleResource::ReadBody(stream, length);
    // Byte by byte in order, so a short body fails at its first missing byte.
    uint32_t size[2] = {0, 0};
    // Each dimension is 24 bits, low byte first: bytes 0 to 2 give the width, 3 to 5 the height.
    for (uint32_t i = 0; i < 6; ++i)
        size[i / 3] |= uint32_t(Body.GetItem(i)) << (8 * (i % 3));
    Width = size[0];
    Height = size[1];
}

bool TGraphicResource::GetPixel(uint32_t x, uint32_t y) const
{
    if (x >= Width || y >= Height)
        return false;
    // Pixels lie in pages of 8 rows, one byte per column, the top row in bit 0. With Width 128,
    // pixel (5, 10) is bit 2 of byte 6 + 128 + 5 = 139. Dimensions read from a file can overflow
    // 32 bits here.
    const uint64_t i = 6 + uint64_t(y / 8) * Width + x;
    if (i > UINT32_MAX)  // beyond any body; GetItem reports it as out of bounds
        throw EStoreError("GetItem: Length=" + std::to_string(Body.Length()) + " iPos=" + std::to_string(i));
    return (Body.GetItem(static_cast<uint32_t>(i)) >> (y % 8)) & 1;
}

void TGraphicResource::SetPixel(uint32_t x, uint32_t y, bool on)
{
    if (x >= Width || y >= Height)
        return;
    const uint64_t i64 = 6 + uint64_t(y / 8) * Width + x;
    if (i64 > UINT32_MAX)
        throw EStoreError("SetItem: Length=" + std::to_string(Body.Length()) + " iPos=" + std::to_string(i64));
    const uint32_t i = static_cast<uint32_t>(i64);
    const uint8_t mask = static_cast<uint8_t>(1u << (y % 8));
    const uint8_t old = Body.GetItem(i);
    const uint8_t now = on ? (old | mask) : (old & ~mask);
    // Setting a pixel to the value it already has leaves the resource unmarked.
    if (now != old) {
        Body.SetItem(i, now);
        MarkModified();
    }
}

void TGraphicResource::Resize(uint32_t newWidth, uint32_t newHeight)
{
    if (newWidth == Width && newHeight == Height)
        return;
    TBuffer old;
    // The old bytes and dimensions must be saved before Width, Height and Body are overwritten
    // below.
    old.Assign(Body);
    const uint32_t w0 = Width;
    const uint32_t h0 = Height;

    Width = std::max<uint32_t>(1, std::min<uint32_t>(newWidth, 128));
    Height = std::max<uint32_t>(1, std::min<uint32_t>(newHeight, 40));

    Body.Clear();
    for (uint32_t v : {Width, Height}) {
        Body.AppendByte(uint8_t(v));
        Body.AppendByte(uint8_t(v >> 8));
        Body.AppendByte(uint8_t(v >> 16));
    }
    const uint32_t pages = (Height + 7) / 8;
    for (uint32_t i = 0; i < pages * Width; ++i)
        Body.AppendByte(0);

    // A damaged bitmap may hold fewer pixel bytes than its size says (or an
    // absurd size): copy only what the old body really has.
    const uint64_t oldPages = (uint64_t(h0) + 7) / 8;
    const uint32_t copyPages = static_cast<uint32_t>(std::min<uint64_t>(pages, oldPages));
    const uint32_t copyColumns = std::min(Width, w0);
    for (uint32_t p = 0; p < copyPages; ++p)
        for (uint32_t x = 0; x < copyColumns; ++x) {
            // The old width locates the source and the new one the target: going from width 10 to
            // 20, column 3 of page 1 moves from byte 19 to byte 29.
            const uint64_t from = 6 + uint64_t(p) * w0 + x;
            if (from < static_cast<uint64_t>(old.Length()))
                Body.SetItem(6 + p * Width + x, old.GetItem(static_cast<uint32_t>(from)));
        }
    MarkModified();
}

void TGraphicResource::DrawTo(TDrawSurface& surface, int left, int top, int scale, bool grid, uint32_t colourOff,
                              uint32_t colourOn) const
{
    const int32_t length = Body.Length();
    // Width is a divisor below, so zero must leave here.
    if (length < 7 || Width == 0)
        return;
    const int g = grid ? 1 : 0;
    const uint8_t* bytes = Body.Bytes();
    for (int32_t k = 0; k < length - 6; ++k) {
        const uint32_t x = static_cast<uint32_t>(k) % Width;
        const uint32_t p = static_cast<uint32_t>(k) / Width;
        const uint8_t b = bytes[6 + k];
        for (uint32_t bit = 0; bit < 8; ++bit) {
            const uint64_t y = 8ull * p + bit;
            // The last page may reach past the bitmap: at height 12, only the low 4 bits of page 1
            // are drawn.
            if (y >= Height)
                continue;
            const int64_t l = left + int64_t(scale) * x;
            const int64_t t = top + int64_t(scale) * int64_t(y);
            if (l > INT32_MAX / 2 || t > INT32_MAX / 2)
                continue;  // far outside any surface
            surface.FillRect(int(l), int(t), int(l + scale - g), int(t + scale - g),
                             ((b >> bit) & 1) ? colourOn : colourOff);
        }
    }
}
