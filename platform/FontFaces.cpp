// Which fonts there are: the families and faces fontconfig lists (or,
// without it, the faces of the system's fonts folders), the face of a family
// that fits a cell height best, and the substitute for a family the system
// lacks. The drawing of a chosen face is FontServices.cpp's.
#include "platform/FontServicesPrivate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>
#include <utility>

using fontservices::TServices;
using fontservices::TStrikes;

namespace {

#ifdef ORVEK_HAVE_FONTCONFIG
// Accepts bitmap fonts again: Debian and others ship a rule that rejects
// every non-scalable font, and an accept rule wins over a reject rule.
const char* const AcceptBitmapFonts = "<?xml version=\"1.0\"?>\n"
                                      "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                      "<fontconfig>\n"
                                      "  <selectfont>\n"
                                      "    <acceptfont>\n"
                                      "      <pattern><patelt name=\"scalable\"><bool>false</bool></patelt></pattern>\n"
                                      "    </acceptfont>\n"
                                      "  </selectfont>\n"
                                      "</fontconfig>\n";
#endif

// Changes A to Z only, byte by byte and whatever the locale, so the UTF-8 bytes of other letters
// pass unchanged: family names match without regard to case in ASCII alone.
std::string Lower(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

#ifdef ORVEK_HAVE_FONTCONFIG
// Reads the object's first value as an integer, failing that as a double rounded to the nearest;
// an object that is missing or of another type gives fallback.
int PatternInt(FcPattern* pattern, const char* object, int fallback)
{
    int i = 0;
    if (FcPatternGetInteger(pattern, object, 0, &i) == FcResultMatch)
        return i;
    double d = 0;
    if (FcPatternGetDouble(pattern, object, 0, &d) == FcResultMatch)
        return static_cast<int>(std::lround(d));
    return fallback;
}

bool PatternBool(FcPattern* pattern, const char* object, bool fallback)
{
    FcBool b = FcFalse;
    if (FcPatternGetBool(pattern, object, 0, &b) == FcResultMatch)
        return b != FcFalse;
    return fallback;
}
#endif

}  // namespace

// ---- the services -----------------------------------------------------------

namespace fontservices {

// Built on the first call, which therefore pays for loading the whole font list. Fonts that
// AddFontFolder adds go into this one instance, so later calls see them.
TServices& TServices::Get()
{
    static TServices instance;
    return instance;
}

// Failures are cached too: a file that cannot be opened keeps its entry with Readable false and is
// not tried again. A file that changes on disk keeps its first answer.
const TStrikes& TServices::Strikes(const std::string& file, int index)
{
    auto key = std::make_pair(file, index);
    auto it = StrikeCache.find(key);
    if (it != StrikeCache.end())
        return it->second;
    TStrikes strikes;
    FT_Face face = nullptr;
    // Without a FreeType library every file counts as unreadable, so AddFaces passes over the
    // bitmap faces while scalable ones are still listed.
    if (Library && FT_New_Face(Library, file.c_str(), index, &face) == 0) {
        strikes.Readable = true;
        for (int i = 0; i < face->num_fixed_sizes; ++i)
            strikes.Heights.push_back(face->available_sizes[i].height);
        FT_Done_Face(face);
    }
    return StrikeCache.emplace(key, std::move(strikes)).first->second;
}

TServices::TServices()
{
    if (FT_Init_FreeType(&Library) != 0)
        Library = nullptr;
#ifdef ORVEK_HAVE_FONTCONFIG
    // Loads the configuration without its fonts. The accept rule has to join it before
    // FcConfigBuildFonts, which applies the rules while it collects the fonts; added afterwards it
    // would not bring the rejected bitmap fonts back.
    Config = FcInitLoadConfig();
    if (Config) {
        FcConfigParseAndLoadFromMemory(Config, reinterpret_cast<const FcChar8*>(AcceptBitmapFonts), FcFalse);
        FcConfigBuildFonts(Config);
    }
#else
    for (const std::string& folder : SystemFontFolders()) {
        std::vector<TFolderFace> found = ReadFontFolder(folder);
        Fonts.insert(Fonts.end(), found.begin(), found.end());
    }
#endif
}

TServices::~TServices()
{
#ifdef ORVEK_HAVE_FONTCONFIG
    if (Config)
        FcConfigDestroy(Config);
#endif
    if (Library)
        FT_Done_FreeType(Library);
}

}  // namespace fontservices

namespace {

#ifdef ORVEK_HAVE_FONTCONFIG
// Reads FC_CHARSET from the pattern, so a list made without that object would turn every face into
// a non-Western one. The set belongs to the pattern and is not freed here.
bool CoversWestern(FcPattern* pattern)
{
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
        return false;
    // The letters of the Western alphabet stand for the code page: symbol
    // fonts lack them, Latin fonts (and the CJK fonts that carry Latin) have them.
    for (FcChar32 c = 'A'; c <= 'Z'; ++c)
        if (!FcCharSetHasChar(charset, c) || !FcCharSetHasChar(charset, c + ('a' - 'A')))
            return false;
    return true;
}

// A font can carry several family names, for instance one per language, and a match on any of them
// counts. lowerName must already have gone through Lower.
bool HasFamily(FcPattern* pattern, const std::string& lowerName)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (Lower(reinterpret_cast<const char*>(value)) == lowerName)
            return true;
    return false;
}

// One face description from a fontconfig pattern (without its strikes).
TFontFace FaceFromPattern(FcPattern* pattern)
{
    TFontFace face;
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file)
        face.File = reinterpret_cast<const char*>(file);
    // Objects the pattern lacks fall back to a regular, upright face of normal width. File stays
    // empty when there is none, which the callers check before they use the face.
    face.Index = PatternInt(pattern, FC_INDEX, 0);
    face.Scalable = PatternBool(pattern, FC_SCALABLE, false);
    face.Western = CoversWestern(pattern);
    face.Weight = PatternInt(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    face.Slant = PatternInt(pattern, FC_SLANT, FC_SLANT_ROMAN);
    face.Width = PatternInt(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    return face;
}
#endif

// Appends the face, or one face per strike for a bitmap face.
void AddFaces(TServices& services, const TFontFace& face, std::vector<TFontFace>& out)
{
    // A scalable face goes in without its file being opened. A bitmap face with heights 13 and 16
    // becomes two entries, Strike 0 and Strike 1, each with its CellHeight; an unreadable one adds
    // nothing.
    if (face.Scalable) {
        out.push_back(face);
        return;
    }
    const TStrikes& strikes = services.Strikes(face.File, face.Index);
    if (!strikes.Readable)
        return;
    for (size_t i = 0; i < strikes.Heights.size(); ++i) {
        TFontFace strike = face;
        strike.Strike = static_cast<int>(i);
        strike.CellHeight = strikes.Heights[i];
        out.push_back(strike);
    }
}

// Orders by file, index and strike. BestFace breaks its ties with it, so the choice does not
// depend on the order in which the fonts were listed.
bool FaceOrder(const TFontFace& a, const TFontFace& b)
{
    return std::tie(a.File, a.Index, a.Strike) < std::tie(b.File, b.Index, b.Strike);
}

#ifndef ORVEK_HAVE_FONTCONFIG
// Declared ahead because SubstituteFace calls it before its definition further down.
std::vector<TFontFace> FontFamilyFacesOf(const std::string& family);
#endif

}  // namespace

namespace fontservices {

// The face with the smallest key wins, compared item by item: Western letters first, then size,
// weight, slant and width, so a later item counts only when all earlier ones are equal. faces must
// not be empty, since the search starts from its front.
TFontFace BestFace(const std::vector<TFontFace>& faces, int cellHeight, bool bold, bool italic)
{
    // An exact strike comes first, then a scalable face, then smaller strikes, then larger ones.
    // For a cell of 16: a strike of 16 ranks 0, scalable 1, a strike of 13 ranks 5 and one of 20
    // ranks 100004, so glyphs rather stay below the cell than outgrow it.
    auto sizeRank = [cellHeight](const TFontFace& f) {
        if (f.Scalable)
            return 1;
        if (f.CellHeight == cellHeight)
            return 0;
        if (f.CellHeight < cellHeight)
            return 2 + (cellHeight - f.CellHeight);
        return 100000 + (f.CellHeight - cellHeight);
    };
    const int weight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    // Weight counts by distance: for bold (200) a demibold of 180 is 20 away and beats a regular
    // of 80, which is 120 away. Every slant other than roman passes for italic, oblique included.
    auto key = [&](const TFontFace& f) {
        return std::make_tuple(f.Western ? 0 : 1, sizeRank(f), std::abs(f.Weight - weight),
                               (f.Slant != FC_SLANT_ROMAN) == italic ? 0 : 1, std::abs(f.Width - FC_WIDTH_NORMAL));
    };
    const TFontFace* best = &faces.front();
    for (const TFontFace& f : faces)
        if (key(f) < key(*best) || (key(f) == key(*best) && FaceOrder(f, *best)))
            best = &f;
    return *best;
}

#ifdef ORVEK_HAVE_FONTCONFIG
// fontconfig's substitute for a family it does not have; false when there is none.
bool SubstituteFace(const std::string& family, TFontFace& out)
{
    // out is written only on success; every failure returns false and leaves it alone.
    TServices& services = TServices::Get();
    if (!services.Config)
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // FcFontMatch expects both substitutions to have run on the pattern: the first applies the
    // configuration's family aliases, the second fills in what is still unset.
    FcConfigSubstitute(services.Config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(services.Config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    // The face copies the file name out of match, so the pattern can be destroyed right after.
    TFontFace face = FaceFromPattern(match);
    FcPatternDestroy(match);
    if (face.File.empty())
        return false;
    std::vector<TFontFace> faces;
    AddFaces(services, face, faces);
    if (faces.empty())
        return false;
    // A bitmap substitute is handed over as its first strike, since no cell height is known here;
    // TRasterFont::Open picks a better fitting strike when this one's height differs from the
    // cell.
    out = faces.front();
    return true;
}
#else
// For a family the system lacks: the usual sans-serif families of Windows,
// else the first scalable Western face found.
bool SubstituteFace(const std::string&, TFontFace& out)
{
    // The order of the names is the order of preference; the first family with a usable face ends
    // the search.
    for (const char* family : {"Arial", "Microsoft Sans Serif", "Tahoma", "Segoe UI", "DejaVu Sans"}) {
        std::vector<TFontFace> faces = FontFamilyFacesOf(family);
        if (!faces.empty()) {
            // The caller passes no height, so 16 stands in for it. It only decides between
            // strikes, and a scalable face is sized later in TRasterFont::Open.
            out = BestFace(faces, 16, false, false);
            return true;
        }
    }
    for (const TFolderFace& f : TServices::Get().Fonts)
        if (f.Face.Scalable && f.Face.Western) {
            out = f.Face;
            return true;
        }
    return false;
}
#endif

}  // namespace fontservices

// ---- family list ------------------------------------------------------------

#ifdef ORVEK_HAVE_FONTCONFIG
std::vector<std::string> FontFamilyNames()
{
    TServices& services = TServices::Get();
    std::vector<std::string> names;
    if (!services.Config)
        return names;
    // An empty pattern matches every font.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_VARIABLE, nullptr);
    FcFontSet* set = FcFontList(services.Config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set)
        return names;
    std::set<std::string> seen;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* value = nullptr;
        // Takes every name a font carries, not just the first. Names that differ only in ASCII
        // case are one family, listed in the spelling met first.
        for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &value) == FcResultMatch; ++k) {
            std::string name(reinterpret_cast<const char*>(value));
            if (!name.empty() && seen.insert(Lower(name)).second)
                names.push_back(name);
        }
    }
    FcFontSetDestroy(set);
    // Sorts without regard to case; plain byte order would put every capital before the first
    // small letter.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a), lb = Lower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::vector<TFontFace> FontFamilyFaces(const std::string& family)
{
    TServices& services = TServices::Get();
    std::vector<TFontFace> faces;
    if (family.empty() || !services.Config)
        return faces;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The listed patterns hold only the objects named here. Whatever FaceFromPattern, HasFamily or
    // the FC_VARIABLE test reads must be in this set, or it silently gets its fallback.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_SCALABLE, FC_CHARSET, FC_WEIGHT, FC_SLANT,
                                            FC_WIDTH, FC_VARIABLE, nullptr);
    FcFontSet* set = FcFontList(services.Config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set)
        return faces;
    const std::string lowerName = Lower(family);
    // A face listed twice is taken once. The named instances of a variable font share a file but
    // differ in index, so each remains a face of its own.
    std::set<std::pair<std::string, int>> seen;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        // A variable font is listed once more as a whole beside its named
        // instances; the instances are the faces.
        if (PatternBool(font, FC_VARIABLE, false) || !HasFamily(font, lowerName))
            continue;
        TFontFace face = FaceFromPattern(font);
        if (face.File.empty() || !seen.insert({face.File, face.Index}).second)
            continue;
        AddFaces(services, face, faces);
    }
    FcFontSetDestroy(set);
    std::sort(faces.begin(), faces.end(), FaceOrder);
    return faces;
}

