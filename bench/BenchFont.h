#pragma once
// A font view for the benchmarks: glyphs of 8 x 16 with a fixed pattern of
// lit pixels, one bitmap per slot.
#include <memory>
#include <vector>

#include "store/Resource.h"

struct TBenchFont {
    std::vector<std::unique_ptr<TGraphicResource>> Owned;
    std::vector<TResource*> Lines;

    explicit TBenchFont(int count)
    {
        for (int slot = 0; slot < count; ++slot) {
            auto g = std::make_unique<TGraphicResource>(uint32_t(slot + 1), TYPE_IMAGE);
            g->Resize(8, 16);
            for (uint32_t y = 0; y < 16; ++y)
                for (uint32_t x = 0; x < 8; ++x)
                    g->SetPixel(x, y, ((x * 7 + y * 3 + uint32_t(slot)) % 5) == 0);
            Lines.push_back(g.get());
            Owned.push_back(std::move(g));
        }
    }
};
