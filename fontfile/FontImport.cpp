/*
 * Fits the glyphs of a bitmap font file to the bitmaps of a font view in two stages. Opening a
 * font checks its bytes, hands them to the font reader and settles whether its characters are
 * Unicode or a code page's bytes. Planning then looks up each slot's glyph, draws it in a cell and
 * compares a fitted copy with the slot's bitmap, so the resources stay untouched until the plan is
 * applied. The plan points at the bitmaps themselves, which must therefore outlive it. The report
 * reads only the plan, old sizes included, so it reads the same before and after applying.
 */
#include "fontfile/FontImport.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "codepage/FontSlots.h"
#include "fontfile/Bdf.h"
#include "platform/FileNames.h"
#include "store/StoreError.h"

namespace {

std::string Upper(std::string text)
{
    // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 tests only the start of the text, so a large file is not
    // scanned.
    return text.rfind(prefix, 0) == 0;
}

// The glyph in its cell: advance wide (its ink, when the advance is none),
// ascent plus descent high, the baseline at the ascent.
TMonoBitmap Cell(const TBitmapGlyph& glyph, int ascent, int height)
{
    // With no advance, the width runs from the origin to the ink's right edge: Left 1 and 5
    // columns of bits give 6. The clamp then keeps at least one column, even for a glyph without
    // ink.
    int width = glyph.Advance > 0 ? glyph.Advance : glyph.Left + glyph.Bits.Width;
    width = std::clamp(width, 1, TBitmapFontFile::MaxGlyphSide);
    TMonoBitmap cell(width, height);
    // Top counts up from the baseline while rows count down: ascent 12 and Top 9 put the first row
    // of bits at row 3.
    const int top = ascent - glyph.Top;
    for (int y = 0; y < glyph.Bits.Height; ++y)
        for (int x = 0; x < glyph.Bits.Width; ++x)
            if (glyph.Bits.GetInk(x, y))
                cell.SetInk(glyph.Left + x, top + y, true);
    return cell;
}

// Whether the cell has ink right of width or below height.
bool InkOutside(const TMonoBitmap& cell, uint32_t width, uint32_t height)
{
    for (int y = 0; y < cell.Height; ++y)
        for (int x = 0; x < cell.Width; ++x)
            if ((uint32_t(x) >= width || uint32_t(y) >= height) && cell.GetInk(x, y))
                return true;
    return false;
}

std::string Span(int from, int to)
{
    return from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
}

}  // namespace

void TSizeRange::Add(int width, int height)
{
    // The first size sets both ends; otherwise the initial zeros would stay as the minimum. Adding
    // 8 x 16 and then 5 x 16 gives "5-8 x 16".
    if (Empty()) {
        MinWidth = MaxWidth = width;
        MinHeight = MaxHeight = height;
        return;
    }
    MinWidth = std::min(MinWidth, width);
    MaxWidth = std::max(MaxWidth, width);
    MinHeight = std::min(MinHeight, height);
    MaxHeight = std::max(MaxHeight, height);
}

std::string TSizeRange::Text() const
{
    return Span(MinWidth, MaxWidth) + " x " + Span(MinHeight, MaxHeight);
}

