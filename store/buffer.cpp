/*
 * Gives checked access to the bytes of a resource body, moves them whole from and to a TStream,
 * and prints them as a hex dump. A position outside the content raises EStoreError, while a short
 * read or write is only reported as false.
 */
#include "buffer.h"

#include <cstdio>

#include "StoreError.h"
#include "stream.h"

uint8_t TBuffer::GetItem(uint32_t position) const
{
    if (position >= Data.size())
        throw EStoreError("GetItem: Length=" + std::to_string(Length()) + " iPos=" + std::to_string(position));
    return Data[position];
}

void TBuffer::SetItem(uint32_t position, uint8_t value)
{
    if (position >= Data.size())
        throw EStoreError("SetItem: Length=" + std::to_string(Length()) + " iPos=" + std::to_string(position));
    Data[position] = value;
}

bool TBuffer::ReadFromStream(TStream& stream, uint32_t count)
{
    // Filled with zeros first, so the bytes a short stream did not deliver read as 0.
    Data.assign(count, 0);
    if (count == 0)
        return true;
    return stream.Read(Data.data(), count) == static_cast<int64_t>(count);
}

bool TBuffer::WriteToStream(TStream& stream) const
{
    if (Data.empty())
        return true;
    return stream.Write(Data.data(), static_cast<int64_t>(Data.size())) == static_cast<int64_t>(Data.size());
}

std::string TBuffer::HexDump() const
{
    static const char hex[] = "0123456789ABCDEF";
    constexpr size_t kMaxDump = 8192;
    const bool cut = Data.size() > kMaxDump;
    const size_t n = cut ? kMaxDump : Data.size();
    // Rounds up, 17 bytes giving 2 lines; an empty buffer still gets one line with its offset.
    const size_t lines = n == 0 ? 1 : (n - 1) / 16 + 1;

    std::string out;
    out.reserve(lines * 74 + 32);
    for (size_t i = 0; i < lines; ++i) {
        if (i > 0)
            out += "\r\n";
        char offset[8];
        std::snprintf(offset, sizeof offset, "%06X", static_cast<unsigned>(16 * i));
        const size_t lineStart = out.size();
        out += offset;
        out += ':';
        const size_t first = 16 * i;
        const size_t last = std::min(n, first + 16);
        for (size_t k = first; k < last; ++k) {
            out += ' ';
            out += hex[Data[k] >> 4];
            out += hex[Data[k] & 15];
        }
        // Offset and colon take 7 characters and 16 bytes take 48, 55 in all. Padding to 56 lines
        // up the text column even on a short last line.
        while (out.size() - lineStart < 56)
            out += ' ';
        for (size_t k = first; k < last; ++k)
            out += Data[k] < 0x20 ? '.' : static_cast<char>(Data[k]);
    }
    if (cut)
        out += "\r\nToo many datas to display";
    return out;
}
