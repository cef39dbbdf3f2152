#pragma once
// The glyph slots of a font view. Line n of a font view holds the glyph of
// slot n, and the slots hold the bytes the font maker fills them with: slots
// 0 and 1 a space, 2-95 "!" to "~", 96-190 the bytes 161 to 255. Which
// character a byte stands for is the code page's affair: slot 96 is
// "¡" in 1252 and "Ў" in 1251.
#include <cstdint>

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
