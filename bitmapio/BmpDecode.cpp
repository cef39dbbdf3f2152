#include "bitmapio/BmpDecode.h"

#include <QIODevice>
#include <algorithm>
#include <vector>

namespace {

constexpr int FileHeaderSize = 14;
// The largest info header (version 5), its masks and a full palette of 256
// four-byte entries all lie within this much of the file's start.
constexpr int LongestHead = FileHeaderSize + 124 + 16 + 256 * 4;

enum : uint32_t { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

uint32_t Little(const QByteArray& bytes, int64_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[int(at + i)]);
    return value;
}

// One colour channel of a packed pixel: its bits under the mask, widened or
// narrowed to 8 bits.
struct TChannel {
    uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;

    explicit TChannel(uint32_t mask = 0) : Mask(mask)
    {
        if (mask == 0)
            return;
        while (((mask >> Shift) & 1u) == 0)
            ++Shift;
        for (uint32_t rest = mask >> Shift; rest != 0; rest >>= 1)
            ++Bits;
    }

    int Value(uint32_t pixel, int absent) const
    {
        if (Bits == 0)
            return absent;
        const uint32_t v = (pixel & Mask) >> Shift;
        if (Bits >= 8) {
            // The top 8 bits; only the channel's full value is 255, so that
            // a near white of a deep picture stays lit.
            const uint32_t top = v >> (Bits - 8);
            return int(top == 255 && v != Mask >> Shift ? 254 : top);
        }
        // Repeat the channel's bits until 8 are filled: all ones stay all
        // ones, so white is white at every depth.
        uint32_t wide = 0;
        int filled = 0;
        while (filled < 8) {
            wide = wide << Bits | v;
            filled += Bits;
        }
        return int(wide >> (filled - 8));
    }
};

struct THeader {
    int64_t Width = 0;
    int64_t Height = 0;  // rows, positive
    bool TopDown = false;
    int Bits = 0;
    uint32_t Compression = Uncompressed;
    TChannel Red, Green, Blue, Alpha;
    int64_t PaletteStart = 0;
    int64_t PaletteEntries = 0;  // as declared, at most 2^Bits
    int EntrySize = 4;
    int64_t DataOffset = 0;
};

bool KnownHeaderSize(uint32_t size)
{
    // Windows 2 core, OS/2 2 (16 to 64 bytes, 40 the Windows 3 one, 52 and
    // 56 its versions with masks), Windows 4 and 5.
    return size == 12 || (size >= 16 && size <= 64) || size == 108 || size == 124;
}

// The header fields, checked against each other; false for a header this
// reader does not know or that cannot describe a picture.
bool ParseHeader(const QByteArray& head, THeader& h)
{
    if (head.size() < FileHeaderSize + 16 || head[0] != 'B' || head[1] != 'M')
        return false;
    h.DataOffset = Little(head, 10, 4);
    const uint32_t size = Little(head, 14, 4);
    if (!KnownHeaderSize(size) || head.size() < FileHeaderSize + int(size))
        return false;
    uint32_t colours = 0;
    if (size == 12) {
        h.Width = Little(head, 18, 2);
        h.Height = Little(head, 20, 2);
        h.Bits = int(Little(head, 24, 2));
        h.EntrySize = 3;
    } else {
        h.Width = int32_t(Little(head, 18, 4));
        const int32_t height = int32_t(Little(head, 22, 4));
        h.TopDown = height < 0;
        h.Height = height < 0 ? -int64_t(height) : int64_t(height);
        h.Bits = int(Little(head, 28, 2));
        if (size >= 20)
            h.Compression = Little(head, 30, 4);
        if (size >= 36)
            colours = Little(head, 46, 4);
    }
    if (h.Width <= 0 || h.Height <= 0)
        return false;

    const bool indexed = h.Bits == 1 || h.Bits == 2 || h.Bits == 4 || h.Bits == 8;
    const bool packed = h.Bits == 16 || h.Bits == 32;
    if (!indexed && !packed && h.Bits != 24)
        return false;
    switch (h.Compression) {
    case Uncompressed: break;
    case Rle8:
        if (h.Bits != 8)
            return false;
        break;
    case Rle4:
        if (h.Bits != 4)
            return false;
        break;
    case BitFields:
    case AlphaBitFields:
        if (!packed)
            return false;
        break;
    default:  // JPEG, PNG, OS/2 Huffman and RLE24, CMYK: not pictures of this reader
        return false;
    }

    int64_t after = FileHeaderSize + size;
    if (h.Compression == BitFields || h.Compression == AlphaBitFields) {
        // Versions 2 and later carry the masks in the header; the Windows 3
        // header is followed by them.
        // A header of 52 to 55 bytes holds three masks; the alpha mask that
        // ALPHABITFIELDS adds then follows it, and the palette follows that.
        const bool alphaMask = h.Compression == AlphaBitFields || size >= 56;
        const int64_t at = size < 52 ? after : FileHeaderSize + 40;
        after = std::max<int64_t>(after, at + (alphaMask ? 16 : 12));
        if (head.size() < after)
            return false;
        h.Red = TChannel(Little(head, at, 4));
        h.Green = TChannel(Little(head, at + 4, 4));
        h.Blue = TChannel(Little(head, at + 8, 4));
        if (alphaMask)
            h.Alpha = TChannel(Little(head, at + 12, 4));
    } else if (h.Bits == 16) {
        h.Red = TChannel(0x7C00);
        h.Green = TChannel(0x03E0);
        h.Blue = TChannel(0x001F);
    } else if (h.Bits == 32) {
        h.Red = TChannel(0x00FF0000);
        h.Green = TChannel(0x0000FF00);
        h.Blue = TChannel(0x000000FF);
    }
    h.PaletteStart = after;
    if (indexed) {
        const int64_t most = int64_t(1) << h.Bits;
        h.PaletteEntries = colours == 0 ? most : std::min<int64_t>(colours, most);
    }
    return true;
}

// Reads the first bytes of the device, as many as the longest header with
// its palette takes (or the whole file when it is shorter).
QByteArray ReadHead(QIODevice& device)
{
    if (!device.seek(0))
        return QByteArray();
    return device.read(LongestHead);
}

class TDecoder {
public:
    TDecoder(const THeader& h, QImage& image) : H(h), Image(image) {}

