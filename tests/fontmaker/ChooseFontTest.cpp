// The font maker dialog: family and height lists, glyph rendering, preview,
// family rows, and applying the glyphs to the entries of a list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <memory>
#include <vector>

#include "TestFonts.h"
#include "widgets/DialogHost.h"
#include "fontmaker/ChooseFont.h"
#include "store/Resource.h"

using namespace testfonts;

namespace {

// Answers every dialog as told and records the error boxes. The font maker
// is shown for real (offscreen), so that it renders as it opens.
class TFakeHost : public TDialogHost {
public:
    int Answer = QDialog::Accepted;
    int Shown = 0;
    std::vector<QString> Errors;

    bool OpenFile(const TFileDialogSpec&, QString&) override { return false; }
    bool SaveFile(const TFileDialogSpec&, QString&) override { return false; }
    bool BrowseFolder(const QString&, const QString&, QString&) override { return false; }
    bool ChooseColour(uint32_t&) override { return false; }
    void ErrorBox(const QString& text, const QString&) override { Errors.push_back(text); }
    void NoticeBox(const QString&) override {}
    bool AskYesNo(const QString&) override { return false; }
    int ExecDialog(QDialog& dialog) override
    {
        ++Shown;
        dialog.show();
        QCoreApplication::processEvents();
        dialog.hide();
        return Answer;
    }
};

QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Chooses a family or a height as the user does.
void ChooseFamily(TfrmChooseFont& form, const QString& family)
{
    const int index = form.cbFont->findText(family, Qt::MatchExactly);
    ASSERT_GE(index, 0) << family.toStdString();
    form.cbFont->setCurrentIndex(index);
    emit form.cbFont->activated(index);
}

void ChooseHeight(TfrmChooseFont& form, const QString& height)
{
    const int index = form.cbHeight->findText(height, Qt::MatchExactly);
    ASSERT_GE(index, 0) << height.toStdString();
    form.cbHeight->setCurrentIndex(index);
    emit form.cbHeight->activated(index);
}

bool IsInk(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
}

// Columns holding ink, as a string of '#' and '.' from left to right.
std::string Profile(const QImage& image)
{
    std::string s;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height(); ++y)
            ink = ink || IsInk(image, x, y);
        s += ink ? '#' : '.';
    }
    return s;
}

std::vector<int> InkRowsOf(const QImage& image)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsInk(image, x, y)) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// The font maker's partner in the tests: copies the image's non-white
// pixels into the resource, keeping the resource's size.
void KeepSizeBitmapToResource(TGraphicResource* resource, const QImage& image)
{
    const int w = std::min<int>(image.width(), int(resource->Width));
    const int h = std::min<int>(image.height(), int(resource->Height));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            resource->SetPixel(x, y, IsInk(image, x, y));
}

std::unique_ptr<TGraphicResource> Blank(uint32_t id)
{
    auto bitmap = std::make_unique<TGraphicResource>(id, TYPE_IMAGE);
    bitmap->Resize(12, 16);
    bitmap->Modified = false;
    return bitmap;
}

bool SameAsGlyph(const TGraphicResource& r, const QImage& glyph)
{
    for (uint32_t y = 0; y < r.Height; ++y)
        for (uint32_t x = 0; x < r.Width; ++x) {
            const bool ink = int(x) < glyph.width() && int(y) < glyph.height() && IsInk(glyph, x, y);
            if (r.GetPixel(x, y) != ink)
                return false;
        }
    return true;
}

}  // namespace

class ChooseFontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Fonts().Ok) << "the test fonts could not be written"; }
    static bool HaveScalable() { return !FontFamilyFaces(ScalableFamily).empty(); }

    // The dialog set to the bitmap test font at a cell height.
    std::unique_ptr<TfrmChooseFont> BitmapForm(const QString& height)
    {
        auto form = std::make_unique<TfrmChooseFont>(Host);
        ChooseFamily(*form, BitmapFamily);
        ChooseHeight(*form, height);
        return form;
    }

    TFakeHost Host;
};

