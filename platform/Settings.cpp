/*
 * Turns settings text into typed options and back, and picks which settings file to use. Reading
 * runs from TIniFile through ParseSettingsInteger, and text that does not parse falls back to the
 * caller's default, so a bad value never stops a load. ChooseSettingsFile and FindSettingsFile
 * make the same tests in the same order and must stay in step; the first may create the per-user
 * file, the second only looks.
 */
#include "platform/Settings.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "store/FileApi.h"
#include "store/WholeFile.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseSettingsInteger(const std::string& text, int32_t& value)
{
    std::size_t pos = 0;
    bool negative = false;
    // The sign comes before the prefix: "-$10" gives -16, while "$-10" fails because "-" is no
    // hexadecimal digit.
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    bool hex = false;
    if (pos < text.size() && text[pos] == '$') {
        hex = true;
        pos += 1;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hex = true;
        pos += 2;
    }
    // Rejects text that has no digits left after sign and prefix, such as "-", "$" or "0x". The
    // loop below would otherwise accept it as 0.
    if (pos == text.size())
        return false;

    uint64_t magnitude = 0;
    // The negative decimal limit is one higher so that -2147483648 can be read. Hexadecimal may
    // use all 32 bits, with or without a sign.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; pos < text.size(); ++pos) {
        int digit = hex ? HexDigit(text[pos]) : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
        if (digit < 0)
            return false;
        // Testing the limit after each digit keeps magnitude within 32 bits before the next
        // multiplication, so the 64-bit product cannot overflow however long the text is.
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (magnitude > limit)
            return false;
    }
    // Negating as unsigned is defined for every value, including 0x80000000, where negating an
    // int32_t would overflow. "-1" becomes 0xFFFFFFFF and so -1; "$FFFFFFFF" gives the same bits
    // directly.
    uint32_t bits = static_cast<uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    value = static_cast<int32_t>(bits);
    return true;
}

int32_t ReadIntegerOption(const TIniFile& ini, const std::string& section, const std::string& key, int32_t defaultValue)
{
    int32_t value = defaultValue;
    if (!ParseSettingsInteger(ini.ReadString(section, key, ""), value))
        return defaultValue;
    return value;
}

bool ReadBoolOption(const TIniFile& ini, const std::string& section, const std::string& key, bool defaultValue)
{
    // The default travels as 1 or 0 through the integer reader. A value of 2 or -1 is therefore
    // true, but a word such as "yes" is no number and gives the default.
    return ReadIntegerOption(ini, section, key, defaultValue ? 1 : 0) != 0;
}

std::string TrimBlanksAndControls(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Without the cast, bytes of 0x80 and above would be negative where char is signed, and UTF-8
    // letters at the ends would be trimmed as blanks.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> CutAtCommas(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    // "a,,b," gives "a", an empty piece and "b": after the last comma pos equals the size, so the
    // loop ends without a fourth piece.
    while (pos < text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string::npos)
            comma = text.size();
        pieces.push_back(TrimBlanksAndControls(text.substr(pos, comma - pos)));
        pos = comma + 1;
    }
    return pieces;
}

TOptions LoadOptions(const std::string& settingsPath)
{
    const TIniFile ini(settingsPath);
    // Starts out holding the defaults. Each read passes the field's present value as its fallback,
    // so the defaults are stated in TOptions alone.
    TOptions options;
    options.KeepSize = ReadBoolOption(ini, GeneralSection, "KeepSize", options.KeepSize);
    options.UseNames = ReadBoolOption(ini, GeneralSection, "UseNames", options.UseNames);
    options.DisplayNames = ReadBoolOption(ini, GeneralSection, "DisplayNames", options.DisplayNames);
    options.Grid = ReadBoolOption(ini, GeneralSection, "Grid", options.Grid);
    // The casts keep the bits, so a colour with its top bit set passes through the signed reader
    // unharmed. The default 0xFFFFA0 travels as 16777120.
    options.ColorPOff = static_cast<uint32_t>(
        ReadIntegerOption(ini, GeneralSection, "ColorPOff", static_cast<int32_t>(options.ColorPOff)));
    options.ColorPOn = static_cast<uint32_t>(
        ReadIntegerOption(ini, GeneralSection, "ColorPOn", static_cast<int32_t>(options.ColorPOn)));
    options.Special = ReadBoolOption(ini, GeneralSection, "Special", options.Special);
    options.Fonts = CutAtCommas(ini.ReadString(GeneralSection, "Fonts", ""));
    return options;
}

