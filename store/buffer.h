#pragma once
// TBuffer: the growable byte sequence that holds every resource body.
#include <cstdint>
#include <string>
#include <vector>

class TStream;

class TBuffer {
public:
    int32_t Length() const { return static_cast<int32_t>(Data.size()); }
    uint8_t GetItem(uint32_t position) const;
    void SetItem(uint32_t position, uint8_t value);
    void Clear() { Data.clear(); }
    void Assign(const TBuffer& other) { Data = other.Data; }
    void AppendByte(uint8_t value) { Data.push_back(value); }
    // Replaces the content with count bytes from the stream; true when all came.
    // The length is count afterwards either way.
    bool ReadFromStream(TStream& stream, uint32_t count);
    // Writes the whole content; true when the stream took every byte.
    bool WriteToStream(TStream& stream) const;
    std::string HexDump() const;

    // Direct access for code that walks the whole body (drawing, copying).
    const uint8_t* Bytes() const { return Data.data(); }

private:
    std::vector<uint8_t> Data;
};
