/*
 * Fills a firmware tree with contents computed only from ids and loop counters, so each call gives
 * the same pixels and bytes and two trees can be compared.
 */
#pragma once
// The tree of the benchmarks: about 16 MiB in 2048 top-level entries, bitmaps
// of 128 x 40, data items of 12000 bytes and lists of 15 bitmaps, version
// 1.002-3.004.
#include <memory>

#include "store/Firmware.h"

inline std::unique_ptr<TGraphicResource> BenchBitmap(uint32_t id, uint32_t seed)
{
    auto g = std::make_unique<TGraphicResource>(id, TYPE_IMAGE);
    g->Resize(128, 40);
    for (uint32_t x = 0; x < 128; ++x)
        for (uint32_t y = 0; y < 40; ++y)
            g->SetPixel(x, y, ((x * 7 + y * 13 + seed) % 5) == 0);
    return g;
}

inline void BuildBenchTree(TFirmware& fw)
{
    for (uint32_t i = 1; i <= 2048; ++i) {
        // Ids divisible by 4 must stay bitmaps: the compare benchmark casts entries 4, 68 and so
        // on to 1988 to bitmaps.
        if (i % 4 == 0) {
            fw.AppendChild(BenchBitmap(i, i));
        } else if (i % 4 == 1) {
            auto d = std::make_unique<TSingleResource>(i, TYPE_DATA);
            for (uint32_t k = 0; k < 12000; ++k)
                d->Body.AppendByte(static_cast<uint8_t>(k * 31 + i));
            fw.AppendChild(std::move(d));
        } else {
            auto list = std::make_unique<TListResource>(i, TYPE_LIST);
            for (uint32_t k = 1; k <= 15; ++k)
                list->AppendChild(BenchBitmap(k, i + k));
            fw.AppendChild(std::move(list));
        }
    }
    // A string length would stop at 8, at the first zero byte, so the loop copies a fixed 15: 7
    // letters and 8 version bytes.
    const char trailer[] = "Version\x01\x00\x02\x00\x03\x00\x04\x00";
    for (int k = 0; k < 15; ++k)
        fw.Trailer.AppendByte(static_cast<uint8_t>(trailer[k]));
}
