#pragma once
// A bitmap font file (BDF or PCF) into the slots of a font view: each slot
// takes the file's glyph of its character through the version's code page,
// fitted as the font maker fits its rendered glyphs. Planned first (nothing
// changes; the slots the file lacks are found), then applied in one step,
// so that the editor can make it one undoable edit.
#include <memory>
#include <string>
#include <vector>

#include "codepage/CodePage.h"
#include "platform/BitmapFontFile.h"
#include "store/Resource.h"

// A font file read for import: its glyphs by Unicode character.
class TFontFile {
public:
    // Reads the file: a BDF file is checked line by line first (CheckBdf),
    // then FreeType reads it, as it reads a PCF file. Raises EStoreError
    // naming the file (and the line, for a BDF file) when it is no bitmap
    // font, holds a glyph larger than 256 x 256, or keeps its characters in
    // an encoding other than Unicode or a code page this program knows.
    explicit TFontFile(const std::string& path);
    // The same from the file's bytes.
    TFontFile(std::string bytes, const std::string& fileName);

    const std::string& FileName() const { return Name; }
    int Ascent() const { return Font->Ascent(); }
    int Descent() const { return Font->Descent(); }
    // The glyph of a Unicode character; false when the file has none.
    bool Glyph(char32_t character, TBitmapGlyph& glyph);

private:
    void Open(std::string bytes);

    std::string Name;
    std::unique_ptr<TBitmapFontFile> Font;
    // For a file whose characters are a code page's bytes (ISO8859-5,
    // KOI8-R, ...) rather than Unicode.
    std::unique_ptr<TCodePage> Encoding;
};

struct TGlyphChange {
    TGraphicResource* Bitmap = nullptr;
    int Slot = 0;
    // The bitmap's new body and size, as a TBodySnapshot holds them.
    TBuffer Body;
    uint32_t Width = 0;
    uint32_t Height = 0;
};

// The sizes of a set of cells or bitmaps: widths and heights from-to.
struct TSizeRange {
    int MinWidth = 0, MaxWidth = 0, MinHeight = 0, MaxHeight = 0;
    bool Empty() const { return MaxWidth == 0; }
    void Add(int width, int height);
    // "8 x 16", "5-8 x 16".
    std::string Text() const;
};

struct TFontImportPlan {
    std::vector<TGlyphChange> Changes;  // slots whose bitmap changes, in slot order
    int Same = 0;                       // slots the file fills with what they hold
    std::vector<int> Missing;           // slots holding a bitmap whose character the file lacks
    bool KeepSize = true;
    TSizeRange Cells;         // the glyphs' cells of the slots filled
    TSizeRange Bitmaps;       // and those slots' bitmaps before
    bool SizesDiffer = false;  // a cell of another size than its slot's bitmap
    int InkCut = 0;            // glyphs whose ink falls outside their bitmap
};

// The glyph of a slot's character (SlotCodes: slot 0 from U+E000 or else the
// space, an undefined byte from U+E000 + slot) drawn in its cell (the
// glyph's advance wide, the font's ascent plus descent high, the baseline at
// the ascent) and fitted into the slot's bitmap as the font maker does it:
// with keepSize the bitmap keeps its size, holds the part of the cell that
// fits and is clear elsewhere (nothing of the old glyph is left); without,
// the bitmap takes the cell's size (within the bitmaps' limit of 128 x 40).
// The plan counts the glyphs whose ink did not fit. lines are the view's
// lines in slot order; lines without a bitmap are passed over.
TFontImportPlan PlanFontImport(const std::vector<TResource*>& lines, TFontFile& font, const TCodePage& codePage,
                               bool keepSize);

// Puts the planned bodies into their bitmaps, marking them modified.
void ApplyFontImport(const TFontImportPlan& plan);

// "190 glyphs changed, 1 already so"; when the cells differ from the bitmaps
// that keep their size, a line "cells 15 x 24, bitmaps 8 x 16: ink cut in 40
// glyphs; " followed by takeSizeHint (how to give each bitmap its cell's
// size: an option of the command line, of the window); and when slots were
// missed, a line "Not in font.bdf: slots 96 'Ў', 145 (no character)".
std::string FontImportReport(const TFontImportPlan& plan, const std::string& fileName, const TCodePage& codePage,
                             const std::string& takeSizeHint);
// The line about the cells' size alone; empty when they fit.
std::string FontImportSizeLine(const TFontImportPlan& plan, const std::string& takeSizeHint);
