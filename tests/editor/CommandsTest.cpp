// The bitmap, Resource-menu, Options and font-maker commands as the user runs
// them from the window's menus, with scripted dialogs.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QToolButton>
#include <QUndoStack>

#include "EditorFixture.h"
#include "editor/dialogs/ChangeBitmapSize.h"
#include "editor/dialogs/EditPrefs.h"
#include "fontmaker/ChooseFont.h"
#include "widgets/ProgressBar.h"

using namespace fixture;

namespace {

// The comment line, the unrelated key Special and the blank line that closes [General] all matter:
// the Options test compares the saved file byte for byte, so it shows that saving keeps foreign
// content and puts new keys before that blank line. The Fonts value matches a filter title, which
// the font maker tests need.
const std::string kSpecialSettings = "; hand-written notes\r\n[General]\r\nSpecial=1\r\nFonts=Small font\r\n\r\n";

// Each test queues its dialog answers in Dialogs before it triggers a menu action, then reads back
// what the window showed from Errors, Notices and FolderTitles. An answer pushed after the trigger
// would come too late.
class Commands : public WindowTest {
protected:
    // Taken when the fixture is constructed, before a test body runs. Exporting moves the current
    // directory of the whole process into the test's own folder, so without the restore in
    // TearDown later tests would start from there.
    QString OldCurrent = QDir::currentPath();
    void TearDown() override { QDir::setCurrent(OldCurrent); }

    // The settings file is written before the window is created and the worked example opened.
    // Form may be used only after this call.
    void Start(const std::string& settings = kSpecialSettings + WorkedSection)
    {
        WriteText(SettingsPath(), settings);
        Create();
        OpenFile(WorkedExample());
        ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    }

    QString Folder(const QString& name)
    {
        QDir(Dir.path()).mkpath(name);
        return Path(name);
    }

    std::vector<std::pair<int, int>> Reports;
    // Needs the window, so call it after Start, and once per test: a second call would add a
    // second connection and record each report twice. To start a new count, clear Reports instead.
    void RecordProgress()
    {
        QObject::connect(Form->Shell().ProgressWindow(), &TfrmProgress::Progressed,
                         [this](int p, int m) { Reports.emplace_back(p, m); });
    }
};

TEST_F(Commands, ExportThenImportBitmapsOfAFilterView)
{
    Start();
    ChooseFilter(3);  // Plain: 007, 005-1, 005-2, 005-3 (a text)
    ASSERT_EQ(Lines().size(), 4);
    RecordProgress();

    Dialogs.FolderAnswers.push_back(Folder("out"));
    Form->Exportall1()->trigger();
    EXPECT_EQ(Dialogs.FolderTitles.back(), "Select location to export bitmaps to");
    EXPECT_EQ(Dialogs.Notices.back(), "3 bitmaps exported");
    EXPECT_EQ(Reports, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}}));
    EXPECT_EQ(QDir::currentPath(), QDir(Path("out")).canonicalPath());
    // Named after the display names the titled filters gave them.
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files, QDir::Name),
              (QStringList{"Icon_1.bmp", "Small font_0.bmp", "Small font_1.bmp"}));

    // Importing the same files changes nothing.
    Reports.clear();
    Dialogs.FolderAnswers.push_back(Path("out"));
    Form->Importall1()->trigger();
    EXPECT_EQ(Dialogs.Notices.back(), "3 bitmaps imported\r0 bitmaps modified");
    EXPECT_EQ(Reports, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}}));
    EXPECT_FALSE(Form->ResourceFile.Modified);

    // One file painted black: counted as modified, and its line is marked.
    QImage black(128, 40, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(Path("out/Icon_1.bmp"), "BMP"));
    Dialogs.FolderAnswers.push_back(Path("out"));
    Form->Importall1()->trigger();
    EXPECT_EQ(Dialogs.Notices.back(), "3 bitmaps imported\r1 bitmaps modified");
    EXPECT_TRUE(Lines()[0].startsWith("*"));
    EXPECT_FALSE(Lines()[1].startsWith("*"));

    // Cancelling the folder dialog does nothing.
    const size_t notices = Dialogs.Notices.size();
    Form->Exportall1()->trigger();
    EXPECT_EQ(Dialogs.Notices.size(), notices);
}

