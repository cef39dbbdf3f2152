/*
 * Builds the text lines of a resource list, either from the children of a list or from the
 * resolved entries of a filter, with ResourceLabel giving the text in both cases. Each line
 * carries a plain pointer to its resource, so the lines are good only while the tree keeps those
 * resources. ViewResources drops the texts and keeps the positions.
 */
#include "filters/ViewLines.h"

#include <algorithm>
#include <cstdio>

std::string ResourceLabel(const TResource* resource, bool displayNames)
{
    const char* mark = resource->Modified ? "*" : "";
    const uint8_t kind = resource->GetKind();
    if (displayNames && kind == KIND_IMAGE) {
        const auto* graphic = static_cast<const TGraphicResource*>(resource);
        // An empty display name falls through to the label made from the id.
        if (!graphic->DisplayName.empty())
            return mark + graphic->DisplayName;
    }
    // Built in a plain buffer: a rebuild labels two thousand lines at a time.
    char label[64];
    // The id is padded to three digits: 5 gives "005 - image", a changed 12 gives "*012 - image",
    // and 1234 keeps its four digits.
    const unsigned id = static_cast<unsigned>(resource->Id);
    int length;
    switch (kind) {
    case KIND_IMAGE: length = std::snprintf(label, sizeof label, "%s%03u - image", mark, id); break;
    case KIND_TEXT: length = std::snprintf(label, sizeof label, "%s%03u - text", mark, id); break;
    case KIND_LIST:
        length = std::snprintf(label, sizeof label, "%s%03u - list: %u", mark, id,
                               static_cast<unsigned>(static_cast<const TListResource*>(resource)->ChildCount()));
        break;
    default:
        if (resource->TypeCode == TYPE_DATA)
            length = std::snprintf(label, sizeof label, "%s%03u - data", mark, id);
        else if (resource->TypeCode == TYPE_EMPTY)
            length = std::snprintf(label, sizeof label, "%s%03u - ", mark, id);
        else
            length =
                std::snprintf(label, sizeof label, "%s%03u - %u", mark, id, static_cast<unsigned>(resource->TypeCode));
        break;
    }
    // snprintf returns the length it wanted, or a negative value on failure; the clamp to 0..63
    // keeps the string inside the buffer.
    return std::string(label, static_cast<size_t>(std::clamp(length, 0, int(sizeof label) - 1)));
}

std::vector<TViewLine> ListViewLines(const TListResource& list, bool displayNames)
{
    std::vector<TViewLine> lines;
    const uint32_t count = list.ChildCount();
    lines.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        TResource* child = list.GetChild(i);
        lines.push_back({ResourceLabel(child, displayNames), child});
    }
    return lines;
}

std::vector<TViewLine> FilterViewLines(const TItemFilter& entries, const TListResource& root, bool displayNames)
{
    std::vector<TViewLine> lines;
    lines.reserve(entries.size());
    for (const std::string& entry : entries) {
        if (entry == "0") {
            lines.push_back({SeparatorLine, nullptr});
            continue;
        }
        // Looked up anew at each call, so a path that no longer leads to a resource shows as not
        // found.
        TResource* resource = root.FindByPath(entry);
        if (resource == nullptr)
            lines.push_back({NotFoundLine, nullptr});
        else if (resource->GetKind() == KIND_IMAGE || resource->GetKind() == KIND_TEXT)
            lines.push_back({ResourceLabel(resource, displayNames), resource});
        // lists and data have no place in a filter view
    }
    return lines;
}

std::vector<TResource*> ViewResources(const std::vector<TViewLine>& lines)
{
    // Null pointers stay in, so index i still belongs to line i; WriteBdf, for one, takes the
    // index in such a vector as the slot number.
    std::vector<TResource*> resources;
    resources.reserve(lines.size());
    for (const TViewLine& line : lines)
        resources.push_back(line.Resource);
    return resources;
}