void SaveOptions(const std::string& settingsPath, const TOptions& options)
{
    auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    // Colours go out as the signed 32-bit number they are read back as, so
    // even a value with the top bit set survives a round trip.
    auto colour = [](uint32_t value) { return std::to_string(static_cast<int32_t>(value)); };
    TIniFile ini(settingsPath);
    // Special and Fonts are left out on purpose of the list: they are set by hand, and their lines
    // stay as the user typed them.
    ini.WriteStrings(GeneralSection, {
                                         {"KeepSize", flag(options.KeepSize)},
                                         {"UseNames", flag(options.UseNames)},
                                         {"DisplayNames", flag(options.DisplayNames)},
                                         {"Grid", flag(options.Grid)},
                                         {"ColorPOff", colour(options.ColorPOff)},
                                         {"ColorPOn", colour(options.ColorPOn)},
                                     });
}

bool IsWritableSettingsFile(const std::string& path)
{
    return !path.empty() && FileApi::KindOf(path) == FileApi::TKind::PlainFile && FileApi::IsWritable(path);
}

namespace {

bool IsRegularFile(const std::string& path)
{
    return !path.empty() && FileApi::KindOf(path) == FileApi::TKind::PlainFile;
}

std::string FirstShipped(const TSettingsPlaces& places)
{
    // The order of Shipped is the order of preference. Folders and missing paths are passed over,
    // and an empty result means that nothing can seed the user's file.
    for (const std::string& path : places.Shipped)
        if (IsRegularFile(path))
            return path;
    return std::string();
}

// Copies from to a new file to (made with the user's own permissions, not
// those of the shipped file, which is often read-only), through a temporary
// file so a half copy never stands as the settings file.
bool CopySettings(const std::string& from, const std::string& to)
{
    // Read whole or not at all: a read that fails halfway must not leave the
    // user with a settings file that lacks the rest of the filters.
    std::vector<uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(from, TIniFile::MaxFileSize, bytes, why) != TWholeRead::Read)
        return false;
    const std::string content(bytes.begin(), bytes.end());
    std::string temp;
    // The temporary file is made in the target's own folder, so the later replacement is a rename
    // within one folder and not a copy between disks.
    const FileApi::THandle file = FileApi::CreateTemporary(FileApi::FolderOf(to), temp);
    if (file == FileApi::NoFile)
        return false;
    FileApi::TakePermissions(file, std::string());
    const int64_t size = static_cast<int64_t>(content.size());
    // A short write counts as failure. Flush and Close stand before "&& ok" so that they run even
    // after an earlier step failed; swapped round, a failed write would leave the handle open.
    bool ok = FileApi::WriteAt(file, content.data(), size, 0) == size;
    ok = FileApi::Flush(file) && ok;
    ok = FileApi::Close(file) && ok;
    // A file that appeared meanwhile (another copy of the program starting)
    // is kept.
    ok = ok && FileApi::KindOf(to) == FileApi::TKind::Missing && FileApi::Replace(temp, to);
    // Also covers the case where the target turned up meanwhile: the existing file stays, the
    // temporary one goes, and the result is false.
    if (!ok)
        FileApi::Remove(temp);
    return ok;
}

}  // namespace

std::string ChooseSettingsFile(const TSettingsPlaces& places)
{
    // Without a per-user path there is nothing else to offer, so Portable is answered even when it
    // is missing or read-only.
    if (IsWritableSettingsFile(places.Portable) || places.PerUser.empty())
        return places.Portable;
    // Whatever stands at this path counts as present, not just a plain file, so seeding never
    // replaces it.
    if (FileApi::KindOf(places.PerUser) != FileApi::TKind::Missing)
        return places.PerUser;
    std::error_code ignored;
    // The error_code form reports failure without throwing. The error can be dropped because
    // PerUser is the answer whether or not the folder and the copy succeed.
    std::filesystem::create_directories(std::filesystem::path(places.PerUser).parent_path(), ignored);
    const std::string shipped = FirstShipped(places);
    if (!shipped.empty())
        (void)CopySettings(shipped, places.PerUser);
    return places.PerUser;
}

std::string FindSettingsFile(const TSettingsPlaces& places)
{
    if (IsWritableSettingsFile(places.Portable) || places.PerUser.empty())
        return places.Portable;
    if (FileApi::KindOf(places.PerUser) != FileApi::TKind::Missing)
        return places.PerUser;
    const std::string shipped = FirstShipped(places);
    // Answers the shipped file itself where ChooseSettingsFile would copy it, so both read the
    // same settings before the user's file exists.
    return shipped.empty() ? places.PerUser : shipped;
}
