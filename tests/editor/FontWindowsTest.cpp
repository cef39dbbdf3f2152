// The font work's windows on the demo: File > Export font ... writing the
// view as `orvekres font-export` does and coming back through Import font;
// the font maker fitting a 1024 x 768 screen at every zoom and starting on a
// monospace family at the view's height; the font sample window opened on
// the screen and closed with Escape.
#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include "EditorFixture.h"
#include "editor/dialogs/FontSample.h"
#include "fontfile/Bdf.h"
#include "fontmaker/ChooseFont.h"
#include "platform/FontServices.h"
#include "store/stream.h"
#include "widgets/ScreenPlace.h"

using namespace fixture;

namespace {

constexpr int FontFilter = 3;  // "Font" in the filter box
constexpr int IconsFilter = 1;
constexpr int LineOfA = 'A' - 31;
const QRect Screen1024(0, 0, 1024, 768);

class FontWindowsTest : public WindowTest {
protected:
    TfrmMainForm& OpenDemo(const char* name = "demo.bin")
    {
        TfrmMainForm& w = OpenDemoCopy(name);
        ChooseFilter(FontFilter);
        return w;
    }

    Bytes TreeBytes() const
    {
        TMemoryStream memory;
        Form->ResourceFile.WriteInForm(memory, "write");
        Form->Document.SyncModified();
        return memory.Bytes();
    }

    TGraphicResource* Glyph(int line) const
    {
        return static_cast<TGraphicResource*>(Form->Browser().LineResource(line));
    }
};

TEST_F(FontWindowsTest, ExportFontWritesTheViewAsFontExportDoesAndItImportsBackBitForBit)
{
    for (const char* demo : {"demo.bin", "demo-ru.bin"}) {
        SCOPED_TRACE(demo);
        Form.reset();
        Dialogs = TScriptedDialogs();
        QFile::remove(SettingsPath());
        TfrmMainForm& w = OpenDemo(demo);
        QAction* exportFont = w.Menus().Action("ExportFont1");
        ASSERT_NE(exportFont, nullptr);
        EXPECT_EQ(exportFont->text(), "Export font ...");
        ASSERT_TRUE(exportFont->isEnabled());
        const Bytes original = TreeBytes();

        Dialogs.SaveAnswers.push_back(Path("font.bdf"));
        exportFont->trigger();
        ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0].toStdString();
        ASSERT_EQ(Dialogs.SaveSpecs.size(), 1u);
        EXPECT_EQ(Dialogs.SaveSpecs[0].DefaultExt, "bdf");
        EXPECT_TRUE(Dialogs.SaveSpecs[0].OverwritePrompt);
        ASSERT_EQ(Dialogs.Notices.size(), 1u);
        EXPECT_EQ(Dialogs.Notices[0], "Font view Font written to font.bdf");
        // The bytes of font-export: the same code on the same view.
        const Bytes written = ReadFile(Path("font.bdf"));
        const std::string expected = WriteBdf(w.Browser().LineResources(), w.Document.CodePage(), "Font");
        EXPECT_EQ(std::string(written.begin(), written.end()), expected);
        EXPECT_EQ(w.Document.History().count(), 0);
        EXPECT_FALSE(w.ResourceFile.Modified);

        // Paint on "A", import the file: every glyph as it was, the tree as opened.
        SelectRow(LineOfA);
        const bool lit = Glyph(LineOfA)->GetPixel(0, 0);
        SendMouse(QEvent::MouseButtonPress, 2, 2, lit ? Qt::RightButton : Qt::LeftButton,
                  lit ? Qt::RightButton : Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, 2, 2, lit ? Qt::RightButton : Qt::LeftButton, Qt::NoButton);
        ASSERT_NE(Glyph(LineOfA)->GetPixel(0, 0), lit);
        Dialogs.OpenAnswers.push_back(Path("font.bdf"));
        w.Menus().Action("ImportFont1")->trigger();
        ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0].toStdString();
        ASSERT_EQ(Dialogs.Notices.size(), 2u);
        EXPECT_TRUE(Dialogs.Notices[1].startsWith("1 glyph changed")) << Dialogs.Notices[1].toStdString();
        EXPECT_EQ(Glyph(LineOfA)->GetPixel(0, 0), lit);
        EXPECT_EQ(TreeBytes(), original);
    }
}

