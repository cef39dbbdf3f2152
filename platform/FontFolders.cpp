/*
 * Lists font faces by walking a folder and letting FreeType open each file whose extension looks
 * like a font. One library handle serves the whole walk, and each face is closed before the next
 * is opened. A face yields one entry per family name, so the same file and index can appear
 * several times. Weight and slant come first from the style flags, then the OS/2 classes override
 * the weight and set the width. Files that FreeType refuses are skipped without a report.
 */
#include "platform/FontFolders.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

namespace {

namespace fs = std::filesystem;

// fontconfig's scale, which the faces use whatever lists them.
constexpr int WeightRegular = 80;
constexpr int WeightBold = 200;
constexpr int SlantItalic = 100;

// Only a cheap filter by extension, with ASCII case folded so that ".TTF" passes. "x.pcf.gz" has
// the extension ".gz", so every gzip file gets through and FreeType decides whether it is a font.
bool IsFontFile(const fs::path& path)
{
    std::string ext = path.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const char* known : {".ttf", ".otf", ".ttc", ".otc", ".fon", ".fnt", ".pcf", ".bdf", ".pfb", ".gz"})
        if (ext == known)
            return true;
    return false;
}

// Needs a Unicode charmap, which stays selected on the face afterwards. Glyph index 0 means the
// character is missing; one absent letter of A-Z or a-z is enough to fail.
bool CoversWestern(FT_Face face)
{
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return false;
    for (FT_ULong c = 'A'; c <= 'Z'; ++c)
        if (FT_Get_Char_Index(face, c) == 0 || FT_Get_Char_Index(face, c + ('a' - 'A')) == 0)
            return false;
    return true;
}

// The weight and width classes of the OS/2 table on fontconfig's scale,
// so that ExtraLight and Condensed faces lose to the regular one.
void TakeClasses(FT_Face face, TFontFace& out)
{
    // Without a usable table (bitmap formats have none, and FreeType marks a missing one with
    // version 0xFFFF) the caller's values stay.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 == nullptr || os2->version == 0xFFFF)
        return;
    static const int Weights[] = {0, 40, 50, 80, 100, 180, 200, 205, 210};  // 100 .. 900
    static const int Widths[] = {50, 63, 75, 87, 100, 113, 125, 150, 200};  // 1 .. 9
    // Rounds to the nearest hundred: 350 gives index 3, weight 80, while 349 gives index 2, weight
    // 50. The range check keeps the index within 0 to 8.
    if (os2->usWeightClass >= 100 && os2->usWeightClass <= 900)
        out.Weight = Weights[(os2->usWeightClass + 50) / 100 - 1];
    if (os2->usWidthClass >= 1 && os2->usWidthClass <= 9)
        out.Width = Widths[os2->usWidthClass - 1];
}

// The lead byte tells the length and each later byte carries six bits: U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Every family name the face carries, as fontconfig lists them: FreeType's
// own, then the English family names of the name table (a light face is
// "DejaVu Sans" and "DejaVu Sans Light").
std::vector<std::string> FamilyNames(FT_Face face)
{
    std::vector<std::string> names;
    // Drops empty names and repeats that differ only in case. The first spelling is kept, so
    // FreeType's own name stays in front.
    const auto add = [&names](const std::string& name) {
        if (name.empty())
            return;
        for (const std::string& known : names)
            if (SameName(known, name))
                return;
        names.push_back(name);
    };
    if (face->family_name != nullptr)
        add(face->family_name);
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0)
            continue;
        if (name.name_id != TT_NAME_ID_FONT_FAMILY && name.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY)
            continue;
        // Microsoft's Unicode names in English, UTF-16 big-endian.
        if (name.platform_id != TT_PLATFORM_MICROSOFT || name.encoding_id != TT_MS_ID_UNICODE_CS ||
            name.language_id != TT_MS_LANGID_ENGLISH_UNITED_STATES)
            continue;
        std::string utf8;
        // string_len counts bytes and the string has no terminator; an odd last byte is ignored.
        for (FT_UInt at = 0; at + 1 < name.string_len; at += 2) {
            uint32_t c = (uint32_t(name.string[at]) << 8) | name.string[at + 1];
            if (c >= 0xD800 && c < 0xDC00 && at + 3 < name.string_len) {
                const uint32_t low = (uint32_t(name.string[at + 2]) << 8) | name.string[at + 3];
                if (low >= 0xDC00 && low < 0xE000) {
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step
                    // then skips the low half.
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    at += 2;
                }
            }
            AppendUtf8(utf8, c);
        }
        add(utf8);
    }
    return names;
}

