/*
 * Builds small resource trees in memory, turns them into bytes and passes those through files in a
 * temporary folder, so that tests can compare whole files. Add and its siblings append nodes to a
 * list, Serialize writes a tree's body, and Concat joins it with a Trailer into a file image.
 * Under TempDirTest the folder is also the current directory, so a plain name and Path of that
 * name reach the same file.
 */
#pragma once
// Small helpers shared by the store tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "store/Firmware.h"
#include "tests/store/TempFolder.h"

using Bytes = std::vector<uint8_t>;

inline void Put24(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v >> 16));
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Trailer(uint16_t p1, uint16_t p2, uint16_t c1, uint16_t c2)
{
    Bytes t = {'V', 'e', 'r', 's', 'i', 'o', 'n'};
    for (uint16_t v : {p1, p2, c1, c2}) {
        t.push_back(uint8_t(v));
        t.push_back(uint8_t(v >> 8));
    }
    return t;
}

inline Bytes Serialize(TResource& r)
{
    TMemoryStream m;
    r.WriteBody(m);
    return m.Bytes();
}

// A file that cannot be opened gives no bytes, the same result as an empty one.
inline Bytes ReadFile(const std::string& name)
{
    std::ifstream in(TempFolder::PathOf(name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& name, const Bytes& data)
{
    std::ofstream out(TempFolder::PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Only EStoreError becomes text; another exception passes through and fails the test.
inline std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EStoreError& e) {
        return e.what();
    }
    return "<no error>";
}

// A memory stream that takes only the first Limit bytes written to it.
class TLimitedStream : public TMemoryStream {
public:
    explicit TLimitedStream(int64_t limit) : Limit(limit) {}
    int64_t Write(const void* data, int64_t count) override
    {
        // With Limit 10 and 8 taken, a write of 5 stores 2 and the next returns 0. The outer max
        // keeps a negative count from lowering Taken.
        const int64_t n = std::max<int64_t>(0, std::min(count, Limit - Taken));
        Taken += n;
        return n == 0 ? 0 : TMemoryStream::Write(data, n);
    }
    int64_t Limit;
    int64_t Taken = 0;
};

inline bool Exists(const std::string& name)
{
    std::error_code ignored;
    return std::filesystem::exists(TempFolder::PathOf(name), ignored);
}

// Runs each test in a fresh temporary folder that becomes the current directory.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dir = TempFolder::Make("orvek-test-");
        OldDir = std::filesystem::current_path();
        std::filesystem::current_path(TempFolder::PathOf(Dir));
    }
    void TearDown() override
    {
        // Leave the folder first: Windows does not delete a current directory.
        std::filesystem::current_path(OldDir);
        TempFolder::Remove(Dir);
    }
    std::string Path(const std::string& name) const { return Dir + "/" + name; }
    std::string Dir;
    std::filesystem::path OldDir;
};

template <class T>
T* Add(TListResource& list, uint32_t id, uint32_t type, const Bytes& body = {})
{
    auto r = std::make_unique<T>(id, type);
    for (uint8_t b : body)
        r->Body.AppendByte(b);
    return static_cast<T*>(list.AppendChild(std::move(r)));
}

inline TGraphicResource* AddImage(TListResource& list, uint32_t id, uint32_t w, uint32_t h)
{
    Bytes body;
    Put24(body, w);
    Put24(body, h);
    // Six size bytes, then one byte per column for every eight rows begun: 10 by 12 pixels take 6
    // + 2 * 10 = 26 bytes.
    body.resize(6 + (h + 7) / 8 * w, 0);
    auto* g = Add<TGraphicResource>(list, id, TYPE_IMAGE, body);
    g->Width = w;
    g->Height = h;
    return g;
}

inline TListResource* AddList(TListResource& list, uint32_t id)
{
    return static_cast<TListResource*>(list.AppendChild(std::make_unique<TListResource>(id, TYPE_LIST)));
}
