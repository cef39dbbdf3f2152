#pragma once
// Characters of translated texts that the player cannot show because no slot
// of its font holds their byte (bytes 0-31 and 127-160: "ś" is 0x9C in
// windows-1250). No glyph drawn in the font maker helps them; what helps is
// another character. The import can write each as its base letter, by its
// Unicode decomposition ("ś" as "s"), or leave it and name it.
#include <string>
#include <vector>

#include "codepage/CodePage.h"
#include "translate/TextsPo.h"

// A character whose byte no slot holds, and the texts that use it.
struct TNoSlotUse {
    uint8_t Byte = 0;
    char32_t Character = 0;
    std::vector<std::string> Texts;  // id paths, in the order of the changes
};
// Those of the planned texts, by byte. Blank characters (the no-break space)
// are drawn empty anyway and never count.
std::vector<TNoSlotUse> NoSlotCharacters(const std::vector<TTextChange>& changes, const TCodePage& codePage);

// One line each: "'ś' is byte 0x9C in windows-1250: the player's font has no
// slot for bytes 128-160, so the player cannot show it: 002-003, 002-011";
// then, when one of them has a base letter with a slot, hint ("--fallback
// writes each as its base letter"). Empty when uses is.
std::string NoSlotReport(const std::vector<TNoSlotUse>& uses, const TCodePage& codePage, const std::string& hint);

// The base letters of a character through its Unicode decomposition (Qt's),
// the marks left out, decomposed again until nothing decomposes: "s" for
// "ś", "A" for "Ǻ", "..." for "…". Empty when the character has no
// decomposition.
QString BaseLetters(char32_t character);

// A character written as its base letters.
struct TFallback {
    std::string Path;  // the text's id path
    char32_t From = 0;
    QString To;
};

// Writes every character of the planned texts whose byte no slot holds as
// its base letters, where the code page holds them in slots and the text
// stays within MaxTextBytes; a text that comes out as it already reads
// leaves the changes for Same. The substitutions, once per text and
// character, in the order of the changes.
std::vector<TFallback> FallBackToBaseLetters(TTextImportPlan& plan, const TCodePage& codePage);

// "3 characters without a slot written as their base letters:" and a line per
// text: "  002-003: 'ś' as 's', 'ź' as 'z'". Empty when there are none.
std::string FallbackReport(const std::vector<TFallback>& fallbacks);

// What an import report says of the characters without a slot: with
// fallback, each written as its base letters (FallBackToBaseLetters) and
// listed, then those without a base letter named; without, each named as one
// the player cannot show, and hint (how to write them as base letters).
// Empty when the planned texts hold none.
std::string FitTextsToSlots(TTextImportPlan& plan, const TCodePage& codePage, bool fallback, const std::string& hint);
