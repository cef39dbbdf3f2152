/*
 * Writes a font view as BDF text and checks the form of BDF text. WriteBdf takes the position of
 * each bitmap as its slot, gets the character from SlotCodes, sorts by code and prints the glyphs.
 * CheckBdf cuts the bytes into lines and feeds them in order to a TBdfCheck, a state machine that
 * needs a closing call of End to notice a file that stops early. Problems in either direction are
 * raised as EStoreError, those of the checker with file name and line number.
 */
#include "fontfile/Bdf.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "codepage/FontSlots.h"
#include "store/StoreError.h"

namespace {

// The largest width or height in pixels, 256 included, for bitmaps written as well as for boxes
// read.
constexpr int MaxSide = 256;

// The pixels of a bitmap; bytes a damaged body lacks read as clear.
bool Ink(const TGraphicResource& bitmap, uint32_t x, uint32_t y)
{
    // Pixels start at byte 6, in bands of 8 rows with one byte per column and the top row in the
    // lowest bit. At width 10, the pixel x 3, y 9 is bit 1 of byte 6 + 10 + 3 = 19. The 64-bit sum
    // cannot wrap for large sizes.
    const uint64_t at = 6 + uint64_t(y / 8) * bitmap.Width + x;
    return at < uint64_t(bitmap.Body.Length()) && ((bitmap.Body.Bytes()[at] >> (y % 8)) & 1) != 0;
}

std::string HexCode(char32_t c)
{
    // At least four digits: U+0041 gives "uni0041", while codes above U+FFFF take more.
    char text[16];
    std::snprintf(text, sizeof text, "uni%04X", unsigned(c));
    return text;
}

// An XLFD field holds no "-" and, to be safe with every reader, plain ASCII.
std::string XlfdField(const std::string& text)
{
    std::string field;
    // Works byte by byte, so a character of several non-ASCII bytes becomes as many spaces; "A-B"
    // becomes "A B".
    for (const char c : text)
        field += (c >= 0x20 && c < 0x7F && c != '-' && c != '"') ? c : ' ';
    return field.empty() ? std::string("Font") : field;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && blank(line[at]))
            ++at;
        size_t end = at;
        while (end < line.size() && !blank(line[end]))
            ++end;
        // Trailing blanks leave at and end both at the end of the line; no empty word is stored,
        // and a blank line gives no words at all.
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The form of a BDF file, one line after the other.
class TBdfCheck {
public:
    explicit TBdfCheck(const std::string& fileName) : FileName(fileName) {}

    void Line(int number, const std::string& text);
    void End(int lastLine);

private:
    // The usual path is Start, Header, Glyphs, then InGlyph, Rows and AfterRows for each glyph and
    // back to Glyphs, with Done after ENDFONT. Properties is a side trip from Header, and a glyph
    // of height 0 skips Rows.
    enum TState { Start, Header, Properties, Glyphs, InGlyph, Rows, AfterRows, Done };

    // Being noreturn, it may end a switch case without a break or return.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw EStoreError(FileName + ":" + std::to_string(At) + ": " + what);
    }
    long Number(const std::vector<std::string>& words, size_t i, long low, long high, const char* what) const;
    void Need(const std::vector<std::string>& words, size_t count) const;

    std::string FileName;
    int At = 0;
    TState State = Start;
    bool HasFont = false, HasSize = false, HasBox = false;
    // Set by CHARS, which is the only way into Glyphs, so the -1 is not compared with Seen.
    long Chars = -1;
    long Seen = 0;
    // The line of the current STARTCHAR, named in messages about a glyph that breaks off later.
    int GlyphLine = 0;
    bool HasEncoding = false, HasBbx = false;
    // Width and Height come from the glyph's BBX; RowsLeft counts down from Height while in Rows.
    long Width = 0, Height = 0, RowsLeft = 0;
};

void TBdfCheck::Need(const std::vector<std::string>& words, size_t count) const
{
    // count includes the keyword itself: SIZE asks for 4 words and the message says 3 values.
    // Additional words are accepted.
    if (words.size() < count)
        Fail(words[0] + " needs " + std::to_string(count - 1) + (count == 2 ? " value" : " values"));
}