TEST_F(Commands, BulkImportStopsAtAFileThatIsNoBitmap)
{
    Start();
    ChooseFilter(3);
    QDir(Dir.path()).mkpath("in");
    WriteText(Path("in/Small font_0.bmp"), "not a bitmap at all");
    Dialogs.FolderAnswers.push_back(Path("in"));
    Form->Importall1()->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(Dialogs.Errors[0].endsWith(".")) << Dialogs.Errors[0].toStdString();
    EXPECT_TRUE(Dialogs.Notices.empty());
    EXPECT_FALSE(Form->Shell().ProgressWindow()->isVisible());
}

TEST_F(Commands, ResourceMenuEditsTheListShown)
{
    Start();
    ASSERT_TRUE(Form->Resource1()->menuAction()->isVisible());
    ASSERT_EQ(Lines().size(), 7);

    // Clear turns the bitmap into an empty item in place, still selected.
    SelectRow(3);
    ASSERT_NE(Form->CurrentGraphic, nullptr);
    EXPECT_TRUE(Form->Clear2()->isEnabled());
    EXPECT_FALSE(Form->Delete2()->isEnabled());
    Form->Clear2()->trigger();
    EXPECT_EQ(Lines()[3], "*004 - ");
    EXPECT_EQ(Form->Browser().SelectedIndex(), 3);
    EXPECT_EQ(Form->CurrentGraphic, nullptr);
    EXPECT_FALSE(Form->mcPnlGraph()->isVisible());
    EXPECT_FALSE(Form->Bitmap1()->menuAction()->isEnabled());

    // Remove works only on the last line, even when invoked anyway.
    SelectRow(2);
    Form->Delete2Click();
    EXPECT_EQ(Lines().size(), 7);
    SelectRow(6);
    EXPECT_TRUE(Form->Delete2()->isEnabled());
    Form->Delete2()->trigger();
    EXPECT_EQ(Lines().size(), 6);
    EXPECT_EQ(Form->Browser().SelectedIndex(), -1);
    EXPECT_FALSE(Form->mcPnlGraph()->isVisible() || Form->mcPnlHex()->isVisible() || Form->mcPnlText()->isVisible());

    // Add in a sub-list counts Ids within it.
    SelectRow(4);
    Form->sbOpen()->click();
    ASSERT_EQ(Lines().size(), 3);
    Form->Add2()->trigger();
    ASSERT_EQ(Lines().size(), 4);
    EXPECT_EQ(Lines()[3], "*004 - ");
    EXPECT_EQ(Form->Browser().SelectedIndex(), 3);
    ASSERT_NE(Form->CurrentResource, nullptr);
    EXPECT_EQ(Form->CurrentResource->TypeCode, 4u);
    EXPECT_EQ(Form->CurrentResource->GetIdPath(), "005-004");

    // Export a bitmap, import it over the text: the line becomes an image.
    SelectRow(0);
    Dialogs.FolderAnswers.push_back(Folder("kvx"));
    Form->Export2()->trigger();
    EXPECT_EQ(Dialogs.FolderTitles.back(), "Select location to export resource to");
    EXPECT_EQ(Dialogs.Notices.back(), "Resource exported");
    ASSERT_TRUE(QFile::exists(Path("kvx/005-001.kvx")));
    SelectRow(2);
    Dialogs.OpenAnswers.push_back(Path("kvx/005-001.kvx"));
    Form->Import2()->trigger();
    EXPECT_EQ(Lines()[2], "*003 - image");
    EXPECT_EQ(Form->Browser().SelectedIndex(), 2);
    ASSERT_NE(Form->CurrentGraphic, nullptr);
    EXPECT_EQ(Form->CurrentGraphic->Id, 3u);

    // A failed import leaves everything as it was.
    Bytes bad;
    PutU24(bad, 0);
    PutU24(bad, 5);
    WriteFile(Path("kvx/bad.kvx"), bad);
    SelectRow(1);
    TResource* before = Form->CurrentResource;
    const QStringList lines = Lines();
    Dialogs.OpenAnswers.push_back(Path("kvx/bad.kvx"));
    Form->Import2()->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "Unknown resource type.");
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(Form->Browser().SelectedIndex(), 1);
    EXPECT_EQ(Form->CurrentResource, before);
    EXPECT_EQ(Form->ResourceFile.FindByPath("5-2"), before);
}

