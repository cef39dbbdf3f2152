#pragma once
// Small helpers the fuzz targets share: a scratch file per process (the
// readers under test take file names), a tree to work on, and a failed check.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "store/Firmware.h"

namespace fuzz {

inline void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// A file name in memory-backed /dev/shm when there is one, unique to the
// process so that parallel fuzzers do not share it.
inline std::string ScratchName(const char* stem)
{
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(folder) + "/orvek-fuzz-" + stem + "-" + std::to_string(getpid());
}

inline void WriteScratch(const std::string& name, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(name.c_str(), "wb");
    Check(f != nullptr, "scratch file opens");
    if (size > 0)
        Check(std::fwrite(data, 1, size, f) == size, "scratch file written");
    std::fclose(f);
}

inline std::vector<uint8_t> ReadWhole(const std::string& name)
{
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

// The bytes of the tree to work on: the resource file named by ORVEK_FUZZ_TREE
// (the demo file, build/demo/demo.bin, so that seeds taken from the demo's
// settings resolve), else a small tree of lists, images and texts.
std::vector<uint8_t> TreeBytes();
// The small tree alone: 6 lists of 4 bitmaps and a text each (001-003 to
// 006-003), and a data item, version "1.002-3.040".
std::vector<uint8_t> BuiltInTreeBytes();

inline std::unique_ptr<TFirmware> LoadTree(const std::vector<uint8_t>& bytes)
{
    auto tree = std::make_unique<TFirmware>();
    tree->LoadFromStream(std::make_unique<TMemoryStream>(bytes));
    return tree;
}

inline std::vector<uint8_t> Body(TResource& r)
{
    TMemoryStream m;
    r.WriteBody(m);
    return m.Bytes();
}

// A bitmap's size and bytes, to tell whether an import changed it.
struct TSnapshot {
    uint32_t Width, Height;
    std::vector<uint8_t> Body;
    bool operator==(const TSnapshot& o) const { return Width == o.Width && Height == o.Height && Body == o.Body; }
};

inline TSnapshot Take(TGraphicResource& r)
{
    return {r.Width, r.Height, Body(r)};
}

}  // namespace fuzz