// The folder joins the application fonts of Config, which the list functions query anew on each
// call, so its fonts appear without any refresh.
bool AddFontFolder(const std::string& folder)
{
    TServices& services = TServices::Get();
    if (!services.Config)
        return false;
    const FcChar8* dir = reinterpret_cast<const FcChar8*>(folder.c_str());
    const bool added = FcConfigAppFontAddDir(services.Config, dir) != FcFalse;
    // fontconfig writes a cache file for the folder into the system's (or the
    // user's) cache folder; the fonts stay known without it, and a folder
    // that may be temporary must leave no trace there.
    FcDirCacheUnlink(dir, services.Config);
    return added;
}

#else
namespace {
bool CaseOrder(const std::string& a, const std::string& b)
{
    const std::string la = Lower(a), lb = Lower(b);
    return la != lb ? la < lb : a < b;
}

// Gives the faces sorted by FaceOrder, bitmap ones split into strikes; an unknown or empty family
// gives an empty list.
std::vector<TFontFace> FontFamilyFacesOf(const std::string& family)
{
    TServices& services = TServices::Get();
    std::vector<TFontFace> faces;
    if (family.empty())
        return faces;
    const std::string lowerName = Lower(family);
    // Adding the same folder twice puts its faces into Fonts twice; this set keeps them from being
    // offered twice.
    std::set<std::pair<std::string, int>> seen;
    for (const TFolderFace& f : services.Fonts)
        if (Lower(f.Family) == lowerName && seen.insert({f.Face.File, f.Face.Index}).second)
            AddFaces(services, f.Face, faces);
    std::sort(faces.begin(), faces.end(), FaceOrder);
    return faces;
}
}  // namespace

std::vector<std::string> FontFamilyNames()
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const TFolderFace& f : TServices::Get().Fonts)
        if (seen.insert(Lower(f.Family)).second)
            names.push_back(f.Family);
    std::sort(names.begin(), names.end(), CaseOrder);
    return names;
}

std::vector<TFontFace> FontFamilyFaces(const std::string& family)
{
    return FontFamilyFacesOf(family);
}

bool AddFontFolder(const std::string& folder)
{
    std::error_code error;
    // The error_code form reports a missing or unreachable folder as false instead of throwing.
    if (!std::filesystem::is_directory(std::filesystem::u8path(folder), error))
        return false;
    // A folder without a single readable font still returns true.
    std::vector<TFolderFace> found = ReadFontFolder(folder);
    std::vector<TFolderFace>& fonts = TServices::Get().Fonts;
    fonts.insert(fonts.end(), found.begin(), found.end());
    return true;
}
#endif