// Reads words[i] without a bounds test, so Need must have passed first.
long TBdfCheck::Number(const std::vector<std::string>& words, size_t i, long low, long high, const char* what) const
{
    const std::string& text = words[i];
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole word must be used up: "12px" stops at "p" and fails.
    if (text.empty() || *end != '\0' || errno == ERANGE)
        Fail(words[0] + ": " + what + " is no number: " + text);
    if (value < low || value > high)
        Fail(words[0] + ": " + what + " " + text + " out of range (" + std::to_string(low) + " to " +
             std::to_string(high) + ")");
    return value;
}

void TBdfCheck::Line(int number, const std::string& text)
{
    At = number;
    const std::vector<std::string> words = Words(text);
    // Handled before blank lines and comments are skipped: between the rows of a glyph neither is
    // allowed.
    if (State == Rows) {
        // Glyph rows: hexadecimal digits, at least a byte per 8 columns.
        const size_t digits = size_t((Width + 7) / 8) * 2;
        const std::string row = words.empty() ? std::string() : words[0];
        if (words.size() == 1 && !row.empty() && std::all_of(row.begin(), row.end(), IsHex)) {
            // Width 10 needs two bytes, so 4 digits. Longer rows pass.
            if (row.size() < digits)
                Fail("a row of the glyph at line " + std::to_string(GlyphLine) + " needs " + std::to_string(digits) +
                     " hexadecimal digits: " + row);
            // RowsLeft is at least 1 here, since BITMAP enters Rows only for a positive height.
            if (--RowsLeft == 0)
                State = AfterRows;
            return;
        }
        // These keywords contain letters that are no hexadecimal digits, so they cannot pass as a
        // row; they get a message that tells how many rows were read.
        if (!words.empty() && (words[0] == "ENDCHAR" || words[0] == "STARTCHAR" || words[0] == "ENDFONT"))
            Fail("the glyph at line " + std::to_string(GlyphLine) + " has " + std::to_string(Height - RowsLeft) +
                 " of its " + std::to_string(Height) + " rows");
        Fail("not a row of hexadecimal digits: " + text.substr(0, 40));
    }
    // Holds in every state but Rows, so comments may also stand before STARTFONT.
    if (words.empty() || words[0] == "COMMENT")
        return;
    const std::string& key = words[0];
    switch (State) {
    case Start:
        if (key != "STARTFONT")
            Fail("not a BDF file: it starts without STARTFONT");
        State = Header;
        return;
    // Keywords not named here are passed over, so optional header lines do no harm.
    case Header:
        if (key == "FONT") {
            HasFont = true;
        } else if (key == "SIZE") {
            Need(words, 4);
            Number(words, 1, 1, 10000, "the point size");
            HasSize = true;
        } else if (key == "FONTBOUNDINGBOX") {
            Need(words, 5);
            Number(words, 1, 0, MaxSide, "the width");
            Number(words, 2, 0, MaxSide, "the height");
            Number(words, 3, -1024, 1024, "the x offset");
            Number(words, 4, -1024, 1024, "the y offset");
            HasBox = true;
        } else if (key == "STARTPROPERTIES") {
            State = Properties;
        } else if (key == "CHARS") {
            // The message names the first one missing, in the order FONT, SIZE, FONTBOUNDINGBOX.
            if (!HasFont || !HasSize || !HasBox)
                Fail(std::string(!HasFont ? "FONT" : !HasSize ? "SIZE" : "FONTBOUNDINGBOX") + " missing before CHARS");
            Need(words, 2);
            Chars = Number(words, 1, 0, MaxBdfGlyphs, "the number of glyphs");
            State = Glyphs;
        } else if (key == "STARTCHAR" || key == "ENDFONT") {
            Fail(key + " before CHARS");
        }
        return;
    // The properties themselves are not examined. CHARS or STARTCHAR here means that the block was
    // not closed.
    case Properties:
        if (key == "ENDPROPERTIES")
            State = Header;
        else if (key == "CHARS" || key == "STARTCHAR")
            Fail(key + " before ENDPROPERTIES");
        return;
    case Glyphs:
        if (key == "STARTCHAR") {
            // With CHARS 2 the third STARTCHAR fails at once; too few glyphs are noticed only at
            // ENDFONT.
            if (++Seen > Chars)
                Fail("more glyphs than CHARS says (" + std::to_string(Chars) + ")");
            GlyphLine = number;
            // Each glyph must bring its own ENCODING and BBX; those of the previous one do not
            // count.
            HasEncoding = HasBbx = false;
            State = InGlyph;
        } else if (key == "ENDFONT") {
            if (Seen != Chars)
                Fail(std::to_string(Seen) + " glyphs where CHARS says " + std::to_string(Chars));
            State = Done;
        } else {
            Fail(key + " outside a glyph (STARTCHAR missing)");
        }
        return;
    case InGlyph:
        if (key == "ENCODING") {
            Need(words, 2);
            // BDF uses -1 for a glyph outside the standard encoding, optionally followed by a
            // second number, which is not checked.
            Number(words, 1, -1, 0x10FFFF, "the code");
            HasEncoding = true;
        } else if (key == "DWIDTH" || key == "SWIDTH") {
            Need(words, 3);
            Number(words, 1, -100000, 100000, "the x advance");
            Number(words, 2, -100000, 100000, "the y advance");
        } else if (key == "BBX") {
            Need(words, 5);
            Width = Number(words, 1, 0, MaxSide, "the width");
            Height = Number(words, 2, 0, MaxSide, "the height");
            Number(words, 3, -1024, 1024, "the x offset");
            Number(words, 4, -1024, 1024, "the y offset");
            HasBbx = true;
        } else if (key == "BITMAP") {
            if (!HasEncoding || !HasBbx)
                Fail(std::string(!HasEncoding ? "ENCODING" : "BBX") + " missing before BITMAP");
            RowsLeft = Height;
            // With height 0 no row would bring RowsLeft down to 0, so ENDCHAR is expected right
            // away.
            State = Height > 0 ? Rows : AfterRows;
        } else if (key == "STARTCHAR" || key == "ENDFONT" || key == "ENDCHAR") {
            Fail(key + " in the glyph at line " + std::to_string(GlyphLine) + " before its BITMAP");
        }
        return;
    case AfterRows:
        if (key == "ENDCHAR") {
            State = Glyphs;
            return;
        }
        Fail("ENDCHAR missing after the rows of the glyph at line " + std::to_string(GlyphLine));
    // Rows was dealt with above the switch and does not reach this label.
    case Rows:
    case Done: return;  // what follows ENDFONT is no part of the font
    }
}