TFontFile::TFontFile(const std::string& path) : Name(path)
{
    QFile file(QtFileName(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EStoreError("Error opening file " + path);
    // Checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > MaxBdfFileBytes)
        throw EStoreError(path + ": larger than " + std::to_string(MaxBdfFileBytes / (1024 * 1024)) +
                          " MiB: no font of a player");
    const QByteArray bytes = file.readAll();
    Open(std::string(bytes.constData(), size_t(bytes.size())));
}

TFontFile::TFontFile(std::string bytes, const std::string& fileName) : Name(fileName)
{
    Open(std::move(bytes));
}

void TFontFile::Open(std::string bytes)
{
    // The form check comes first so that a damaged BDF file is reported with its line. The PCF
    // signature is written as two literals because "f" and "c" are hexadecimal digits and would be
    // taken into the \x01 escape.
    if (StartsWith(bytes, "STARTFONT"))
        CheckBdf(bytes, Name);
    else if (!StartsWith(bytes, "\x01"
                                "fcp"))
        throw EStoreError(Name + ": neither a BDF nor a PCF font file");
    // Callers handle EStoreError, so the reader's own errors are turned into it here and in Glyph.
    try {
        Font = std::make_unique<TBitmapFontFile>(std::move(bytes), Name);
    } catch (const std::runtime_error& e) {
        throw EStoreError(e.what());
    }
    const int height = Font->Ascent() + Font->Descent();
    // The sum alone is not enough: ascent 20 with descent -4 makes 16 rows, yet the baseline would
    // lie below the cell.
    if (height < 1 || height > TBitmapFontFile::MaxGlyphSide || Font->Ascent() < 0 || Font->Descent() < 0)
        throw EStoreError(Name + ": no cell of 1 to 256 pixels (ascent " + std::to_string(Font->Ascent()) +
                          ", descent " + std::to_string(Font->Descent()) + ")");
    const std::string registry = Upper(Font->Registry()), encoding = Upper(Font->Encoding());
    // Encoding stays null for these, which Glyph takes to mean that character codes go to the font
    // unchanged. A font naming no registry counts as Unicode too.
    if (registry.empty() || registry == "ISO10646" || (registry == "ISO8859" && encoding == "1"))
        return;  // Unicode: ISO 8859-1 is its first 256 characters
    try {
        // Registry KOI8 with encoding R is looked up as "KOI8-R"; for MICROSOFT the encoding alone
        // is the code page's name.
        Encoding = std::make_unique<TCodePage>(
            TCodePage::Named(registry == "MICROSOFT" ? encoding : registry + "-" + encoding));
    } catch (const EStoreError&) {
        throw EStoreError(Name + ": its characters are in " + Font->Registry() + "-" + Font->Encoding() +
                          ", which this program cannot read");
    }
}

bool TFontFile::Glyph(char32_t character, TBitmapGlyph& glyph)
{
    uint32_t code = character;
    if (Encoding) {
        uint8_t byte = 0;
        // A character outside the file's code page cannot be in the font, so it counts as missing
        // and is no error.
        if (!Encoding->ByteOf(character, byte))
            return false;
        code = byte;
    }
    try {
        return Font->Glyph(code, glyph);
    } catch (const std::runtime_error& e) {
        throw EStoreError(e.what());
    }
}

TFontImportPlan PlanFontImport(const std::vector<TResource*>& lines, TFontFile& font, const TCodePage& codePage,
                               bool keepSize)
{
    TFontImportPlan plan;
    plan.KeepSize = keepSize;
    const int height = font.Ascent() + font.Descent();
    // Slots are positions in lines, so a short view ends the loop early and a skipped line still
    // uses up its slot number.
    for (int slot = 0; slot < FontSlotCount && size_t(slot) < lines.size(); ++slot) {
        TResource* line = lines[size_t(slot)];
        if (line == nullptr || line->GetKind() != KIND_IMAGE)
            continue;
        auto* bitmap = static_cast<TGraphicResource*>(line);
        TBitmapGlyph glyph;
        bool found = false;
        // The codes come in order of preference and the first one the font has wins; the
        // assignment inside the condition is intended.
        for (const char32_t code : SlotCodes(slot, codePage))
            if ((found = font.Glyph(code, glyph)))
                break;
        if (!found) {
            // A missing slot keeps its bitmap and adds nothing to the size ranges.
            plan.Missing.push_back(slot);
            continue;
        }
        const TMonoBitmap cell = Cell(glyph, font.Ascent(), height);
        // The new bitmap is made on a copy: the tree stays as it is.
        TGraphicResource fitted(bitmap->Id, bitmap->TypeCode);
        fitted.Body.Assign(bitmap->Body);
        fitted.Width = bitmap->Width;
        fitted.Height = bitmap->Height;
        // Resize may stop at the bitmaps' limit, so the code below goes by the fitted size, not
        // the cell's.
        if (!keepSize)
            fitted.Resize(uint32_t(cell.Width), uint32_t(cell.Height));
        plan.Cells.Add(cell.Width, cell.Height);
        plan.Bitmaps.Add(int(bitmap->Width), int(bitmap->Height));
        plan.SizesDiffer = plan.SizesDiffer || uint32_t(cell.Width) != bitmap->Width ||
                           uint32_t(cell.Height) != bitmap->Height;
        // The new glyph alone: clear wherever the cell does not reach.
        for (uint32_t y = 0; y < fitted.Height; ++y)
            for (uint32_t x = 0; x < fitted.Width; ++x)
                fitted.SetPixel(x, y, int(x) < cell.Width && int(y) < cell.Height && cell.GetInk(int(x), int(y)));
        // For a 15 x 24 cell kept in an 8 x 16 bitmap, ink from column 8 or row 16 onwards counts
        // as cut. A glyph counts once, however much it loses.
        if (InkOutside(cell, fitted.Width, fitted.Height))
            ++plan.InkCut;
        // The lengths are compared before the bytes because std::equal is given only one end and
        // would read past a shorter old body.
        const bool same =
            fitted.Width == bitmap->Width && fitted.Height == bitmap->Height &&
            fitted.Body.Length() == bitmap->Body.Length() &&
            std::equal(fitted.Body.Bytes(), fitted.Body.Bytes() + fitted.Body.Length(), bitmap->Body.Bytes());
        // A slot already holding this glyph makes no change, so applying the plan does not mark it
        // modified.
        if (same) {
            ++plan.Same;
            continue;
        }
        TGlyphChange change;
        change.Bitmap = bitmap;
        change.Slot = slot;
        change.Body.Assign(fitted.Body);
        change.Width = fitted.Width;
        change.Height = fitted.Height;
        plan.Changes.push_back(std::move(change));
    }
    return plan;
}

void ApplyFontImport(const TFontImportPlan& plan)
{
    // Body and size change together, since the body's bytes only make sense with the width and
    // height they were made for. The bodies are copied, leaving the plan intact.
    for (const TGlyphChange& change : plan.Changes) {
        change.Bitmap->Body.Assign(change.Body);
        change.Bitmap->Width = change.Width;
        change.Bitmap->Height = change.Height;
        change.Bitmap->MarkModified();
    }
}

std::string FontImportSizeLine(const TFontImportPlan& plan, const std::string& takeSizeHint)
{
    const std::string cut = plan.InkCut == 0 ? std::string("no ink cut, the rest of each bitmap cleared")
                                             : "ink cut in " + std::to_string(plan.InkCut) +
                                                   (plan.InkCut == 1 ? " glyph" : " glyphs");
    // Cells that differ in size are reported even when no ink is lost, because the rest of the
    // bitmap is cleared. With equal sizes nothing can be cut.
    if (plan.KeepSize && plan.SizesDiffer)
        return "cells " + plan.Cells.Text() + ", bitmaps " + plan.Bitmaps.Text() + ": " + cut +
               (takeSizeHint.empty() ? std::string() : "; " + takeSizeHint);
    // Taking the cells' size, only the bitmaps' limit can cut.
    if (!plan.KeepSize && plan.InkCut > 0)
        return "cells " + plan.Cells.Text() + ", bitmaps at most 128 x 40: " + cut;
    // Empty means there is nothing to say about sizes, and the report then leaves the line out.
    return {};
}

std::string FontImportReport(const TFontImportPlan& plan, const std::string& fileName, const TCodePage& codePage,
                             const std::string& takeSizeHint)
{
    const size_t changed = plan.Changes.size();
    std::string report = std::to_string(changed) + (changed == 1 ? " glyph" : " glyphs") + " changed, " +
                         std::to_string(plan.Same) + " already so";
    const std::string size = FontImportSizeLine(plan, takeSizeHint);
    if (!size.empty())
        report += "\n" + size;
    if (plan.Missing.empty())
        return report;
    report += "\nNot in " + fileName + ":";
    for (size_t i = 0; i < plan.Missing.size(); ++i) {
        const int slot = plan.Missing[i];
        // A character of 0 marks a slot that has none in the code page, so it gets a fixed text in
        // place of a name.
        const char32_t c = SlotCharacter(slot, codePage);
        report += std::string(i == 0 ? " " : ", ") + "slot " + std::to_string(slot) + " " +
                  (c != 0 ? CharacterName(c).toStdString() : std::string("(no character)"));
    }
    return report;
}
