#include "compare/Theme.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "bitmapio/BmpDecode.h"
#include "platform/IniFile.h"
#include "store/FileApi.h"
#include "store/StoreError.h"
#include "store/WholeFile.h"

namespace {

const char* const ThemeSection = "Theme";
const char* const BitmapsSection = "Bitmaps";
const char* const UnnamedSection = "Unnamed";
const char* const NotCarriedSection = "Not carried";
const char* const TextsSection = "Texts";

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The settings-file rules would read the name back as another key, or as no
// key at all: such a name cannot stand in the manifest.
bool UsableKey(const std::string& name)
{
    if (name.empty() || name.front() == ';' || name.front() == '[')
        return false;
    if (static_cast<uint8_t>(name.front()) <= 0x20 || static_cast<uint8_t>(name.back()) <= 0x20)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '=' || static_cast<uint8_t>(c) < 0x20; });
}

// A text goes into texts.ini as it is; a line break in it would end the value.
bool UsableValue(const std::string& text)
{
    return text.size() <= TIniFile::MaxValueLength / 2 &&
           std::none_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; });
}

// Two bitmaps whose files would be one (same name, names differing in case
// only, or in characters a file name cannot hold) cannot both travel.
std::string FileKey(const TGraphicResource* bitmap)
{
    return AsciiLower(BitmapFileName(bitmap, true).toStdString());
}

void RemoveOld(const char* name)
{
    if (!FileApi::Remove(name) && !FileApi::LastErrorWasMissing())
        throw EStoreError(std::string("Error writing file ") + name);
}

// A theme's list file: empty when it is missing (a theme without texts), an
// error when it is there but cannot be read, which must not pass for a
// theme with nothing in it.
TIniFile ReadThemeList(const char* name)
{
    std::vector<uint8_t> bytes;
    std::string why;
    switch (ReadWholeFile(name, TIniFile::MaxFileSize, bytes, why)) {
    case TWholeRead::Read: break;
    case TWholeRead::Missing: return TIniFile(name, std::string());
    case TWholeRead::TooLarge: throw EStoreError(std::string("Error reading file ") + name);
    case TWholeRead::Denied:
    case TWholeRead::Failed: throw EStoreError(std::string("Error reading file ") + name + ": " + why);
    }
    return TIniFile(name, std::string(bytes.begin(), bytes.end()));
}