TEST_F(FontWindowsTest, ExportFontIsOfferedInFontViewsAndAFailedWriteGivesTheReason)
{
    TfrmMainForm& w = OpenDemo();
    QAction* exportFont = w.Menus().Action("ExportFont1");
    // Beside the translator's other commands, before Exit.
    const QList<QAction*> file = w.Fichier1()->actions();
    const qsizetype at = file.indexOf(exportFont);
    ASSERT_GT(at, 0);
    EXPECT_EQ(file[at - 1]->objectName(), "ImportTexts1");
    EXPECT_EQ(file[at + 1]->objectName(), "N7");

    ChooseFilter(IconsFilter);
    EXPECT_FALSE(exportFont->isEnabled());
    exportFont->trigger();  // as a stale shortcut would: nothing asked, nothing written
    EXPECT_TRUE(Dialogs.SaveSpecs.empty());
    ChooseFilter(0);
    EXPECT_FALSE(exportFont->isEnabled());
    ChooseFilter(FontFilter);
    EXPECT_TRUE(exportFont->isEnabled());

    // Cancel writes nothing.
    Dialogs.SaveAnswers.push_back(QString());
    exportFont->trigger();
    EXPECT_TRUE(Dialogs.Notices.empty());
    EXPECT_TRUE(QDir(Dir.path()).entryList({"*.bdf"}).isEmpty());

    // A folder that is not there: the error box with the system's reason,
    // and no file.
    Dialogs.SaveAnswers.push_back(Path("no-such-folder/font.bdf"));
    exportFont->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(Dialogs.Errors[0].contains("font.bdf")) << Dialogs.Errors[0].toStdString();
    EXPECT_FALSE(Dialogs.ErrorDetails[0].isEmpty());
#ifndef _WIN32
    EXPECT_EQ(Dialogs.ErrorDetails[0], "No such file or directory");
#endif
    EXPECT_TRUE(Dialogs.Notices.empty());
    EXPECT_FALSE(QFile::exists(Path("no-such-folder/font.bdf")));
}

