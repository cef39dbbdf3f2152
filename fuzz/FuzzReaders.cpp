// Feeds arbitrary bytes to the readers. The first byte picks the reader:
// even = resource file or raw image (TFirmware), odd = exchange file.
// Whatever reads must also write back and read again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "store/Firmware.h"

namespace {

std::vector<uint8_t> Written(TResource& r)
{
    TMemoryStream m;
    r.WriteBody(m);
    return m.Bytes();
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        TFirmware fw;
        try {
            fw.LoadFromStream(std::make_unique<TMemoryStream>(bytes));
        } catch (const EStoreError&) {
            return 0;
        }
        // A tree that was read writes back and reads again identically.
        const std::vector<uint8_t> once = Written(fw);
        TMemoryStream again(once);
        TListResource copy(0, TYPE_LIST);
        copy.ReadBody(again, static_cast<uint32_t>(once.size()));
        Check(Written(copy) == once);
        (void)fw.GetVersionText();
        // Every resource answers the window's questions without crashing.
        for (uint32_t i = 0; i < fw.ChildCount(); ++i) {
            TResource* r = fw.GetChild(i);
            (void)r->GetIdPath();
            if (r->GetKind() == KIND_DATA || r->GetKind() == KIND_TEXT)
                (void)static_cast<TSingleResource*>(r)->GetHexDump();
        }
    } else {
        TMemoryStream stream(bytes);
        try {
            std::unique_ptr<TResource> r = TListResource::ReadExchange(stream, 1);
            (void)Written(*r);
            if (r->GetKind() == KIND_IMAGE) {
                auto* g = static_cast<TGraphicResource*>(r.get());
                try {
                    (void)g->GetPixel(0, 0);
                } catch (const EStoreError&) {
                }
                g->Resize(g->Width / 2 + 1, g->Height / 2 + 1);
            }
        } catch (const EStoreError&) {
        }
    }
    return 0;
}
