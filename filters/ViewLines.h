#pragma once
// The lines the resource list shows, built without a window so that the
// editor and the command-line tool label resources the same way.
// Plain C++, no Qt.
#include <string>
#include <vector>

#include "filters/ResFilter.h"
#include "store/ListResource.h"

inline constexpr char SeparatorLine[] = "--------------------";
inline constexpr char NotFoundLine[] = "Res. not found";

// One line of the list: its text and the resource behind it (null for a
// separator or an entry that names nothing). Label bytes are those of the
// store: ASCII, except a display name, which keeps the bytes the settings
// file gave it.
struct TViewLine {
    std::string Label;
    TResource* Resource = nullptr;
};

// "*" for a changed resource, then "<id> - image", "<id> - text",
// "<id> - list: <children>", "<id> - data", "<id> - " (empty data) or
// "<id> - <type code>"; with displayNames an image that has a display name
// shows that name instead.
std::string ResourceLabel(const TResource* resource, bool displayNames);

// Every child of the list, in order.
std::vector<TViewLine> ListViewLines(const TListResource& list, bool displayNames);

// The lines of a filter's entries resolved against root: a separator line for
// "0", "Res. not found" for an entry that names nothing, a line for an image
// or a text; lists and data named by an entry show no line.
std::vector<TViewLine> FilterViewLines(const TItemFilter& entries, const TListResource& root, bool displayNames);

// The resource behind each line, in order (nullptr for separators and
// entries that name nothing): what the bulk commands walk.
std::vector<TResource*> ViewResources(const std::vector<TViewLine>& lines);
