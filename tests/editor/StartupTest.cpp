// Start-up, settings, layout and the close query of the main window, the
// error-box text rule and code page 1252.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "editor/dialogs/About.h"
#include "codepage/Cp1252.h"
#include "EditorFixture.h"

using namespace fixture;

namespace {

// Tests the main window from the outside, through its widgets, menu actions and public fields, and
// then three text functions that need no window. Each window test calls Create() first and works
// on the form it returns; a settings file has to be written before that call, and a resource file
// is opened after it. Dialogs stands between the form and the user: it records the questions and
// dialogs and hands out yes or no answers that were queued before the action that asks. The tests
// at the end run tables of inputs and expected outputs.
class StartupTest : public WindowTest {};

TEST_F(StartupTest, FirstStartWithoutSettingsFile)
{
    TfrmMainForm& w = Create();
    EXPECT_EQ(w.windowTitle(), "OrvekResEdit v0.72");
    EXPECT_EQ(w.ClientArea->size(), QSize(750, 241));
    EXPECT_TRUE(w.Prefs.KeepSize);
    EXPECT_TRUE(w.Prefs.UseNames);
    EXPECT_FALSE(w.Prefs.DisplayNames);
    EXPECT_FALSE(w.Prefs.Grid);
    EXPECT_EQ(w.Prefs.ColorPOff, 0xFFFFA0u);
    EXPECT_EQ(w.Prefs.ColorPOn, 0x800000u);
    // Visibility is asked of the menu's action, which is its entry in the menu bar.
    // QMenu::isVisible() would only tell whether the menu is popped up at the moment.
    EXPECT_FALSE(w.Resource1()->menuAction()->isVisible());
    EXPECT_EQ(w.mcFilter()->count(), 1);
    EXPECT_EQ(w.mcFilter()->currentText(), "All");
    EXPECT_FALSE(w.mcFilter()->isEnabled());
    EXPECT_EQ(w.mcListe()->count(), 0);
    EXPECT_FALSE(w.mcPnlGraph()->isVisible());
    EXPECT_FALSE(w.mcPnlHex()->isVisible());
    EXPECT_FALSE(w.mcPnlText()->isVisible());
    // The timer stands still but already has its interval, so the delay label has a value to show
    // before anything plays.
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_EQ(w.Timer1()->interval(), 150);
    EXPECT_EQ(w.mcDelay()->text(), "Delay: 150 ms");
    for (int i = 0; i < TStatusBar::PanelCount; ++i)
        EXPECT_EQ(w.mcStatus()->PanelWidth(i), 0) << i;
    for (QToolButton* b : {w.mcPrev(), w.mcPlay(), w.mcNext()})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(w.CurrentList, nullptr);
    EXPECT_EQ(w.CurrentResource, nullptr);
    EXPECT_EQ(w.PreviewIndex, 0);
}

TEST_F(StartupTest, SettingsOfSectionGeneral)
{
    // Written before Create() so that the form finds it at start. Grid=2 counts as on, "yes" does
    // not switch DisplayNames on, and "$" introduces a hexadecimal number. The font list is split
    // at its commas, blanks around a name are cut and the empty piece after the last comma is
    // dropped, which leaves two names.
    WriteText(SettingsPath(), "[General]\r\nGrid=2\r\nDisplayNames=yes\r\nColorPOn=$0000FF\r\nSpecial=1\r\n"
                              "Fonts= Small font , Large font,\r\n");
    TfrmMainForm& w = Create();
    EXPECT_TRUE(w.Prefs.Grid);
    EXPECT_FALSE(w.Prefs.DisplayNames);
    EXPECT_EQ(w.Prefs.ColorPOn, 0x0000FFu);
    EXPECT_TRUE(w.Resource1()->menuAction()->isVisible());
    // Special=1 only makes the menu visible; with no file open it stays disabled.
    EXPECT_FALSE(w.Resource1()->menuAction()->isEnabled());
    EXPECT_EQ(w.Prefs.Fonts, (std::vector<std::string>{"Small font", "Large font"}));
}

TEST_F(StartupTest, MenusHaveTheirCaptionsShortcutsAndStates)
{
    TfrmMainForm& w = Create();
    struct Row {
        QAction* Item;
        const char* Caption;
        bool Enabled;
    };
    // The state is each action's own flag. Disabling a menu's action leaves the flags of its items
    // alone, so Copy and Paste report enabled under the disabled Bitmap menu.
    const Row rows[] = {
        {w.Fichier1()->menuAction(), "File", true},
        {w.Ouvrir1(), "Open ...", true},
        {w.Enregistrer1(), "Save", false},
        {w.Saveas1(), "Save as ...", false},
        {w.Exportall1(), "Export bitmaps", false},
        {w.Importall1(), "Import bitmaps", false},
        {w.Quitter1(), "Exit", true},
        {w.Edit1()->menuAction(), "Edit", true},
        {w.Undo1(), "Undo", false},
        {w.Redo1(), "Redo", false},
        {w.Bitmap1()->menuAction(), "Bitmap", false},
        {w.Copy1(), "Copy", true},
        {w.Paste1(), "Paste", true},
        {w.Changesize1(), "Change size", true},
        {w.Export1(), "Export", true},
        {w.Import1(), "Import", true},
        {w.Resource1()->menuAction(), "Resource", false},
        {w.Clear2(), "Clear", false},
        {w.Delete2(), "Remove", false},
        {w.Add2(), "Add", true},
        {w.Export2(), "Export", false},
        {w.Import2(), "Import", false},
        {w.Tools1()->menuAction(), "Tools", true},
        {w.Font1(), "Font maker", false},
        {w.Options1(), "Options", true},
        {w.N2()->menuAction(), "?", true},
        {w.About1(), "About", true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.Item->text(), r.Caption);
        EXPECT_EQ(r.Item->isEnabled(), r.Enabled) << r.Caption;
    }
    EXPECT_EQ(w.Copy1()->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(w.Paste1()->shortcut(), QKeySequence("Ctrl+V"));
    for (QAction* sep : {w.N1(), w.N7(), w.N4(), w.N5(), w.N6(), w.N3()})
        EXPECT_TRUE(sep->isSeparator());
    // The menu bar holds the menus in order; Resource is hidden.
    QStringList titles;
    // actions() returns hidden entries too, so Resource is in the list although the user does not
    // see it.
    for (QAction* a : w.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Bitmap", "View", "Resource", "Tools", "?"}));
}

TEST_F(StartupTest, ControlsSitAtTheirPlaces)
{
    TfrmMainForm& w = Create();
    struct Row {
        QWidget* Control;
        QRect Geometry;
    };
    // Rectangles are relative to each control's parent. The three panels share one rectangle, and
    // the status bar ends at 223 + 18 = 241, the height of the client area.
    const Row rows[] = {
        {w.sbParent(), {3, 5, 15, 15}},      {w.mcCount(), {32, 6, 35, 13}},        {w.sbOpen(), {85, 5, 15, 15}},
        {w.mcListe(), {3, 21, 97, 199}},     {w.mcFilter(), {153, 12, 166, 21}},    {w.Panel1(), {401, 4, 132, 38}},
        {w.mcPrev(), {542, 13, 23, 22}},     {w.mcPlay(), {570, 13, 23, 22}},       {w.mcNext(), {598, 13, 23, 22}},
        {w.mcUpDown(), {720, 11, 17, 24}},   {w.mcPnlGraph(), {105, 48, 640, 170}}, {w.mcPaint(), {0, 0, 640, 170}},
        {w.mcPnlHex(), {105, 48, 640, 170}}, {w.mcPnlText(), {105, 48, 640, 170}},  {w.mcEdit(), {0, 0, 129, 21}},
        {w.mcStatus(), {0, 223, 750, 18}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.Control->geometry(), r.Geometry) << r.Control->objectName().toStdString();
    EXPECT_EQ(w.Label1()->text(), "Filter:");
    EXPECT_EQ(w.Label1()->pos(), QPoint(117, 16));
    EXPECT_EQ(w.Label2()->text(), "Preview:");
    EXPECT_EQ(w.mcDelay()->pos(), QPoint(640, 16));
    EXPECT_EQ(w.mcEdit()->maxLength(), 31);
    // It starts at its smallest size and may grow.
    EXPECT_EQ(w.size(), w.minimumSizeHint());
    EXPECT_EQ(w.ClientArea->minimumSize(), QSize(750, 241));
    EXPECT_GT(w.maximumWidth(), 750);
}

TEST_F(StartupTest, StatusPanelWidthIsTextPlusBlankPlusTen)
{
    TfrmMainForm& w = Create();
    w.SetStatusPanel(2, "ID: 005");
    EXPECT_EQ(w.mcStatus()->PanelText(2), " ID: 005");
    // The expected width is measured with the label's own font, so the test holds whatever font
    // the machine supplies.
    EXPECT_EQ(w.mcStatus()->PanelWidth(2), w.mcLabTmp()->fontMetrics().horizontalAdvance(" ID: 005") + 10);
    // An empty text is an exception to the sum: it gets neither the blank nor the ten pixels, and
    // the panel shrinks to nothing.
    w.SetStatusPanel(2, "");
    EXPECT_EQ(w.mcStatus()->PanelText(2), "");
    EXPECT_EQ(w.mcStatus()->PanelWidth(2), 0);
}

TEST_F(StartupTest, UpDownStepsTenBetweenFiftyAndThousandWithoutWrapping)
{
    TfrmMainForm& w = Create();
    w.mcUpDown()->Click(true);
    EXPECT_EQ(w.Timer1()->interval(), 160);
    EXPECT_EQ(w.mcDelay()->text(), "Delay: 160 ms");
    // From 160 the limit is reached after 84 clicks, and the other 116 must change nothing. A
    // control that wrapped from 1000 to 50 would end at 240 instead.
    for (int i = 0; i < 200; ++i)
        w.mcUpDown()->UpButton()->click();
    EXPECT_EQ(w.Timer1()->interval(), 1000);
    // 95 steps lead from 1000 down to 50; the rest push against the lower limit.
    for (int i = 0; i < 200; ++i)
        w.mcUpDown()->Click(false);
    EXPECT_EQ(w.Timer1()->interval(), 50);
    EXPECT_EQ(w.mcDelay()->text(), "Delay: 50 ms");
}

TEST_F(StartupTest, ExitWithoutFileClosesWithoutQuestion)
{
    TfrmMainForm& w = Create();
    w.Quitter1()->trigger();
    EXPECT_TRUE(Dialogs.Questions.empty());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(StartupTest, ExitWithChangesAsksAndNoKeepsTheWindow)
{
    TfrmMainForm& w = Create();
    OpenFile({Text(1, "abc")});
    SelectRow(0);
    QTest::keyClicks(w.mcEdit(), "d");  // a change of the user's
    // Without a change there would be no question, and the checks below would prove nothing.
    ASSERT_TRUE(w.ResourceFile.Modified);
    Dialogs.YesNoAnswers = {false};
    w.Quitter1()->trigger();
    // This has to be an ASSERT, as the next line reads element 0.
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_EQ(Dialogs.Questions[0], "Modifications have not been saved, quit anyway ?");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Lines(), QStringList{"*001 - text"});
    Dialogs.YesNoAnswers = {true};
    // The second attempt closes the window directly instead of through the menu item, and this
    // time yes lets it go.
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(StartupTest, AboutShowsTheAboutBoxModally)
{
    TfrmMainForm& w = Create();
    w.About1()->trigger();
    EXPECT_EQ(Dialogs.DialogsShown, 1);
    EXPECT_EQ(w.Windows().AboutWindow()->windowTitle(), "About...");
    EXPECT_EQ(w.Windows().AboutWindow()->size(), QSize(291, 116));
}

TEST(ErrorBoxText, PeriodOnlyAfterCharactersThatSortAfterThePeriod)
{
    struct Row {
        const char* Message;
        const char* Shown;
    };
    // The last character decides. "n" and "7" have codes above the period's 0x2E and get one; ")"
    // is 0x29 and the blank 0x20, so they do not. A period does not sort after itself, and an
    // empty message has no last character and stays empty.
    const Row rows[] = {
        {"Error reading version", "Error reading version."},
        {"Error reading id nb 7", "Error reading id nb 7."},
        {"Error reading resource (12)", "Error reading resource (12)"},
        {"Done.", "Done."},
        {"Path /tmp/x/", "Path /tmp/x/."},  // "/" sorts after "."
        {"Ends in a blank ", "Ends in a blank "},
        {"", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ErrorBoxText(r.Message), r.Shown) << r.Message;
    EXPECT_EQ(ErrorBoxText(QString::fromUtf8("Erreur d'alignement lors de l'écriture")),
              QString::fromUtf8("Erreur d'alignement lors de l'écriture."));
}

TEST(StoreText, Utf8MessagesAndCp1252Bytes)
{
    // The literal is cut in two because a hexadecimal escape takes every hex digit that follows:
    // the "c" of the word would otherwise become part of \xA9.
    EXPECT_EQ(StoreText("l'\xC3\xA9"
                        "criture"),
              QString::fromUtf8("l'écriture"));
    // A lone E9 at the end is not valid UTF-8, so the text is read as code page 1252.
    EXPECT_EQ(StoreText("caf\xE9"), QString::fromUtf8("café"));
}

TEST(Cp1252, BytesAndCharactersBothWays)
{
    struct Row {
        std::string Bytes;
        const char* Utf8;
    };
    // Bytes 80 to 9F are where code page 1252 departs from Latin-1, hence the euro sign, the
    // quote, the ellipsis and the Y with diaeresis. E9 and FF keep their numbers as Unicode
    // characters.
    const Row rows[] = {
        {"Abc 09", "Abc 09"}, {"\x80", "€"}, {"\x92\x85", "’…"}, {"\xE9\xFF", "éÿ"}, {"\x9F", "Ÿ"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Cp1252ToQString(r.Bytes), QString::fromUtf8(r.Utf8)) << r.Utf8;
        EXPECT_EQ(QStringToCp1252(QString::fromUtf8(r.Utf8)), r.Bytes) << r.Utf8;
    }
    // Every byte survives the trip, the five undefined ones included.
    std::string all;
    // The zero byte is left out; the other 255 are converted in one string. They can only come
    // back equal if no two bytes share a character.
    for (int b = 1; b < 256; ++b)
        all.push_back(char(b));
    EXPECT_EQ(QStringToCp1252(Cp1252ToQString(all)), all);
    // What the code page cannot hold becomes one "?" per character.
    EXPECT_EQ(QStringToCp1252(QString::fromUtf8("a\u4E2Db\U0001F600c\u0100")), "a?b?c?");
}

}  // namespace
