// Imports an exchange file into a resource of a tree, as Resource > Import
// does, then saves the tree and opens the saved file again. The first two
// bytes pick the resource replaced (in the order of a walk through the tree,
// low byte first); the rest is the exchange file. A refused file leaves the tree as it was; an
// accepted one saves, and the saved file reads back to the same tree.
#include <cstdint>
#include <utility>
#include <vector>

#include "FuzzSupport.h"

namespace {

struct TPlace {
    TListResource* Parent;
    uint32_t Index;
};

void Walk(TListResource& list, std::vector<TPlace>& places)
{
    for (uint32_t i = 0; i < list.ChildCount(); ++i) {
        places.push_back({&list, i});
        TResource* child = list.GetChild(i);
        if (child->GetKind() == KIND_LIST)
            Walk(*static_cast<TListResource*>(child), places);
    }
}

const std::vector<uint8_t>& Original()
{
    static const std::vector<uint8_t> bytes = fuzz::TreeBytes();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const std::string exchangeName = fuzz::ScratchName("import.kvx");
    static const std::string savedName = fuzz::ScratchName("saved.bin");
    static const std::vector<uint8_t> originalBody = fuzz::Body(*fuzz::LoadTree(Original()));

    std::unique_ptr<TFirmware> tree = fuzz::LoadTree(Original());
    std::vector<TPlace> places;
    Walk(*tree, places);
    fuzz::Check(!places.empty(), "the tree has resources");
    const TPlace place = places[(data[0] | data[1] << 8) % places.size()];
    const uint32_t id = place.Parent->GetChild(place.Index)->Id;

    fuzz::WriteScratch(exchangeName, data + 2, size - 2);
    try {
        place.Parent->ImportChild(place.Index, exchangeName);
    } catch (const EStoreError&) {
        fuzz::Check(fuzz::Body(*tree) == originalBody, "a refused import changes nothing");
        return 0;
    }
    TResource* fresh = place.Parent->GetChild(place.Index);
    fuzz::Check(fresh->Id == id && fresh->Parent == place.Parent && fresh->Modified,
                "the imported resource takes the place and id of the old one");
    (void)fresh->GetIdPath();

    tree->SaveToFile(savedName);
    TFirmware again;
    again.LoadFromFile(savedName);
    fuzz::Check(fuzz::Body(again) == fuzz::Body(*tree), "the saved tree reads back the same");
    fuzz::Check(again.GetVersionText() == tree->GetVersionText(), "the saved version reads back the same");
    return 0;
}