TEST_F(Commands, ResourceMenuIsDisabledInAFilterView)
{
    Start();
    ChooseFilter(3);
    EXPECT_FALSE(Form->Resource1()->menuAction()->isEnabled());
    SelectRow(0);
    Form->Add2Click();  // invoked anyway: a filter line is no position of a list
    Form->Clear2Click();
    EXPECT_FALSE(Form->ResourceFile.Modified);
}

TEST_F(Commands, OptionsSaveSixKeysAndRelabelTheList)
{
    const std::string settings = kSpecialSettings + WorkedSection;
    Start(settings);
    // Open put the file at the top of the recent files, in a section of its own at the end.
    const Bytes opened = ReadFile(SettingsPath());
    ASSERT_GT(opened.size(), settings.size());
    ASSERT_EQ(Bytes(opened.begin(), opened.begin() + long(settings.size())), Bytes(settings.begin(), settings.end()));
    const std::string recent(opened.begin() + long(settings.size()), opened.end());
    EXPECT_EQ(recent.rfind("\r\n[Recent]\r\nFile1=", 0), 0u) << recent;
    ChooseFilter(1);  // Icons, titled "Icon"
    const QStringList before = Lines();

    // Cancel after changing boxes and a colour: nothing changes.
    Dialogs.OnDialog = [](QDialog& d) {
        auto& prefs = dynamic_cast<TfrmEditPrefs&>(d);
        prefs.ckGrid->click();
        prefs.pnlColorF->SetColour(0x0000FF);
        return int(QDialog::Rejected);
    };
    Form->Options1()->trigger();
    EXPECT_FALSE(Form->Prefs.Grid);
    EXPECT_EQ(ReadFile(SettingsPath()), opened);

    Dialogs.OnDialog = [](QDialog& d) {
        auto& prefs = dynamic_cast<TfrmEditPrefs&>(d);
        EXPECT_TRUE(prefs.ckUseNames->isEnabled());
        prefs.ckDisplayNames->click();
        EXPECT_TRUE(prefs.ckUseNames->isChecked());
        EXPECT_FALSE(prefs.ckUseNames->isEnabled());
        prefs.ckGrid->click();
        return int(QDialog::Accepted);
    };
    Form->Options1()->trigger();
    EXPECT_TRUE(Form->Prefs.DisplayNames);
    EXPECT_TRUE(Form->Prefs.Grid);
    const Bytes saved = ReadFile(SettingsPath());
    const std::string text(saved.begin(), saved.end());
    EXPECT_EQ(text, "; hand-written notes\r\n[General]\r\nSpecial=1\r\nFonts=Small font\r\nKeepSize=1\r\nUseNames=1\r\n"
                    "DisplayNames=1\r\nGrid=1\r\nColorPOff=16777120\r\nColorPOn=8388608\r\n\r\n" +
                        std::string(WorkedSection) + recent);
    // Images with a display name now show it.
    EXPECT_NE(Lines(), before);
    EXPECT_EQ(Lines()[0],
              QString::fromStdString(static_cast<TGraphicResource*>(Form->Browser().LineResource(0))->DisplayName));
}

TEST_F(Commands, PasteChangeSizeAndCopy)
{
    Start();
    SelectRow(3);  // 004: a 16 x 8 image
    TGraphicResource* g = Form->CurrentGraphic;
    ASSERT_NE(g, nullptr);

    QImage square(4, 4, QImage::Format_RGB32);
    square.fill(QColor(200, 200, 200));  // light grey reads as set
    QGuiApplication::clipboard()->setImage(square);
    Form->Paste1()->trigger();
    EXPECT_TRUE(Lines()[3].startsWith("*"));
    EXPECT_EQ(g->Width, 16u);
    EXPECT_TRUE(g->GetPixel(3, 3));
    EXPECT_FALSE(g->GetPixel(4, 0));

    Dialogs.OnDialog = [](QDialog& d) {
        auto& size = dynamic_cast<TfrmChangeBitmapSize&>(d);
        EXPECT_EQ(size.udWidth->Position(), 16);
        size.udWidth->SetPosition(20);
        return int(QDialog::Accepted);
    };
    Form->Changesize1()->trigger();
    EXPECT_EQ(g->Width, 20u);
    EXPECT_TRUE(g->GetPixel(3, 3));

    Form->Copy1()->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(20, 8));
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(copied.pixelColor(19, 7), QColor(Qt::white));
}

