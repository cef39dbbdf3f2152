#pragma once
// A theme: the bitmaps and texts a modded file changed against the stock file
// of its version, kept in a folder so that they can be carried to another
// firmware version. Bitmaps travel by display name (the filters of each
// version's settings section give the same picture the same name wherever
// its id path went); texts by id path, so only to the same version.
//
// A theme folder holds:
//   <display name>.bmp   one per changed bitmap, named and coloured as the
//                        bulk export names and colours them
//   texts.ini            [Texts] <id path>=<text>   (only when texts changed)
//   theme.ini            [Theme]    Version=<source version>, Bitmaps=, Texts=
//                        [Bitmaps]  <display name>=<width> x <height>
//                        [Unnamed]  <id path>=<why it was not exported>
//                        [Not carried] <id path>=<difference> (lists, data)
//
// Like the bulk export and import, both functions work in the process's
// current directory, which the caller sets (the folder dialog in the editor).
// Failures raise EStoreError with the text the error box shows. Qt Gui, no
// window.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bitmapio/BitmapExchange.h"
#include "codepage/CodePage.h"
#include "compare/TreeDiff.h"
#include "store/Firmware.h"

inline constexpr char ThemeManifestName[] = "theme.ini";
inline constexpr char ThemeTextsName[] = "texts.ini";

// ---- Export -----------------------------------------------------------------------

struct TThemeExport {
    std::string Version;               // the modded file's version
    std::vector<std::string> Bitmaps;  // display names written, in tree order
    std::vector<std::string> Texts;    // id paths of the texts written
    // Changed bitmaps left out: "<id path>: <why>" (no display name, a name
    // two bitmaps share, a name the manifest cannot hold).
    std::vector<std::string> Unnamed;
    // Other differences a theme does not carry: DiffLine of each.
    std::vector<std::string> NotCarried;
};

// Writes the theme of modded against stock into the current directory:
// every changed bitmap of modded with a usable display name, its changed
// texts, and theme.ini, written last (a theme.ini and texts.ini already there
// are replaced). Raises "The files have different versions: <a> and <b>" when
// the versions differ, and the bulk export's errors.
TThemeExport ExportTheme(const TFirmware& modded, const TFirmware& stock, const TProgressReport& progress);

// ---- Apply -----------------------------------------------------------------------

enum class TThemeOutcome : uint8_t {
    Applied,       // the resource takes the theme's picture or text
    AlreadyEqual,  // it already holds it
    NotFound,      // no bitmap of that name (or text at that path) in this file
    Ambiguous,     // several bitmaps of this file bear the name
    SizeMismatch,  // the picture's size differs from the bitmap's (without takeSize)
    MissingFile,   // the theme lists the name but its file is not in the folder
    Unreadable,    // the file is there but holds no readable bitmap
    OtherVersion,  // a text of a theme made on another version
};

struct TThemeItem {
    std::string Name;  // display name, or the text's id path
    bool IsText = false;
    TThemeOutcome Outcome = TThemeOutcome::Applied;
    std::string Detail;  // sizes of a mismatch, the error of an unreadable file
};

// One resource's new body, computed before anything in the tree changes.
struct TThemeChange {
    TSingleResource* Target = nullptr;
    TBuffer Before, After;
    uint32_t WidthBefore = 0, HeightBefore = 0, WidthAfter = 0, HeightAfter = 0;  // bitmaps
};

struct TThemePlan {
    std::string Version;  // the theme's source version
    std::vector<TThemeItem> Items;
    std::vector<TThemeChange> Changes;  // one per Applied item

    size_t Count(TThemeOutcome outcome) const;
    // Everything applied or already equal.
    bool Complete() const { return Count(TThemeOutcome::Applied) + Count(TThemeOutcome::AlreadyEqual) == Items.size(); }
    // Files that could not be read: the plan should not be applied.
    bool HasErrors() const { return Count(TThemeOutcome::Unreadable) != 0; }
};

// The code page of the file's version, asked for only when a text of the
// theme is to be applied (a theme of bitmaps alone does not fail on a code
// page the system lacks); it raises when the settings name none usable.
using TThemeCodePage = std::function<const TCodePage&()>;

// Reads the theme in the current directory and works out, for every bitmap
// and text it holds, what applying it to file would do, without changing
// file. Bitmaps are found by display name and read with the bulk import's
// rules; a picture of another size is a mismatch unless takeSize. Texts apply
// only when file has the theme's version, under the rules of a text typed
// into the text box: a text with a character codePage lacks (a NUL byte
// among them) or longer than MaxTextBytes (unless the text is already so)
// refuses the whole theme with EStoreError, one line per such text:
// "texts.ini: 002-001: A text holds at most 31 bytes in windows-1251"; so
// does a second key naming a text ("2-1" after "002-001"). Raises
// "Error opening file theme.ini" when the folder holds no theme.
TThemePlan PlanTheme(TFirmware& file, bool takeSize, const TThemeCodePage& codePage,
                     const TProgressReport& progress);

// Puts every change's After body in place and marks the resources, in one
// step that cannot fail halfway. RevertThemeChanges puts the Before bodies
// back (the caller restores the Modified marks it kept).
void ApplyThemeChanges(const std::vector<TThemeChange>& changes);
void RevertThemeChanges(const std::vector<TThemeChange>& changes);

// "applied", "already equal", "not found in this version", ... for reports.
std::string OutcomeText(TThemeOutcome outcome);
// "<name>  <outcome>", with " (<detail>)" when the item has one.
std::string ThemeItemLine(const TThemeItem& item);
// "<n> applied, <n> already equal, <n> not applied" for a summary line.
std::string PlanSummary(const TThemePlan& plan);
