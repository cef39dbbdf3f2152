// The font work on the demo's font view: the sample window following the
// glyphs, the characters named in the view, the enlarged previews and the
// font maker's choices kept in the settings file.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>

#include "EditorFixture.h"
#include "editor/dialogs/FontSample.h"
#include "editor/dialogs/PreviewWindow.h"
#include "fontmaker/ChooseFont.h"

using namespace fixture;

namespace {

// Drives the main window on copies of the demo's settings and resource file and checks what the
// sample window, the status bar, the font maker and the enlarged preview show. A test opens the
// demo in the Font view, acts through menu actions, widgets or mouse events, then compares
// pictures pixel by pixel or reads back labels and sizes. The tests of kept choices destroy the
// main window and open another on the same settings file, so the choices have to survive on disk.
constexpr int FontFilter = 3;       // "Font" in the filter box
constexpr int AnimationFilter = 2;  // "Animation"
constexpr int LineOfA = 'A' - 31;

class FontSampleTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The settings have to be in place before OpenDemo creates the window. Both files are
        // copies, so a test may change them without touching the demo.
        ASSERT_TRUE(QFile::copy(DemoPath("demo.ini"), SettingsPath()));
        ASSERT_TRUE(QFile::copy(DemoPath("demo.bin"), Path("demo.bin")));
    }

    TfrmMainForm& OpenDemo()
    {
        TfrmMainForm& w = Create();
        w.OpenResourceFile(Path("demo.bin"));
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a function returning a
        // reference cannot do.
        EXPECT_TRUE(Dialogs.Errors.empty());
        ChooseFilter(FontFilter);
        return w;
    }

    // The sample window with text typed in it.
    TfrmFontSample& Sample(const QString& text)
    {
        // The action runs first, because the next line dereferences the sample window without a
        // check.
        Form->Menus().Action("FontSample1")->trigger();
        TfrmFontSample& s = *Form->Windows().FontSampleWindow();
        s.edText->setPlainText(text);
        return s;
    }

    // Lit pixels of the sample's picture in the box at (left, top).
    static std::vector<bool> Lit(const QImage& image, int left, int top, int width, int height)
    {
        std::vector<bool> lit;
        // The comparison is exact, so a pixel of any other colour counts as unlit. The box has to
        // lie inside the image.
        const QRgb on = qRgb(0, 0, 0x80);  // ColorPOn of the demo's settings: the default
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                lit.push_back(image.pixel(x, y) == on);
        return lit;
    }

    static std::vector<bool> Pixels(const TGraphicResource* glyph)
    {
        // Row by row from the top left, the same order as Lit, so the two vectors can be compared
        // directly.
        std::vector<bool> lit;
        for (uint32_t y = 0; y < glyph->Height; ++y)
            for (uint32_t x = 0; x < glyph->Width; ++x)
                lit.push_back(glyph->GetPixel(x, y));
        return lit;
    }
};

TEST_F(FontSampleTest, MenusFollowTheFontViewAndNameTheCharacters)
{
    TfrmMainForm& w = OpenDemo();
    // Tools: the sample right after the font maker; View after Bitmap.
    const QList<QAction*> tools = w.Tools1()->actions();
    // Stops the test here if the menu is shorter, before the list is indexed below.
    ASSERT_GE(tools.size(), 4);
    EXPECT_EQ(tools[0], w.Font1());
    EXPECT_EQ(tools[1], w.Menus().Action("FontSample1"));
    EXPECT_EQ(w.Menus().Action("FontSample1")->text(), "Font sample");
    EXPECT_EQ(w.Menus().Action("PreviewWindow1")->parent(), w.Menus().Menu("View1"));
    EXPECT_TRUE(w.Menus().Menu("View1")->actions().contains(w.Menus().Action("PreviewWindow1")));

    EXPECT_TRUE(w.Font1()->isEnabled());
    EXPECT_TRUE(w.Menus().Action("FontSample1")->isEnabled());
    SelectRow(LineOfA);
    // The panel's text starts with a space, the tooltip's does not.
    EXPECT_EQ(w.mcStatus()->PanelText(statuspanel::GlyphCharacter), " 'A' 65 0x41");
    EXPECT_EQ(w.mcListe()->item(LineOfA)->toolTip(), "'A' 65 0x41");
    EXPECT_EQ(w.mcListe()->item(0)->toolTip(), "' ' 32 0x20");
    EXPECT_EQ(w.mcListe()->item(LineOfA)->text(), "Demo font_34");  // the label stays
    // The same line under two counts: the label ends in the line index 34, the ID in 035, one
    // higher.
    EXPECT_EQ(w.mcStatus()->PanelText(2), " ID: 005-035");

    ChooseFilter(AnimationFilter);
    EXPECT_FALSE(w.Font1()->isEnabled());
    EXPECT_FALSE(w.Menus().Action("FontSample1")->isEnabled());
    SelectRow(1);
    EXPECT_EQ(w.mcStatus()->PanelText(statuspanel::GlyphCharacter), "");
    EXPECT_EQ(w.mcStatus()->PanelWidth(statuspanel::GlyphCharacter), 0);
    EXPECT_EQ(w.mcListe()->item(1)->toolTip(), "");  // reused lines lose the tooltip
}

