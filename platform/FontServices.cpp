#include "platform/FontServices.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

#ifdef ORVEK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#else
// Without fontconfig (Windows) the fonts come from the system's fonts folder;
// faces keep fontconfig's scale of weights, slants and widths.
#include "platform/FontFolders.h"
#define FC_WEIGHT_REGULAR 80
#define FC_WEIGHT_DEMIBOLD 180
#define FC_WEIGHT_BOLD 200
#define FC_SLANT_ROMAN 0
#define FC_WIDTH_NORMAL 100
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace {

#ifdef ORVEK_HAVE_FONTCONFIG
// Accepts bitmap fonts again: Debian and others ship a rule that rejects
// every non-scalable font, and an accept rule wins over a reject rule.
const char* const AcceptBitmapFonts =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
    "<fontconfig>\n"
    "  <selectfont>\n"
    "    <acceptfont>\n"
    "      <pattern><patelt name=\"scalable\"><bool>false</bool></patelt></pattern>\n"
    "    </acceptfont>\n"
    "  </selectfont>\n"
    "</fontconfig>\n";
#endif

// Glyphs larger than this come only from a damaged font; they are drawn empty.
constexpr int MaxGlyphSide = 4096;
// Cell heights beyond this are no use for the player and only cost memory.
constexpr int MaxCellHeight = 1024;
// Advance widths are kept within this, whatever a damaged font claims.
constexpr int MaxAdvance = 1024;
// Shear of a synthesised italic (about 12 degrees), 16.16.
constexpr FT_Fixed ItalicShear = 0x0366A;

std::string Lower(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

#ifdef ORVEK_HAVE_FONTCONFIG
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

// The strike heights of a bitmap face, as FreeType reports them.
struct TStrikes {
    bool Readable = false;
    std::vector<int> Heights;
};

class TServices {
public:
    static TServices& Get()
    {
        static TServices instance;
        return instance;
    }

#ifdef ORVEK_HAVE_FONTCONFIG
    FcConfig* Config = nullptr;
#else
    std::vector<TFolderFace> Fonts;
#endif
    FT_Library Library = nullptr;

    // Strike heights by file and face index; fonts do not change during a run.
    const TStrikes& Strikes(const std::string& file, int index)
    {
        auto key = std::make_pair(file, index);
        auto it = StrikeCache.find(key);
        if (it != StrikeCache.end())
            return it->second;
        TStrikes strikes;
        FT_Face face = nullptr;
        if (Library && FT_New_Face(Library, file.c_str(), index, &face) == 0) {
            strikes.Readable = true;
            for (int i = 0; i < face->num_fixed_sizes; ++i)
                strikes.Heights.push_back(face->available_sizes[i].height);
            FT_Done_Face(face);
        }
        return StrikeCache.emplace(key, std::move(strikes)).first->second;
    }

private:
    TServices()
    {
        if (FT_Init_FreeType(&Library) != 0)
            Library = nullptr;
#ifdef ORVEK_HAVE_FONTCONFIG
        Config = FcInitLoadConfig();
        if (Config) {
            FcConfigParseAndLoadFromMemory(Config, reinterpret_cast<const FcChar8*>(AcceptBitmapFonts),
                                           FcFalse);
            FcConfigBuildFonts(Config);
        }
#else
        for (const std::string& folder : SystemFontFolders()) {
            std::vector<TFolderFace> found = ReadFontFolder(folder);
            Fonts.insert(Fonts.end(), found.begin(), found.end());
        }
#endif
    }
    ~TServices()
    {
#ifdef ORVEK_HAVE_FONTCONFIG
        if (Config)
            FcConfigDestroy(Config);
#endif
        if (Library)
            FT_Done_FreeType(Library);
    }

    std::map<std::pair<std::string, int>, TStrikes> StrikeCache;
};

#ifdef ORVEK_HAVE_FONTCONFIG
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

bool FaceOrder(const TFontFace& a, const TFontFace& b)
{
    return std::tie(a.File, a.Index, a.Strike) < std::tie(b.File, b.Index, b.Strike);
}

// The face that fits family, height, bold and italic best: Western first,
// then the size (exact bitmap strike, scalable, nearest lower strike, nearest
// higher strike), then weight, slant and width, then the fixed face order.
TFontFace BestFace(const std::vector<TFontFace>& faces, int cellHeight, bool bold, bool italic)
{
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
    auto key = [&](const TFontFace& f) {
        return std::make_tuple(f.Western ? 0 : 1, sizeRank(f), std::abs(f.Weight - weight),
                               (f.Slant != FC_SLANT_ROMAN) == italic ? 0 : 1,
                               std::abs(f.Width - FC_WIDTH_NORMAL));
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
    TServices& services = TServices::Get();
    if (!services.Config)
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(services.Config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(services.Config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    TFontFace face = FaceFromPattern(match);
    FcPatternDestroy(match);
    if (face.File.empty())
        return false;
    std::vector<TFontFace> faces;
    AddFaces(services, face, faces);
    if (faces.empty())
        return false;
    out = faces.front();
    return true;
}
#else
std::vector<TFontFace> FontFamilyFacesOf(const std::string& family);

// For a family the system lacks: the usual sans-serif families of Windows,
// else the first scalable Western face found.
bool SubstituteFace(const std::string&, TFontFace& out)
{
    for (const char* family : {"Arial", "Microsoft Sans Serif", "Tahoma", "Segoe UI", "DejaVu Sans"}) {
        std::vector<TFontFace> faces = FontFamilyFacesOf(family);
        if (!faces.empty()) {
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

// Row r of a FreeType bitmap, whichever way its rows run.
const unsigned char* BitmapRow(const FT_Bitmap& bitmap, unsigned r)
{
    if (bitmap.pitch >= 0)
        return bitmap.buffer + static_cast<size_t>(r) * static_cast<size_t>(bitmap.pitch);
    return bitmap.buffer + static_cast<size_t>(bitmap.rows - 1 - r) * static_cast<size_t>(-bitmap.pitch);
}

std::string FreeTypeFailure(const char* what, const std::string& file)
{
    return std::string(what) + " " + file;
}

// The box of one contour of an outline, in 26.6 pixels from the origin.
struct TContourBox {
    FT_Pos XMin, YMin, XMax, YMax;
};

std::vector<TContourBox> ContourBoxes(const FT_Outline& outline)
{
    std::vector<TContourBox> boxes;
    int start = 0;
    for (int k = 0; k < outline.n_contours; ++k) {
        const int end = outline.contours[k];
        if (end < start || end >= outline.n_points)
            break;   // a damaged outline: its marks are left to the rasteriser
        TContourBox box{outline.points[start].x, outline.points[start].y, outline.points[start].x,
                        outline.points[start].y};
        for (int i = start + 1; i <= end; ++i) {
            box.XMin = std::min(box.XMin, outline.points[i].x);
            box.XMax = std::max(box.XMax, outline.points[i].x);
            box.YMin = std::min(box.YMin, outline.points[i].y);
            box.YMax = std::max(box.YMax, outline.points[i].y);
        }
        if (box.XMax > box.XMin && box.YMax > box.YMin)
            boxes.push_back(box);
        start = end + 1;
    }
    return boxes;
}

FT_Pos FloorPixel(FT_Pos v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

// A mark smaller than a pixel both ways (the dot of a period at 8 pixels)
// lies between the scan lines, where no dropout control can find it: it
// gets the pixel under its middle, so that every mark of the font keeps at
// least one pixel. The glyph's pixels are the FreeType bitmap's so far;
// columns count from the pen, rows upward from the baseline.
void KeepEveryMark(TMonoBitmap& glyphBits, int& glyphLeft, int& glyphTop, const std::vector<TContourBox>& marks,
                   bool bold)
{
    std::vector<std::pair<long, long>> added;   // column, row above the baseline
    for (const TContourBox& m : marks) {
        const long c0 = FloorPixel(m.XMin), c1 = FloorPixel(m.XMax - 1);
        const long r0 = FloorPixel(m.YMin), r1 = FloorPixel(m.YMax - 1);
        if (c1 - c0 > MaxGlyphSide || r1 - r0 > MaxGlyphSide)
            continue;
        bool inked = false;
        for (long r = r0; r <= r1 && !inked; ++r)
            for (long c = c0; c <= c1 && !inked; ++c)
                inked = glyphBits.GetInk(static_cast<int>(c - glyphLeft), static_cast<int>(glyphTop - 1 - r));
        if (!inked)
            added.emplace_back(FloorPixel((m.XMin + m.XMax) / 2), FloorPixel((m.YMin + m.YMax) / 2));
    }
    if (added.empty())
        return;
    const bool had = glyphBits.Width > 0 && glyphBits.Height > 0;
    long left = had ? glyphLeft : added.front().first, right = had ? glyphLeft + glyphBits.Width - 1 : left;
    long top = had ? glyphTop - 1 : added.front().second, bottom = had ? glyphTop - glyphBits.Height : top;
    for (const auto& [c, r] : added) {
        left = std::min(left, c);
        right = std::max(right, c + (bold ? 1 : 0));
        top = std::max(top, r);
        bottom = std::min(bottom, r);
    }
    if (right - left >= MaxGlyphSide || top - bottom >= MaxGlyphSide)
        return;
    TMonoBitmap bits(static_cast<int>(right - left + 1), static_cast<int>(top - bottom + 1));
    for (int y = 0; y < glyphBits.Height; ++y)
        for (int x = 0; x < glyphBits.Width; ++x)
            if (glyphBits.GetInk(x, y))
                bits.SetInk(static_cast<int>(glyphLeft + x - left), static_cast<int>(top - (glyphTop - 1 - y)), true);
    for (const auto& [c, r] : added) {
        bits.SetInk(static_cast<int>(c - left), static_cast<int>(top - r), true);
        if (bold)
            bits.SetInk(static_cast<int>(c + 1 - left), static_cast<int>(top - r), true);
    }
    glyphBits = std::move(bits);
    glyphLeft = static_cast<int>(left);
    glyphTop = static_cast<int>(top + 1);
}

} // namespace

void TRasterFont::CountInk(TGlyph& glyph)
{
    int first = glyph.Bits.Width, last = -1;
    for (int r = 0; r < glyph.Bits.Height; ++r)
        for (int c = 0; c < glyph.Bits.Width; ++c)
            if (glyph.Bits.Ink[static_cast<size_t>(r) * glyph.Bits.Width + c]) {
                ++glyph.InkPixels;
                first = std::min(first, c);
                last = std::max(last, c);
            }
    if (glyph.InkPixels > 0) {
        glyph.Shape = true;
        glyph.InkLeft = glyph.Left + first;
        glyph.InkRight = glyph.Left + last;
    }
}

// ---- TMonoBitmap --------------------------------------------------------------

TMonoBitmap::TMonoBitmap(int width, int height)
    : Width(std::max(width, 0)), Height(std::max(height, 0)),
      Ink(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0)
{
}

bool TMonoBitmap::GetInk(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return false;
    return Ink[static_cast<size_t>(y) * Width + x] != 0;
}

void TMonoBitmap::SetInk(int x, int y, bool ink)
{
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return;
    Ink[static_cast<size_t>(y) * Width + x] = ink ? 1 : 0;
}

// ---- family list ------------------------------------------------------------

#ifdef ORVEK_HAVE_FONTCONFIG
std::vector<std::string> FontFamilyNames()
{
    TServices& services = TServices::Get();
    std::vector<std::string> names;
    if (!services.Config)
        return names;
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
        for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &value) == FcResultMatch; ++k) {
            std::string name(reinterpret_cast<const char*>(value));
            if (!name.empty() && seen.insert(Lower(name)).second)
                names.push_back(name);
        }
    }
    FcFontSetDestroy(set);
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
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_SCALABLE, FC_CHARSET,
                                            FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_VARIABLE, nullptr);
    FcFontSet* set = FcFontList(services.Config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set)
        return faces;
    const std::string lowerName = Lower(family);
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

std::vector<TFontFace> FontFamilyFacesOf(const std::string& family)
{
    TServices& services = TServices::Get();
    std::vector<TFontFace> faces;
    if (family.empty())
        return faces;
    const std::string lowerName = Lower(family);
    std::set<std::pair<std::string, int>> seen;
    for (const TFolderFace& f : services.Fonts)
        if (Lower(f.Family) == lowerName && seen.insert({f.Face.File, f.Face.Index}).second)
            AddFaces(services, f.Face, faces);
    std::sort(faces.begin(), faces.end(), FaceOrder);
    return faces;
}
} // namespace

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
    if (!std::filesystem::is_directory(std::filesystem::u8path(folder), error))
        return false;
    std::vector<TFolderFace> found = ReadFontFolder(folder);
    std::vector<TFolderFace>& fonts = TServices::Get().Fonts;
    fonts.insert(fonts.end(), found.begin(), found.end());
    return true;
}
#endif

uint32_t Cp1252Char(uint8_t code)
{
    static const uint16_t High[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (code >= 0x80 && code < 0xA0)
        return High[code - 0x80];
    return code;
}

// ---- TRasterFont ------------------------------------------------------------

TRasterFont::TRasterFont(const std::string& family, int cellHeight, bool bold, bool italic)
{
    std::vector<TFontFace> faces = FontFamilyFaces(family);
    TFontFace face;
    if (!faces.empty())
        face = BestFace(faces, cellHeight, bold, italic);
    else if (!SubstituteFace(family, face))
        face.File.clear();
    Open(face, cellHeight, bold, italic);
}

TRasterFont::TRasterFont(const TFontFace& face, int cellHeight, bool bold, bool italic)
{
    Open(face, cellHeight, bold, italic);
}

TRasterFont::TFaceHandle::~TFaceHandle()
{
    if (Face)
        FT_Done_Face(static_cast<FT_Face>(Face));
}

void TRasterFont::Open(const TFontFace& face, int cellHeight, bool bold, bool italic)
{
    Chosen = face;
    Cell = std::clamp(cellHeight, 1, MaxCellHeight);
    if (face.File.empty())
        return;   // no font at all: draws nothing
    FT_Library library = TServices::Get().Library;
    if (!library)
        throw std::runtime_error("FreeType is not available");
    FT_Face ft = nullptr;
    if (FT_New_Face(library, face.File.c_str(), face.Index, &ft) != 0)
        throw std::runtime_error(FreeTypeFailure("Cannot read font file", face.File));
    FtFace.Face = ft;

    if (face.Scalable && FT_IS_SCALABLE(ft)) {
        // Windows sizes a font by its whole cell: the em is the cell times
        // unitsPerEm / (usWinAscent + usWinDescent). FreeType's own cell
        // request does not give this, so the em is computed here.
        long ascent = 0, descent = 0;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        } else {
            ascent = std::max<long>(ft->ascender, 0);
            descent = std::max<long>(-static_cast<long>(ft->descender), 0);
        }
        long total = ascent + descent;
        if (total <= 0) {
            ascent = ft->units_per_EM > 0 ? ft->units_per_EM : 1;
            descent = 0;
            total = ascent;
        }
        const long units = ft->units_per_EM > 0 ? ft->units_per_EM : total;
        const long em64 = std::max<long>(1, std::lround(static_cast<double>(Cell) * 64.0 * units / total));
        if (FT_Set_Char_Size(ft, 0, em64, 72, 72) != 0)
            throw std::runtime_error(FreeTypeFailure("Cannot size font file", face.File));
        AscentPx = static_cast<int>(std::lround(static_cast<double>(Cell) * ascent / total));
    } else {
        if (ft->num_fixed_sizes <= 0)
            throw std::runtime_error(FreeTypeFailure("No bitmap size in font file", face.File));
        // The strike asked for, else the one that fits the cell best.
        int strike = face.Strike;
        if (strike < 0 || strike >= ft->num_fixed_sizes || ft->available_sizes[strike].height != Cell) {
            strike = 0;
            for (int i = 1; i < ft->num_fixed_sizes; ++i) {
                const int h = ft->available_sizes[i].height, best = ft->available_sizes[strike].height;
                const bool fits = h <= Cell, bestFits = best <= Cell;
                if ((fits && (!bestFits || h > best)) || (!fits && !bestFits && h < best))
                    strike = i;
            }
        }
        if (FT_Select_Size(ft, strike) != 0)
            throw std::runtime_error(FreeTypeFailure("Cannot size font file", face.File));
        Chosen.Strike = strike;
        Chosen.CellHeight = ft->available_sizes[strike].height;
        Cell = std::clamp<int>(ft->available_sizes[strike].height, 1, MaxCellHeight);
        AscentPx = std::clamp(static_cast<int>((ft->size->metrics.ascender + 32) >> 6), 0, Cell);
    }
    SynthBold = bold && face.Weight < FC_WEIGHT_DEMIBOLD;
    SynthItalic = italic && face.Slant == FC_SLANT_ROMAN;
}

const TRasterFont::TGlyph& TRasterFont::Glyph(uint32_t ch)
{
    TGlyph& glyph = Cache[ch];
    if (glyph.Loaded)
        return glyph;
    glyph = TGlyph();
    FT_Face ft = static_cast<FT_Face>(FtFace.Face);
    if (!ft) {
        glyph.Loaded = true;
        return glyph;
    }
    // A character the font lacks is drawn with its default glyph (index 0),
    // as Windows shows its default character.
    const FT_UInt index = ch ? FT_Get_Char_Index(ft, ch) : 0;
    if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_MONO) != 0)
        throw std::runtime_error(FreeTypeFailure("Cannot read a character of font file", Chosen.File));
    FT_GlyphSlot slot = ft->glyph;
    const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
    bool shape = false;
    std::vector<TContourBox> marks;
    if (outline) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        shape = slot->outline.n_contours > 0 && box.xMax > box.xMin && box.yMax > box.yMin;
        if (SynthItalic) {
            FT_Matrix shear = {0x10000, ItalicShear, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        marks = ContourBoxes(slot->outline);
        // The rasteriser's dropout control, smart and with stubs, whatever
        // the font's own instructions ask for: a stroke or a dot thinner than
        // a pixel keeps a pixel where a scan line crosses it, so the
        // punctuation of small sizes does not vanish.
        slot->outline.flags &= ~FT_OUTLINE_IGNORE_DROPOUTS;
        slot->outline.flags |= FT_OUTLINE_SMART_DROPOUTS | FT_OUTLINE_INCLUDE_STUBS;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            throw std::runtime_error(FreeTypeFailure("Cannot draw a character of font file", Chosen.File));
    }
    // From here on the glyph is known; a failure above leaves it unloaded,
    // so that asking again reports the failure again.
    glyph.Loaded = true;
    glyph.Shape = shape;
    glyph.Advance = std::clamp(static_cast<int>((slot->advance.x + 32) >> 6), 0, MaxAdvance);
    // A synthesised bold is one pixel wider, blank characters included.
    if (SynthBold)
        glyph.Advance = std::min(glyph.Advance + 1, MaxAdvance);

    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || !bitmap.buffer || width <= 0 || rows <= 0
        || width > MaxGlyphSide || rows > MaxGlyphSide) {
        // An empty glyph (space), or nothing drawable; a mark too small for
        // any scan line still gets its pixel.
        if (slot->format == FT_GLYPH_FORMAT_BITMAP && width <= MaxGlyphSide && rows <= MaxGlyphSide)
            KeepEveryMark(glyph.Bits, glyph.Left, glyph.Top, marks, SynthBold);
        CountInk(glyph);
        return glyph;
    }
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    // A bitmap face synthesised italic leans its rows right above the
    // baseline (an outline was already sheared before rendering).
    const bool lean = SynthItalic && !outline;
    int leanWidth = 0;
    if (lean)
        leanWidth = static_cast<int>((static_cast<long>(std::max(glyph.Top, 0)) * ItalicShear) >> 16);
    glyph.Bits = TMonoBitmap(width + leanWidth + (SynthBold ? 1 : 0), rows);
    for (int r = 0; r < rows; ++r) {
        const unsigned char* row = BitmapRow(bitmap, static_cast<unsigned>(r));
        int shift = 0;
        if (lean) {
            const long above = static_cast<long>(glyph.Top) - r;   // pixel row above the baseline
            shift = static_cast<int>((std::max(above, 0L) * ItalicShear) >> 16);
        }
        for (int c = 0; c < width; ++c) {
            bool ink = false;
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                ink = (row[c >> 3] & (0x80 >> (c & 7))) != 0;
                break;
            case FT_PIXEL_MODE_GRAY:
                ink = row[c] >= 128;
                break;
            default:
                ink = false;   // colour bitmaps have no two-level meaning
                break;
            }
            if (!ink)
                continue;
            glyph.Bits.SetInk(c + shift, r, true);
            // Synthesised bold: every stroke one pixel wider to the right, as
            // Windows emboldens raster fonts.
            if (SynthBold)
                glyph.Bits.SetInk(c + shift + 1, r, true);
        }
    }
    KeepEveryMark(glyph.Bits, glyph.Left, glyph.Top, marks, SynthBold);
    CountInk(glyph);
    return glyph;
}

