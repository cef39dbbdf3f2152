// Feeds arbitrary bytes to the raw-image writer (TFirmware::WriteInForm of a
// tree opened from a raw firmware image, as Save writes it, and WriteTo, as
// a resource file is turned into an image). The first byte: bit 0 set, a tree
// read from a resource file is written as an image too (its revisions from
// the byte); the rest is the file. A tree read writes in image form, reads
// back from that image as the same tree with the same version and
// revisions, and writes the same bytes again; WriteTo of its resource-file
// form gives those bytes too. (An unreadable revision is the exception the
// format makes: see below.)
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "store/StoreError.h"

namespace {

std::vector<uint8_t> Image(TFirmware& tree)
{
    TMemoryStream out;
    tree.WriteInForm(out, "fuzz");
    return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    TFirmware tree;
    try {
        tree.LoadFromStream(std::make_unique<TMemoryStream>(std::vector<uint8_t>(data + 1, data + size)));
    } catch (const EStoreError&) {
        return 0;
    }
    if (!tree.FromImage) {
        // As the demo's image is made: the header holds numbers of three
        // digits, so the trailer's version must have them.
        const uint8_t* t = tree.Trailer.Bytes();
        bool threeDigits = tree.Trailer.Length() == 15;
        for (int at = 7; threeDigits && at < 15; at += 2)
            threeDigits = (t[at] | t[at + 1] << 8) <= 999;
        if ((data[0] & 1) == 0 || !threeDigits)
            return 0;
        tree.FromImage = true;
        tree.ProductRevision = data[0] >> 1;
        tree.ComponentRevision = data[0] >> 2;
    }
    std::vector<uint8_t> image;
    try {
        image = Image(tree);
    } catch (const EStoreError&) {
        // A trailer the image header cannot carry.
        return 0;
    }
    TFirmware again;
    again.LoadFromStream(std::make_unique<TMemoryStream>(image));
    fuzz::Check(again.FromImage, "the image reads as an image");
    fuzz::Check(again.GetVersionText() == tree.GetVersionText(), "the version comes back");
    // A revision the header did not hold as a number (-1) is written as
    // unsigned -1, 4294967295, as the format has always had it, and reads
    // back as its first three digits.
    auto back = [](int32_t revision) { return revision == -1 ? 429 : revision; };
    fuzz::Check(again.ProductRevision == back(tree.ProductRevision) &&
                    again.ComponentRevision == back(tree.ComponentRevision),
                "the revisions come back");
    TMemoryStream first, second;
    tree.WriteBody(first);
    again.WriteBody(second);
    fuzz::Check(first.Bytes() == second.Bytes(), "the tree comes back");
    const std::vector<uint8_t> image2 = Image(again);
    if (tree.ProductRevision != -1 && tree.ComponentRevision != -1)
        fuzz::Check(image2 == image, "the image writes the same bytes again");
    TFirmware third;
    third.LoadFromStream(std::make_unique<TMemoryStream>(image2));
    fuzz::Check(Image(third) == image2, "a saved image saves the same bytes again");

    // The resource-file form turned into an image gives the same image.
    TMemoryStream resourceFile(first.Bytes());
    resourceFile.Seek(0, TSeekOrigin::End);
    fuzz::Check(tree.Trailer.WriteToStream(resourceFile), "the trailer writes");
    TMemoryStream converted;
    fuzz::Check(tree.WriteTo(resourceFile, converted), "WriteTo writes");
    fuzz::Check(converted.Bytes() == image, "WriteTo gives the image WriteInForm gives");
    return 0;
}
