/*
 * Finds the neighbouring zoom by binary search in the ascending steps: from 7, ZoomIn gives 8 and
 * ZoomOut 6; the ends hold.
 */
#include "editor/canvas/Zoom.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int Steps[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32};
}

int ZoomIn(int zoom)
{
    const int* next = std::upper_bound(std::begin(Steps), std::end(Steps), zoom);
    return next == std::end(Steps) ? MaxZoom : *next;
}

int ZoomOut(int zoom)
{
    const int* at = std::lower_bound(std::begin(Steps), std::end(Steps), zoom);
    return at == std::begin(Steps) ? MinZoom : *(at - 1);
}
