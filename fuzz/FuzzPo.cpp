// Feeds arbitrary bytes to the texts import (PlanTextImport, as orvekres
// texts-import and the editor's File > Import texts read a PO file). The
// first byte picks the code page (FuzzCodePage.h); the rest is the PO file. A refused file
// changes nothing; an accepted one changes exactly the texts it planned, each
// to its planned bytes (at most 31); and the texts as they then stand go out
// to a PO file (filled) and come back without a change.
#include <QCoreApplication>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCodePage.h"
#include "FuzzSupport.h"
#include "codepage/CodePage.h"
#include "filters/ResFilter.h"
#include "translate/TextsPo.h"

namespace {

struct TTexts {
    std::unique_ptr<TFirmware> Tree = fuzz::LoadTree(fuzz::TreeBytes());
    std::vector<TTextResource*> Texts = TreeTexts(*Tree);
    std::vector<std::vector<uint8_t>> Bodies = Take();

    std::vector<std::vector<uint8_t>> Take() const
    {
        std::vector<std::vector<uint8_t>> bodies;
        for (TTextResource* t : Texts)
            bodies.push_back(fuzz::Body(*t));
        return bodies;
    }
    bool Unchanged() const { return Take() == Bodies; }
    void Restore()
    {
        for (size_t i = 0; i < Texts.size(); ++i) {
            TMemoryStream body(Bodies[i]);
            Texts[i]->ReadBody(body, uint32_t(Bodies[i].size()));
            Texts[i]->Modified = false;
        }
    }
};

}  // namespace

// libgettextpo (0.21) leaks on its own: the name of every file it reads,
// kept for the places of its messages, and the strings its parser holds when
// it recovers from a syntax error. With leaks found after every input,
// libFuzzer would scan the whole heap after every run and crawl, and the
// check at exit would report gettext's leaks as a finding: this target runs
// without leak detection (AddressSanitizer's other checks stay), unless the
// command line asks for it.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments;
    static char noLeaks[] = "-detect_leaks=0";
    arguments.assign(*argv, *argv + *argc);
    bool asked = false;
    for (char* a : arguments)
        asked = asked || std::string(a).rfind("-detect_leaks=", 0) == 0;
    if (!asked)
        arguments.insert(arguments.begin() + 1, noLeaks);
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static int argc = 1;
    static char name[] = "fuzz_po";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TTexts texts;
    static const std::string poName = fuzz::ScratchName("texts.po");
    static const std::string backName = fuzz::ScratchName("back.po");
    const TCodePage codePage = fuzz::SettingsCodePage(data[0]);

    fuzz::WriteScratch(poName, data + 1, size - 1);
    const TTextImportPlan plan = PlanTextImport(*texts.Tree, poName, codePage);
    fuzz::Check(texts.Unchanged(), "planning changes nothing");
    if (!plan.Ok()) {
        fuzz::Check(plan.Changes.empty(), "a refused file plans no change");
        ApplyTextImport(plan);
        fuzz::Check(texts.Unchanged(), "a refused file changes nothing");
        return 0;
    }
    for (const TTextChange& change : plan.Changes)
        fuzz::Check(change.Bytes.size() <= MaxTextBytes && change.Bytes.find('\0') == std::string::npos,
                    "a planned text fits a text resource");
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
    texts.Restore();
    return 0;
}
