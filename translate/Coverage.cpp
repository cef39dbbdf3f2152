/*
 * Finds the characters that a set of texts uses but a font view cannot draw, and words the result
 * for a report. FontViews picks the views to test, and CoverageTexts pairs id paths with the bytes
 * to test, taking a planned change over the current text. CheckCoverage brings the two together in
 * tables indexed by byte value, since both a glyph's slot and a character of a text come down to
 * one byte. CoverageLine and CoverageReport only format the TFontCoverage it returns.
 */
#include "translate/Coverage.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "codepage/FontSlots.h"
#include "filters/ViewLines.h"

namespace {

// Whether a bitmap sets any pixel, reading only the bytes its body has
// (a damaged body reads as clear where it is short).
bool HasInk(const TGraphicResource& bitmap)
{
    // Pixels are stored in bands of eight rows, one byte per column, the lowest bit being the
    // first row of the band. A height of 12 gives (12 + 7) / 8 = 2 bands.
    const uint32_t width = bitmap.Width, height = bitmap.Height;
    if (width == 0 || height == 0)
        return false;
    const int64_t length = bitmap.Body.Length();
    const uint8_t* bytes = bitmap.Body.Bytes();
    const uint64_t pages = (uint64_t(height) + 7) / 8;
    for (uint64_t p = 0; p < pages; ++p) {
        // Rows of this band that the bitmap has.
        const uint32_t rows = uint32_t(std::min<uint64_t>(8, height - p * 8));
        // Bits below the last row are no pixels of the image and must not count as ink: with
        // height 12 the second band has 4 rows, so the mask is 0x0F.
        const uint8_t mask = uint8_t((1u << rows) - 1);
        for (uint32_t x = 0; x < width; ++x) {
            // The pixel bytes start 6 bytes into the body. Offsets only grow, so the first one
            // past the end settles the answer for the remaining pixels too.
            const uint64_t at = 6 + p * width + x;
            if (int64_t(at) >= length)
                return false;
            if ((bytes[at] & mask) != 0)
                return true;
        }
    }
    return false;
}

// The buffer holds values up to five hex digits; the report passes a single byte, which takes two.
std::string Hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

}  // namespace

// Matches on the filter's title but labels the view with its name. Filters sharing a listed title
// give one view each, and a title that no filter has adds nothing.
std::vector<TFontView> FontViews(const TResFilter& filters, const TListResource& root,
                                 const std::vector<std::string>& fonts)
{
    std::vector<TFontView> views;
    for (int i = 0; i < filters.FilterCount(); ++i) {
        if (std::find(fonts.begin(), fonts.end(), filters.GetFilterTitle(i)) == fonts.end())
            continue;
        TFontView view;
        view.Name = filters.GetFilterName(i);
        for (const TViewLine& line : FilterViewLines(filters.GetFilterEntries(i), root, false))
            view.Lines.push_back(line.Resource);
        // The view holds plain pointers to resources it does not own, so it must not outlive them.
        views.push_back(std::move(view));
    }
    return views;
}

std::vector<TCoverageText> CoverageTexts(const std::vector<TTextResource*>& texts,
                                         const std::vector<TTextChange>& planned)
{
    // Keyed by the resource's address, not its path. If a text is planned twice, the later change
    // wins. The map points into planned, but the result gets copies of the bytes.
    std::map<const TTextResource*, const std::string*> changed;
    for (const TTextChange& change : planned)
        changed[change.Text] = &change.Bytes;
    std::vector<TCoverageText> result;
    result.reserve(texts.size());
    for (const TTextResource* text : texts) {
        const auto found = changed.find(text);
        result.push_back({text->GetIdPath(), found != changed.end() ? *found->second : text->GetText()});
    }
    return result;
}