void TBdfCheck::End(int lastLine)
{
    At = lastLine;
    switch (State) {
    case Done: return;
    // Also reached when the file holds nothing but blank lines and comments.
    case Start: Fail("not a BDF file: it is empty");
    case InGlyph:
    case Rows:
    case AfterRows: Fail("the file ends inside the glyph at line " + std::to_string(GlyphLine) + " (ENDCHAR missing)");
    // Header, Properties and Glyphs end here: no glyph is open, but ENDFONT did not come.
    default: Fail("ENDFONT missing");
    }
}

}  // namespace

std::vector<char32_t> SlotCodes(int slot, const TCodePage& codePage)
{
    if (SlotByte(slot) < 0)
        return {};
    // Slot 0 has two codes. The private one comes first because WriteBdf takes the front, which
    // leaves U+0020 to the slot that holds the real space.
    if (slot == 0)
        return {PrivateSlotBase, U' '};
    const char32_t c = SlotCharacter(slot, codePage);
    // A character of 0 means that the code page leaves the byte undefined; slot 5 would then stand
    // at PrivateSlotBase + 5.
    if (c == 0)
        return {PrivateSlotBase + char32_t(slot)};
    return {c};
}

std::string WriteBdf(const std::vector<TResource*>& lines, const TCodePage& codePage, const std::string& name)
{
    struct TSlot {
        int Slot;
        char32_t Code;
        const TGraphicResource* Bitmap;
    };
    std::vector<TSlot> glyphs;
    uint32_t tallest = 0, widest = 0;
    // The index is the slot, so null lines and lines without an image are skipped without moving
    // the later ones. Lines from FontSlotCount on are left out.
    for (int slot = 0; slot < FontSlotCount && size_t(slot) < lines.size(); ++slot) {
        const TResource* line = lines[size_t(slot)];
        if (line == nullptr || line->GetKind() != KIND_IMAGE)
            continue;
        const auto* bitmap = static_cast<const TGraphicResource*>(line);
        if (bitmap->Width > MaxSide || bitmap->Height > MaxSide)
            throw EStoreError("Bitmap " + bitmap->GetIdPath() + " is " + std::to_string(bitmap->Width) + " x " +
                              std::to_string(bitmap->Height) + ": too large for a glyph");
        // front() needs a non-empty result, so SlotByte must give a byte for each slot below
        // FontSlotCount.
        glyphs.push_back({slot, SlotCodes(slot, codePage).front(), bitmap});
        tallest = std::max(tallest, bitmap->Height);
        widest = std::max(widest, bitmap->Width);
    }
    if (glyphs.empty())
        throw EStoreError("The view " + name + " holds no bitmap");
    // Code order, as BDF editors list glyphs.
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const TSlot& a, const TSlot& b) { return a.Code < b.Code; });

    const std::string field = XlfdField(name);
    // At least 1, because bitmaps of height 0 are accepted and SWIDTH divides by cell.
    const unsigned cell = std::max(tallest, 1u);
    std::ostringstream out;
    // At 72 dpi a point is a pixel, so a cell of 16 gives size 16 and 160 tenths of a point. The
    // ascent takes the whole cell, which puts the baseline at its bottom edge.
    out << "STARTFONT 2.1\n"
        << "COMMENT Font view " << field << ", one glyph per slot, characters of code page " << codePage.Name() << "\n"
        << "COMMENT Slot 0 and undefined bytes stand at U+E000 plus the slot number.\n"
        << "FONT -Orvek-" << field << "-Medium-R-Normal--" << cell << "-" << cell * 10 << "-72-72-P-" << widest * 10
        << "-ISO10646-1\n"
        << "SIZE " << cell << " 72 72\n"
        << "FONTBOUNDINGBOX " << widest << " " << cell << " 0 0\n"
        << "STARTPROPERTIES 4\n"
        << "FONT_ASCENT " << cell << "\n"
        << "FONT_DESCENT 0\n"
        << "CHARSET_REGISTRY \"ISO10646\"\n"
        << "CHARSET_ENCODING \"1\"\n"
        << "ENDPROPERTIES\n"
        << "CHARS " << glyphs.size() << "\n";
    for (const TSlot& s : glyphs) {
        const TGraphicResource& b = *s.Bitmap;
        // SWIDTH is in thousandths of the size: width 8 in a cell of 16 gives 500. The y offset
        // cell - Height aligns shorter bitmaps at the top, so height 10 in that cell sits 6 above
        // the baseline; it cannot wrap, as cell is at least the tallest height.
        out << "STARTCHAR "
            << (s.Code >= PrivateSlotBase && s.Code < PrivateSlotBase + FontSlotCount ? "slot" + std::to_string(s.Slot)
                                                                                      : HexCode(s.Code))
            << "\nENCODING " << uint32_t(s.Code) << "\nSWIDTH " << b.Width * 1000 / cell << " 0\nDWIDTH " << b.Width
            << " 0\nBBX " << b.Width << " " << b.Height << " 0 " << (cell - b.Height) << "\nBITMAP\n";
        static const char digits[] = "0123456789ABCDEF";
        for (uint32_t y = 0; y < b.Height; ++y) {
            std::string row;
            // Width 10 makes two passes, x0 0 and 8, and so four digits. Width 0 still makes one
            // pass and writes "00", so that the row is not an empty line, which the checker
            // refuses.
            for (uint32_t x0 = 0; x0 < b.Width || (x0 == 0 && b.Width == 0); x0 += 8) {
                unsigned byte = 0;
                // BDF puts the leftmost pixel in the highest bit: x 9 with x0 8 sets 0x40. Columns
                // beyond the width stay 0.
                for (uint32_t x = x0; x < x0 + 8 && x < b.Width; ++x)
                    if (Ink(b, x, y))
                        byte |= 0x80u >> (x - x0);
                row += digits[byte >> 4];
                row += digits[byte & 15];
                if (b.Width == 0)
                    break;
            }
            out << row << "\n";
        }
        out << "ENDCHAR\n";
    }
    out << "ENDFONT\n";
    return out.str();
}

void CheckBdf(const std::string& bytes, const std::string& fileName)
{
    // Tested before any line is cut, so an oversized file costs no further work. Returning without
    // an exception is the sign that the form is right.
    if (static_cast<long long>(bytes.size()) > MaxBdfFileBytes)
        throw EStoreError(fileName + ": larger than " + std::to_string(MaxBdfFileBytes / (1024 * 1024)) +
                          " MiB: no font of a player");
    TBdfCheck check(fileName);
    int number = 0;
    size_t from = 0;
    while (from < bytes.size()) {
        size_t end = bytes.find('\n', from);
        // The last line may lack its line feed.
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(from, end - from);
        // Takes files with CR LF line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        check.Line(++number, line);
        // Steps over the line feed, so one at the very end of the file does not count as another,
        // empty line.
        from = end + 1;
    }
    check.End(std::max(number, 1));
}
