#pragma once
// TResFilter: the named views over the resources that the settings file
// defines per firmware version, resolved against the opened file's tree.
// Resolving also gives the bitmaps of titled filters their display names.
// Plain C++, no Qt.
#include <cstdint>
#include <string>
#include <vector>

#include "store/ListResource.h"

// One filter's resolved entries, in order: an id path ("005-002"), "0" for a
// separator, or "" for an entry that names no resource.
using TItemFilter = std::vector<std::string>;

class TResFilter {
public:
    TResFilter() = default;

    // Replaces all filters by those of section in the settings file at
    // settingsPath, one per key in file order, resolved against root (the
    // opened file's TFirmware), and sets DisplayName of the bitmaps that
    // titled filters name. Key CodePage (CodePageKey) names the version's
    // code page and is no filter. A missing file or section gives no filters; entries
    // that name nothing are kept as "". Raises EStoreError only when the
    // section asks for more than MaxResolveSteps of work, leaving no filters.
    void LoadForVersion(const std::string& settingsPath, const std::string& section, TListResource* root);

    int FilterCount() const { return static_cast<int>(Filters.size()); }
    // The filter's key; "" for an index out of range.
    std::string GetFilterName(int index) const;
    // The text before the value's first ":", trimmed; "" when none or out of range.
    std::string GetFilterTitle(int index) const;
    // A copy of the entries; empty for an index out of range.
    TItemFilter GetFilterEntries(int index) const;
    void ClearFilters() { Filters.clear(); }

    // Bound on the work of one loading (one step per filter, per entry and per
    // child looked at in a star expansion), so that a runaway settings file,
    // such as thousands of star entries on big lists, cannot exhaust memory.
    // Real filter sections stay far below it.
    static constexpr uint32_t MaxResolveSteps = 1u << 21;

private:
    struct TFilter {
        std::string Name;
        std::string Title;
        TItemFilter Entries;
    };
    bool InRange(int index) const { return index >= 0 && index < FilterCount(); }

    std::vector<TFilter> Filters;
};