    std::vector<QRgb> Palette;
    int64_t PastPalette = 0;

    QRgb Indexed(uint32_t index)
    {
        if (index < Palette.size())
            return Palette[index];
        ++PastPalette;
        return qRgb(255, 255, 255);
    }

    // The image row of the file's row r.
    QRgb* Row(int64_t r) const
    {
        const int64_t y = H.TopDown ? r : H.Height - 1 - r;
        return reinterpret_cast<QRgb*>(Image.scanLine(int(y)));
    }

    void Uncompressed(const QByteArray& data, int64_t stride)
    {
        for (int64_t r = 0; r < H.Height; ++r) {
            const auto* in = reinterpret_cast<const uint8_t*>(data.constData()) + r * stride;
            QRgb* out = Row(r);
            for (int64_t x = 0; x < H.Width; ++x)
                out[x] = Pixel(in, x);
        }
    }

    // Returns the number of pixels the codes defined. Each code moves the
    // position only forward (runs and deltas to the right and up, lines
    // upward), so no pixel is counted twice; runs past the row's end are cut.
    int64_t RunLength(const QByteArray& data)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
        const int64_t n = data.size();
        const bool four = H.Compression == Rle4;
        int64_t at = 0, x = 0, r = 0, defined = 0;
        auto put = [&](uint32_t index) {
            if (x < H.Width && r < H.Height) {
                Row(r)[x] = Indexed(index);
                ++defined;
            }
            ++x;
        };
        while (at + 1 < n && r < H.Height) {
            const uint8_t count = p[at], value = p[at + 1];
            at += 2;
            if (count > 0) {
                for (int i = 0; i < count && x < H.Width; ++i)
                    put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
                continue;
            }
            switch (value) {
            case 0:  // end of line
                x = 0;
                ++r;
                break;
            case 1:  // end of bitmap
                return defined;
            case 2:  // delta: right and up
                if (at + 1 >= n)
                    return defined;
                x += p[at];
                r += p[at + 1];
                at += 2;
                break;
            default: {  // a literal run, padded to an even number of bytes
                const int64_t bytes = four ? (value + 1) / 2 : value;
                for (int i = 0; i < value && at + (four ? i / 2 : i) < n; ++i) {
                    const uint8_t b = p[at + (four ? i / 2 : i)];
                    put(four ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
                }
                at += bytes + (bytes & 1);
                break;
            }
            }
        }
        return defined;
    }

private:
    QRgb Pixel(const uint8_t* row, int64_t x)
    {
        switch (H.Bits) {
        case 1: return Indexed((row[x >> 3] >> (7 - (x & 7))) & 1u);
        case 2: return Indexed((row[x >> 2] >> (6 - 2 * (x & 3))) & 3u);
        case 4: return Indexed((row[x >> 1] >> (x & 1 ? 0 : 4)) & 15u);
        case 8: return Indexed(row[x]);
        case 24: {
            const uint8_t* p = row + 3 * x;
            return qRgb(p[2], p[1], p[0]);
        }
        case 16: {
            const uint8_t* p = row + 2 * x;
            return Packed(uint32_t(p[0]) | uint32_t(p[1]) << 8);
        }
        default: {
            const uint8_t* p = row + 4 * x;
            return Packed(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        }
        }
    }

    QRgb Packed(uint32_t v) const
    {
        return qRgba(H.Red.Value(v, 0), H.Green.Value(v, 0), H.Blue.Value(v, 0), H.Alpha.Value(v, 255));
    }

    const THeader& H;
    QImage& Image;
};

}  // namespace

QSize BmpPictureSize(QIODevice& device)
{
    THeader h;
    if (!ParseHeader(ReadHead(device), h) || h.Width > INT32_MAX || h.Height > INT32_MAX)
        return QSize();
    return QSize(int(h.Width), int(h.Height));
}

TBmpPicture DecodeBmp(QIODevice& device, int maxMegabytes)
{
    TBmpPicture result;
    const QByteArray head = ReadHead(device);
    THeader h;
    if (!ParseHeader(head, h))
        return result;
    // Within the memory allowed, which also keeps every size below in range.
    const int64_t limit = int64_t(std::max(maxMegabytes, 0)) * 1024 * 1024;
    if (h.Width > limit / 4 / h.Height)
        return result;
    const int64_t fileSize = device.size();

    // The palette lies between the header and the pixels. An offset that
    // points into the headers or past the file's end is damage: the pixels
    // then follow the palette as declared.
    const int64_t paletteEnd = h.PaletteStart + h.PaletteEntries * h.EntrySize;
    int64_t dataStart = h.DataOffset;
    if (dataStart < h.PaletteStart || dataStart >= fileSize)
        dataStart = paletteEnd;
    int64_t entries = h.PaletteEntries;
    if (dataStart < paletteEnd)
        entries = std::max<int64_t>(0, (dataStart - h.PaletteStart) / h.EntrySize);
    // A palette cut by the file's end: the entries that are there.
    entries = std::min(entries, std::max<int64_t>(0, (int64_t(head.size()) - h.PaletteStart) / h.EntrySize));

    const int64_t available = std::max<int64_t>(0, fileSize - dataStart);
    const bool runLength = h.Compression == Rle4 || h.Compression == Rle8;
    const int64_t stride = (h.Width * h.Bits + 31) / 32 * 4;
    // Rows missing from the end of an uncompressed file: the file is cut,
    // which the user should know rather than get half a picture. Known
    // before the picture takes its memory.
    if (!runLength && h.Height > available / stride)
        return result;

    QImage image(int(h.Width), int(h.Height), QImage::Format_ARGB32);
    if (image.isNull())
        return result;
    image.fill(qRgb(255, 255, 255));
    TDecoder decoder(h, image);
    for (int64_t i = 0; i < entries; ++i) {
        const int64_t at = h.PaletteStart + i * h.EntrySize;
        decoder.Palette.push_back(qRgb(uint8_t(head[int(at + 2)]), uint8_t(head[int(at + 1)]), uint8_t(head[int(at)])));
    }

    if (!device.seek(dataStart))
        return result;
    int64_t undefined = 0;
    if (runLength) {
        // Each pixel takes at most two bytes of codes (a run of one), each
        // line two more for its end; more than that is nothing a writer makes.
        const int64_t useful = 2 * h.Width * h.Height + 4 * h.Height + 16;
        const QByteArray data = device.read(std::min(available, useful));
        undefined = h.Width * h.Height - decoder.RunLength(data);
    } else {
        const QByteArray data = device.read(stride * h.Height);
        if (data.size() != stride * h.Height)
            return result;
        decoder.Uncompressed(data, stride);
    }

    if (h.Alpha.Bits > 0) {
        bool anyOpacity = false;
        for (int y = 0; y < image.height() && !anyOpacity; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            anyOpacity = std::any_of(row, row + image.width(), [](QRgb c) { return qAlpha(c) != 0; });
        }
        if (!anyOpacity)
            for (int y = 0; y < image.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    row[x] |= 0xFF000000u;
            }
    }
    result.Image = image;
    result.UndefinedPixels = undefined + decoder.PastPalette;
    return result;
}
