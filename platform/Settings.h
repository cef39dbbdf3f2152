#pragma once
// The options of section "General" of the settings file: their defaults, how
// they are read (LoadOptions) and how the Options dialog writes them back
// (SaveOptions). Plain C++, no Qt; the main window keeps a TOptions.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/IniFile.h"

constexpr const char* GeneralSection = "General";
// The key of a version's section that names the code page of its texts and
// fonts; every other key of that section is a filter.
constexpr const char* CodePageKey = "CodePage";

struct TOptions {
    bool KeepSize = true;            // importing a bitmap keeps the resource's size
    bool UseNames = true;            // bitmap files are named after display names
    bool DisplayNames = false;       // the list shows images by their display names
    bool Grid = false;               // one-pixel gap between the enlarged cells
    bool Special = false;            // shows the Resource menu; only set by hand
    uint32_t ColorPOff = 0xFFFFA0;   // clear pixels, 0x00BBGGRR (light cyan)
    uint32_t ColorPOn = 0x800000;    // set pixels, 0x00BBGGRR (navy)
    std::vector<std::string> Fonts;  // filter titles whose views are fonts; only set by hand
};

// Reads section "General"; a missing file, section or key, or a value that
// is no number, gives the default of that option. Never raises.
TOptions LoadOptions(const std::string& settingsPath);

// Writes KeepSize, UseNames, DisplayNames, Grid ("1"/"0"), ColorPOff and
// ColorPOn (decimal) to section "General", in this order, in one replacement
// of the file; every other line stays as it was. Raises EStoreError naming
// the settings file when it cannot be written.
void SaveOptions(const std::string& settingsPath, const TOptions& options);

// Parses an integer as the settings store it: decimal, or hexadecimal after
// 0x, 0X or $, with an optional sign; the whole text must be the number.
// Decimal must fit 32 signed bits, hexadecimal 32 bits (taken as the same
// bits). False, with value untouched, when the text is no number.
bool ParseSettingsInteger(const std::string& text, int32_t& value);

int32_t ReadIntegerOption(const TIniFile& ini, const std::string& section, const std::string& key,
                          int32_t defaultValue);
// Any number other than 0 is true; no number or a missing key gives the default.
bool ReadBoolOption(const TIniFile& ini, const std::string& section, const std::string& key, bool defaultValue);

// Removes blanks and control characters (every byte up to 0x20) at both ends.
std::string TrimBlanksAndControls(const std::string& text);

// Cuts text at each "," into pieces trimmed with TrimBlanksAndControls, in
// order. A "," at the very end adds nothing; two commas in a row add an empty
// piece; an empty text gives no piece. The rule of Fonts and of filter entries.
std::vector<std::string> CutAtCommas(const std::string& text);

// Where the settings file may lie. A portable copy keeps its settings beside
// the executable; an installed one (whose folder only the administrator may
// write) keeps them in the user's configuration folder, seeded from the
// settings file shipped with the program so its filters come along.
struct TSettingsPlaces {
    std::string Portable;              // OrvekResEdit.ini beside the executable
    std::string PerUser;               // OrvekResEdit.ini in the user's configuration folder
    std::vector<std::string> Shipped;  // settings files shipped with the program, the first found wins
};

// The editor's settings file: Portable when it is a regular file the user
// may write; otherwise PerUser. When PerUser does not exist yet, its folder
// is made and the first shipped file that exists (Portable included, when it
// exists read-only) is copied there; with none, PerUser comes into being
// when something is first written. Never raises: a copy that fails leaves
// PerUser missing, which reads as defaults and is made by the first write.
std::string ChooseSettingsFile(const TSettingsPlaces& places);

// The file the command-line tool reads, which writes no settings: the one
// ChooseSettingsFile answers, or, while PerUser has not been made, the
// shipped file that would seed it. Changes nothing on disk.
std::string FindSettingsFile(const TSettingsPlaces& places);

// True when path is a regular file the user may write (a file without write
// permission counts as read-only even for the administrator).
bool IsWritableSettingsFile(const std::string& path);