TEST_F(FontWindowsTest, TheFontMakerFitsA1024x768ScreenAtEveryZoom)
{
    TfrmMainForm& w = OpenDemo();
    TfrmChooseFont& d = *w.Windows().ChooseFontWindow();
    d.SetScreenArea(Screen1024);
    struct TSeen {
        QRect Frame;
        int Content = 0;  // the preview's rows, all of them
        int Shown = 0;    // what the preview shows of them at once
        int ScrollRange = 0;
        QRect Status;
        int MinimumHeight = 0, MaximumHeight = 0;
    };
    std::vector<TSeen> seen;
    struct TByHand {
        int Panel = 0;
        QRect Status;
        int ScrollRange = 0, Content = 0, Shown = 0;
    } byHand;
    Dialogs.OnDialog = [&](QDialog&) {
        d.show();
        for (int zoom = 1; zoom <= TfrmChooseFont::MaxZoom; ++zoom) {
            d.udZoom->setValue(zoom);
            TSeen s;
            s.Frame = d.frameGeometry();
            s.Content = d.PaintBox1->height();
            s.Shown = d.PreviewArea->viewport()->height();
            s.ScrollRange = d.PreviewArea->verticalScrollBar()->maximum();
            s.Status = d.labStatus->geometry();
            s.MinimumHeight = d.minimumHeight();
            s.MaximumHeight = d.maximumHeight();
            seen.push_back(s);
        }
        // The screen the dialog is on, as given by the platform, the same way.
        d.SetScreenArea(QRect());
        const QRect real = AvailableArea(&d);
        for (int zoom = TfrmChooseFont::MaxZoom; zoom >= 1; --zoom) {
            d.udZoom->setValue(zoom);
            EXPECT_TRUE(real.contains(d.frameGeometry()))
                << "zoom " << zoom << " on " << real.width() << "x" << real.height();
        }
        d.SetScreenArea(Screen1024);
        d.udZoom->setValue(TfrmChooseFont::MaxZoom);
        // Made shorter by hand: the preview shrinks, the row under it follows.
        d.resize(513, 400);
        byHand.Panel = d.Panel1->height();
        byHand.Status = d.labStatus->geometry();
        byHand.ScrollRange = d.PreviewArea->verticalScrollBar()->maximum();
        byHand.Content = d.PaintBox1->height();
        byHand.Shown = d.PreviewArea->viewport()->height();
        d.hide();
        return int(QDialog::Rejected);
    };
    w.Font1()->trigger();
    ASSERT_EQ(seen.size(), size_t(TfrmChooseFont::MaxZoom));
    if (d.Glyphs()[2].width() == 0)
        GTEST_SKIP() << "no installed font draws the demo's glyphs";
    for (int zoom = 1; zoom <= TfrmChooseFont::MaxZoom; ++zoom) {
        SCOPED_TRACE(zoom);
        const TSeen& s = seen[size_t(zoom - 1)];
        // Wholly on the screen, its title bar included.
        EXPECT_TRUE(Screen1024.contains(s.Frame)) << s.Frame.y() << " " << s.Frame.height();
        // The row under the preview inside the dialog.
        EXPECT_LT(s.Status.bottom(), s.Frame.height() - (d.frameGeometry().height() - d.height()));
        // Every glyph row can be reached: what does not show scrolls.
        EXPECT_EQ(s.ScrollRange, std::max(0, s.Content - s.Shown));
    }
    // At 1 as designed; at 4 the rows are taller than the screen, they
    // scroll, and the dialog can be made shorter or taller by hand.
    const int frame = d.frameGeometry().height() - d.height();
    EXPECT_EQ(seen[0].Frame.height() - frame, 167 + TfrmChooseFont::BottomRowHeight);
    EXPECT_EQ(seen[0].MinimumHeight, seen[0].MaximumHeight);
    const TSeen& four = seen.back();
    EXPECT_GT(four.Content, 768);
    EXPECT_GT(four.ScrollRange, 0);
    EXPECT_LT(four.MinimumHeight, four.Frame.height() - frame);
    EXPECT_GT(four.MaximumHeight, 768);

    EXPECT_EQ(byHand.Panel, 400 - 167 + 128 - TfrmChooseFont::BottomRowHeight + 4);
    EXPECT_LT(byHand.Status.bottom(), 400);
    EXPECT_GT(byHand.Status.y(), 32 + byHand.Panel);
    EXPECT_GT(byHand.ScrollRange, 0);
    EXPECT_EQ(byHand.ScrollRange, byHand.Content - byHand.Shown);
}

TEST_F(FontWindowsTest, TheFontMakerStartsOnAMonospaceFamilyAtTheViewsHeight)
{
    TfrmMainForm& w = OpenDemo();
    TfrmChooseFont& d = *w.Windows().ChooseFontWindow();
    bool monospace = false;
    for (int i = 0; i < d.cbFont->count() && !monospace; ++i)
        monospace = QFontDatabase::isFixedPitch(d.cbFont->itemText(i));
    if (!monospace)
        GTEST_SKIP() << "no monospace family installed";
    QString family, height;
    Dialogs.OnDialog = [&](QDialog&) {
        family = d.cbFont->currentText();
        height = d.cbHeight->currentText();
        return int(QDialog::Rejected);
    };
    w.Font1()->trigger();
    // Monospace as the glyphs are drawn: the narrow letters as wide as the wide ones.
    {
        TRasterFont font(family.toStdString(), 16, false, false);
        for (uint8_t code : {'W', 'M', '.', '0'})
            EXPECT_EQ(font.AdvanceWidth(code), font.AdvanceWidth('i')) << family.toStdString() << " " << code;
    }
    EXPECT_EQ(family.toStdString(), d.GlyphFont().Family);
    // The demo's glyphs are 16 rows high; a bitmap family without that
    // strike starts at its tallest below it.
    const bool offered = d.cbHeight->findText("16") >= 0;
    if (offered)
        EXPECT_EQ(height, "16");
    else
        EXPECT_LT(height.toInt(), 16);
    EXPECT_EQ(d.GlyphFont().CellHeight, height.toInt());

    // The user's choice stays for the next use: no second fresh start.
    const int other = d.cbFont->currentIndex() == 0 ? 1 : 0;
    if (d.cbFont->count() < 2)
        return;
    Dialogs.OnDialog = [&](QDialog&) {
        d.cbFont->setCurrentIndex(other);
        d.cbFontChange();
        return int(QDialog::Rejected);
    };
    w.Font1()->trigger();
    Dialogs.OnDialog = [&](QDialog&) {
        family = d.cbFont->currentText();
        return int(QDialog::Rejected);
    };
    w.Font1()->trigger();
    EXPECT_EQ(family, d.cbFont->itemText(other));
}