TEST_F(FontSampleTest, TheSampleFollowsAPaintedGlyphAnUndoAndAViewChange)
{
    TfrmMainForm& w = OpenDemo();
    // Two copies of one glyph: the first covers columns 0 to 7 of the picture, the second columns
    // 8 to 15, so a change has to reach both.
    TfrmFontSample& s = Sample("AA");
    // The pointer is kept through the stroke, undo, redo and both view changes, and its pixels are
    // read afresh at each comparison.
    const auto* glyphA = static_cast<const TGraphicResource*>(w.Browser().LineResource(LineOfA));
    // The boxes cut from the sample below are fixed at 8 x 16, so another glyph size ends the
    // test.
    ASSERT_EQ(glyphA->Width, 8u);
    ASSERT_EQ(glyphA->Height, 16u);
    EXPECT_EQ(s.SampleImage().size(), QSize(128, 16));
    EXPECT_EQ(Lit(s.SampleImage(), 0, 0, 8, 16), Pixels(glyphA));
    EXPECT_EQ(Lit(s.SampleImage(), 8, 0, 8, 16), Pixels(glyphA));
    // The pixel must start clear, or the left press below would have nothing to light.
    ASSERT_FALSE(glyphA->GetPixel(0, 0));

    // A stroke shows at once, before the button is let go.
    SelectRow(LineOfA);
    // Position (2, 2) on the canvas falls on the glyph's pixel (0, 0).
    SendMouse(QEvent::MouseButtonPress, 2, 2, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(glyphA->GetPixel(0, 0));
    EXPECT_EQ(Lit(s.SampleImage(), 0, 0, 8, 16), Pixels(glyphA));
    // Pixel (8, 0) of the sample is pixel (0, 0) of the second "A".
    EXPECT_TRUE(Lit(s.SampleImage(), 8, 0, 1, 1)[0]);
    SendMouse(QEvent::MouseButtonRelease, 2, 2, Qt::LeftButton, Qt::NoButton);

    // One undo takes back the whole stroke from press to release.
    w.Undo1()->trigger();
    EXPECT_FALSE(glyphA->GetPixel(0, 0));
    EXPECT_FALSE(Lit(s.SampleImage(), 8, 0, 1, 1)[0]);
    EXPECT_EQ(Lit(s.SampleImage(), 0, 0, 8, 16), Pixels(glyphA));
    w.Redo1()->trigger();
    EXPECT_TRUE(Lit(s.SampleImage(), 8, 0, 1, 1)[0]);

    // Another view is no font: every character is a box, 8 high (no glyphs).
    ChooseFilter(AnimationFilter);
    const std::vector<bool> box = Lit(s.SampleImage(), 0, 0, 4, 8);
    // Read it in fours: a full row, six rows of true, false, false, true, and a full row make the
    // 32 pixels of a hollow box 4 wide. The line breaks do not follow the rows.
    EXPECT_EQ(box, (std::vector<bool>{true,  true, true,  true,  true,  false, false, true,  true, false, false,
                                      true,  true, false, false, true,  true,  false, false, true, true,  false,
                                      false, true, true,  false, false, true,  true,  true,  true, true}));
    ChooseFilter(FontFilter);
    EXPECT_EQ(Lit(s.SampleImage(), 0, 0, 8, 16), Pixels(glyphA));
}

TEST_F(FontSampleTest, TheSampleKeepsItsTextAndOptionsInASectionOfItsOwn)
{
    // Read before the window exists, so this is the demo's file as copied.
    const Bytes before = ReadFile(SettingsPath());
    {
        OpenDemo();
        // The text holds a backslash, a two-byte UTF-8 letter and a line break, characters that a
        // plain one-line value would not bring back unchanged.
        TfrmFontSample& s = Sample(QString::fromUtf8("Hello\\ \xC3\xA9\nWorld"));
        s.udZoom->setValue(3);
        s.udSpacing->setValue(2);
        s.udWidth->setValue(96);
        // The file is read again while the closed form still exists, so the options must be
        // written by then and not in its destructor.
        Form->close();
    }
    const Bytes after = ReadFile(SettingsPath());
    // Also guards the iterators below, which would run past the end of a shorter file.
    ASSERT_GT(after.size(), before.size());
    // Every line there was stays byte for byte; the section comes after them.
    EXPECT_EQ(Bytes(after.begin(), after.begin() + std::ptrdiff_t(before.size())), before);
    const std::string added(after.begin() + std::ptrdiff_t(before.size()), after.end());
    EXPECT_NE(added.find("[FontSample]"), std::string::npos) << added;

    Form.reset();
    OpenDemo();
    // Opened directly and not through Sample(), which would replace the restored text.
    Form->Menus().Action("FontSample1")->trigger();
    TfrmFontSample& s = *Form->Windows().FontSampleWindow();
    EXPECT_EQ(s.edText->toPlainText(), QString::fromUtf8("Hello\\ \xC3\xA9\nWorld"));
    EXPECT_EQ(s.udZoom->value(), 3);
    EXPECT_EQ(s.udSpacing->value(), 2);
    EXPECT_EQ(s.udWidth->value(), 96);
    // The zoom applies to the sample's width but not to the margins: 96 * 3 = 288, plus one margin
    // on either side.
    EXPECT_EQ(s.View->width(), 96 * 3 + 2 * TSampleView::Margin);
}

TEST_F(FontSampleTest, TheFontMakerKeepsItsChoicesForTheNextStart)
{
    TfrmMainForm& w = OpenDemo();
    TfrmChooseFont& dialog = *w.Windows().ChooseFontWindow();
    if (dialog.cbFont->count() < 2)
        GTEST_SKIP() << "needs two installed font families";
    // Stands in for the user while the dialog is open. The cast is unchecked, so no dialog but the
    // font maker may open while this is set.
    Dialogs.OnDialog = [](QDialog& d) {
        auto& f = static_cast<TfrmChooseFont&>(d);
        f.cbFont->setCurrentIndex(1);
        // The change handler is called directly after the index is set.
        f.cbFontChange();
        f.ckBold->setChecked(true);
        // One click up gives offset 1, and the two clicks on the other control give 2.
        f.udOffset->Click(true);
        f.udRight->Click(true);
        f.udRight->Click(true);
        f.ckWiden->setChecked(true);
        // The dialog is cancelled, yet the choices are expected to stay and to be saved.
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(dialog.ckWiden->isChecked());  // off at the first start
    w.Font1()->trigger();
    // A copy, because it is compared again after Form.reset() has destroyed the window.
    const TFontMakerChoices chosen = dialog.Choices();
    EXPECT_EQ(chosen.Family, dialog.cbFont->itemText(1).toStdString());
    EXPECT_TRUE(chosen.Bold);
    EXPECT_TRUE(chosen.Widen);
    EXPECT_EQ(chosen.Offset, 1);
    EXPECT_EQ(chosen.Right, 2);

    Form.reset();
    TfrmMainForm& again = OpenDemo();
    TfrmChooseFont& restored = *again.Windows().ChooseFontWindow();
    // The second window's dialog has not been shown yet, so the choices are restored without
    // opening it.
    EXPECT_EQ(restored.Choices(), chosen);
    EXPECT_EQ(restored.cbFont->currentText().toStdString(), chosen.Family);
    EXPECT_TRUE(restored.ckBold->isChecked());
    EXPECT_TRUE(restored.ckWiden->isChecked());
    EXPECT_EQ(restored.labOffset->text(), "Offset: 1");
    EXPECT_EQ(restored.labRight->text(), "Right: 2");

    // A family no longer installed: the dialog starts as it always has.
    Form.reset();
    // Read and rewritten while no main window exists that could save its own choices over the
    // edit.
    const Bytes text = ReadFile(SettingsPath());
    std::string settings(text.begin(), text.end());
    const size_t at = settings.find("Family=");
    // Without a match, replace() would throw on the position npos.
    ASSERT_NE(at, std::string::npos);
    // Replaces the text from "Family=" up to the line feed, which itself stays.
    settings.replace(at, settings.find('\n', at) - at, "Family=No Such Family Installed");
    WriteText(SettingsPath(), settings);
    TfrmMainForm& third = OpenDemo();
    // A dialog built without the main window gives the defaults to compare with. The edit touches
    // the family alone, yet the offset is expected at 0 again, so the saved choices are dropped as
    // a whole.
    TfrmChooseFont fresh(Dialogs);
    EXPECT_EQ(third.Windows().ChooseFontWindow()->Choices(), fresh.Choices());
    EXPECT_EQ(third.Windows().ChooseFontWindow()->labOffset->text(), "Offset: 0");
}

TEST_F(FontSampleTest, TheFontMakerPreviewZoomsWithoutMovingItsControls)
{
    TfrmMainForm& w = OpenDemo();
    TfrmChooseFont& d = *w.Windows().ChooseFontWindow();
    // The designed 513 x 167, and under the preview the row of the widening
    // box and the status line.
    const QSize designed(513, 167 + TfrmChooseFont::BottomRowHeight);
    EXPECT_EQ(d.size(), designed);
    EXPECT_GT(d.ckWiden->y(), d.Panel1->geometry().bottom());
    EXPECT_EQ(d.udZoom->value(), 1);
    d.udZoom->setValue(2);
    EXPECT_EQ(d.PreviewZoom(), 2);
    // The panel may grow downwards only: from x = 4 and 437 wide it ends at 440, just left of
    // Cancel at 446.
    EXPECT_EQ(d.Panel1->pos(), QPoint(4, 32));
    EXPECT_EQ(d.Panel1->width(), 437);
    EXPECT_EQ(d.btCancel->geometry(), QRect(446, 28, 63, 21));
    // Growth is checked only if the installed font gave a glyph picture; without one there are no
    // rows to enlarge.
    if (d.Glyphs()[2].width() > 0) {
        EXPECT_GT(d.height(), designed.height());
        // The 4 is the frame, 2 pixels above and 2 below the preview.
        EXPECT_EQ(d.PaintBox1->height(), d.Panel1->height() - 4);
        EXPECT_GT(d.labStatus->y(), d.Panel1->geometry().bottom());
        EXPECT_LE(d.labStatus->geometry().bottom(), d.height());
    }
    // Going back to 1 has to undo every change of size, leaving nothing over from zoom 2.
    d.udZoom->setValue(1);
    EXPECT_EQ(d.size(), designed);
    EXPECT_EQ(d.Panel1->geometry(), QRect(4, 32, 437, 132));
    // The preview, scrolled inside the frame, at the top of its rows.
    EXPECT_EQ(d.PreviewArea->geometry(), QRect(2, 2, 433, 128));
    EXPECT_EQ(d.PaintBox1->geometry(), QRect(0, 0, 433, 128));
}

TEST_F(FontSampleTest, ThePreviewWindowShowsTheFrameOfThePlaybackEnlarged)
{
    TfrmMainForm& w = OpenDemo();
    ChooseFilter(AnimationFilter);
    w.Menus().Action("PreviewWindow1")->trigger();
    TfrmPreview& p = *w.Preview().PreviewWindow();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.windowTitle(), "Preview");
    const QImage first = w.mcPreview()->pixmap().toImage();
    ASSERT_FALSE(first.isNull());
    // The window opens at twice the size, before any scale is chosen.
    EXPECT_EQ(p.Shown().size(), first.size() * 2);
    // At two to one, the enlarged pixel (1, 1) still belongs to the source pixel (0, 0).
    EXPECT_EQ(p.Shown().pixel(1, 1), first.pixel(0, 0));

    w.mcNext()->click();
    const QImage second = w.mcPreview()->pixmap().toImage();
    // scaled() without a mode repeats the nearest pixel and does no smoothing, so the images can
    // be compared exactly.
    EXPECT_EQ(p.Shown(), second.scaled(second.size() * 2));
    // Entry 1 of the box is three times, and the shown frame is redrawn at once.
    p.cbScale->setCurrentIndex(1);
    EXPECT_EQ(p.Shown().size(), second.size() * 3);
    // The top bar's preview stays at 1:1.
    EXPECT_EQ(w.mcPreview()->size(), second.size());
}

}  // namespace
