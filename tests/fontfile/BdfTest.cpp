// Font views to BDF files and back through FreeType: what is written opens
// and comes back bit for bit; a hand-written file fills the slots of its
// characters and names the ones it lacks; a damaged file is refused with its
// line before anything changes.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codepage/FontSlots.h"
#include "fontfile/Bdf.h"
#include "fontfile/FontImport.h"
#include "store/StoreError.h"
#include "store/stream.h"
#include "tests/fontfile/CellFont.h"

namespace {

// A font view: one line per slot, bitmaps where given.
struct TView {
    // Owns the bitmaps in the order of the Put calls. Each sits in its own heap block, so the
    // pointers in Lines stay valid when this vector grows.
    std::vector<std::unique_ptr<TGraphicResource>> Owned;
    // Indexed by slot and owning nothing; a slot without a bitmap stays null. This is the shape
    // that WriteBdf and PlanFontImport are given.
    std::vector<TResource*> Lines = std::vector<TResource*>(FontSlotCount, nullptr);

    // Fills the slot with a repeating pattern that the seed shifts. With seed 0, row 0 begins
    // "#..#." and row 1 ".#..#", so a shifted, swapped or mirrored row shows up in a comparison. A
    // second call for the same slot would leave the first bitmap in Owned, and Bodies would still
    // write it.
    TGraphicResource* Put(int slot, uint32_t width, uint32_t height, uint32_t seed)
    {
        auto bitmap = std::make_unique<TGraphicResource>(uint32_t(slot + 1), TYPE_IMAGE);
        bitmap->Resize(width, height);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                bitmap->SetPixel(x, y, ((x * 7 + y * 13 + seed) % 5) < 2);
        // Cleared after drawing, so that a flag found set later comes from what the test did to
        // the bitmap.
        bitmap->Modified = false;
        // The raw pointer is taken before the move below, which leaves the local pointer null.
        Lines[size_t(slot)] = bitmap.get();
        Owned.push_back(std::move(bitmap));
        return Owned.back().get();
    }
    // The bodies follow the order of the Put calls, not of the slots: index 0 is the bitmap put
    // first.
    std::vector<std::vector<uint8_t>> Bodies() const
    {
        std::vector<std::vector<uint8_t>> bodies;
        for (const auto& b : Owned) {
            TMemoryStream m;
            b->WriteBody(m);
            bodies.push_back(m.Bytes());
        }
        return bodies;
    }
};

std::vector<std::string> Rows(const TGraphicResource& bitmap)
{
    std::vector<std::string> rows;
    for (uint32_t y = 0; y < bitmap.Height; ++y) {
        std::string row;
        for (uint32_t x = 0; x < bitmap.Width; ++x)
            row += bitmap.GetPixel(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(Bdf, ExportOpensInFreeTypeAndImportsBackBitForBit)
{
    // Greek: byte 0xD2 (slot 145) is undefined; slot 0 differs from slot 1.
    const TCodePage greek = TCodePage::Named("1253");
    TView view;
    uint32_t seed = 0;
    for (int slot : {0, 1, 2, 34, 96, 127, 145, 150, 190}) {
        view.Put(slot, 1 + (seed * 5) % 12, 1 + (seed * 3) % 16, seed);
        ++seed;
    }
    view.Put(60, 128, 40, 99);
    const std::vector<std::vector<uint8_t>> before = view.Bodies();
    std::vector<std::vector<std::string>> rows;
    for (const auto& bitmap : view.Owned)
        rows.push_back(Rows(*bitmap));

    const std::string bdf = WriteBdf(view.Lines, greek, "Font");
    EXPECT_NE(bdf.find("STARTFONT 2.1\n"), std::string::npos);
    EXPECT_NE(bdf.find("CHARS 10\n"), std::string::npos);
    EXPECT_NE(bdf.find("STARTCHAR uni0390\nENCODING 912\n"), std::string::npos);                // slot 127, byte 0xC0
    EXPECT_NE(bdf.find("ENCODING " + std::to_string(0xE000) + "\n"), std::string::npos);        // slot 0
    EXPECT_NE(bdf.find("ENCODING " + std::to_string(0xE000 + 145) + "\n"), std::string::npos);  // undefined byte
    EXPECT_NE(bdf.find("FONT_ASCENT 40\nFONT_DESCENT 0\n"), std::string::npos);

    TFontFile font(bdf, "font.bdf");  // FreeType reads it
    EXPECT_EQ(font.Ascent(), 40);
    EXPECT_EQ(font.Descent(), 0);
    for (auto& bitmap : view.Owned)
        for (uint32_t y = 0; y < bitmap->Height; ++y)
            for (uint32_t x = 0; x < bitmap->Width; ++x)
                bitmap->SetPixel(x, y, !bitmap->GetPixel(x, y));
    for (auto& bitmap : view.Owned)
        bitmap->Modified = false;

    const TFontImportPlan plan = PlanFontImport(view.Lines, font, greek, true);
    EXPECT_TRUE(plan.Missing.empty());
    EXPECT_EQ(plan.Changes.size(), view.Owned.size());
    for (const auto& bitmap : view.Owned)
        EXPECT_FALSE(bitmap->Modified);  // planning changes nothing
    ApplyFontImport(plan);
    EXPECT_EQ(view.Bodies(), before);
    for (const auto& bitmap : view.Owned)
        EXPECT_TRUE(bitmap->Modified);

    // Once more: every glyph is already so.
    const TFontImportPlan again = PlanFontImport(view.Lines, font, greek, true);
    EXPECT_TRUE(again.Changes.empty());
    EXPECT_EQ(again.Same, int(view.Owned.size()));

    // Taking the cell's size, each glyph comes back at its own width (its
    // advance) and the cell's height, its rows at the top.
    for (auto& bitmap : view.Owned)
        bitmap->Resize(1, 1);
    ApplyFontImport(PlanFontImport(view.Lines, font, greek, false));
    for (size_t i = 0; i < view.Owned.size(); ++i) {
        std::vector<std::string> expected = rows[i];
        expected.resize(40, std::string(rows[i][0].size(), '.'));
        EXPECT_EQ(Rows(*view.Owned[i]), expected) << "slot of bitmap " << view.Owned[i]->Id - 1;
    }
}

// FontForge and the X11 tools write the space with an empty box and no rows,
// and keep glyphs of no character (".notdef") under ENCODING -1. Slot 0,
// without a glyph at U+E000, takes the space.
TEST(Bdf, EmptyBoxesAndUnencodedGlyphsAsFontForgeWritesThem)
{
    const std::string bdf = "STARTFONT 2.1\nFONT -ff-test\nSIZE 8 75 75\nFONTBOUNDINGBOX 5 8 0 -1\n"
                            "STARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\nCHARS 3\n"
                            "STARTCHAR .notdef\nENCODING -1\nSWIDTH 625 0\nDWIDTH 5 0\nBBX 5 2 0 0\nBITMAP\n"
                            "F8\nF8\nENDCHAR\n"
                            "STARTCHAR space\nENCODING 32\nSWIDTH 375 0\nDWIDTH 3 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
                            "STARTCHAR exclam\nENCODING 33\nSWIDTH 250 0\nDWIDTH 2 0\nBBX 1 2 0 0\nBITMAP\n"
                            "80\n80\nENDCHAR\nENDFONT\n";
    TView view;
    TGraphicResource* second = view.Put(0, 4, 4, 1);
    TGraphicResource* space = view.Put(SlotOfByte(' '), 4, 4, 2);
    TGraphicResource* exclam = view.Put(SlotOfByte('!'), 4, 4, 3);
    TFontFile font(bdf, "ff.bdf");
    const TFontImportPlan plan = PlanFontImport(view.Lines, font, TCodePage(), false);
    EXPECT_TRUE(plan.Missing.empty()) << FontImportReport(plan, "ff.bdf", TCodePage(), "");
    ApplyFontImport(plan);
    const std::vector<std::string> blank(8, "...");
    EXPECT_EQ(Rows(*space), blank);
    EXPECT_EQ(Rows(*second), blank);
    EXPECT_EQ(Rows(*exclam), (std::vector<std::string>{"..", "..", "..", "..", "..", "#.", "#.", ".."}));
}

// Ascent 7, descent 2: "A" five wide on the baseline, "Ж" in KOI8-R at 0xF6
// or in Unicode, each with advance 6; nothing else.
std::string HandWritten(bool koi8)
{
    // The same letter in two encodings: 246 is 0xF6 in KOI8-R, 1046 is U+0416.
    const std::string zhe = koi8 ? "246" : "1046";
    // Rows are hexadecimal with the leftmost pixel in the high bit: 20 is "..#..", F8 is "#####".
    // The last two BBX numbers shift the glyph right and up from the origin on the baseline, so "1
    // -2" puts the second glyph one column in and its lowest row two below the baseline.
    return "STARTFONT 2.1\nFONT -hand-test\nSIZE 9 75 75\nFONTBOUNDINGBOX 6 9 0 -2\n"
           "STARTPROPERTIES 4\nFONT_ASCENT 7\nFONT_DESCENT 2\n"
           "CHARSET_REGISTRY \"" +
           std::string(koi8 ? "KOI8" : "ISO10646") + "\"\nCHARSET_ENCODING \"" + (koi8 ? "R" : "1") +
           "\"\nENDPROPERTIES\nCHARS 2\n"
           "STARTCHAR A\nENCODING 65\nSWIDTH 666 0\nDWIDTH 6 0\nBBX 5 5 0 0\nBITMAP\n"
           "20\n50\n88\nF8\n88\nENDCHAR\n"
           "STARTCHAR zhe\nENCODING " +
           zhe +
           "\nSWIDTH 666 0\nDWIDTH 6 0\nBBX 5 3 1 -2\nBITMAP\n"
           "A8\n70\nA8\nENDCHAR\nENDFONT\n";
}

TEST(Bdf, AHandWrittenFontFillsItsCharactersAndNamesWhatItLacks)
{
    const TCodePage cyrillic = TCodePage::Named("1251");
    for (bool koi8 : {false, true}) {
        SCOPED_TRACE(koi8 ? "KOI8-R" : "Unicode");
        TView view;
        TGraphicResource* space = view.Put(1, 6, 9, 1);
        TGraphicResource* a = view.Put(SlotOfByte('A'), 6, 9, 2);
        TGraphicResource* zhe = view.Put(SlotOfByte(0xC6), 6, 9, 3);  // Ж in 1251
        view.Put(190, 6, 9, 4);                                       // я
        const std::vector<uint8_t> spaceBefore = view.Bodies()[0];
        TFontFile font(HandWritten(koi8), "hand.bdf");
        const TFontImportPlan plan = PlanFontImport(view.Lines, font, cyrillic, true);
        EXPECT_EQ(plan.Missing, (std::vector<int>{1, 190}));
        EXPECT_EQ(FontImportReport(plan, "hand.bdf", cyrillic, ""),
                  "2 glyphs changed, 0 already so\nNot in hand.bdf: slot 1 U+0020, slot 190 '\xD1\x8F' (U+044F)");
        ApplyFontImport(plan);
        EXPECT_EQ(Rows(*a), (std::vector<std::string>{"......", "......", "..#...", ".#.#..", "#...#.", "#####.",
                                                      "#...#.", "......", "......"}));
        // One row above the baseline, two below it.
        EXPECT_EQ(Rows(*zhe), (std::vector<std::string>{"......", "......", "......", "......", "......", "......",
                                                        ".#.#.#", "..###.", ".#.#.#"}));
        EXPECT_EQ(view.Bodies()[0], spaceBefore);
        EXPECT_FALSE(space->Modified);
    }
    // Taking the cell's size: a bitmap of another size becomes 6 x 9.
    TView small;
    TGraphicResource* a = small.Put(SlotOfByte('A'), 2, 2, 0);
    TFontFile font(HandWritten(false), "hand.bdf");
    ApplyFontImport(PlanFontImport(small.Lines, font, cyrillic, false));
    EXPECT_EQ(a->Width, 6u);
    EXPECT_EQ(a->Height, 9u);
    EXPECT_EQ(Rows(*a)[5], "#####.");
    // Keeping its size, a bitmap larger than the cell holds the new glyph
    // alone: nothing of what it held outside the cell is left.
    TView large;
    TGraphicResource* big = large.Put(SlotOfByte('A'), 8, 12, 0);
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            big->SetPixel(x, y, true);
    ApplyFontImport(PlanFontImport(large.Lines, font, cyrillic, true));
    const std::vector<std::string> rows = Rows(*big);
    EXPECT_EQ(rows[0], "........");
    EXPECT_EQ(rows[5], "#####...");
    for (size_t y = 9; y < 12; ++y)
        EXPECT_EQ(rows[y], "........") << y;
}

// A glyph that gives no advance is as wide as its ink reaches, its left
// offset included.
TEST(Bdf, AGlyphWithoutAnAdvanceIsAsWideAsItsInkReaches)
{
    const std::string bdf =
        "STARTFONT 2.1\nFONT -hand-test\nSIZE 2 75 75\nFONTBOUNDINGBOX 5 2 0 0\n"
        "STARTPROPERTIES 2\nFONT_ASCENT 2\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\n"
        "STARTCHAR A\nENCODING 65\nSWIDTH 0 0\nDWIDTH 0 0\nBBX 3 1 2 0\nBITMAP\nE0\nENDCHAR\nENDFONT\n";
    TView view;
    TGraphicResource* a = view.Put(SlotOfByte('A'), 1, 1, 0);
    TFontFile font(bdf, "a.bdf");
    ApplyFontImport(PlanFontImport(view.Lines, font, TCodePage(), false));
    EXPECT_EQ(Rows(*a), (std::vector<std::string>{".....", "..###"}));
}

// Fonts of another cell than the view's 8 x 16 bitmaps, the old glyphs all
// ink: a smaller cell leaves nothing of them (no rows 13-15 of the old 'g'),
// a larger one is cut, and the report says which and how often.
TEST(Bdf, ACellOfAnotherSizeReplacesTheOldGlyphWholeAndTheReportSaysSo)
{
    std::vector<char32_t> letters;
    for (char32_t c = 'A'; c <= 'Z'; ++c)
        letters.push_back(c);
    const auto oldView = [&](TView& view) {
        for (const char32_t c : letters) {
            TGraphicResource* bitmap = view.Put(SlotOfByte(int(c)), 8, 16, 0);
            for (uint32_t y = 0; y < 16; ++y)
                for (uint32_t x = 0; x < 8; ++x)
                    bitmap->SetPixel(x, y, true);
        }
    };
    const TCodePage western;
    const std::string hint = "--take-size gives each bitmap the cell's size";
    {
        SCOPED_TRACE("8 x 13");
        TView view;
        oldView(view);
        TFontFile font(CellFont(8, 13, 3, letters, {'B'}), "small.bdf");
        const TFontImportPlan plan = PlanFontImport(view.Lines, font, western, true);
        EXPECT_EQ(plan.InkCut, 0);
        EXPECT_EQ(FontImportReport(plan, "small.bdf", western, hint),
                  "26 glyphs changed, 0 already so\n"
                  "cells 8 x 13, bitmaps 8 x 16: no ink cut, the rest of each bitmap cleared; " + hint);
        ApplyFontImport(plan);
        for (const auto& bitmap : view.Owned) {
            const std::vector<std::string> rows = Rows(*bitmap);
            ASSERT_EQ(rows.size(), 16u);
            const bool dot = bitmap.get() == view.Lines[size_t(SlotOfByte('B'))];
            for (size_t y = 0; y < 16; ++y)
                EXPECT_EQ(rows[y], y >= 13 ? "........" : dot ? (y == 1 ? ".#......" : "........") : "########")
                    << y;
        }
    }
    {
        SCOPED_TRACE("15 x 24");
        TView view;
        oldView(view);
        view.Put(SlotOfByte('Z'), 6, 16, 0);  // a narrower bitmap too
        // The even letters, all ink before and after, are already so where the bitmaps hold them.
        std::set<char32_t> dots;  // the odd letters: one pixel, which fits
        for (const char32_t c : letters)
            if (c % 2 == 1)
                dots.insert(c);
        const std::string bdf = CellFont(15, 24, 5, letters, dots);
        TFontFile font(bdf, "large.bdf");
        const TFontImportPlan plan = PlanFontImport(view.Lines, font, western, true);
        EXPECT_EQ(plan.InkCut, 13);  // B, D, ..., Z
        EXPECT_EQ(FontImportReport(plan, "large.bdf", western, hint),
                  "14 glyphs changed, 12 already so\ncells 15 x 24, bitmaps 6-8 x 16: ink cut in 13 glyphs; " + hint);
        ApplyFontImport(plan);
        const std::vector<std::string> a = Rows(*static_cast<TGraphicResource*>(view.Lines[size_t(SlotOfByte('A'))]));
        EXPECT_EQ(a[1], ".#......");
        EXPECT_EQ(a[2], "........");
        EXPECT_EQ(a[15], "........");
        EXPECT_EQ(Rows(*static_cast<TGraphicResource*>(view.Lines[size_t(SlotOfByte('Z'))]))[15], "######");

        // Taking the cell's size: nothing cut, no size line.
        TView taking;
        oldView(taking);
        TFontFile again(bdf, "large.bdf");
        const TFontImportPlan taken = PlanFontImport(taking.Lines, again, western, false);
        EXPECT_EQ(taken.InkCut, 0);
        EXPECT_EQ(FontImportReport(taken, "large.bdf", western, hint), "26 glyphs changed, 0 already so");
        ApplyFontImport(taken);
        const auto* b = static_cast<TGraphicResource*>(taking.Lines[size_t(SlotOfByte('B'))]);
        EXPECT_EQ(b->Width, 15u);
        EXPECT_EQ(b->Height, 24u);
        EXPECT_EQ(Rows(*b)[23], std::string(15, '#'));
    }
    // A cell larger than a bitmap may be: cut at 128 x 40 even when taking its size.
    {
        TView view;
        oldView(view);
        TFontFile font(CellFont(8, 48, 8, {'A'}), "tall.bdf");
        const TFontImportPlan plan = PlanFontImport(view.Lines, font, western, false);
        EXPECT_EQ(plan.InkCut, 1);
        EXPECT_EQ(FontImportSizeLine(plan, hint), "cells 8 x 48, bitmaps at most 128 x 40: ink cut in 1 glyph");
    }
}

TEST(Bdf, DamagedFilesAreRefusedWithTheirLine)
{
    const std::string head = "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 1\n";  // lines 1-5
    const auto glyph = [](const std::string& bbx, const std::string& rows) {
        return "STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX " + bbx + "\nBITMAP\n" + rows;  // lines 6-10, rows from 11
    };
    struct TCase {
        const char* What;
        std::string Bdf;
        std::string Message;
    };
    const TCase cases[] = {
        {"a glyph larger than 256 x 256", head + glyph("300 8 0 0", "00\nENDCHAR\nENDFONT\n"),
         "bad.bdf:9: BBX: the width 300 out of range (0 to 256)"},
        {"a negative size", head + glyph("8 -2 0 0", "ENDCHAR\nENDFONT\n"),
         "bad.bdf:9: BBX: the height -2 out of range (0 to 256)"},
        {"ENDCHAR missing", head + glyph("8 2 0 0", "FF\n00\nSTARTCHAR B\n"),
         "bad.bdf:13: ENDCHAR missing after the rows of the glyph at line 6"},
        {"a row that is not hexadecimal", head + glyph("8 2 0 0", "FF\nG0\nENDCHAR\nENDFONT\n"),
         "bad.bdf:12: not a row of hexadecimal digits: G0"},
        {"too few rows", head + glyph("8 3 0 0", "FF\nENDCHAR\nENDFONT\n"),
         "bad.bdf:12: the glyph at line 6 has 1 of its 3 rows"},
        {"a short row", head + glyph("12 1 0 0", "FF\nENDCHAR\nENDFONT\n"),
         "bad.bdf:11: a row of the glyph at line 6 needs 4 hexadecimal digits: FF"},
        {"a size that is no number", head + glyph("8 x 0 0", "ENDCHAR\nENDFONT\n"),
         "bad.bdf:9: BBX: the height is no number: x"},
        {"ENCODING missing", head + "STARTCHAR A\nBBX 8 1 0 0\nBITMAP\n00\nENDCHAR\nENDFONT\n",
         "bad.bdf:8: ENCODING missing before BITMAP"},
        {"ENDFONT missing", head + glyph("8 1 0 0", "00\nENDCHAR\n"), "bad.bdf:12: ENDFONT missing"},
        {"the file ends in a glyph", head + glyph("8 2 0 0", "00\n"),
         "bad.bdf:11: the file ends inside the glyph at line 6 (ENDCHAR missing)"},
        {"more glyphs than CHARS",
         head + glyph("8 1 0 0", "00\nENDCHAR\n") + glyph("8 1 0 0", "00\nENDCHAR\nENDFONT\n"),
         "bad.bdf:13: more glyphs than CHARS says (1)"},
        {"SIZE missing", "STARTFONT 2.1\nFONT x\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 0\nENDFONT\n",
         "bad.bdf:4: SIZE missing before CHARS"},
        {"FONTBOUNDINGBOX missing", "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nCHARS 0\nENDFONT\n",
         "bad.bdf:4: FONTBOUNDINGBOX missing before CHARS"},
        {"fewer glyphs than CHARS",
         "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 2\n" +
             glyph("8 1 0 0", "00\nENDCHAR\nENDFONT\n"),
         "bad.bdf:13: 1 glyphs where CHARS says 2"},
        {"not a font at all", "Hello\n", "bad.bdf: neither a BDF nor a PCF font file"},
        {"empty", "", "bad.bdf: neither a BDF nor a PCF font file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            TFontFile font(c.Bdf, "bad.bdf");
            ADD_FAILURE() << "accepted";
        } catch (const EStoreError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
    // The check lets a sound file through to FreeType.
    EXPECT_NO_THROW(TFontFile(head + glyph("8 1 0 0", "00\nENDCHAR\nENDFONT\n"), "good.bdf"));

    QTemporaryDir dir;
    EXPECT_THROW(TFontFile(dir.filePath("none.bdf").toStdString()), EStoreError);
    TView wide;
    wide.Put(34, 8, 8, 0)->Width = 300;  // a damaged size
    EXPECT_THROW(WriteBdf(wide.Lines, TCodePage(), "Font"), EStoreError);
    EXPECT_THROW(WriteBdf(TView().Lines, TCodePage(), "Font"), EStoreError);  // no bitmap at all
}

}  // namespace
