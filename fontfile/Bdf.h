#pragma once
// A font view as a BDF 2.1 file, the text format of the X11 bitmap fonts
// that gbdfed, FontForge and Bits'N'Picas read and write, and the check of a
// BDF file's form before FreeType reads it.
//
// One glyph per slot of the view. A glyph's ENCODING is the Unicode code
// point of its slot's character through the version's code page, so any
// editor shows the right letters. Two kinds of slot have no character of
// their own and stand in the Private Use Area at U+E000 plus the slot number:
// slot 0, the second space of the font maker (slot 1 holds the space), and
// a slot whose byte the code page leaves undefined. Each glyph's BBX is its
// bitmap's size, its DWIDTH the bitmap's width; every glyph hangs from the
// top of the cell: FONT_ASCENT is the tallest bitmap's height, FONT_DESCENT 0.
#include <string>
#include <vector>

#include "codepage/CodePage.h"
#include "store/Resource.h"

// Where the slots without a character of their own stand.
inline constexpr char32_t PrivateSlotBase = 0xE000;

// The characters under which slot's glyph is written and looked up, in
// order of preference: its character; U+E000 + slot for slot 0 and for an
// undefined byte, slot 0 falling back to the space. Empty beyond the last slot.
std::vector<char32_t> SlotCodes(int slot, const TCodePage& codePage);

// The BDF file of a font view: lines are the view's lines in slot order
// (nullptr or a resource other than a bitmap leave the slot out), name the
// view's name (in the FONT line and a comment). Raises EStoreError when a
// bitmap is larger than 256 x 256 (no glyph) or the view has no bitmap.
std::string WriteBdf(const std::vector<TResource*>& lines, const TCodePage& codePage, const std::string& name);

// Beyond any font of a player.
inline constexpr long long MaxBdfFileBytes = 8ll * 1024 * 1024;
inline constexpr int MaxBdfGlyphs = 65536;

// Checks the form of a BDF file line by line, so that a damaged one is named
// with the file and the line of its fault rather than half read: STARTFONT
// first; FONT, SIZE and FONTBOUNDINGBOX before CHARS; properties closed;
// CHARS the number of glyphs; every glyph with ENCODING and a BBX of
// 0 to 256 pixels a side before BITMAP, exactly its rows of hexadecimal
// digits, and ENDCHAR; ENDFONT at the end. Raises EStoreError
// "FILE:LINE: what is wrong".
void CheckBdf(const std::string& bytes, const std::string& fileName);
