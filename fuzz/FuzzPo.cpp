// Feeds arbitrary bytes to the texts import (PlanTextImport, as orvekres
// texts-import and the editor's File > Import texts read a PO file). The
// first byte picks the code page, any the settings accept (FuzzCodePage.h),
// and the second the charset of a header put before the rest (every charset
// gettext reads; 0: none, the rest is the whole PO file). A refused file
// changes nothing; an accepted one changes exactly the texts it planned, each
// to its planned bytes (at most 31), none of them a text an entry was not
// made for; and the texts as they then stand go out to a PO file (filled) and
// come back without a change.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzPoSupport.h"
#include "filters/ResFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    fuzz::StartQt();
    static fuzz::TTexts texts;
    static const std::string poName = fuzz::ScratchName("texts.po");
    static const std::string backName = fuzz::ScratchName("back.po");
    const TCodePage codePage = fuzz::CodePageOf(data[0]);
    const std::string header = fuzz::HeaderOf(data[1]);
    std::vector<uint8_t> file(header.begin(), header.end());
    file.insert(file.end(), data + 2, data + size);

    fuzz::WriteScratch(poName, file.data(), file.size());
    const TTextImportPlan plan = PlanTextImport(*texts.Tree, poName, codePage);
    fuzz::Check(texts.Unchanged(), "planning changes nothing");
    if (!plan.Ok()) {
        fuzz::Check(plan.Changes.empty(), "a refused file plans no change");
        ApplyTextImport(plan);
        fuzz::Check(texts.Unchanged(), "a refused file changes nothing");
        return 0;
    }
    // Each change is made by an entry whose msgid is the text as it stands.
    std::set<std::pair<const TResource*, std::string>> sources;
    if (!plan.Changes.empty())
        for (const TPoEntry& entry : ReadPoFile(poName).Entries)
            sources.emplace(texts.Tree->FindByPath(EntryPath(entry)), entry.Id);
    for (const TTextChange& change : plan.Changes) {
        fuzz::Check(change.Bytes.size() <= MaxTextBytes && change.Bytes.find('\0') == std::string::npos,
                    "a planned text fits a text resource");
        fuzz::Check(sources.count({change.Text, codePage.Decode(change.Text->GetText()).toStdString()}) != 0,
                    "a translation goes only to the text it was made for");
    }
    ApplyTextImport(plan);
    for (const TTextChange& change : plan.Changes)
        fuzz::Check(change.Text->GetText() == change.Bytes, "the planned bytes are applied");

    // The texts as they stand go round once; after that only changed texts.
    static bool triedAsTheyStand = false;
    if (plan.Changes.empty() && triedAsTheyStand)
        return 0;
    triedAsTheyStand = triedAsTheyStand || plan.Changes.empty();
    const TResFilter noFilters;
    const std::string back = ExportTexts(texts.Texts, noFilters, codePage, "fuzz", true);
    fuzz::WriteScratch(backName, reinterpret_cast<const uint8_t*>(back.data()), back.size());
    const TTextImportPlan again = PlanTextImport(*texts.Tree, backName, codePage);
    fuzz::Check(again.Ok(), "exported texts import back");
    fuzz::Check(again.Changes.empty(), "exported texts import back unchanged");
    fuzz::Check(again.Stale.empty(), "exported texts are their own sources");
    texts.Restore();
    return 0;
}
