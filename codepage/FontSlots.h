#pragma once
// The glyph slots of a font view. Line n of a font view holds the glyph of
// slot n, and the slots hold the bytes the font maker fills them with: slots
// 0 and 1 a space, 2-95 "!" to "~", 96-190 the bytes 161 to 255. Which
// character a byte stands for is the code page's affair: slot 96 is
// "¡" in 1252 and "Ў" in 1251.
#include <cstdint>
#include <string>
#include <vector>

#include "codepage/CodePage.h"

constexpr int FontSlotCount = 191;

// The byte of a slot; -1 for a slot beyond the last.
int SlotByte(int slot);
// The slot that draws a byte; -1 when no slot holds it. A space is slot 1,
// the first of the regular run 32-126 (slot 0 holds a space too).
int SlotOfByte(int byte);

// The character of a slot in the code page; 0 for a slot beyond the last and
// for one whose byte the code page leaves undefined (the font maker leaves
// such a slot as it is).
char32_t SlotCharacter(int slot, const TCodePage& codePage);

// The bytes no slot holds, as a report names them: "bytes 0-31", "byte 127",
// "bytes 128-160"; empty for a byte a slot holds.
std::string NoSlotRange(int byte);

// Why the player cannot show a character whose byte no slot holds: "'ś' is
// byte 0x9C in windows-1250: the player's font has no slot for bytes
// 128-160, so the player cannot show it".
std::string NoSlotText(uint8_t byte, const TCodePage& codePage);
// The same for a character and the name of its code page.
std::string NoSlotText(uint8_t byte, char32_t character, const std::string& codePageName);

// A slot whose character one code page gives otherwise than another.
struct TSlotShift {
    int Slot = 0;
    char32_t Was = 0;  // SlotCharacter in the old code page (0: none)
    char32_t Now = 0;  // and in the new one
};
// The slots among those given whose character differs between was and now,
// in slot order.
std::vector<TSlotShift> ShiftedSlots(const std::vector<int>& shown, const TCodePage& was, const TCodePage& now);
// "'¹' becomes 'ą'", with "(no character)" for a slot the code page leaves
// undefined.
std::string SlotShiftText(const TSlotShift& shift);
// A few of them, letters first, for a notice: "'¹' becomes 'ą', '³' becomes
// 'ł', ...": at most count, then "..." when there are more.
std::string SomeSlotShifts(const std::vector<TSlotShift>& shifts, size_t count);
