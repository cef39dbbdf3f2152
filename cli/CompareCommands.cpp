/*
 * Compares two resource files as trees or as single pictures, and carries a theme out of one file
 * into a folder or from a folder into a file. Every command receives a session already opened on
 * its first file; diff and theme export open a second file in a session of their own, with the
 * same settings path. Reports go to out and the return value is the exit status, where only diff
 * uses 1 to say that something differs. Theme apply plans first, prints the plan, and touches the
 * tree only after the plan has passed its checks.
 */
#include "cli/CompareCommands.h"

#include <algorithm>
#include <unordered_set>

#include "bitmapio/BitmapExchange.h"
#include "compare/Theme.h"
#include "compare/TreeDiff.h"

namespace {

// The id paths of a filter's view in one file.
std::unordered_set<std::string> FilterPaths(const TSession& s, const std::string& name)
{
    // A set, because KeepFilter asks for membership once or twice per difference; the filter's
    // order is lost here and not needed.
    const TItemFilter entries = s.Filters.GetFilterEntries(s.FilterIndex(name));
    return std::unordered_set<std::string>(entries.begin(), entries.end());
}

// Keeps the differences of resources the filter's view shows in either file.
void KeepFilter(TTreeDiff& diff, const TSession& a, const TSession& b, const std::string& name)
{
    // The filter is looked up by name in each file separately, and a path is only ever tested
    // against the set of its own file.
    const auto inA = FilterPaths(a, name);
    const auto inB = FilterPaths(b, name);
    const auto shown = [&](const TDiffEntry& e) {
        // Old or New is null for a resource present on one side only, so each is tested before its
        // path is asked for. One side being shown is enough to keep the entry.
        return (e.Old != nullptr && inA.count(e.Old->GetIdPath()) != 0) ||
               (e.New != nullptr && inB.count(e.New->GetIdPath()) != 0);
    };
    diff.Entries.erase(
        std::remove_if(diff.Entries.begin(), diff.Entries.end(), [&](const TDiffEntry& e) { return !shown(e); }),
        diff.Entries.end());
    // Names found in one file only: keep those its own view shows.
    const auto keepNames = [](std::vector<std::string>& names, const TSession& s,
                              const std::unordered_set<std::string>& paths) {
        // The names lists hold display names while the filter sets hold id paths. The file's named
        // bitmaps connect the two: a name is kept when at least one bitmap bearing it has its path
        // in the view.
        std::vector<TGraphicResource*> named;
        CollectNamedBitmaps(s.File, named);
        std::unordered_set<std::string> shownNames;
        for (const TGraphicResource* g : named)
            if (paths.count(g->GetIdPath()) != 0)
                shownNames.insert(g->DisplayName);
        names.erase(
            std::remove_if(names.begin(), names.end(), [&](const std::string& n) { return shownNames.count(n) == 0; }),
            names.end());
    };
    keepNames(diff.OnlyInOld, a, inA);
    keepNames(diff.OnlyInNew, b, inB);
}

// The bitmap a diff PATH names: an id path, or a display name with --names.
const TGraphicResource* BitmapOf(const TSession& s, const std::string& key, bool byName)
{
    // With duplicate display names the first bitmap collected wins. The key is resolved in each
    // file on its own, so the two bitmaps compared may have different id paths.
    if (byName) {
        std::vector<TGraphicResource*> named;
        CollectNamedBitmaps(s.File, named);
        for (const TGraphicResource* g : named)
            if (g->DisplayName == key)
                return g;
        Fail("Resource not found : " + key + " in " + s.FileName);
    }
    const TResource* r = s.Find(key);
    // The cast below relies on this check.
    if (r->GetKind() != KIND_IMAGE)
        Fail("Not a bitmap : " + key);
    return static_cast<const TGraphicResource*>(r);
}

// Both pictures side by side, then the differing pixels ("X"); a pixel inside
// one picture only counts as differing.
int DiffPictures(const TSession& a, const TSession& b, const std::string& key, bool byName, std::ostream& out)
{
    const TGraphicResource* ga = BitmapOf(a, key, byName);
    const TGraphicResource* gb = BitmapOf(b, key, byName);
    // The exported pictures, so that an impossible size gives the editor's message.
    const QImage ia = ResourceToImage(ga);
    const QImage ib = ResourceToImage(gb);
    // The common area takes the larger value of each dimension: 8 x 16 against 10 x 12 is walked
    // as 10 x 16.
    const int w = std::max(ia.width(), ib.width());
    const int h = std::max(ia.height(), ib.height());
    // Outside its picture a cell is a blank, which equals neither '#' nor '.', so a pixel only one
    // picture has counts as differing. In the 8 x 16 and 10 x 12 case, x 8 to 9 with y 12 to 15
    // lies outside both; blank equals blank there and nothing is counted.
    const auto cell = [](const QImage& image, int x, int y) {
        if (x >= image.width() || y >= image.height())
            return ' ';
        return image.pixelIndex(x, y) == 0 ? '#' : '.';
    };
    out << Printable(a.FileName) << " " << ga->GetIdPath() << ": " << ia.width() << " x " << ia.height() << '\n'
        << Printable(b.FileName) << " " << gb->GetIdPath() << ": " << ib.width() << " x " << ib.height() << '\n';
    uint64_t differing = 0;
    std::string row;
    for (int y = 0; y < h; ++y) {
        row.clear();
        for (int x = 0; x < w; ++x)
            row += cell(ia, x, y);
        row += "   ";
        for (int x = 0; x < w; ++x)
            row += cell(ib, x, y);
        row += "   ";
        for (int x = 0; x < w; ++x) {
            const bool differs = cell(ia, x, y) != cell(ib, x, y);
            differing += differs;
            row += differs ? 'X' : '.';
        }
        // The last column holds only 'X' and '.', so a row is trimmed only when w is 0:
        // find_last_not_of then gives npos, npos + 1 wraps to 0 and the whole row goes.
        row.erase(row.find_last_not_of(' ') + 1);
        out << row << '\n';
    }
    out << differing << (differing == 1 ? " pixel differs\n" : " pixels differ\n");
    return differing == 0 ? 0 : 1;
}

}  // namespace

