/*
 * Finds the slots of a font view whose drawn bitmaps no longer match their character once the code
 * page changes, and words the result for the user. Both text builders start alike: BitmapSlots
 * picks the slots worth comparing and ShiftedSlots compares the two code pages for them. From
 * there one writes a full listing with a line per slot, the other a single paragraph with advice,
 * or nothing at all.
 */
#include "translate/SlotShift.h"

#include <cstdio>

// A slot number is an index into font.Lines, so the loop stops at the shorter of FontSlotCount and
// the list. Null lines and lines of another kind are left out, which keeps slots without a glyph
// out of both reports. The result is in ascending order.
std::vector<int> BitmapSlots(const TFontView& font)
{
    std::vector<int> found;
    for (int slot = 0; slot < FontSlotCount && size_t(slot) < font.Lines.size(); ++slot)
        if (font.Lines[size_t(slot)] != nullptr && font.Lines[size_t(slot)]->GetKind() == KIND_IMAGE)
            found.push_back(slot);
    return found;
}

std::string ShiftedSlotsReport(const TFontView& font, const TCodePage& was, const TCodePage& now)
{
    const std::vector<TSlotShift> shifts = ShiftedSlots(BitmapSlots(font), was, now);
    if (shifts.empty())
        return font.Name + ": every slot stands for the character it stands for in " + was.Name() + "\n";
    std::string report = font.Name + ": " + std::to_string(shifts.size()) +
                         (shifts.size() == 1 ? " slot stands for another character" : " slots stand for other characters") +
                         " than in " + was.Name() + ":\n";
    for (const TSlotShift& shift : shifts) {
        // The format gives four characters for a one-byte value, such as 0xB9, and the terminator
        // makes five, so eight are enough.
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", unsigned(SlotByte(shift.Slot)));
        report += "  slot " + std::to_string(shift.Slot) + " byte " + byte + ": " + SlotShiftText(shift) + "\n";
    }
    return report;
}

std::string SlotShiftNotice(const TFontView& font, const TCodePage& was, const TCodePage& now)
{
    const std::vector<TSlotShift> shifts = ShiftedSlots(BitmapSlots(font), was, now);
    if (shifts.empty())
        return {};
    return font.Name + ": " + std::to_string(shifts.size()) +
           (shifts.size() == 1 ? " slot now stands for another character" : " slots now stand for other characters") +
           " in " + now.Name() + " than in " + was.Name() + " (" + SomeSlotShifts(shifts, 4) + "). Glyphs drawn for " +
           was.Name() + " are wrong there: redraw them with Tools > Font maker, or fill them from a BDF font with "
           "Tools > Import font.";
}
