// Feeds arbitrary theme folders to the theme import (PlanTheme and
// ApplyThemeChanges, as orvekres theme-apply and the editor's File > Import
// theme read a folder). The first byte picks the code page of the tree's
// version (bits 0-6, FuzzCodePage.h) and "take the size" (bit 7); the second
// which named bitmap the picture is the file of; the rest is theme.ini,
// texts.ini and the picture, each ended by a line "=====".
//
// A refused theme changes nothing. An accepted one plans only texts that the
// text box would take (at most 31 bytes, no NUL, every character one of the
// code page), applies exactly what it planned, and the tree then saves and
// reloads the same; the theme of the applied tree against the tree as it was
// goes out to another folder and, planned and applied afresh, gives each
// resource the same body again; and reverting gives the tree as it was.
#include <QCoreApplication>
#include <QtGlobal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCodePage.h"
#include "FuzzSupport.h"
#include "compare/Theme.h"
#include "compare/TreeDiff.h"
#include "store/StoreError.h"

namespace {

std::vector<uint8_t> TreeImage(TListResource& tree)
{
    TMemoryStream m;
    tree.WriteBody(m);
    return m.Bytes();
}

std::vector<uint8_t> BodyOf(const TBuffer& body)
{
    return std::vector<uint8_t>(body.Bytes(), body.Bytes() + body.Length());
}

struct TTrees {
    // The built-in tree, whatever ORVEK_FUZZ_TREE says: each run plans, saves
    // and exports over the whole tree, which for the demo's 450 resources
    // would slow the search tenfold.
    std::vector<uint8_t> Bytes = fuzz::BuiltInTreeBytes();
    std::unique_ptr<TFirmware> Work = Named(fuzz::LoadTree(Bytes));
    std::unique_ptr<TFirmware> Stock = Named(fuzz::LoadTree(Bytes));
    std::vector<uint8_t> Original = TreeImage(*Work);
    std::vector<TGraphicResource*> Bitmaps = Collect();