std::string Pair(uint32_t width, uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

// ---- Export --------------------------------------------------------------------

TThemeExport ExportTheme(const TFirmware& modded, const TFirmware& stock, const TProgressReport& progress)
{
    TThemeExport result;
    result.Version = modded.GetVersionText();
    if (stock.GetVersionText() != result.Version)
        throw EStoreError("The files have different versions: " + result.Version + " and " + stock.GetVersionText());

    // How many bitmaps of the modded file would share each file.
    std::vector<TGraphicResource*> named;
    CollectNamedBitmaps(modded, named);
    std::unordered_map<std::string, int> sharers;
    for (const TGraphicResource* g : named)
        ++sharers[FileKey(g)];

    const TTreeDiff diff = CompareTrees(stock, modded);
    std::vector<const TGraphicResource*> bitmaps;
    std::vector<std::pair<std::string, std::string>> texts, unnamed, notCarried;
    for (const TDiffEntry& e : diff.Entries) {
        const TResource* r = e.New;
        if (r != nullptr && r->GetKind() == KIND_IMAGE) {
            const auto* g = static_cast<const TGraphicResource*>(r);
            const std::string path = g->GetIdPath();
            std::string why;
            if (g->DisplayName.empty())
                why = "no display name";
            else if (!UsableKey(g->DisplayName))
                why = "display name " + g->DisplayName + " cannot be a key of " + ThemeManifestName;
            else if (sharers[FileKey(g)] > 1)
                why = "display name " + g->DisplayName + " shared with another bitmap";
            if (why.empty()) {
                bitmaps.push_back(g);
            } else {
                unnamed.emplace_back(path, Pair(g->Width, g->Height) + ", " + why);
                result.Unnamed.push_back(path + ": " + why);
            }
        } else if (r != nullptr && r->GetKind() == KIND_TEXT &&
                   UsableValue(static_cast<const TTextResource*>(r)->GetText())) {
            texts.emplace_back(r->GetIdPath(), static_cast<const TTextResource*>(r)->GetText());
            result.Texts.push_back(r->GetIdPath());
        } else {
            const std::string line = DiffLine(e);
            notCarried.emplace_back(e.Key, line.substr(e.Key.size() + 2));
            result.NotCarried.push_back(line);
        }
    }

    // An older theme's lists would otherwise be merged into the new ones.
    // The old manifest goes first, and for good (the folder synced) before
    // any picture changes: a folder with a theme.ini holds the whole theme
    // it describes, the old one until here, the new one once it is written
    // last, and none in between.
    RemoveOld(ThemeManifestName);
    RemoveOld(ThemeTextsName);
    FileApi::SyncFolder(FileApi::FolderOf(ThemeManifestName));

    std::vector<TResource*> entries(bitmaps.size());
    std::transform(bitmaps.begin(), bitmaps.end(), entries.begin(),
                   [](const TGraphicResource* g) { return const_cast<TGraphicResource*>(g); });
    ExportBitmaps(entries, true, progress);

    std::vector<std::pair<std::string, std::string>> names;
    for (const TGraphicResource* g : bitmaps) {
        names.emplace_back(g->DisplayName, Pair(g->Width, g->Height));
        result.Bitmaps.push_back(g->DisplayName);
    }
    if (!texts.empty())
        TIniFile(ThemeTextsName).WriteStrings(TextsSection, texts);
    // The manifest last, and whole or not at all: it is put together under a
    // name of its own and takes its place in one step once it is whole and
    // on the disk.
    const std::string partName = std::string(ThemeManifestName) + ".part";
    RemoveOld(partName.c_str());
    struct TPart {
        const std::string& Name;
        bool Placed = false;
        ~TPart()
        {
            if (!Placed)
                FileApi::Remove(Name);
        }
    } part{partName};
    TIniFile manifest(partName);
    manifest.WriteStrings(ThemeSection, {{"Version", result.Version},
                                         {"Bitmaps", std::to_string(names.size())},
                                         {"Texts", std::to_string(texts.size())}});
    if (!names.empty())
        manifest.WriteStrings(BitmapsSection, names);
    if (!unnamed.empty())
        manifest.WriteStrings(UnnamedSection, unnamed);
    if (!notCarried.empty())
        manifest.WriteStrings(NotCarriedSection, notCarried);
    if (!FileApi::Replace(partName, ThemeManifestName))
        throw EStoreError(std::string("Error writing file ") + ThemeManifestName);
    part.Placed = true;
    FileApi::SyncFolder(FileApi::FolderOf(ThemeManifestName));
    return result;
}

// ---- Apply ---------------------------------------------------------------------

size_t TThemePlan::Count(TThemeOutcome outcome) const
{
    return static_cast<size_t>(
        std::count_if(Items.begin(), Items.end(), [outcome](const TThemeItem& i) { return i.Outcome == outcome; }));
}

namespace {

// The body an edit would give is the one the resource has: nothing to apply.
bool SameBody(const TSingleResource& a, const TSingleResource& b)
{
    return a.Body.Length() == b.Body.Length() &&
           std::equal(a.Body.Bytes(), a.Body.Bytes() + a.Body.Length(), b.Body.Bytes());
}

void PlanBitmap(const std::string& name, const std::vector<TGraphicResource*>& targets, bool takeSize, TThemePlan& plan)
{
    TThemeItem item{name, false, TThemeOutcome::Applied, ""};
    if (targets.empty()) {
        item.Outcome = TThemeOutcome::NotFound;
    } else if (targets.size() > 1) {
        item.Outcome = TThemeOutcome::Ambiguous;
        item.Detail = std::to_string(targets.size()) + " bitmaps";
    } else {
        TGraphicResource* target = targets.front();
        const QString fileName = BitmapFileName(target, true);
        // The picture is read with the bulk import's rules; its whole size
        // counts, since a picture larger than the bitmaps the player holds
        // would otherwise pass cut to that size.
        bool opened = false;
        TBmpPicture picture;
        try {
            picture = ReadBitmapFile(fileName, opened);
            if (!opened)
                item.Outcome = TThemeOutcome::MissingFile;
        } catch (const EStoreError& e) {
            item.Outcome = TThemeOutcome::Unreadable;
            item.Detail = e.what();
        }
        const bool read = item.Outcome == TThemeOutcome::Applied;
        const bool sameSize = !read || (uint32_t(picture.Image.width()) == target->Width &&
                                        uint32_t(picture.Image.height()) == target->Height);
        if (!sameSize)
            item.Detail = Pair(uint32_t(picture.Image.width()), uint32_t(picture.Image.height())) + " for " +
                          Pair(target->Width, target->Height);
        if (!sameSize && !takeSize) {
            item.Outcome = TThemeOutcome::SizeMismatch;
        } else if (item.Outcome == TThemeOutcome::Applied) {
            // The picture goes into a copy first, with the bulk import's
            // colour rules, so that the file changes only when the whole
            // theme has been read.
            TGraphicResource copy(target->Id, target->TypeCode);
            copy.Body.Assign(target->Body);
            copy.Width = target->Width;
            copy.Height = target->Height;
            BitmapToResource(&copy, picture.Image, sameSize);
            if (picture.UndefinedPixels > 0)
                item.Detail += (item.Detail.empty() ? "" : "; ") +
                               UndefinedPixelsNotice(fileName, picture.UndefinedPixels).toStdString();
            if (copy.Width == target->Width && copy.Height == target->Height && SameBody(copy, *target)) {
                item.Outcome = TThemeOutcome::AlreadyEqual;
            } else {
                TThemeChange change;
                change.Target = target;
                change.Before.Assign(target->Body);
                change.After.Assign(copy.Body);
                change.WidthBefore = target->Width;
                change.HeightBefore = target->Height;
                change.WidthAfter = copy.Width;
                change.HeightAfter = copy.Height;
                plan.Changes.push_back(std::move(change));
            }
        }
    }
    plan.Items.push_back(std::move(item));
}

// A text of the theme holds bytes of the version's code page, as the
// export wrote them; it is taken as the text box takes what is typed over the
// text it replaces. Returns why it cannot stand, or nothing.
std::string PlanText(const std::string& path, const std::string& text, TFirmware& file, bool sameVersion,
                     const TThemeCodePage& codePage, TThemePlan& plan)
{
    TThemeItem item{path, true, TThemeOutcome::Applied, ""};
    TResource* r = file.FindByPath(path);
    std::string refusal;
    if (!sameVersion) {
        item.Outcome = TThemeOutcome::OtherVersion;
    } else if (r == nullptr || r->GetKind() != KIND_TEXT) {
        item.Outcome = TThemeOutcome::NotFound;
    } else {
        auto* target = static_cast<TTextResource*>(r);
        const TCodePage& page = codePage();
        const std::string current = target->GetText();
        const TEncodedText encoded = page.Encode(page.Decode(text), current);
        if (!encoded.Ok())
            refusal = MissingCharacterText(page, encoded.BadCharacter).toStdString();
        else if (encoded.Bytes != current && encoded.Bytes.size() > MaxTextBytes)
            refusal = TooLongText(page).toStdString();
        // The body an edit in the editor would give the text.
        TTextResource copy(target->Id, target->TypeCode);
        copy.SetText(encoded.Bytes);
        if (!refusal.empty()) {
            // PlanTheme throws the plan away.
        } else if (SameBody(copy, *target)) {
            item.Outcome = TThemeOutcome::AlreadyEqual;
        } else {
            TThemeChange change;
            change.Target = target;
            change.Before.Assign(target->Body);
            change.After.Assign(copy.Body);
            plan.Changes.push_back(std::move(change));
        }
    }
    plan.Items.push_back(std::move(item));
    return refusal;
}

}  // namespace

TThemePlan PlanTheme(TFirmware& file, bool takeSize, const TThemeCodePage& codePage, const TProgressReport& progress)
{
    if (FileApi::KindOf(ThemeManifestName) != FileApi::TKind::PlainFile)
        throw EStoreError(std::string("Error opening file ") + ThemeManifestName);
    const TIniFile manifest = ReadThemeList(ThemeManifestName);
    TThemePlan plan;
    plan.Version = manifest.ReadString(ThemeSection, "Version", "");

    std::vector<TGraphicResource*> named;
    CollectNamedBitmaps(file, named);
    std::unordered_map<std::string, std::vector<TGraphicResource*>> byName;
    for (TGraphicResource* g : named)
        byName[g->DisplayName].push_back(g);

    const std::vector<std::string> names = manifest.ReadSectionKeys(BitmapsSection);
    const TIniFile textsFile = ReadThemeList(ThemeTextsName);
    const std::vector<std::string> paths = textsFile.ReadSectionKeys(TextsSection);
    const auto total = static_cast<int32_t>(names.size() + paths.size());
    int32_t position = 0;
    static const std::vector<TGraphicResource*> none;
    for (const std::string& name : names) {
        if (progress)
            progress(++position, total);
        const auto found = byName.find(name);
        PlanBitmap(name, found == byName.end() ? none : found->second, takeSize, plan);
    }
    const bool sameVersion = plan.Version == file.GetVersionText();
    std::string refusals;
    std::map<const TResource*, std::string> textKeys;  // the texts planned, by the key that named them
    for (const std::string& path : paths) {
        if (progress)
            progress(++position, total);
        // Two keys for one text ("002-001" and "2-1"): which one would stand
        // is nothing the user could tell from the report.
        const TResource* r = sameVersion ? file.FindByPath(path) : nullptr;
        std::string why;
        if (r != nullptr && r->GetKind() == KIND_TEXT && !textKeys.emplace(r, path).second)
            why = "names the text " + r->GetIdPath() + " a second time";
        else
            why = PlanText(path, textsFile.ReadString(TextsSection, path, ""), file, sameVersion, codePage, plan);
        if (!why.empty())
            refusals += (refusals.empty() ? "" : "\n") + std::string(ThemeTextsName) + ": " + path + ": " + why;
    }
    // Nothing of a theme with a text the file cannot hold is applied.
    if (!refusals.empty())
        throw EStoreError(refusals);
    return plan;
}

namespace {

void Put(TSingleResource* target, const TBuffer& body, uint32_t width, uint32_t height)
{
    target->Body.Assign(body);
    if (target->GetKind() == KIND_IMAGE) {
        auto* g = static_cast<TGraphicResource*>(target);
        g->Width = width;
        g->Height = height;
    }
}

}  // namespace

void ApplyThemeChanges(const std::vector<TThemeChange>& changes)
{
    for (const TThemeChange& c : changes) {
        Put(c.Target, c.After, c.WidthAfter, c.HeightAfter);
        c.Target->MarkModified();
    }
}

void RevertThemeChanges(const std::vector<TThemeChange>& changes)
{
    for (auto c = changes.rbegin(); c != changes.rend(); ++c)
        Put(c->Target, c->Before, c->WidthBefore, c->HeightBefore);
}

std::string OutcomeText(TThemeOutcome outcome)
{
    switch (outcome) {
    case TThemeOutcome::Applied: return "applied";
    case TThemeOutcome::AlreadyEqual: return "already equal";
    case TThemeOutcome::NotFound: return "not found in this version";
    case TThemeOutcome::Ambiguous: return "name borne by several bitmaps";
    case TThemeOutcome::SizeMismatch: return "size mismatch";
    case TThemeOutcome::MissingFile: return "file missing from the theme";
    case TThemeOutcome::Unreadable: return "unreadable file";
    case TThemeOutcome::OtherVersion: return "text of another version";
    }
    return "";
}

std::string ThemeItemLine(const TThemeItem& item)
{
    return item.Name + "  " + OutcomeText(item.Outcome) + (item.Detail.empty() ? "" : " (" + item.Detail + ")");
}

std::string PlanSummary(const TThemePlan& plan)
{
    const size_t applied = plan.Count(TThemeOutcome::Applied);
    const size_t equal = plan.Count(TThemeOutcome::AlreadyEqual);
    return std::to_string(applied) + " applied, " + std::to_string(equal) + " already equal, " +
           std::to_string(plan.Items.size() - applied - equal) + " not applied";
}
