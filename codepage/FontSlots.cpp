/*
 * Maps font slots to bytes and back by fixed offsets around the gap from 127 to 160, so slot 95 is
 * byte 126 and slot 96 is 161; SlotCharacter then asks the code page.
 */
#include "codepage/FontSlots.h"

int SlotByte(int slot)
{
    if (slot == 0)
        return 32;
    if (slot >= 1 && slot <= 95)
        return slot + 31;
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
    if (byte < 0 || !codePage.IsDefined(uint8_t(byte)))
        return 0;
    return codePage.CharacterOf(uint8_t(byte));
}
