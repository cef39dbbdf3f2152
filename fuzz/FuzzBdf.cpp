// Feeds arbitrary bytes to the font import (TFontFile and PlanFontImport, as
// orvekres font-import and the editor's Tools > Import font read a BDF or
// PCF file through FreeType). The first byte picks the code page (bits 0-6,
// FuzzCodePage.h) and "keep size" (bit 7); the rest is the font file. A
// refused file changes nothing; an accepted one changes the planned bitmaps
// only (keeping their sizes when asked), every slot with a bitmap is changed,
// already so or missing; and the view as it then stands goes out to a BDF
// file and comes back without a change.
#include <QCoreApplication>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "FuzzCodePage.h"
#include "FuzzSupport.h"
#include "codepage/FontSlots.h"
#include "fontfile/Bdf.h"
#include "fontfile/FontImport.h"
#include "store/StoreError.h"

namespace {

// 191 seen of bitmaps of many sizes, and a text line among them.
struct TView {
    std::vector<std::unique_ptr<TResource>> Owned;
    std::vector<TResource*> Lines;
    std::vector<std::vector<uint8_t>> Bodies;

    TView()
    {
        for (int slot = 0; slot < FontSlotCount; ++slot) {
            if (slot == 50) {
                Owned.push_back(std::make_unique<TTextResource>(uint32_t(slot + 1), TYPE_TEXT));
                Lines.push_back(Owned.back().get());
                continue;
            }
            auto g = std::make_unique<TGraphicResource>(uint32_t(slot + 1), TYPE_IMAGE);
            g->Resize(uint32_t(1 + slot % 12), uint32_t(1 + slot % 17));
            g->SetPixel(0, 0, slot % 3 == 0);
            Lines.push_back(g.get());
            Owned.push_back(std::move(g));
        }
        Bodies = Take();
    }
    std::vector<std::vector<uint8_t>> Take()
    {
        std::vector<std::vector<uint8_t>> bodies;
        for (auto& r : Owned)
            bodies.push_back(fuzz::Body(*r));
        return bodies;
    }
    void Restore()
    {
        for (size_t i = 0; i < Owned.size(); ++i) {
            if (Owned[i]->GetKind() != KIND_IMAGE)
                continue;
            auto* g = static_cast<TGraphicResource*>(Owned[i].get());
            TMemoryStream body(Bodies[i]);
            g->ReadBody(body, uint32_t(Bodies[i].size()));
            g->Modified = false;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static int argc = 1;
    static char name[] = "fuzz_bdf";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TView view;
    const TCodePage codePage = fuzz::SettingsCodePage(data[0] & 0x7F);
    const bool keepSize = (data[0] & 0x80) != 0;

    TFontImportPlan plan;
    try {
        TFontFile font(std::string(reinterpret_cast<const char*>(data + 1), size - 1), "fuzz.bdf");
        plan = PlanFontImport(view.Lines, font, codePage, keepSize);
    } catch (const EStoreError&) {
        fuzz::Check(view.Take() == view.Bodies, "a refused file changes nothing");
        return 0;
    }
    fuzz::Check(view.Take() == view.Bodies, "planning changes nothing");
    std::set<int> seen;
    for (const TGlyphChange& change : plan.Changes) {
        fuzz::Check(seen.insert(change.Slot).second, "a slot changes once");
        fuzz::Check(change.Width >= 1 && change.Width <= 128 && change.Height >= 1 && change.Height <= 40,
                    "a glyph fits the bitmaps' limits");
        if (keepSize)
            fuzz::Check(change.Width == change.Bitmap->Width && change.Height == change.Bitmap->Height,
                        "keep size keeps the size");
    }
    for (int slot : plan.Missing)
        fuzz::Check(seen.insert(slot).second, "a missing slot is not changed");
    fuzz::Check(int(seen.size()) + plan.Same == FontSlotCount - 1, "every bitmap is accounted for");
    ApplyFontImport(plan);

    TFontFile back(WriteBdf(view.Lines, codePage, "Fuzz"), "back.bdf");
    const TFontImportPlan again = PlanFontImport(view.Lines, back, codePage, true);
    fuzz::Check(again.Changes.empty() && again.Missing.empty(), "the view goes out and comes back unchanged");
    view.Restore();
    return 0;
}