int TRasterFont::InkPixels(uint8_t code)
{
    return Glyph(code).InkPixels;
}

int TRasterFont::InkLeft(uint8_t code)
{
    return Glyph(code).InkLeft;
}

int TRasterFont::InkRight(uint8_t code)
{
    return Glyph(code).InkRight;
}

bool TRasterFont::HasShape(uint8_t code)
{
    return Glyph(code).Shape;
}

int TRasterFont::AdvanceWidth(uint8_t code)
{
    return Glyph(Cp1252Char(code)).Advance;
}

void TRasterFont::DrawChar(uint8_t code, TMonoBitmap& target, int x, int y)
{
    DrawCharacter(Cp1252Char(code), target, x, y);
}

int TRasterFont::CharacterAdvance(uint32_t character)
{
    return Glyph(character).Advance;
}

int TRasterFont::CharacterInkPixels(uint32_t character)
{
    return Glyph(character).InkPixels;
}

int TRasterFont::CharacterInkLeft(uint32_t character)
{
    return Glyph(character).InkLeft;
}

int TRasterFont::CharacterInkRight(uint32_t character)
{
    return Glyph(character).InkRight;
}

void TRasterFont::DrawCharacter(uint32_t character, TMonoBitmap& target, int x, int y)
{
    const TGlyph& glyph = Glyph(character);
    const int left = x + glyph.Left;
    const int top = y + AscentPx - glyph.Top;
    for (int r = 0; r < glyph.Bits.Height; ++r) {
        const int ty = top + r;
        if (ty < 0 || ty >= target.Height)
            continue;
        for (int c = 0; c < glyph.Bits.Width; ++c)
            if (glyph.Bits.Ink[static_cast<size_t>(r) * glyph.Bits.Width + c])
                target.SetInk(left + c, ty, true);
    }
}
