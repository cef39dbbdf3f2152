#pragma once
// Glyph coverage: the characters of the texts that a font view cannot show,
// because the glyph of their slot is empty (all white, or no bitmap at all)
// or because no slot holds their byte. A translation into another script is
// only done when the font has every letter it uses.
#include <string>
#include <vector>

#include "codepage/CodePage.h"
#include "filters/ResFilter.h"
#include "store/ListResource.h"
#include "translate/TextsPo.h"

// A font view: the filter's name and the lines of its view, slot by slot.
struct TFontView {
    std::string Name;
    std::vector<TResource*> Lines;
};

// The views of the filters whose title the option Fonts lists, in the order
// of the settings.
std::vector<TFontView> FontViews(const TResFilter& filters, const TListResource& root,
                                 const std::vector<std::string>& fonts);

// A text to check: its id path and bytes.
struct TCoverageText {
    std::string Path;
    std::string Bytes;
};
// The texts as they stand, or as a planned import would leave them.
std::vector<TCoverageText> CoverageTexts(const std::vector<TTextResource*>& texts,
                                         const std::vector<TTextChange>& planned = {});

struct TCoverageGap {
    uint8_t Byte = 0;
    char32_t Character = 0;          // through the code page
    int Slot = -1;                   // -1: no slot holds the byte: the player cannot show it
    bool Bitmap = false;             // the slot's line is a bitmap (its glyph empty)
    std::vector<std::string> Texts;  // id paths of the texts that use it, in order
};

struct TFontCoverage {
    std::string View;
    std::string CodePage;            // the code page's name, as the report gives it
    std::vector<TCoverageGap> Gaps;  // by byte
    size_t NoSlotCount() const;      // the gaps no slot holds
};

// The characters of texts whose glyph in font is missing or empty. Blank
// characters (the space, the no-break space) are drawn empty on purpose and
// never count.
TFontCoverage CheckCoverage(const TFontView& font, const std::vector<TCoverageText>& texts, const TCodePage& codePage);

// One line for a report: "Font: every character of the texts has a glyph",
// "Font: no glyph for 'Ж' 'Щ' (2 characters)" (their slots are empty: the
// font maker or a BDF font fills them), and for characters whose byte no slot
// holds "the player cannot show 'ś' (1 character without a slot)", after a
// "; " when both are there.
std::string CoverageLine(const TFontCoverage& coverage);
// That line, then one line per character and the texts that use it:
// "  'Ж' (U+0416) byte 0xC6, slot 133, empty glyph: 002-003, 002-011", or
// for one without a slot "  'ś' is byte 0x9C in windows-1250: the player's
// font has no slot for bytes 128-160, so the player cannot show it: 002-004".
std::string CoverageReport(const TFontCoverage& coverage);