    // Every bitmap gets a display name, as the filters of a version give them.
    static std::unique_ptr<TFirmware> Named(std::unique_ptr<TFirmware> tree)
    {
        int n = 0;
        Name(*tree, n);
        return tree;
    }
    static void Name(TListResource& list, int& n)
    {
        for (uint32_t i = 0; i < list.ChildCount(); ++i) {
            TResource* r = list.GetChild(i);
            if (r->GetKind() == KIND_IMAGE)
                static_cast<TGraphicResource*>(r)->DisplayName = "Icon_" + std::to_string(n++);
            else if (r->GetKind() == KIND_LIST)
                Name(*static_cast<TListResource*>(r), n);
        }
    }
    std::vector<TGraphicResource*> Collect() const
    {
        std::vector<TGraphicResource*> named;
        CollectNamedBitmaps(*Work, named);
        return named;
    }
};

// The parts of the input, each ended by a line "=====" (the last one by the
// input's end).
std::vector<std::string> Parts(const uint8_t* data, size_t size)
{
    static const std::string end = "\n=====\n";
    const std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t at = 0;
    while (parts.size() < 2) {
        const size_t found = all.find(end, at);
        if (found == std::string::npos)
            break;
        parts.push_back(all.substr(at, found - at + 1));
        at = found + end.size();
    }
    parts.push_back(all.substr(at));
    parts.resize(3);
    return parts;
}

void Write(const std::string& name, const std::string& bytes)
{
    fuzz::WriteScratch(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void Empty(const std::filesystem::path& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static int argc = 1;
    static char name[] = "fuzz_theme";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TTrees trees;
    static const std::filesystem::path folder = fuzz::ScratchName("theme");
    static const std::filesystem::path again = fuzz::ScratchName("theme-again");
    const TCodePage codePage = fuzz::SettingsCodePage(data[0] & 0x7F);
    const bool takeSize = (data[0] & 0x80) != 0;
    const TThemeCodePage pageOf = [&]() -> const TCodePage& { return codePage; };
    TFirmware& work = *trees.Work;

    // libFuzzer keeps its corpus by relative names: the folder changes back
    // whichever way the run ends.
    static const std::filesystem::path start = std::filesystem::current_path();
    struct TBack {
        ~TBack() { std::filesystem::current_path(start); }
    } back;
    Empty(folder);
    std::filesystem::current_path(folder);
    const std::vector<std::string> parts = Parts(data + 2, size - 2);
    Write(ThemeManifestName, parts[0]);
    if (!parts[1].empty())
        Write(ThemeTextsName, parts[1]);
    if (!trees.Bitmaps.empty())
        Write(BitmapFileName(trees.Bitmaps[data[1] % trees.Bitmaps.size()], true).toStdString(), parts[2]);

    TThemePlan plan;
    try {
        plan = PlanTheme(work, takeSize, pageOf, nullptr);
    } catch (const EStoreError&) {
        fuzz::Check(TreeImage(work) == trees.Original, "a refused theme changes nothing");
        return 0;
    }
    fuzz::Check(TreeImage(work) == trees.Original, "planning changes nothing");
    for (const TThemeChange& c : plan.Changes) {
        if (c.Target->GetKind() != KIND_TEXT)
            continue;
        const std::vector<uint8_t> after = BodyOf(c.After);
        fuzz::Check(!after.empty() && after.back() == 0, "a text ends in its zero byte");
        const std::string bytes(after.begin(), after.end() - 1);
        fuzz::Check(bytes.size() <= MaxTextBytes && bytes.find('\0') == std::string::npos,
                    "a text applied fits a text resource");
        const std::string before = static_cast<TTextResource*>(c.Target)->GetText();
        const TTextEntry entry = EncodeTextEntry(codePage.Decode(bytes), before, codePage);
        fuzz::Check(entry.Accepted && entry.Bytes == bytes, "a text applied is one the text box takes");
    }
    if (plan.HasErrors())
        return 0;

    ApplyThemeChanges(plan.Changes);
    for (const TThemeChange& c : plan.Changes)
        fuzz::Check(BodyOf(c.Target->Body) == BodyOf(c.After), "the planned bodies are applied");
    const std::vector<uint8_t> applied = TreeImage(work);

    // Saved and reloaded, the applied tree is the same.
    {
        TMemoryStream saved;
        work.WriteInForm(saved, "fuzz");
        TFirmware reloaded;
        reloaded.LoadFromStream(std::make_unique<TMemoryStream>(saved.Bytes()));
        fuzz::Check(TreeImage(reloaded) == applied, "the applied tree saves and reloads the same");
    }

    // The applied tree's own theme, carried afresh, gives the same bodies.
    if (!plan.Changes.empty()) {
        Empty(again);
        std::filesystem::current_path(again);
        ExportTheme(work, *trees.Stock, nullptr);
        RevertThemeChanges(plan.Changes);
        fuzz::Check(TreeImage(work) == trees.Original, "reverting gives the tree as it was");
        const TThemePlan carried = PlanTheme(work, true, pageOf, nullptr);
        fuzz::Check(!carried.HasErrors(), "an exported theme reads back");
        ApplyThemeChanges(carried.Changes);
        for (const TThemeChange& c : plan.Changes) {
            const std::vector<uint8_t> after = BodyOf(c.After);
            // Texts with control characters cannot stand in texts.ini and
            // stay behind (the export lists them as not carried).
            const bool carriedText =
                c.Target->GetKind() == KIND_TEXT &&
                std::none_of(after.begin(), after.end() - 1, [](uint8_t b) { return b < 0x20; });
            if (c.Target->GetKind() == KIND_IMAGE || carriedText)
                fuzz::Check(BodyOf(c.Target->Body) == after, "a carried theme gives the same body");
        }
        RevertThemeChanges(carried.Changes);
    } else {
        RevertThemeChanges(plan.Changes);
    }
    fuzz::Check(TreeImage(work) == trees.Original, "reverting gives the tree as it was");
    return 0;
}
