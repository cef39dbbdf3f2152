// Feeds arbitrary settings files to the options reader and to the filters of
// a version resolved against a tree. The input's first line names the section
// of the version (the tree's own version text when the line is empty); the
// rest is the settings file. Every filter's view gets bitmap file names that
// tell its bitmaps apart; options written back read back as written, and the
// write keeps the filters as they were.
#include <QString>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "bitmapio/BitmapExchange.h"
#include "filters/ResFilter.h"
#include "filters/ViewLines.h"
#include "platform/Settings.h"

namespace {

void ForgetNames(TListResource& list)
{
    for (uint32_t i = 0; i < list.ChildCount(); ++i) {
        TResource* child = list.GetChild(i);
        if (child->GetKind() == KIND_LIST)
            ForgetNames(*static_cast<TListResource*>(child));
        else if (child->GetKind() == KIND_IMAGE)
            static_cast<TGraphicResource*>(child)->DisplayName.clear();
    }
}

struct TResolved {
    std::string Name, Title;
    TItemFilter Entries;
    bool operator==(const TResolved& o) const { return Name == o.Name && Title == o.Title && Entries == o.Entries; }
};

std::vector<TResolved> Resolve(const std::string& path, const std::string& section, TFirmware& tree)
{
    ForgetNames(tree);
    TResFilter filters;
    try {
        filters.LoadForVersion(path, section, &tree);
    } catch (const EStoreError&) {
        fuzz::Check(filters.FilterCount() == 0, "a refused section leaves no filters");
        return {};
    }
    std::vector<TResolved> resolved;
    for (int i = 0; i < filters.FilterCount(); ++i)
        resolved.push_back({filters.GetFilterName(i), filters.GetFilterTitle(i), filters.GetFilterEntries(i)});
    return resolved;
}

void CheckFileNames(const std::vector<TViewLine>& lines, bool useNames)
{
    std::vector<TResource*> entries;
    for (const TViewLine& line : lines)
        entries.push_back(line.Resource);
    const std::vector<QString> names = ExchangeFileNames(entries, useNames);
    fuzz::Check(names.size() == entries.size(), "one name per line");
    std::map<QString, const TResource*> owners;
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool graphic = entries[i] != nullptr && entries[i]->GetKind() == KIND_IMAGE;
        fuzz::Check(graphic == !names[i].isEmpty(), "bitmaps and only bitmaps are named");
        if (!graphic)
            continue;
        fuzz::Check(names[i].endsWith(QStringLiteral(".bmp")) && !names[i].contains(QLatin1Char('/')) &&
                        !names[i].contains(QLatin1Char('\\')),
                    "names stay in the folder");
        const auto owner = owners.emplace(names[i].toCaseFolded(), entries[i]).first;
        fuzz::Check(owner->second == entries[i], "different bitmaps get different names");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchName("settings.ini");
    static const std::unique_ptr<TFirmware> tree = fuzz::LoadTree(fuzz::TreeBytes());

    size_t lineEnd = 0;
    while (lineEnd < size && lineEnd < 64 && data[lineEnd] != '\n')
        ++lineEnd;
    std::string section(reinterpret_cast<const char*>(data), lineEnd);
    if (section.empty())
        section = tree->GetVersionText();
    const size_t start = lineEnd < size ? lineEnd + 1 : size;
    fuzz::WriteScratch(path, data + start, size - start);

    const TOptions options = LoadOptions(path);
    const std::vector<TResolved> resolved = Resolve(path, section, *tree);
    for (const TResolved& filter : resolved) {
        // The lines carry the same resources with either kind of label.
        (void)FilterViewLines(filter.Entries, *tree, false);
        const std::vector<TViewLine> lines = FilterViewLines(filter.Entries, *tree, true);
        CheckFileNames(lines, true);
        CheckFileNames(lines, false);
    }

    // The Options dialog writes its six options back.
    TOptions changed = options;
    changed.KeepSize = !options.KeepSize;
    changed.UseNames = !options.UseNames;
    changed.DisplayNames = !options.DisplayNames;
    changed.Grid = !options.Grid;
    changed.ColorPOff = options.ColorPOff ^ 0x00A5A5A5u;
    changed.ColorPOn = options.ColorPOn + 1;
    SaveOptions(path, changed);
    const TOptions reread = LoadOptions(path);
    fuzz::Check(reread.KeepSize == changed.KeepSize && reread.UseNames == changed.UseNames &&
                    reread.DisplayNames == changed.DisplayNames && reread.Grid == changed.Grid &&
                    reread.ColorPOff == changed.ColorPOff && reread.ColorPOn == changed.ColorPOn,
                "options read back as written");
    // The reader looks a section up with blanks around its name removed and
    // without regard to case: " general" is the options' own section.
    size_t first = 0, last = section.size();
    while (first < last && std::isspace(static_cast<unsigned char>(section[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(section[last - 1])))
        --last;
    bool general = last - first == 7;
    for (size_t i = 0; general && i < 7; ++i)
        general = std::tolower(static_cast<unsigned char>(section[first + i])) == "general"[i];
    if (!general)
        fuzz::Check(Resolve(path, section, *tree) == resolved, "writing the options keeps the filters");
    return 0;
}
