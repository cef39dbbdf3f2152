#pragma once
// The bytes of a leaf resource, and a bitmap's size, which follows from them:
// what a body edit keeps of its resource before and after.
#include <cstdint>

#include "store/Resource.h"

struct TBodySnapshot {
    TSingleResource* Resource = nullptr;
    TBuffer Body;
    uint32_t Width = 0;
    uint32_t Height = 0;

    static TBodySnapshot Of(TSingleResource* resource);
    // Puts these bytes back into the resource, and a bitmap's size with them.
    void Restore() const;
    bool SameBytes(const TBodySnapshot& other) const;
};