TEST_F(Commands, ThePreviewFollowsAPasteThatChangesTheSizeItsUndoAndRedo)
{
    Start(kSpecialSettings + WorkedSection);
    Form->Prefs.KeepSize = false;
    ChooseFilter(3);  // Plain: 007 (128 x 40, the first frame), 005-1, 005-2, 005-3
    SelectRow(0);
    ASSERT_EQ(Form->PreviewIndex, 0);
    auto previewSize = [this] { return Form->mcPreview()->pixmap().size(); };
    ASSERT_EQ(previewSize(), QSize(128, 34));  // the preview shows at most 34 rows

    QImage small(12, 5, QImage::Format_RGB32);
    small.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(small);
    Form->Paste1()->trigger();
    ASSERT_EQ(Form->CurrentGraphic->Width, 12u);
    EXPECT_EQ(previewSize(), QSize(12, 5));
    // The canvas too: right of the new width it shows the grey under the bitmap.
    const int z = Form->Canvas().Zoom();
    auto shownRightOf12 = [&] { return Form->mcPaint()->grab().toImage().pixel(12 * z + 2, 2); };
    EXPECT_EQ(shownRightOf12(), CanvasGrey);
    EXPECT_TRUE(Form->mcStatus()->PanelText(statuspanel::Bitmap).contains("12 x 5"));

    Form->Undo1()->trigger();
    EXPECT_EQ(previewSize(), QSize(128, 34));
    EXPECT_TRUE(Form->mcStatus()->PanelText(statuspanel::Bitmap).contains("128 x 40"));
    EXPECT_NE(shownRightOf12(), CanvasGrey);
    Form->Redo1()->trigger();
    EXPECT_EQ(previewSize(), QSize(12, 5));
    EXPECT_TRUE(Form->mcStatus()->PanelText(statuspanel::Bitmap).contains("12 x 5"));
}

TEST_F(Commands, FontMakerAppliesGlyphsToTheFontView)
{
    Start();
    EXPECT_FALSE(Form->Font1()->isEnabled());
    ChooseFilter(4);  // Glyphs, titled "Small font": 005-1, 005-2, 005-3 (a text)
    ASSERT_TRUE(Form->Font1()->isEnabled());
    const QStringList before = Lines();

    Dialogs.OnDialog = [](QDialog&) { return int(QDialog::Rejected); };
    Form->Font1()->trigger();
    EXPECT_EQ(Dialogs.DialogsShown, 1);
    EXPECT_FALSE(Form->ResourceFile.Modified);
    EXPECT_EQ(Lines(), before);

    Dialogs.OnDialog = [](QDialog& d) {
        d.show();  // renders as it opens
        d.hide();
        return int(QDialog::Accepted);
    };
    Form->Font1()->trigger();
    EXPECT_TRUE(Form->ResourceFile.Modified);
    EXPECT_FALSE(Lines()[2].startsWith("*"));  // the text is passed over
    EXPECT_TRUE(Lines()[0].startsWith("*") || Lines()[1].startsWith("*"));
}

TEST_F(Commands, FontMakerGlyphsReplaceTheOldOnesWholeWhenBitmapsKeepTheirSize)
{
    Start();
    Form->Prefs.KeepSize = true;
    ChooseFilter(4);  // Glyphs: 005-1, 005-2, then a text
    // Both slots full of lit pixels, wider than the space glyphs of slots 0 and 1.
    std::vector<TGraphicResource*> filled;
    for (int line : {0, 1}) {
        auto* g = static_cast<TGraphicResource*>(Form->Browser().LineResource(line));
        ASSERT_NE(g, nullptr);
        g->Resize(24, 16);
        for (uint32_t y = 0; y < g->Height; ++y)
            for (uint32_t x = 0; x < g->Width; ++x)
                g->SetPixel(x, y, true);
        filled.push_back(g);
    }
    Dialogs.OnDialog = [](QDialog& d) {
        d.show();
        d.hide();
        return int(QDialog::Accepted);
    };
    Form->Font1()->trigger();
    const auto& glyphs = Form->Windows().ChooseFontWindow()->Glyphs();
    for (size_t i = 0; i < filled.size(); ++i) {
        const TGraphicResource* g = filled[i];
        const QImage& glyph = glyphs[i];
        ASSERT_LT(glyph.width(), int(g->Width));
        EXPECT_EQ(g->Width, 24u);  // the size is kept
        for (uint32_t y = 0; y < g->Height; ++y)
            for (uint32_t x = 0; x < g->Width; ++x) {
                const bool ink = int(x) < glyph.width() && int(y) < glyph.height() &&
                                 glyph.pixel(int(x), int(y)) != qRgb(255, 255, 255);
                EXPECT_EQ(g->GetPixel(x, y), ink) << "slot " << i << " pixel " << x << "," << y;
            }
    }
}

