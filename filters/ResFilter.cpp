/*
 * Resolves the filters of one settings file section against a resource tree and numbers the images
 * of titled filters. LoadForVersion cuts each key's value into a title and entries, looks the
 * entries up through Find and gathers the results in a local vector that replaces Filters at the
 * end. Entries are kept as id path strings, so the set holds no pointers into the tree. One
 * TStepBudget counts the work of the whole loading, across its filters.
 */
#include "filters/ResFilter.h"

#include <algorithm>
#include <cctype>

#include "platform/IniFile.h"
#include "platform/Settings.h"
#include "store/Resource.h"

namespace {

class TStepBudget {
public:
    TStepBudget(const std::string& settingsPath, const std::string& section) : Path(settingsPath), Section(section) {}
    void Spend()
    {
        // Counted before the test: 2097152 steps pass and the next one throws.
        if (++Used > TResFilter::MaxResolveSteps)
            throw EStoreError("Too many filter entries in section [" + Section + "] of the settings file " + Path);
    }

private:
    // Only references are kept, so both strings must outlive the budget; the parameters of
    // LoadForVersion do.
    const std::string& Path;
    const std::string& Section;
    uint32_t Used = 0;
};

TResource* Find(TListResource* root, const std::string& path)
{
    return root != nullptr ? root->FindByPath(path) : nullptr;
}

void Name(TResource* resource, const std::string& title, uint32_t number)
{
    // Without a title the bitmap keeps the name it has; when two titled filters name the same
    // bitmap, the later one wins.
    if (title.empty())
        return;
    if (auto* graphic = dynamic_cast<TGraphicResource*>(resource))
        graphic->DisplayName = title + "_" + std::to_string(number);
}

// Keys match without regard to case, as every key of the settings file.
bool IsCodePageKey(const std::string& key)
{
    const std::string name = CodePageKey;
    // The sizes are compared first, because equal reads as many characters of name as key has.
    return key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

void TResFilter::LoadForVersion(const std::string& settingsPath, const std::string& section, TListResource* root)
{
    ClearFilters();
    const TIniFile ini(settingsPath);
    const std::vector<std::string> keys = ini.ReadSectionKeys(section);
    TStepBudget budget(settingsPath, section);
    // Filled aside, so that a refused section leaves the set empty.
    std::vector<TFilter> loaded;
    for (const std::string& key : keys) {
        budget.Spend();
        if (IsCodePageKey(key))
            continue;  // the version's code page, not a view
        const std::string value = ini.ReadString(section, key, "");
        TFilter filter;
        filter.Name = key;
        std::string list = value;
        // Only the first colon cuts: "Big:005-*,007" gives the title "Big" and the list
        // "005-*,007".
        std::size_t colon = value.find(':');
        if (colon != std::string::npos) {
            filter.Title = TrimBlanksAndControls(value.substr(0, colon));
            list = value.substr(colon + 1);
        }

        // n numbers the positions of the filter: every plain entry takes
        // one, a failed star entry one, an expanded list one per image.
        uint32_t n = 0;
        for (const std::string& entry : CutAtCommas(list)) {
            budget.Spend();
            if (!entry.empty() && entry.back() == '*') {
                // "005-*" loses its last two characters and looks up "005"; a lone "*" looks up
                // the empty path.
                std::string listPath = entry.size() >= 2 ? entry.substr(0, entry.size() - 2) : std::string();
                TResource* found = Find(root, listPath);
                auto* parent =
                    found != nullptr && found->GetKind() == KIND_LIST ? dynamic_cast<TListResource*>(found) : nullptr;
                if (parent == nullptr) {
                    filter.Entries.emplace_back();
                    ++n;
                    continue;
                }
                // Lists among the children are not expanded further. Under the title "Big" an
                // image, a text and an image give Big_0, no name and Big_1: here a text takes no
                // number, though as a plain entry it does.
                for (uint32_t i = 0; i < parent->ChildCount(); ++i) {
                    budget.Spend();
                    TResource* child = parent->GetChild(i);
                    if (child == nullptr)
                        continue;
                    uint8_t kind = child->GetKind();
                    if (kind == KIND_TEXT) {
                        filter.Entries.push_back(child->GetIdPath());
                    } else if (kind == KIND_IMAGE) {
                        filter.Entries.push_back(child->GetIdPath());
                        Name(child, filter.Title, n);
                        ++n;
                    }
                }
                continue;
            }
            TResource* found = Find(root, entry);
            if (found != nullptr) {
                filter.Entries.push_back(found->GetIdPath());
                if (found->GetKind() == KIND_IMAGE)
                    Name(found, filter.Title, n);
            } else {
                // "0" is looked up first like other entries, so it is a separator only when it
                // names no resource. It still takes a number: image, "0", image gives _0 and _2.
                filter.Entries.push_back(entry == "0" ? "0" : "");
            }
            ++n;
        }
        loaded.push_back(std::move(filter));
    }
    Filters = std::move(loaded);
}

std::string TResFilter::GetFilterName(int index) const
{
    // InRange turns negative indexes away before the cast, which would make them huge.
    return InRange(index) ? Filters[static_cast<std::size_t>(index)].Name : std::string();
}

std::string TResFilter::GetFilterTitle(int index) const
{
    return InRange(index) ? Filters[static_cast<std::size_t>(index)].Title : std::string();
}

TItemFilter TResFilter::GetFilterEntries(int index) const
{
    return InRange(index) ? Filters[static_cast<std::size_t>(index)].Entries : TItemFilter();
}
