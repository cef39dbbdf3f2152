/*
 * Converts between font slots and bytes by fixed offsets, and words what a change of code page
 * does to the slots. The two directions must stay in step, since SlotCharacter goes from slot to
 * byte to character, and the shift functions compare its results for two code pages. Nothing is
 * kept between calls.
 */
#include "codepage/FontSlots.h"

#include <QChar>
#include <algorithm>
#include <cstdio>

int SlotByte(int slot)
{
    if (slot == 0)
        return 32;
    if (slot >= 1 && slot <= 95)
        return slot + 31;
    // The gap of bytes 127 to 160 makes the offset grow from 31 to 65: slot 95 is byte 126, slot
    // 96 is byte 161, slot 190 is byte 255.
    if (slot >= 96 && slot < FontSlotCount)
        return slot + 65;
    return -1;
}

int SlotOfByte(int byte)
{
    if (byte >= 32 && byte <= 126)
        return byte - 31;
    if (byte >= 161 && byte <= 255)
        return byte - 65;
    return -1;
}

char32_t SlotCharacter(int slot, const TCodePage& codePage)
{
    const int byte = SlotByte(slot);
    // The test for -1 must come before the cast, which would turn it into 255, the byte of slot
    // 190.
    if (byte < 0 || !codePage.IsDefined(uint8_t(byte)))
        return 0;
    return codePage.CharacterOf(uint8_t(byte));
}

std::string NoSlotRange(int byte)
{
    if (byte >= 0 && byte <= 31)
        return "bytes 0-31";
    if (byte == 127)
        return "byte 127";
    if (byte >= 128 && byte <= 160)
        return "bytes 128-160";
    return {};
}

namespace {

std::string Quoted(char32_t c)
{
    if (c == 0)
        return "(no character)";
    return QChar::isPrint(c) ? "'" + QString::fromUcs4(&c, 1).toStdString() + "'" : CharacterName(c).toStdString();
}

}  // namespace

std::string NoSlotText(uint8_t byte, const TCodePage& codePage)
{
    return NoSlotText(byte, codePage.CharacterOf(byte), codePage.Name());
}

std::string NoSlotText(uint8_t byte, char32_t character, const std::string& codePageName)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", unsigned(byte));
    return Quoted(character) + " is byte " + hex + " in " + codePageName + ": the player's font has no slot for " +
           NoSlotRange(byte) + ", so the player cannot show it";
}

std::vector<TSlotShift> ShiftedSlots(const std::vector<int>& shown, const TCodePage& was, const TCodePage& now)
{
    std::vector<TSlotShift> shifts;
    for (const int slot : shown) {
        const char32_t before = SlotCharacter(slot, was), after = SlotCharacter(slot, now);
        // A slot undefined in both code pages gives 0 twice and is left out. The result keeps the
        // order of shown.
        if (before != after)
            shifts.push_back({slot, before, after});
    }
    return shifts;
}

std::string SlotShiftText(const TSlotShift& shift)
{
    return Quoted(shift.Was) + " becomes " + Quoted(shift.Now);
}

std::string SomeSlotShifts(const std::vector<TSlotShift>& shifts, size_t count)
{
    // The letters first (of a case: not the accents that stand alone): a
    // letter drawn as another is what a reader notices.
    const auto letter = [](char32_t c) { return QChar::isUpper(c) || QChar::isLower(c); };
    std::vector<const TSlotShift*> chosen;
    // Two passes, letters then the rest, share the limit count; the new character decides, so a
    // slot that becomes undefined falls in the second.
    for (const bool letters : {true, false})
        for (const TSlotShift& shift : shifts)
            if (chosen.size() < count && letter(shift.Now) == letters)
                chosen.push_back(&shift);
    // Taking letters first broke the order of shifts, so the chosen ones are sorted by slot again.
    std::sort(chosen.begin(), chosen.end(), [](const TSlotShift* a, const TSlotShift* b) { return a->Slot < b->Slot; });
    std::string text;
    for (const TSlotShift* shift : chosen)
        text += (text.empty() ? "" : ", ") + SlotShiftText(*shift);
    if (shifts.size() > chosen.size())
        text += ", ...";
    return text;
}