TFontCoverage CheckCoverage(const TFontView& font, const std::vector<TCoverageText>& texts, const TCodePage& codePage)
{
    // Stays false for a byte that no slot maps to, so such bytes fall through to the gaps below
    // without a test of their own.
    std::array<bool, 256> drawn{};
    for (int slot = 0; slot < FontSlotCount && size_t(slot) < font.Lines.size(); ++slot) {
        const TResource* line = font.Lines[size_t(slot)];
        // The kind must be tested before the cast, since a view line can be null or a resource
        // other than an image.
        if (line != nullptr && line->GetKind() == KIND_IMAGE && HasInk(*static_cast<const TGraphicResource*>(line)))
            drawn[size_t(SlotByte(slot))] = true;
    }
    std::array<std::vector<std::string>, 256> users;
    for (const TCoverageText& text : texts) {
        // Reset for each text, so a path is listed once per byte however often the text repeats
        // the character.
        std::array<bool, 256> counted{};
        for (const char c : text.Bytes) {
            const uint8_t byte = uint8_t(c);
            if (drawn[byte] || counted[byte] || QChar::isSpace(codePage.CharacterOf(byte)))
                continue;
            counted[byte] = true;
            users[byte].push_back(text.Path);
        }
    }
    TFontCoverage coverage;
    coverage.View = font.Name;
    coverage.CodePage = codePage.Name();
    // Going through the bytes in rising order is what keeps Gaps sorted by byte.
    for (int byte = 0; byte < 256; ++byte) {
        if (users[size_t(byte)].empty())
            continue;
        const int slot = SlotOfByte(byte);
        // A byte gets here only if its slot showed no ink, so an image found in the slot is an
        // empty one. The report uses this to tell "empty glyph" from "no bitmap".
        const bool bitmap = slot >= 0 && size_t(slot) < font.Lines.size() && font.Lines[size_t(slot)] != nullptr &&
                            font.Lines[size_t(slot)]->GetKind() == KIND_IMAGE;
        coverage.Gaps.push_back({uint8_t(byte), codePage.CharacterOf(uint8_t(byte)), slot, bitmap, users[size_t(byte)]});
    }
    return coverage;
}

size_t TFontCoverage::NoSlotCount() const
{
    return size_t(std::count_if(Gaps.begin(), Gaps.end(), [](const TCoverageGap& gap) { return gap.Slot < 0; }));
}

namespace {

std::string Shown(char32_t c)
{
    // Control characters and others that do not print are named instead, as quoting them would
    // garble the line.
    return QChar::isPrint(c) ? "'" + QString::fromUcs4(&c, 1).toStdString() + "'" : CharacterName(c).toStdString();
}

std::string Characters(size_t n)
{
    return std::to_string(n) + (n == 1 ? " character" : " characters");
}

}  // namespace

std::string CoverageLine(const TFontCoverage& coverage)
{
    if (coverage.Gaps.empty())
        return coverage.View + ": every character of the texts has a glyph";
    std::string glyphless, slotless;
    // Each character brings its own leading space, so the lists can be appended straight after the
    // words before them.
    for (const TCoverageGap& gap : coverage.Gaps)
        (gap.Slot >= 0 ? glyphless : slotless) += " " + Shown(gap.Character);
    const size_t noSlot = coverage.NoSlotCount(), noGlyph = coverage.Gaps.size() - noSlot;
    std::string line = coverage.View + ":";
    if (noGlyph > 0)
        line += " no glyph for" + glyphless + " (" + Characters(noGlyph) + ")";
    if (noSlot > 0)
        line += std::string(noGlyph > 0 ? ";" : "") + " the player cannot show" + slotless + " (" +
                Characters(noSlot) + " without a slot)";
    return line;
}

std::string CoverageReport(const TFontCoverage& coverage)
{
    std::string report = CoverageLine(coverage) + "\n";
    for (const TCoverageGap& gap : coverage.Gaps) {
        if (gap.Slot >= 0)
            report += "  " + CharacterName(gap.Character).toStdString() + " byte " + Hex(gap.Byte) + ", slot " +
                      std::to_string(gap.Slot) + (gap.Bitmap ? ", empty glyph:" : ", no bitmap:");
        else
            report += "  " + NoSlotText(gap.Byte, gap.Character, coverage.CodePage) + ":";
        for (size_t i = 0; i < gap.Texts.size(); ++i)
            report += (i == 0 ? " " : ", ") + gap.Texts[i];
        report += "\n";
    }
    return report;
}