int DiffCommand(TSession& s, const TArguments& a, std::ostream& out)
{
    TSession other;
    // Positional[0] is the file s already holds. A third argument switches to comparing two
    // pictures and returns before --filter is looked at.
    other.Open(a.Positional[1], s.SettingsPath);
    const bool byName = a.Has("--names");
    if (a.Positional.size() > 2)
        return DiffPictures(s, other, a.Positional[2], byName, out);

    const std::string va = s.File.GetVersionText(), vb = other.File.GetVersionText();
    // Differing versions are reported only; the exit status comes from the tree comparison alone.
    if (va != vb)
        out << "Versions: " << Printable(va) << " and " << Printable(vb) << '\n';
    TTreeDiff diff = byName ? CompareByNames(s.File, other.File) : CompareTrees(s.File, other.File);
    // Must come before the printing, so that the lines, the summary and the exit status all speak
    // of the differences that were kept.
    if (a.HasValue("--filter"))
        KeepFilter(diff, s, other, a.Value("--filter"));
    for (const TDiffEntry& e : diff.Entries)
        out << Printable(DiffLine(e)) << '\n';
    for (const std::string& name : diff.OnlyInOld)
        out << Printable(name) << "  only in " << s.FileName << '\n';
    for (const std::string& name : diff.OnlyInNew)
        out << Printable(name) << "  only in " << other.FileName << '\n';
    out << DiffSummary(diff) << '\n';
    return diff.Same() ? 0 : 1;
}

int ThemeExportCommand(TSession& s, const TArguments& a, std::ostream& out)
{
    TSession stock;
    // Opened before the folder changes, so a relative name is still resolved from the starting
    // folder.
    stock.Open(a.Positional[1], s.SettingsPath);
    const std::string& folder = a.Positional[2];
    MakeFolder(folder);
    TThemeExport theme;
    {
        // ExportTheme is given no folder, so its files land in the current one, which therefore
        // has to exist by now.
        TCurrentFolder current(folder);
        theme = ExportTheme(s.File, stock.File, nullptr);
    }
    out << "Theme of version " << Printable(theme.Version) << " written to " << folder << ": " << theme.Bitmaps.size()
        << " bitmaps, " << theme.Texts.size() << " texts\n";
    if (!theme.Unnamed.empty()) {
        out << "Changed bitmaps not exported (listed in " << ThemeManifestName << "):\n";
        for (const std::string& line : theme.Unnamed)
            out << "  " << Printable(line) << '\n';
    }
    if (!theme.NotCarried.empty()) {
        out << "Other differences a theme does not carry:\n";
        for (const std::string& line : theme.NotCarried)
            out << "  " << Printable(line) << '\n';
    }
    return 0;
}

int ThemeApplyCommand(TSession& s, const TArguments& a, std::ostream& out)
{
    // Names of the files to write are fixed before the folder changes.
    const std::string output = a.HasValue("-o") ? AbsoluteName(a.Value("-o")) : std::string();
    s.FileName = AbsoluteName(s.FileName);
    // The code page is read, from the settings, only when a text is applied.
    if (!s.SettingsPath.empty())
        s.SettingsPath = AbsoluteName(s.SettingsPath);
    TThemePlan plan;
    {
        // PlanTheme gets no folder either and finds the theme through the current one.
        TCurrentFolder current(a.Positional[1]);
        plan = PlanTheme(
            s.File, a.Has("--take-size"), [&s]() -> const TCodePage& { return s.CodePage(); }, nullptr);
    }
    for (const TThemeItem& item : plan.Items)
        out << Printable(ThemeItemLine(item)) << '\n';
    out << PlanSummary(plan) << '\n';
    if (plan.HasErrors()) {
        // HasErrors must imply at least one Unreadable item, since bad is dereferenced without a
        // test against end. The first such item supplies the error text.
        const auto bad = std::find_if(plan.Items.begin(), plan.Items.end(),
                                      [](const TThemeItem& i) { return i.Outcome == TThemeOutcome::Unreadable; });
        Fail(bad->Detail);
    }
    // Items already equal count as fulfilled: of 10 items with 6 applied and 1 already equal, the
    // message says 3 not applied.
    if (a.Has("--strict") && !plan.Complete())
        Fail("Nothing applied (--strict): " + std::to_string(plan.Items.size() - plan.Count(TThemeOutcome::Applied) -
                                                              plan.Count(TThemeOutcome::AlreadyEqual)) +
             " not applied");
    // The first change to the tree; both refusals above leave it as it was read.
    ApplyThemeChanges(plan.Changes);
    // Without -o an unchanged file is left as it is. What was not applied is
    // in the report: the file was written, so the command succeeded.
    if (!output.empty() || !plan.Changes.empty())
        s.Save(output, out);
    return 0;
}
