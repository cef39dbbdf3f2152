/*
 * Gives the fuzz targets their resource tree as file bytes rather than live objects, so that a
 * caller can load several independent copies from one result. A file named in the environment is
 * preferred; otherwise the tree is assembled in memory, serialised and closed with a version
 * trailer.
 */
#include <cstdlib>

#include "FuzzSupport.h"

namespace fuzz {

// A tree built through the store itself, written in resource-file form.
std::vector<uint8_t> BuiltInTreeBytes()
{
    TFirmware tree;
    for (uint32_t i = 1; i <= 6; ++i) {
        auto list = std::make_unique<TListResource>(i, TYPE_LIST);
        for (uint32_t j = 1; j <= 5; ++j) {
            if (j == 3) {
                auto text = std::make_unique<TTextResource>(j, TYPE_TEXT);
                text->SetText("Text " + std::to_string(i));
                list->AppendChild(std::move(text));
                continue;
            }
            auto bitmap = std::make_unique<TGraphicResource>(j, TYPE_IMAGE);
            // Sizes vary with list and position: bitmap 4 of list 2 is 6 by 7.
            bitmap->Resize(4 + i, 3 + j);
            bitmap->SetPixel(j, i, true);
            list->AppendChild(std::move(bitmap));
        }
        tree.AppendChild(std::move(list));
    }
    auto data = std::make_unique<TSingleResource>(7, TYPE_DATA);
    for (uint8_t b : {1, 2, 3})
        data->Body.AppendByte(b);
    tree.AppendChild(std::move(data));
    TMemoryStream out;
    tree.WriteBody(out);
    std::vector<uint8_t> bytes = out.Bytes();
    // The version trailer closing a resource file.
    const char trailer[] = "Version\x01\x00\x02\x00\x03\x00\x28\x00";
    // 7 letters and four little-endian 16-bit numbers (1, 2, 3, 40) make 15 bytes; the literal's
    // terminating zero stays out.
    bytes.insert(bytes.end(), trailer, trailer + 15);
    return bytes;
}

std::vector<uint8_t> TreeBytes()
{
    const char* path = std::getenv("ORVEK_FUZZ_TREE");
    if (path != nullptr && *path != '\0') {
        std::vector<uint8_t> bytes = ReadWhole(path);
        // ReadWhole returns nothing for a missing file too, so a wrong path aborts here instead of
        // quietly using the built-in tree.
        Check(!bytes.empty(), "ORVEK_FUZZ_TREE names a readable file");
        return bytes;
    }
    return BuiltInTreeBytes();
}

}  // namespace fuzz