// Each menu item that has a handler of the window runs that handler, which
// reaches its own command: every dialog is cancelled, so each leaves its own
// trace (the dialog it asks with, the edit it makes, the clipboard, the
// closed window), and a row that runs a neighbour's handler, or a handler
// that reaches nothing, shows as another trace.
TEST_F(Commands, EachMenuItemRunsItsOwnHandler)
{
    struct TCase {
        const char* Item;
        int Filter;  // the filter box's position, -1: the "All" view
        int Row;     // the line selected, -1: none
        const char* Trace;
    };
    const TCase cases[] = {
        {"Ouvrir1", -1, 3, "open Resource files (*.bin);;All files (*)"},
        {"Enregistrer1", -1, 3, "notice Resources saved"},
        {"Saveas1", -1, 3, "save Save As"},
        {"Exportall1", -1, 3, "folder Select location to export bitmaps to"},
        {"Importall1", -1, 3, "folder Select location to import bitmaps from"},
        {"Quitter1", -1, 3, "closed"},
        {"Copy1", -1, 3, "clipboard 16 x 8"},
        {"Paste1", -1, 3, "edit Paste"},
        {"Changesize1", -1, 3, "dialog TfrmChangeBitmapSize"},
        {"Export1", -1, 3, "folder Select location to export current bitmap to"},
        {"Import1", -1, 3, "open Bitmaps (*.bmp);;All files (*)"},
        {"Clear2", -1, 3, "edit Clear"},
        {"Delete2", -1, 6, "edit Remove"},
        {"Add2", -1, 3, "edit Add"},
        {"Export2", -1, 3, "folder Select location to export resource to"},
        {"Import2", -1, 3, "open Exported Resource (*.kvx);;All files (*)"},
        {"Font1", 4, -1, "dialog TfrmChooseFont"},
        {"Options1", -1, 3, "dialog TfrmEditPrefs"},
        {"About1", -1, 3, "dialog TfrmAbout"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        Start();
        if (c.Filter >= 0)
            ChooseFilter(c.Filter);
        if (c.Row >= 0)
            SelectRow(c.Row);
        Dialogs = TScriptedDialogs();  // forgets the opening
        QStringList trace;
        Dialogs.OnDialog = [&trace](QDialog& d) {
            trace << QString("dialog ") + d.metaObject()->className();
            return int(QDialog::Rejected);
        };
        // 004's first pixel is set: a white dot pasted clears it.
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.fill(Qt::white);
        QGuiApplication::clipboard()->setImage(dot);
        const QString undoBefore = Form->Document.History().undoText();

        QAction* item = Form->Menus().Action(c.Item);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();

        for (const TFileDialogSpec& spec : Dialogs.OpenSpecs)
            trace << "open " + spec.Filter;
        for (const TFileDialogSpec& spec : Dialogs.SaveSpecs)
            trace << "save " + spec.Title;
        for (const QString& title : Dialogs.FolderTitles)
            trace << "folder " + title;
        for (const QString& text : Dialogs.Questions)
            trace << "asked " + text;
        for (const QString& text : Dialogs.Notices)
            trace << "notice " + text;
        for (const QString& text : Dialogs.Errors)
            trace << "error " + text;
        if (Form->Document.History().undoText() != undoBefore)
            trace << "edit " + Form->Document.History().undoText();
        const QImage clipboard = QGuiApplication::clipboard()->image();
        if (clipboard.size() != dot.size())
            trace << QString("clipboard %1 x %2").arg(clipboard.width()).arg(clipboard.height());
        if (!Form->isVisible())
            trace << "closed";
        EXPECT_EQ(trace.join("; ").toStdString(), c.Trace);
    }
}

}  // namespace
