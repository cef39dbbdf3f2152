#pragma once
// A font view after its version's code page changed: its glyphs were drawn
// for the characters of the old code page, and some of its slots now stand
// for others ("¹" becomes "ą" from windows-1252 to windows-1250). Nothing in
// the bitmaps shows it; these reports do.
#include <string>
#include <vector>

#include "codepage/FontSlots.h"
#include "translate/Coverage.h"

// The slots of a font view that hold a bitmap, in order.
std::vector<int> BitmapSlots(const TFontView& font);

// The report of coverage --was: "Font: 3 slots stand for other characters
// than in windows-1252:" and a line per slot, "  slot 120 byte 0xB9: '¹'
// becomes 'ą'"; or "Font: every slot stands for the character it stands for
// in windows-1252".
std::string ShiftedSlotsReport(const TFontView& font, const TCodePage& was, const TCodePage& now);

// The notice of the window after Options changed the code page: "Font: 46
// slots now stand for other characters in windows-1250 than in windows-1252
// ('£' becomes 'Ł', ...). Glyphs drawn for windows-1252 are wrong there:
// redraw them with Tools > Font maker, or fill them from a BDF font with
// Tools > Import font." Empty when no slot changed.
std::string SlotShiftNotice(const TFontView& font, const TCodePage& was, const TCodePage& now);