void ReadFile(FT_Library library, const std::string& file, std::vector<TFolderFace>& out)
{
    FT_Face face = nullptr;
    // Face 0 is opened first because it also tells how many faces the file holds; the loop reuses
    // it and opens only the later ones. A later face that fails is skipped alone.
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0)
        return;
    const FT_Long count = face->num_faces;
    for (FT_Long index = 0; index < count; ++index) {
        if (index > 0 && FT_New_Face(library, file.c_str(), index, &face) != 0)
            continue;
        for (const std::string& family : FamilyNames(face)) {
            TFolderFace found;
            found.Family = family;
            found.Face.File = file;
            found.Face.Index = static_cast<int>(index);
            found.Face.Scalable = FT_IS_SCALABLE(face);
            found.Face.Western = CoversWestern(face);
            found.Face.Weight = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? WeightBold : WeightRegular;
            found.Face.Slant = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? SlantItalic : 0;
            // Must follow the flags, which know only regular and bold: a face of class 600 ends at
            // 180 whichever flag it has.
            TakeClasses(face, found.Face);
            out.push_back(std::move(found));
        }
        FT_Done_Face(face);
        face = nullptr;
    }
}

}  // namespace

std::vector<TFolderFace> ReadFontFolder(const std::string& folder)
{
    std::vector<TFolderFace> faces;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return faces;
    std::error_code error;
    // The error_code forms keep a missing folder from throwing; it simply gives an empty list. An
    // error during the walk ends it, and the faces found so far are returned.
    for (auto it = fs::recursive_directory_iterator(fs::u8path(folder), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        // A separate error code, so that a failed status check, as on a dangling link, skips this
        // entry and does not stop the walk.
        if (it->is_regular_file(ignored) && IsFontFile(it->path()))
            // FreeType takes the system's narrow names; on Windows with the
            // system's separators throughout, as a message shows the name.
            ReadFile(library, fs::path(it->path()).make_preferred().string(), faces);
    }
    FT_Done_FreeType(library);
    return faces;
}

namespace {

#ifdef _WIN32
// An environment variable in UTF-8, empty when unset. Read through the wide
// environment: a user's folder may be named in any script, and the narrow
// one carries it only where the system's code page is UTF-8.
std::string EnvironmentFolder(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    return value == nullptr ? std::string() : fs::path(value).u8string();
}
#endif

}  // namespace

// The folders are not checked for existence, since ReadFontFolder returns nothing for a missing
// one. Names are UTF-8 on Windows, matching the u8path call there.
std::vector<std::string> SystemFontFolders()
{
    std::vector<std::string> folders;
#ifdef _WIN32
    const std::string windows = EnvironmentFolder(L"WINDIR");
    if (!windows.empty())
        folders.push_back(windows + "\\Fonts");
    const std::string local = EnvironmentFolder(L"LOCALAPPDATA");
    if (!local.empty())
        folders.push_back(local + "\\Microsoft\\Windows\\Fonts");
#else
    folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    // Without HOME only the two shared folders are listed; building a string from a null pointer
    // would be undefined.
    if (const char* home = std::getenv("HOME"))
        folders.push_back(std::string(home) + "/.local/share/fonts");
#endif
    return folders;
}
