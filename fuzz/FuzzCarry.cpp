// Feeds two PO files to the carrying of a translation to another version
// (CarryTranslations, as orvekres texts-export NEXT --from OLD.po): the
// first byte picks the code page; the rest, up to its first NUL byte, is the
// old PO file, and what follows the NUL a PO file imported first, so that the
// texts differ from the old file's sources as a next version's do. Checks:
// one entry per text, each with the text as its msgid; a translation carried
// only from an old entry of the same msgid, unmarked only from the same
// place; the file written reads back the same; and imported, none of its
// entries is stale.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "FuzzPoSupport.h"
#include "filters/ResFilter.h"
#include "translate/TextsCarry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::StartQt();
    static fuzz::TTexts texts;
    static const std::string oldName = fuzz::ScratchName("old.po");
    static const std::string changesName = fuzz::ScratchName("changes.po");
    static const std::string carriedName = fuzz::ScratchName("carried.po");
    const TCodePage codePage = fuzz::CodePageOf(data[0]);
    const uint8_t* const end = data + size;
    const uint8_t* const nul = std::find(data + 1, end, uint8_t(0));

    if (nul != end) {
        fuzz::WriteScratch(changesName, nul + 1, size_t(end - nul - 1));
        const TTextImportPlan changes = PlanTextImport(*texts.Tree, changesName, codePage);
        ApplyTextImport(changes);
    }
    fuzz::WriteScratch(oldName, data + 1, size_t(nul - data - 1));
    const TPoFile old = ReadPoFile(oldName);
    if (!old.Problems.empty()) {
        texts.Restore();
        return 0;
    }
    // What the old file translates: by place and by source.
    std::set<std::tuple<std::string, std::string, std::string, bool>> byPlace;
    std::set<std::pair<std::string, std::string>> bySource;
    for (const TPoEntry& e : old.Entries)
        if (!e.Obsolete && !e.Plural && !e.Str.empty()) {
            byPlace.emplace(EntryPath(e), e.Id, e.Str, e.Fuzzy);
            bySource.emplace(e.Id, e.Str);
        }

    const TResFilter noFilters;
    const TCarriedEntries carried = CarryTranslations(TextEntries(texts.Texts, noFilters, codePage, false), old.Entries);
    fuzz::Check(carried.Entries.size() == texts.Texts.size(), "one entry per text");
    fuzz::Check(size_t(carried.SamePlace + carried.Moved + carried.Untranslated) == texts.Texts.size(),
                "every entry counted once");
    int moved = 0;
    for (size_t i = 0; i < texts.Texts.size(); ++i) {
        const TPoEntry& e = carried.Entries[i];
        fuzz::Check(e.Context == texts.Texts[i]->GetIdPath(), "the entry names its text");
        fuzz::Check(e.Id == codePage.Decode(texts.Texts[i]->GetText()).toStdString(), "the text is the msgid");
        if (e.Str.empty())
            continue;
        fuzz::Check(bySource.count({e.Id, e.Str}) != 0, "a translation comes from an entry of the same msgid");
        const bool samePlace = byPlace.count({e.Context, e.Id, e.Str, e.Fuzzy}) != 0;
        fuzz::Check(samePlace || e.Fuzzy, "a translation from elsewhere is marked fuzzy");
        moved += samePlace ? 0 : 1;
    }
    fuzz::Check(moved <= carried.Moved, "the moved translations are counted");

    const std::string po = WritePo(TextsHeader("fuzz", codePage), carried.Entries);
    fuzz::WriteScratch(carriedName, reinterpret_cast<const uint8_t*>(po.data()), po.size());
    const TPoFile back = ReadPoFile(carriedName);
    fuzz::Check(back.Problems.empty() && back.Entries.size() == carried.Entries.size(), "the carried file reads back");
    for (size_t i = 0; i < back.Entries.size(); ++i) {
        const TPoEntry& a = back.Entries[i];
        const TPoEntry& b = carried.Entries[i];
        fuzz::Check(a.Context == b.Context && a.Id == b.Id && a.Str == b.Str && a.Fuzzy == b.Fuzzy,
                    "the carried file reads back the same");
    }
    const TTextImportPlan plan = PlanTextImport(*texts.Tree, carriedName, codePage);
    fuzz::Check(plan.Stale.empty(), "a carried file's sources are the texts");
    texts.Restore();
    return 0;
}