TEST(ScreenPlaceTest, SmallWindowsGoBesideTheirOwnerAndStayOnTheScreen)
{
    struct TCase {
        const char* Name;
        QRect Owner;
        QSize Frame;
        QRect Area;
        QRect Placed;
    };
    const QRect panelled(0, 24, 1024, 744);  // a panel across the top
    const TCase cases[] = {
        {"room on the right", {100, 100, 300, 200}, {560, 332}, Screen1024, {400, 100, 560, 332}},
        {"no room right, room left", {600, 100, 400, 300}, {560, 332}, Screen1024, {40, 100, 560, 332}},
        {"room on neither side", {0, 0, 750, 300}, {560, 332}, Screen1024, {464, 0, 560, 332}},
        {"owner low on the screen", {100, 600, 300, 160}, {560, 332}, Screen1024, {400, 436, 560, 332}},
        {"owner above the panel", {100, 0, 300, 160}, {560, 332}, panelled, {400, 24, 560, 332}},
        {"owner partly off the screen", {900, 700, 750, 300}, {560, 332}, Screen1024, {340, 436, 560, 332}},
        {"larger than the screen", {0, 0, 100, 100}, {1200, 900}, Screen1024, {0, 0, 1024, 768}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect placed = PlacedBeside(c.Owner, c.Frame, c.Area);
        EXPECT_EQ(placed, c.Placed);
        EXPECT_TRUE(c.Area.contains(placed));
    }
    EXPECT_EQ(KeptOnScreen(QRect(-50, 700, 200, 100), Screen1024), QRect(0, 668, 200, 100));
    EXPECT_EQ(KeptOnScreen(QRect(10, 10, 200, 100), QRect()), QRect(10, 10, 200, 100));
}

TEST_F(FontWindowsTest, TheFontSampleOpensOnTheScreenAndEscapeClosesIt)
{
    TfrmMainForm& w = OpenDemo();
    const QRect area = AvailableArea(&w);
    ASSERT_FALSE(area.isEmpty());
    // The main window in the screen's bottom right corner: beside it there is no room.
    w.move(area.right() - w.frameGeometry().width() / 2, area.bottom() - w.frameGeometry().height() / 2);
    w.Menus().Action("FontSample1")->trigger();
    TfrmFontSample& s = *w.Windows().FontSampleWindow();
    ASSERT_TRUE(s.isVisible());
    EXPECT_TRUE(area.contains(s.frameGeometry()))
        << s.frameGeometry().x() << "," << s.frameGeometry().y() << " in " << area.width() << "x" << area.height();

    // Escape closes it, wherever its focus is; the text is kept.
    s.edText->setPlainText("Escape");
    for (QWidget* focus : {static_cast<QWidget*>(s.edText), static_cast<QWidget*>(s.udZoom)}) {
        if (!s.isVisible())
            w.Menus().Action("FontSample1")->trigger();
        ASSERT_TRUE(s.isVisible());
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(s.isVisible()) << focus->objectName().toStdString();
    }
    EXPECT_EQ(s.edText->toPlainText(), "Escape");
    // A key that is not Escape types on.
    w.Menus().Action("FontSample1")->trigger();
    QTest::keyClick(s.edText, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(s.edText, Qt::Key_X);
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.edText->toPlainText(), "Escapex");

    // Moved off the screen by the user, it comes back on the next opening.
    s.close();
    s.move(area.right() + 100, area.bottom() + 100);
    w.Menus().Action("FontSample1")->trigger();
    EXPECT_TRUE(area.contains(s.frameGeometry()));
}

}  // namespace