TEST_F(ChooseFontTest, CreationState)
{
    TfrmChooseFont form(Host);
    EXPECT_EQ(form.windowTitle(), "Font preview");
    EXPECT_EQ(form.GlyphCount(), 190);
    EXPECT_EQ(form.labOffset->text(), "Offset: 0");
    EXPECT_EQ(form.labRight->text(), "Right: 0");
    EXPECT_FALSE(form.ckBold->isChecked());
    EXPECT_FALSE(form.ckItalic->isChecked());

    const auto& codes = form.GlyphCodes();
    const std::pair<int, int> slotCodes[] = {{0, 32},  {1, 32},   {2, '!'},  {5, '$'},
                                             {6, '%'}, {95, '~'}, {96, 161}, {190, 255}};
    for (const auto& [slot, code] : slotCodes)
        EXPECT_EQ(codes[slot], code) << slot;

    // The first family and its first height are chosen, and the glyphs are
    // rendered from them.
    ASSERT_GT(form.cbFont->count(), 0);
    EXPECT_EQ(form.cbFont->currentIndex(), 0);
    EXPECT_EQ(form.GlyphFont().Family, form.cbFont->itemText(0).toStdString());
    EXPECT_EQ(form.cbHeight->currentIndex(), 0);
    EXPECT_EQ(QString::number(form.GlyphFont().CellHeight), form.cbHeight->currentText());
    EXPECT_TRUE(form.GlyphsValid());
    for (int i = 0; i < 190; ++i)
        if (!form.Glyphs()[i].isNull()) {
            EXPECT_EQ(form.Glyphs()[i].height(), 16) << i;
        }
}

TEST_F(ChooseFontTest, FamilyListHoldsWesternFamiliesInOrderWithTheirTrueTypeFlag)
{
    TfrmChooseFont form(Host);
    const QStringList families = Items(form.cbFont);
    for (int i = 1; i < families.size(); ++i)
        EXPECT_LE(families[i - 1].compare(families[i], Qt::CaseInsensitive), 0) << families[i].toStdString();
    EXPECT_FALSE(families.contains(DigitsFamily));  // no Western face
    const int bitmap = families.indexOf(BitmapFamily);
    ASSERT_GE(bitmap, 0);
    EXPECT_FALSE(form.cbFont->itemData(bitmap).toBool());
    EXPECT_FALSE(form.ProbeFontFamily(BitmapFamily).TrueType);
    EXPECT_TRUE(form.ProbeFontFamily(BitmapFamily).HasAnsi);
    EXPECT_FALSE(form.ProbeFontFamily(DigitsFamily).HasAnsi);
    EXPECT_FALSE(form.ProbeFontFamily("").HasAnsi);
    EXPECT_FALSE(form.ProbeFontFamily("No Such Family Orvek").HasAnsi);
    if (HaveScalable()) {
        const int scalable = families.indexOf(ScalableFamily);
        ASSERT_GE(scalable, 0);
        EXPECT_TRUE(form.cbFont->itemData(scalable).toBool());
    }
}

