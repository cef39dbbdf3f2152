// Feeds arbitrary bytes to the file stream (TFileStream, through a real file
// on disk) beside the memory stream that the other targets use. The first
// byte: how many operations follow (at most 31) and whether they read the
// rest of the input as a file (bit 7 clear) or write a file (bit 7 set);
// each operation is 4 bytes. Reading, every Read, Seek, ReadU24 and Size
// answers as the memory stream over the same bytes does; writing, the file
// closed holds what the memory stream holds. Then the rest of the input, as
// a file, opens as the same tree through the file stream as from memory, or
// is refused with the same message.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "store/StoreError.h"

namespace {

struct TOp {
    uint8_t Kind, A, B, C;
    // Counts and offsets reach past the 64 KiB buffer of the file stream.
    int64_t Count() const { return (int64_t(A) << 8 | B) * (C & 1 ? 1 : 3); }
    int64_t Offset() const { return int64_t(int16_t(uint16_t(A) << 8 | B)) * (C & 2 ? 1 : 5); }
    TSeekOrigin Origin() const { return TSeekOrigin((C >> 2) % 3); }
};

// Room for the largest count, kept from run to run: filling it anew each
// time would cost more than the streams.
constexpr size_t MostCount = size_t(0xFFFF) * 3;

void ReadAlike(const std::vector<TOp>& ops, const std::string& name, const std::vector<uint8_t>& content)
{
    TFileStream file(name, TFileStream::TMode::Read);
    fuzz::Check(file.IsOpen(), "the file opens");
    TMemoryStream memory(content);
    static std::vector<uint8_t> a(MostCount), b(MostCount);
    for (const TOp& op : ops) {
        switch (op.Kind % 4) {
        case 0: {
            const int64_t n = file.Read(a.data(), op.Count());
            fuzz::Check(n == memory.Read(b.data(), op.Count()), "a read takes as many bytes");
            fuzz::Check(n == 0 || std::memcmp(a.data(), b.data(), size_t(n)) == 0, "a read takes the same bytes");
            break;
        }
        case 1:
            fuzz::Check(file.Seek(op.Offset(), op.Origin()) == memory.Seek(op.Offset(), op.Origin()),
                        "a seek goes to the same place");
            break;
        case 2: {
            uint32_t x = 0, y = 0;
            fuzz::Check(file.ReadU24(x) == memory.ReadU24(y) && x == y, "a 3-byte number reads the same");
            break;
        }
        default: fuzz::Check(file.Size() == memory.Size(), "the size is the same"); break;
        }
        fuzz::Check(file.Position() == memory.Position(), "the position is the same");
    }
}

void WriteAlike(const std::vector<TOp>& ops, const std::string& name, const std::vector<uint8_t>& content)
{
    TMemoryStream memory;
    {
        TFileStream file(name, TFileStream::TMode::Create);
        fuzz::Check(file.IsOpen(), "the file is made");
        static std::vector<uint8_t> bytes = [] {
            std::vector<uint8_t> pattern(MostCount);
            for (size_t i = 0; i < pattern.size(); ++i)
                pattern[i] = uint8_t(i * 7 + i / 251);
            return pattern;
        }();
        // The content's bytes first, so that what is written varies.
        std::copy(content.begin(), content.begin() + std::min(content.size(), size_t(4096)), bytes.begin());
        for (const TOp& op : ops) {
            switch (op.Kind % 4) {
            case 0: {
                fuzz::Check(file.Write(bytes.data(), op.Count()) == memory.Write(bytes.data(), op.Count()),
                            "a write takes as many bytes");
                break;
            }
            case 1:
                fuzz::Check(file.Seek(op.Offset(), op.Origin()) == memory.Seek(op.Offset(), op.Origin()),
                            "a seek goes to the same place");
                break;
            case 2: {
                const uint32_t v = uint32_t(op.A) << 16 | uint32_t(op.B) << 8 | op.C;
                fuzz::Check(file.WriteU24(v) == memory.WriteU24(v), "a 3-byte number writes alike");
                break;
            }
            default: fuzz::Check(file.Flush(), "a flush succeeds"); break;
            }
            fuzz::Check(file.Position() == memory.Position(), "the position is the same");
        }
        fuzz::Check(file.Close(), "the file closes");
    }
    fuzz::Check(fuzz::ReadWhole(name) == memory.Bytes(), "the file holds what was written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const std::string name = fuzz::ScratchName("stream.bin");
    const size_t count = std::min<size_t>(data[0] & 31, (size - 1) / 4);
    std::vector<TOp> ops;
    for (size_t i = 0; i < count; ++i)
        ops.push_back({data[1 + 4 * i], data[2 + 4 * i], data[3 + 4 * i], data[4 + 4 * i]});
    const std::vector<uint8_t> content(data + 1 + 4 * count, data + size);

    if (data[0] & 0x80) {
        WriteAlike(ops, name, content);
        return 0;
    }
    fuzz::WriteScratch(name, content.data(), content.size());
    ReadAlike(ops, name, content);

    // The tree opens through the file as from memory.
    std::string fromFile, fromMemory;
    std::vector<uint8_t> fileTree, memoryTree;
    try {
        TFirmware tree;
        tree.LoadFromFile(name);
        TMemoryStream m;
        tree.WriteBody(m);
        fileTree = m.Bytes();
    } catch (const EStoreError& e) {
        fromFile = e.what();
    }
    try {
        TFirmware tree;
        tree.LoadFromStream(std::make_unique<TMemoryStream>(content));
        TMemoryStream m;
        tree.WriteBody(m);
        memoryTree = m.Bytes();
    } catch (const EStoreError& e) {
        fromMemory = e.what();
    }
    fuzz::Check(fromFile == fromMemory, "the file is refused as the memory is");
    fuzz::Check(fileTree == memoryTree, "the file opens as the same tree");
    return 0;
}