TEST_F(ChooseFontTest, HeightsOfferedAndKeptAcrossFamilies)
{
    if (!HaveScalable())
        GTEST_SKIP() << ScalableFamily << " is not installed";
    TfrmChooseFont form(Host);
    ChooseFamily(form, ScalableFamily);
    EXPECT_EQ(Items(form.cbHeight),
              QStringList({"6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}));
    ChooseHeight(form, "12");
    EXPECT_EQ(form.GlyphFont().CellHeight, 12);

    // The bitmap family offers its own cells within 6 to 20 only; 12 is not
    // among them, so the first is taken.
    ChooseFamily(form, BitmapFamily);
    EXPECT_EQ(Items(form.cbHeight), QStringList({"8", "10", "13"}));
    EXPECT_EQ(form.cbHeight->currentText(), "8");
    EXPECT_EQ(form.GlyphFont().Family, BitmapFamily);
    EXPECT_EQ(form.GlyphFont().CellHeight, 8);

    ChooseHeight(form, "13");
    EXPECT_EQ(form.GlyphFont().CellHeight, 13);
    EXPECT_EQ(Items(form.cbHeight), QStringList({"8", "10", "13"}));

    // Back to the scalable family, which offers 13: it is kept.
    ChooseFamily(form, ScalableFamily);
    EXPECT_EQ(form.cbHeight->currentText(), "13");
    EXPECT_EQ(form.GlyphFont().CellHeight, 13);

    // A family list without a height gives an empty height text.
    form.FillHeights("");
    EXPECT_EQ(form.cbHeight->count(), 0);
    EXPECT_EQ(form.cbHeight->currentText(), "");
}

TEST_F(ChooseFontTest, HeightsTallerThanAGlyphAreLeftOutOfBitmapFamiliesAndMarkedForScalableOnes)
{
    TfrmChooseFont form(Host);
    // Only strikes of 18 and 24 rows: no height to offer, so no family either.
    EXPECT_EQ(form.cbFont->findText(TallFamily), -1);
    form.FillHeights(TallFamily);
    EXPECT_EQ(form.cbHeight->count(), 0);
    EXPECT_GE(form.cbFont->findText(BitmapFamily), 0);  // 8, 10 and 13 fit

    if (!HaveScalable())
        GTEST_SKIP() << ScalableFamily << " is not installed";
    ChooseFamily(form, ScalableFamily);
    ASSERT_EQ(form.cbHeight->count(), 15);
    for (int row = 0; row < form.cbHeight->count(); ++row) {
        const bool taller = form.cbHeight->itemText(row).toInt() > 16;
        EXPECT_EQ(form.cbHeight->itemData(row, Qt::ToolTipRole).isValid(), taller) << row;
        EXPECT_EQ(form.cbHeight->itemData(row, Qt::ForegroundRole).isValid(), taller) << row;
    }
}

TEST_F(ChooseFontTest, ALeftOverhangIsCutAndToldUnlessGlyphsAreWidened)
{
    const auto faces = FontFamilyFaces(ScalableFamily);
    if (std::none_of(faces.begin(), faces.end(), [](const TFontFace& f) { return f.Slant != 0; }))
        GTEST_SKIP() << ScalableFamily << " Oblique is not installed";
    TfrmChooseFont form(Host);
    ChooseFamily(form, ScalableFamily);
    ChooseHeight(form, "16");
    form.ckItalic->setChecked(true);
    // The fixture: the oblique "J" reaches left of its pen position.
    const uint8_t j = 'J';
    const int slot = j - 31;
    TRasterFont font(ScalableFamily, 16, false, true);
    ASSERT_NE(font.Face().Slant, 0);
    ASSERT_LT(font.InkLeft(j), 0);
    const int ink = font.InkPixels(j);
    const auto inkOf = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += IsInk(image, x, y) ? 1 : 0;
        return n;
    };

    EXPECT_FALSE(form.ckWiden->isChecked());
    const QImage cut = form.Glyphs()[slot];
    EXPECT_LT(inkOf(cut), ink);
    EXPECT_TRUE(form.CutGlyphs()[slot]);
    EXPECT_FALSE(form.CutGlyphs()[0]);  // the space loses nothing
    ASSERT_GT(form.CutCount(), 0);
    EXPECT_EQ(
        form.labStatus->text(),
        QString("%1 glyph%2 cut at this height and offset").arg(form.CutCount()).arg(form.CutCount() == 1 ? "" : "s"));

    form.ckWiden->setChecked(true);
    const QImage whole = form.Glyphs()[slot];
    EXPECT_FALSE(form.CutGlyphs()[slot]);
    EXPECT_EQ(inkOf(whole), ink);
    EXPECT_EQ(whole.width(), cut.width() - font.InkLeft(j));  // shifted and widened by the overhang
    EXPECT_EQ(whole.height(), 16);
    EXPECT_EQ(form.Choices().Widen, true);
}

// Test font: '!' inks columns 1-2 of its cell, '"' overhangs its advance at
// both edges, '#' is a ring at columns 0-2, space is blank; advance 4.
TEST_F(ChooseFontTest, GlyphsAreTrimmedToTheirInkAndGetTheRightMargin)
{
    auto form = BitmapForm("13");
    struct Case {
        int margin;
        int slot;
        const char* profile;
    } cases[] = {
        {0, 0, "...."}, {0, 1, "...."},   {0, 2, "##"},     {0, 3, "####"},   {0, 4, "###"},       {1, 2, "##."},
        {1, 4, "###."}, {2, 0, "......"}, {2, 1, "......"}, {2, 3, "####.."}, {4, 189, "###...."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "margin " << c.margin << " slot " << c.slot);
        form->udRight->SetPosition(c.margin);
        form->udRightClick();
        const QImage& glyph = form->Glyphs()[c.slot];
        EXPECT_EQ(Profile(glyph), c.profile);
        EXPECT_EQ(glyph.height(), 16);
    }
}

TEST_F(ChooseFontTest, OffsetMovesTheCellAndCutsIt)
{
    auto form = BitmapForm("13");
    // '!' inks every row of the 13-row cell.
    struct Case {
        int offset;
        int first, last;
    } cases[] = {{0, 0, 12}, {-6, 0, 6}, {8, 8, 15}, {3, 3, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        form->udOffset->SetPosition(c.offset);
        form->udOffsetClick();
        std::vector<int> expected;
        for (int y = c.first; y <= c.last; ++y)
            expected.push_back(y);
        EXPECT_EQ(InkRowsOf(form->Glyphs()[2]), expected);
    }
    EXPECT_EQ(form->labOffset->text(), "Offset: 3");

    // The arrows stop at their limits.
    for (int i = 0; i < 20; ++i)
        form->udOffset->Down();
    EXPECT_EQ(form->udOffset->Position(), -6);
    EXPECT_EQ(form->labOffset->text(), "Offset: -6");
    for (int i = 0; i < 20; ++i)
        form->udRight->Up();
    EXPECT_EQ(form->udRight->Position(), 4);
    EXPECT_EQ(form->labRight->text(), "Right: 4");
}

TEST_F(ChooseFontTest, BoldAndItalicBoxesRenderAgain)
{
    auto form = BitmapForm("10");
    form->ckBold->setChecked(true);
    EXPECT_TRUE(form->GlyphFont().Bold);
    EXPECT_EQ(Profile(form->Glyphs()[2]), "###");       // the bar one column wider
    EXPECT_EQ(form->Glyphs()[0].width(), Advance + 1);  // and so is the space
    form->ckBold->setChecked(false);
    form->ckItalic->setChecked(true);
    EXPECT_TRUE(form->GlyphFont().Italic);
    EXPECT_FALSE(form->GlyphFont().Bold);
    EXPECT_EQ(Profile(form->Glyphs()[2]), "###");  // leaning by one column at the top
}

TEST_F(ChooseFontTest, ScalableGlyphsAreTwoLevelSixteenRowsAndRepeatable)
{
    if (!HaveScalable())
        GTEST_SKIP() << ScalableFamily << " is not installed";
    TfrmChooseFont form(Host);
    ChooseFamily(form, ScalableFamily);
    ChooseHeight(form, "20");
    form.ckBold->setChecked(true);
    form.ckItalic->setChecked(true);
    form.udRight->SetPosition(2);
    form.udRightClick();
    const auto first = form.Glyphs();

    // The spaces keep the space's advance width, plus the margin.
    TRasterFont font(ScalableFamily, 20, true, true);
    for (int slot : {0, 1}) {
        EXPECT_EQ(first[slot].width(), font.AdvanceWidth(' ') + 2);
        EXPECT_EQ(Profile(first[slot]), std::string(first[slot].width(), '.'));
    }
    int inked = 0;
    for (int i = 0; i < 190; ++i) {
        const QImage& glyph = first[i];
        ASSERT_EQ(glyph.height(), 16) << i;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) {
                const QRgb p = glyph.pixel(x, y) & 0xFFFFFF;
                ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << i << " " << x << "," << y;
            }
        inked += Profile(glyph).find('#') != std::string::npos;
        // The right margin stays blank.
        if (i >= 2 && glyph.width() >= 2) {
            EXPECT_EQ(Profile(glyph).substr(glyph.width() - 2), "..") << i;
        }
    }
    EXPECT_GT(inked, 180);

    form.RenderGlyphs();
    for (int i = 0; i < 190; ++i)
        EXPECT_EQ(form.Glyphs()[i], first[i]) << i;
}

TEST_F(ChooseFontTest, SetGlyphCountLimitsTo191)
{
    TfrmChooseFont form(Host);
    const std::pair<int, int> cases[] = {{0, 0}, {10, 10}, {190, 190}, {191, 191}, {200, 191}, {-3, 0}};
    for (const auto& [n, count] : cases) {
        form.SetGlyphCount(n);
        EXPECT_EQ(form.GlyphCount(), count) << n;
    }
}

// The preview draws rows of glyphs at y 6, 26, ... 106, three pixels apart,
// and leaves everything else as it was.
TEST_F(ChooseFontTest, PreviewRows)
{
    auto form = BitmapForm("13");
    const QRgb face = qRgb(255, 0, 255);
    auto paint = [&] {
        QImage canvas(433, 128, QImage::Format_RGB32);
        canvas.fill(face);
        QPainter painter(&canvas);
        form->PaintBox1Paint(painter);
        return canvas;
    };
    auto drawn = [](const QImage& canvas, int x, int y) { return canvas.pixel(x, y) != qRgb(255, 0, 255); };

    form->SetGlyphCount(191);
    form->RenderGlyphs();
    QImage canvas = paint();
    for (int y : {6, 26, 46, 66, 86, 106}) {
        EXPECT_TRUE(drawn(canvas, 6, y)) << y;
        EXPECT_FALSE(drawn(canvas, 5, y)) << y;
        EXPECT_FALSE(drawn(canvas, 6, y - 1)) << y;
        EXPECT_TRUE(drawn(canvas, 6, y + 15)) << y;  // sixteen rows high
        EXPECT_FALSE(drawn(canvas, 6, y + 16)) << y;
    }
    // Slot 0 (space, 4 wide) then slot 1 three pixels on.
    EXPECT_TRUE(drawn(canvas, 9, 6));
    EXPECT_FALSE(drawn(canvas, 10, 6));
    EXPECT_FALSE(drawn(canvas, 12, 6));
    EXPECT_TRUE(drawn(canvas, 13, 6));
    // White background and black ink: slot 2, the bar '!' two columns wide at x 20.
    EXPECT_EQ(canvas.pixel(20, 6), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(6, 6), qRgb(255, 255, 255));

    // Ten glyphs fit one row: nothing below it but the red bars under the
    // glyphs that lost ink ('"', slot 3, is wider than its drawn area).
    form->SetGlyphCount(10);
    form->RenderGlyphs();
    ASSERT_TRUE(form->CutGlyphs()[3]);
    canvas = paint();
    EXPECT_TRUE(drawn(canvas, 6, 6));
    int marked = 0;
    for (int y = 22; y < 128; ++y)
        for (int x = 0; x < 433; ++x)
            if (drawn(canvas, x, y)) {
                ASSERT_TRUE(y == 23 || y == 24) << x << "," << y;
                ASSERT_EQ(canvas.pixel(x, y), qRgb(220, 0, 0)) << x << "," << y;
                ++marked;
            }
    EXPECT_EQ(form->CutCount(), 1);
    EXPECT_EQ(marked, 2 * form->Glyphs()[3].width());
}

TEST_F(ChooseFontTest, TrueTypeMarkAndFamilyRows)
{
    TfrmChooseFont form(Host);
    const char* rows[] = {"WWWWWWWWWW", "WGGGGGGGWW", "WGBBBBBBBW", "WGBBGBWBBW", "WWBWGBWWBW",
                          "WWWWGBWWWW", "WWWWGBWWWW", "WWGGGBGWWW", "WWWBBBBBWW", "WWWWWWWWWW"};
    const QImage& mark = form.TrueTypeMark();
    ASSERT_EQ(mark.size(), QSize(10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const QRgb expected = rows[y][x] == 'W'   ? qRgb(255, 255, 255)
                                  : rows[y][x] == 'G' ? qRgb(128, 128, 128)
                                                      : qRgb(0, 0, 0);
            EXPECT_EQ(mark.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
        }

    // A row of a scalable family: the mark at (1,1) scaled to 11 x 11, its
    // white taken by the row's background.
    form.cbFont->clear();
    form.cbFont->addItem("Scalable", true);
    form.cbFont->addItem("Bitmap", false);
    const QColor background = form.cbFont->palette().color(QPalette::Base);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        QImage canvas(100, 13, QImage::Format_RGB32);
        canvas.fill(qRgb(1, 2, 3));
        {
            QPainter painter(&canvas);
            form.cbFontDrawItem(painter, QRect(0, 0, 100, 13), index, false);
        }
        EXPECT_EQ(canvas.pixel(0, 0), background.rgb());
        EXPECT_EQ(canvas.pixel(1, 1), background.rgb());  // mark (0,0), white
        const QRgb markInk = index == 0 ? qRgb(0, 0, 0) : background.rgb();
        EXPECT_EQ(canvas.pixel(4, 4), markInk);             // mark (2..3, 2..3), black
        EXPECT_EQ(canvas.pixel(11, 11), background.rgb());  // mark (9,9), white
        bool outside = false;
        for (int y = 0; y < 13; ++y)
            outside = outside || canvas.pixel(0, y) != background.rgb() || canvas.pixel(12, y) == qRgb(1, 2, 3);
        EXPECT_FALSE(outside);
    }
}

TEST_F(ChooseFontTest, ApplyGivesEachBitmapTheGlyphOfItsPosition)
{
    auto form = BitmapForm("13");
    // 200 entries: bitmaps, a text at 5, nothing (a separator) at 7.
    std::vector<std::unique_ptr<TResource>> owned;
    std::vector<TResource*> entries;
    for (int i = 0; i < 200; ++i) {
        if (i == 5)
            owned.push_back(std::make_unique<TTextResource>(i, TYPE_TEXT));
        else if (i == 7)
            owned.push_back(nullptr);
        else
            owned.push_back(Blank(i));
        entries.push_back(owned.back().get());
    }
    std::vector<int> applied;
    const bool done = ExecFontMaker(*form, Host, entries, [&](TGraphicResource* r, const QImage& image) {
        applied.push_back(int(r->Id));
        KeepSizeBitmapToResource(r, image);
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(Host.Shown, 1);
    EXPECT_EQ(form->GlyphCount(), 191);
    ASSERT_EQ(applied.size(), 189u);  // 191 positions less the text and the separator
    EXPECT_EQ(applied.front(), 0);
    EXPECT_EQ(applied.back(), 190);
    EXPECT_EQ(std::count(applied.begin(), applied.end(), 5), 0);
    for (int i = 0; i < 200; ++i) {
        auto* bitmap = dynamic_cast<TGraphicResource*>(entries[i]);
        if (!bitmap)
            continue;
        SCOPED_TRACE(i);
        if (i <= 190) {
            EXPECT_TRUE(SameAsGlyph(*bitmap, form->Glyphs()[i]));
        } else {
            EXPECT_FALSE(bitmap->Modified);
        }
    }
    // Position 6 has '%', a ring at columns 0-2 on the baseline (row 9).
    auto* six = static_cast<TGraphicResource*>(entries[6]);
    EXPECT_TRUE(six->Modified);
    EXPECT_TRUE(six->GetPixel(0, 9));
    EXPECT_TRUE(six->GetPixel(1, 7));
    EXPECT_FALSE(six->GetPixel(1, 8));
    EXPECT_EQ(static_cast<TTextResource*>(entries[5])->GetSize(), 0u);
}

TEST_F(ChooseFontTest, SlotsTakeTheCharactersOfTheCodePage)
{
    TfrmChooseFont form(Host);
    EXPECT_EQ(form.SlotCharacters()[133], U'\u00C6');  // 1252 until told: byte C6 is "Æ"
    form.SetCodePage(TCodePage::Named("1251"));
    for (auto [slot, character] : {std::pair{1, U' '}, {34, U'A'}, {96, U'\u040E'}, {133, U'\u0416'}, {190, U'я'}})
        EXPECT_EQ(form.SlotCharacters()[size_t(slot)], character) << slot;
    if (HaveScalable()) {
        // Rendered from the character: "Ж" where 1252 drew "Æ", the same "A".
        ChooseFamily(form, ScalableFamily);
        ChooseHeight(form, "16");
        const auto cyrillic = form.Glyphs();
        form.SetCodePage(TCodePage());
        form.RenderGlyphs();
        EXPECT_NE(form.Glyphs()[133], cyrillic[133]);
        EXPECT_EQ(form.Glyphs()[34], cyrillic[34]);
    }

    // In 1253 bytes D2 and FF are undefined (and AA too in Windows' own
    // converter): their slots get no glyph, and Apply leaves their bitmaps as
    // they are.
    auto bitmaps = BitmapForm("13");
    std::vector<std::unique_ptr<TResource>> owned;
    std::vector<TResource*> entries;
    for (int i = 0; i < 191; ++i) {
        owned.push_back(Blank(i));
        entries.push_back(owned.back().get());
    }
    std::vector<int> applied;
    EXPECT_TRUE(ExecFontMaker(
        *bitmaps, Host, entries,
        [&](TGraphicResource* r, const QImage& image) {
            applied.push_back(int(r->Id));
            KeepSizeBitmapToResource(r, image);
        },
        TCodePage::Named("1253")));
    size_t defined = 0;
    for (int slot = 0; slot < 191; ++slot)
        defined += TCodePage::Named("1253").IsDefined(uint8_t(slot + 65)) ? 1 : 0;
    EXPECT_GE(defined, 188u);
    EXPECT_EQ(applied.size(), defined);
    for (int slot : {0xD2 - 65, 0xFF - 65}) {
        EXPECT_EQ(bitmaps->SlotCharacters()[size_t(slot)], 0u);
        EXPECT_TRUE(bitmaps->Glyphs()[size_t(slot)].isNull());
        EXPECT_EQ(std::count(applied.begin(), applied.end(), slot), 0) << slot;
        EXPECT_FALSE(entries[size_t(slot)]->Modified) << slot;
    }
}

TEST_F(ChooseFontTest, ShortListAppliesOnlyItsOwnPositions)
{
    auto form = BitmapForm("10");
    std::vector<std::unique_ptr<TResource>> owned;
    std::vector<TResource*> entries;
    for (int i = 0; i < 10; ++i) {
        owned.push_back(Blank(i));
        entries.push_back(owned.back().get());
    }
    int calls = 0;
    EXPECT_TRUE(ExecFontMaker(*form, Host, entries, [&](TGraphicResource* r, const QImage& image) {
        ++calls;
        KeepSizeBitmapToResource(r, image);
    }));
    EXPECT_EQ(form->GlyphCount(), 10);
    EXPECT_EQ(calls, 10);
    // Slot 9 is '(' : a ring on the baseline (row 7 of the 10-row cell).
    EXPECT_TRUE(static_cast<TGraphicResource*>(entries[9])->GetPixel(0, 7));
}

TEST_F(ChooseFontTest, CancelChangesNothing)
{
    auto form = BitmapForm("13");
    std::vector<std::unique_ptr<TResource>> owned;
    std::vector<TResource*> entries;
    for (int i = 0; i < 20; ++i) {
        owned.push_back(Blank(i));
        entries.push_back(owned.back().get());
    }
    Host.Answer = QDialog::Rejected;
    int calls = 0;
    EXPECT_FALSE(ExecFontMaker(*form, Host, entries, [&](TGraphicResource*, const QImage&) { ++calls; }));
    EXPECT_EQ(Host.Shown, 1);
    EXPECT_EQ(calls, 0);
    for (TResource* r : entries)
        EXPECT_FALSE(r->Modified);
}

// A font file damaged after the family was listed: the error is reported,
// no glyph of it is shown, Apply is disabled and nothing is applied; another
// family brings everything back.
TEST_F(ChooseFontTest, UnreadableFontFileIsReportedAndNeverApplied)
{
    TfrmChooseFont form(Host);
    ASSERT_GE(form.cbFont->findText(FragileFamily), 0);
    QFile file(QString::fromStdString(Fonts().FragileFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("this is no font any more");
    file.close();

    ChooseFamily(form, FragileFamily);
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_TRUE(Host.Errors[0].contains(QDir::toNativeSeparators(QString::fromStdString(Fonts().FragileFile))))
        << Host.Errors[0].toStdString();
    EXPECT_TRUE(Host.Errors[0].endsWith('.'));
    EXPECT_FALSE(form.GlyphsValid());
    EXPECT_FALSE(form.btApply->isEnabled());
    for (int i = 0; i < form.GlyphCount(); ++i)
        EXPECT_TRUE(form.Glyphs()[i].isNull()) << i;

    auto bitmap = Blank(1);
    std::vector<TResource*> entries{bitmap.get()};
    int calls = 0;
    Host.Errors.clear();
    EXPECT_FALSE(ExecFontMaker(form, Host, entries, [&](TGraphicResource*, const QImage&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Host.Errors.size(), 1u);  // showing renders again and reports again

    ChooseFamily(form, BitmapFamily);
    EXPECT_TRUE(form.GlyphsValid());
    EXPECT_TRUE(form.btApply->isEnabled());
    EXPECT_FALSE(form.Glyphs()[0].isNull());
}
