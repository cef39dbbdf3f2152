// The change-size dialog, the Options dialog and the folder dialog.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "ExchangeSupport.h"
#include "editor/dialogs/ChangeBitmapSize.h"
#include "editor/dialogs/EditPrefs.h"
#include "widgets/BrowseFolder.h"
#include "store/StoreError.h"

namespace {

// Works dialogs through their own widgets and checks labels, results and what reaches the caller's
// data. The commands ChangeBitmapSize and EditOptions are given a scripted host, whose callback
// clicks the controls and returns the dialog's answer, so nothing waits for a user. The real file
// and folder dialogs block in their own event loop, so there a zero timer, started before the
// call, answers from inside that loop. The callbacks capture locals of the test by reference, and
// several tests change such a local, or replace the callback, to run a second round on the same
// dialog. Rounds therefore build on the state the previous one left, and their order matters.
void ClickTimes(QToolButton* button, int times)
{
    for (int i = 0; i < times; ++i)
        button->click();
}

// Opens without text mode, so line ends come back as stored and a comparison is byte for byte. A
// file that cannot be opened gives an empty array, which differs from any non-empty expected
// content.
QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace

// ---- Change bitmap size --------------------------------------------------------

TEST(ChangeBitmapSizeDialog, ArrowsStopAtTheirRangesAndLabelsFollowEveryClick)
{
    TfrmChangeBitmapSize dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change bitmap size"));
    dialog.SetBitmapSize(126, 38);
    EXPECT_EQ(dialog.mcWidth->text(), QStringLiteral("Width: 126"));
    EXPECT_EQ(dialog.mcHeight->text(), QStringLiteral("Height: 38"));

    dialog.udWidth->UpButton()->click();
    EXPECT_EQ(dialog.mcWidth->text(), QStringLiteral("Width: 127"));
    // Both go past the upper limit: the width would reach 127 + 5 = 132 and stops at 128, the
    // height 38 + 5 = 43 and stops at 40.
    ClickTimes(dialog.udWidth->UpButton(), 5);
    ClickTimes(dialog.udHeight->UpButton(), 5);
    EXPECT_EQ(dialog.ChosenWidth(), 128u);
    EXPECT_EQ(dialog.ChosenHeight(), 40u);
    EXPECT_EQ(dialog.mcWidth->text(), QStringLiteral("Width: 128"));
    EXPECT_EQ(dialog.mcHeight->text(), QStringLiteral("Height: 40"));

    // More clicks than either range has steps, so both values must stop at 1 and not go on to zero
    // or below, where an unsigned size would wrap.
    ClickTimes(dialog.udWidth->DownButton(), 200);
    ClickTimes(dialog.udHeight->DownButton(), 50);
    EXPECT_EQ(dialog.ChosenWidth(), 1u);
    EXPECT_EQ(dialog.ChosenHeight(), 1u);
    EXPECT_EQ(dialog.mcWidth->text(), QStringLiteral("Width: 1"));
    EXPECT_EQ(dialog.mcHeight->text(), QStringLiteral("Height: 1"));
    dialog.udHeight->DownButton()->click();  // no wrap-around at the bottom
    EXPECT_EQ(dialog.ChosenHeight(), 1u);

    // Stored sizes beyond the ranges (a damaged file) are brought into them.
    dialog.SetBitmapSize(0xFFFFFF, 0);
    EXPECT_EQ(dialog.ChosenWidth(), 128u);
    EXPECT_EQ(dialog.ChosenHeight(), 1u);
    EXPECT_EQ(dialog.mcWidth->text(), QStringLiteral("Width: 128"));
}

TEST(ChangeBitmapSizeDialog, OkHasTheFocusAndAnswersEnterCancelAnswersEsc)
{
    TfrmChangeBitmapSize dialog;
    dialog.show();
    // The dialog's own focusWidget() names the child that has or would get the focus, so this
    // check does not need the window to be active.
    EXPECT_EQ(dialog.focusWidget(), dialog.mcOK);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());

    // A new QDialog already has the result 0, which equals Rejected. Trying Esc after the accepted
    // round means that the result has to change for the check to pass.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The keyboard sets a size as well as the arrows do: Tab (or a click on the
// arrows) brings the focus to a pair, the arrow keys step it, digits type it;
// whatever is typed stays within the ranges, and Enter closes with it.
TEST(ChangeBitmapSizeDialog, WidthAndHeightTakeTypingAndTheArrowKeysWithinTheirRanges)
{
    TfrmChangeBitmapSize dialog;
    dialog.SetBitmapSize(16, 8);
    dialog.show();
    // QApplication::focusWidget() is null while no window of the application is active, and the
    // key helpers below send their events to that widget. The wait is therefore a precondition of
    // everything that follows.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(QApplication::focusWidget(), dialog.mcOK);
    // Types a string one character at a time, with '<' standing for Backspace. The cast works for
    // digits because Qt::Key_0 to Qt::Key_9 have the character codes of '0' to '9'. The focus
    // widget is looked up again for each character.
    const auto keys = [](const QString& typed) {
        for (QChar c : typed)
            QTest::keyClick(QApplication::focusWidget(), c == '<' ? Qt::Key_Backspace : Qt::Key(c.unicode()),
                            Qt::NoModifier);
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };

    key(Qt::Key_Tab);  // OK -> Cancel -> the width
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.udWidth);
    struct TStep {
        const char* Typed;
        const char* Width;
    };
    // The rows build on each other and cannot be reordered: 100 loses one digit and gives 10,
    // loses two more and shows 1, then 200 shows 128, which has no room for the 5. Three
    // backspaces empty the entry again, so 5 gives 5 and the following 0 gives 50.
    const TStep widths[] = {
        {"100", "Width: 100"},                      // a new number, not 16 followed by 100
        {"<", "Width: 10"},    {"<<", "Width: 1"},  // nothing left: the smallest width
        {"200", "Width: 128"},                      // brought into the range
        {"5", "Width: 128"},                        // no fourth digit
        {"<<<5", "Width: 5"},  {"0", "Width: 50"},
    };
    for (const TStep& step : widths) {
        keys(step.Typed);
        EXPECT_EQ(dialog.mcWidth->text().toStdString(), step.Width) << step.Typed;
    }
    key(Qt::Key_Up);
    EXPECT_EQ(dialog.mcWidth->text(), QStringLiteral("Width: 51"));
    // Had the entry gone on, 51 followed by 7 would be 517 and show as 128; the 7 shows that a new
    // number began.
    keys("7");  // an arrow ends the number typed before it
    EXPECT_EQ(dialog.mcWidth->text(), QStringLiteral("Width: 7"));

    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.udHeight);
    // The label shows the smallest height, 1, but the typed 0 stays in the entry, as the next step
    // relies on.
    keys("0");
    EXPECT_EQ(dialog.mcHeight->text(), QStringLiteral("Height: 1"));
    keys("99");  // "09": two digits at most
    EXPECT_EQ(dialog.mcHeight->text(), QStringLiteral("Height: 9"));
    // Two backspaces remove the "09", then 99 is brought down to the largest height.
    keys("<<99");
    EXPECT_EQ(dialog.mcHeight->text(), QStringLiteral("Height: 40"));
    key(Qt::Key_Up);  // no wrap-around at the top
    EXPECT_EQ(dialog.mcHeight->text(), QStringLiteral("Height: 40"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(dialog.mcHeight->text(), QStringLiteral("Height: 38"));
    EXPECT_EQ(dialog.mcWidth->text(), QStringLiteral("Width: 7"));  // the other pair untouched

    // A click on the width's arrows brings the focus back there.
    QTest::mouseClick(dialog.udWidth->UpButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), dialog.udWidth);
    // Starts a new number again: the width becomes 12, with no digit of the earlier value left in
    // front of it.
    keys("12");
    EXPECT_EQ(dialog.mcWidth->text(), QStringLiteral("Width: 12"));

    key(Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The width comes from typing and the height from the arrow keys, so both ways of entry reach
    // the chosen size.
    EXPECT_EQ(dialog.ChosenWidth(), 12u);
    EXPECT_EQ(dialog.ChosenHeight(), 38u);

    // Shown again, the focus is on OK, and a new entry starts.
    dialog.SetBitmapSize(20, 10);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(QApplication::focusWidget(), dialog.mcOK);
    keys("5");  // OK takes no digits
    EXPECT_EQ(dialog.mcWidth->text(), QStringLiteral("Width: 20"));
    // The tab order is a ring of OK, Cancel, width and height, so one step back from OK lands on
    // its last member.
    key(Qt::Key_Tab, Qt::ShiftModifier);  // back from OK to the height
    ASSERT_EQ(QApplication::focusWidget(), dialog.udHeight);
    // Gives 3 and not 103 or 383, so neither the new preset of 10 nor the height from the first
    // showing is continued.
    keys("3");
    EXPECT_EQ(dialog.mcHeight->text(), QStringLiteral("Height: 3"));
    key(Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(ChangeBitmapSizeDialog, ResizesOnOkOnly)
{
    TTestList root;
    // AddBitmap clears Modified after its own resize, so a mark found later comes from the command
    // under test.
    TGraphicResource* bitmap = root.AddBitmap(1, 20, 10);
    TfrmChangeBitmapSize dialog;
    TScriptedHost host;
    QString shownWidth;
    // Plays the part of running the dialog. The label is read after show() and before the clicks,
    // so it holds the preset size; the clicks then move the controls to 22 by 9, which the
    // rejected answer must keep away from the bitmap.
    host.OnExecDialog = [&](QDialog& d) {
        d.show();  // runs FormShow
        shownWidth = dialog.mcWidth->text();
        ClickTimes(dialog.udWidth->UpButton(), 2);
        dialog.udHeight->DownButton()->click();
        d.hide();
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(ChangeBitmapSize(host, dialog, bitmap));
    EXPECT_EQ(shownWidth, QStringLiteral("Width: 20"));
    EXPECT_EQ(bitmap->Width, 20u);
    EXPECT_FALSE(bitmap->Modified);

    // The same size again: OK changes nothing and marks nothing.
    host.OnExecDialog = [](QDialog&) { return int(QDialog::Accepted); };
    EXPECT_TRUE(ChangeBitmapSize(host, dialog, bitmap));
    EXPECT_FALSE(bitmap->Modified);

    // From the bitmap's 20 by 10, two steps up and one step down give 22 by 9.
    host.OnExecDialog = [&](QDialog&) {
        ClickTimes(dialog.udWidth->UpButton(), 2);
        dialog.udHeight->DownButton()->click();
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(ChangeBitmapSize(host, dialog, bitmap));
    EXPECT_EQ(bitmap->Width, 22u);
    EXPECT_EQ(bitmap->Height, 9u);
    EXPECT_TRUE(bitmap->Modified);
}

// ---- Options -----------------------------------------------------------------------

TEST(EditPrefsDialog, DisplayNamesTicksAndLocksUseNames)
{
    TScriptedHost host;
    TfrmEditPrefs dialog(host);
    TOptions options;
    options.UseNames = false;
    options.DisplayNames = false;
    dialog.LoadFrom(options);
    EXPECT_FALSE(dialog.ckUseNames->isChecked());
    EXPECT_TRUE(dialog.ckUseNames->isEnabled());

    dialog.ckDisplayNames->click();
    EXPECT_TRUE(dialog.ckUseNames->isChecked());
    EXPECT_FALSE(dialog.ckUseNames->isEnabled());

    dialog.ckDisplayNames->click();
    EXPECT_TRUE(dialog.ckUseNames->isChecked());  // stays ticked
    EXPECT_TRUE(dialog.ckUseNames->isEnabled());
    // click() does nothing on a disabled button, so the tick going away also shows that the box is
    // really unlocked.
    dialog.ckUseNames->click();
    EXPECT_FALSE(dialog.ckUseNames->isChecked());
}

TEST(EditPrefsDialog, PresetFollowsTheRuleWhateverTheBoxesShowedBefore)
{
    TScriptedHost host;
    TfrmEditPrefs dialog(host);
    TOptions options;
    options.UseNames = false;
    options.DisplayNames = true;         // as a hand-edited settings file can say
    // A check box emits toggled only when its state changes. In the second run the display-names
    // box is set to the state it already has, so the rule must not depend on that signal alone.
    for (int run = 0; run < 2; ++run) {  // the second preset finds the box ticked already
        dialog.LoadFrom(options);
        EXPECT_TRUE(dialog.ckUseNames->isChecked()) << "run " << run;
        EXPECT_FALSE(dialog.ckUseNames->isEnabled()) << "run " << run;
    }
    // With the rule off, the box shows the stored UseNames value, false, and not the tick that the
    // rule had forced.
    options.DisplayNames = false;
    dialog.LoadFrom(options);
    EXPECT_FALSE(dialog.ckUseNames->isChecked());
    EXPECT_TRUE(dialog.ckUseNames->isEnabled());
}

TEST(EditPrefsDialog, ColourPanelsOpenTheColourDialogWithTheirColour)
{
    TScriptedHost host;
    TfrmEditPrefs dialog(host);
    TOptions options;
    dialog.LoadFrom(options);
    EXPECT_EQ(dialog.pnlColorBG->text(), QStringLiteral("Background"));
    EXPECT_EQ(dialog.pnlColorF->text(), QStringLiteral("Pixels"));
    // Colours are held with red in the lowest byte and blue in the highest: 0xFFFFA0 has red 0xA0
    // = 160, green 255 and blue 255.
    EXPECT_EQ(dialog.pnlColorBG->palette().color(QPalette::Window), QColor(160, 255, 255));

    std::vector<uint32_t> offered;
    uint32_t answer = 0x0000FF;  // pure red
    bool confirm = true;
    // The parameter carries the current colour in and the chosen one out. It is recorded before it
    // is overwritten, so offered holds what the panel passed in; on a cancel it is left as it
    // came.
    host.OnChooseColour = [&](uint32_t& colour) {
        offered.push_back(colour);
        if (confirm)
            colour = answer;
        return confirm;
    };
    QTest::mouseClick(dialog.pnlColorF, Qt::LeftButton);
    EXPECT_EQ(offered, std::vector<uint32_t>{0x800000});
    EXPECT_EQ(dialog.pnlColorF->Colour(), 0x0000FFu);
    EXPECT_EQ(dialog.pnlColorF->palette().color(QPalette::Window), QColor(255, 0, 0));

    confirm = false;
    QTest::mouseClick(dialog.pnlColorBG, Qt::LeftButton);
    EXPECT_EQ(offered.back(), 0xFFFFA0u);
    EXPECT_EQ(dialog.pnlColorBG->Colour(), 0xFFFFA0u);  // cancelled: unchanged
}

// Gives each test a fresh settings file in a temporary folder and a host to script. Dir must stay
// declared before Settings, because members are initialised in that order and Settings asks Dir
// for its path.
class EditOptionsCommand : public ::testing::Test {
protected:
    TTempCurrentDir Dir;
    QString Settings = Dir.File(QStringLiteral("OrvekResEdit.ini"));
    // Holds a comment line, keys the dialog does not edit and a second section, so that a save
    // which rewrote the whole file from the options would be noticed.
    const QByteArray Original = "; hand-written\r\n[General]\r\nSpecial=1\r\nFonts=Small font, Large font\r\n"
                                "KeepSize=1\r\n\r\n[1.004-2.017]\r\nDigits=Digits:1-*\r\n";
    TScriptedHost Host;

    void SetUp() override
    {
        // The file is closed, and so flushed, when it goes out of scope at the end of SetUp,
        // before the test body reads it. A failed ASSERT here keeps the test body from running.
        QFile file(Settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Original);
    }

    // Changes every control of the dialog, then closes it with the answer.
    void ScriptChanges(TfrmEditPrefs& dialog, int answer)
    {
        // One callback serves both panels and tells them apart by the colour passed in: the
        // default background 0xFFFFA0 becomes 0x00FF00, anything else becomes 0x0000FF. A test
        // with another background colour in its options would get the same answer for both.
        Host.OnChooseColour = [](uint32_t& colour) {
            colour = colour == 0xFFFFA0 ? 0x00FF00 : 0x0000FF;
            return true;
        };
        // The callback runs after this method has returned, so answer is captured by value, while
        // dialog is captured by reference and must still exist when the host runs it. The boxes
        // are toggled, not set, so the outcome depends on the preset: KeepSize=1 in the file ends
        // as 0. UseNames is not clicked, as ticking DisplayNames ticks and locks it.
        Host.OnExecDialog = [&dialog, answer](QDialog&) {
            dialog.ckKeepSize->click();
            dialog.ckDisplayNames->click();
            dialog.ckGrid->click();
            dialog.pnlColorBGClick();
            dialog.pnlColorFClick();
            return answer;
        };
    }
};

TEST_F(EditOptionsCommand, CancelChangesNeitherOptionsNorFile)
{
    TfrmEditPrefs dialog(Host);
    TOptions options = LoadOptions(Settings.toStdString());
    // With UseNames off, the tick forced by DisplayNames is a real change, so the check below
    // would notice it leaking into the options on a cancel.
    options.UseNames = false;
    const TOptions before = options;
    ScriptChanges(dialog, QDialog::Rejected);

    EXPECT_FALSE(EditOptions(Host, dialog, options, Settings.toStdString()));
    EXPECT_EQ(options.KeepSize, before.KeepSize);
    EXPECT_EQ(options.UseNames, before.UseNames);
    EXPECT_EQ(options.DisplayNames, before.DisplayNames);
    EXPECT_EQ(options.Grid, before.Grid);
    EXPECT_EQ(options.ColorPOff, before.ColorPOff);
    EXPECT_EQ(options.ColorPOn, before.ColorPOn);
    EXPECT_EQ(ReadAll(Settings), Original);
}

TEST_F(EditOptionsCommand, SaveTakesTheValuesAndWritesTheSixKeysOnly)
{
    TfrmEditPrefs dialog(Host);
    TOptions options = LoadOptions(Settings.toStdString());
    // Makes sure the key was read from the file, otherwise its survival below would prove nothing.
    ASSERT_TRUE(options.Special);
    options.UseNames = false;
    ScriptChanges(dialog, QDialog::Accepted);

    ASSERT_TRUE(EditOptions(Host, dialog, options, Settings.toStdString()));
    EXPECT_FALSE(options.KeepSize);
    EXPECT_TRUE(options.UseNames);  // ticked by the display-names rule
    EXPECT_TRUE(options.DisplayNames);
    EXPECT_TRUE(options.Grid);
    EXPECT_EQ(options.ColorPOff, 0x00FF00u);
    EXPECT_EQ(options.ColorPOn, 0x0000FFu);
    EXPECT_TRUE(options.Special);
    EXPECT_EQ(options.Fonts, (std::vector<std::string>{"Small font", "Large font"}));

    const QString text = QString::fromLatin1(ReadAll(Settings));
    // The file stores colours as decimal numbers: 0x00FF00 is 65280 and 0x0000FF is 255. The lines
    // are looked for anywhere in the text, so their order and section are not checked here.
    for (const char* line :
         {"KeepSize=0", "UseNames=1", "DisplayNames=1", "Grid=1", "ColorPOff=65280", "ColorPOn=255", "Special=1",
          "Fonts=Small font, Large font", "; hand-written", "[1.004-2.017]", "Digits=Digits:1-*"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " missing in:\n" << text.toStdString();
    // Reads the file back through the loader, so that what was written is also shown to be
    // understood.
    const TOptions reread = LoadOptions(Settings.toStdString());
    EXPECT_FALSE(reread.KeepSize);
    EXPECT_TRUE(reread.Grid);
    EXPECT_EQ(reread.ColorPOn, 0x0000FFu);
}

TEST_F(EditOptionsCommand, AFileThatCannotBeWrittenRaisesWithTheValuesTakenOver)
{
    TfrmEditPrefs dialog(Host);
    TOptions options;
    ScriptChanges(dialog, QDialog::Accepted);
    // The parent folders do not exist, so the file cannot be created there.
    const std::string unwritable = Dir.File(QStringLiteral("no/such/folder/OrvekResEdit.ini")).toStdString();
    EXPECT_THROW(EditOptions(Host, dialog, options, unwritable), EStoreError);
    // The options are filled before the file is written, so the new value is in place although the
    // call ended in an exception.
    EXPECT_TRUE(options.Grid);
}

// ---- Folder dialog ----------------------------------------------------------------------

TEST(BrowseFolderDialog, OpensOnTheFolderAndAnswersTheConfirmedOne)
{
    TTempCurrentDir dir;
    // These relative paths work because TTempCurrentDir has made the temporary folder the current
    // one.
    ASSERT_TRUE(QDir().mkdir("start"));
    ASSERT_TRUE(QDir().mkdir("start/chosen"));
    TBrowseFolder browse;
    browse.Title = QStringLiteral("Select location to export bitmaps to");
    browse.Directory = dir.File("start");

    QString seenTitle, seenDirectory;
    bool seenDirectoryMode = false;
    bool confirm = true;
    // Runs inside the dialog's event loop, records what the dialog shows and then closes it.
    // confirm is captured by reference, so the same callback serves the confirmed and the
    // cancelled round.
    const auto answer = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seenTitle = dialog->windowTitle();
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link, which would make equal folders differ as text.
        seenDirectory = dialog->directory().canonicalPath();
        seenDirectoryMode = dialog->fileMode() == QFileDialog::Directory;
        if (confirm) {
            dialog->selectFile(dir.File("start/chosen"));
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. It is
            // virtual, so the override still runs.
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept() checks the choice
        } else {
            dialog->reject();
        }
    };

    // Must be started before Execute(), which returns only once the dialog has closed.
    QTimer::singleShot(0, answer);
    ASSERT_TRUE(browse.Execute());
    EXPECT_EQ(seenTitle, browse.Title);
    EXPECT_EQ(seenDirectory, QDir(dir.File("start")).canonicalPath());
    EXPECT_TRUE(seenDirectoryMode);
    EXPECT_EQ(QDir(browse.Folder).canonicalPath(), QDir(dir.File("start/chosen")).canonicalPath());

    confirm = false;
    const QString before = browse.Folder;
    QTimer::singleShot(0, answer);
    EXPECT_FALSE(browse.Execute());
    EXPECT_EQ(browse.Folder, before);
}

namespace {

// The real file dialog's check box (Import texts' fallback): shown as the
// caller's flag is, its state handed back only when the dialog is confirmed.
TEST(OpenFileDialog, AnOptionsCheckBoxComesBackOnlyWhenConfirmed)
{
    TTempCurrentDir dir;
    QFile file(dir.File("texts.po"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TQtDialogHost host(nullptr);
    TFileDialogSpec spec;
    spec.Title = "Import texts";
    spec.Filter = "PO files (*.po);;All files (*)";
    spec.Directory = dir.Path();
    spec.Option = "Write characters without a slot as their base letters";
    bool checked = false;
    // The flag is both input and output: it sets how the box is first shown and receives the box's
    // state on confirmation. The spec only points to it, so it has to outlive the calls.
    spec.OptionChecked = &checked;

    // Starts as true, the opposite of what the first round expects, so the check fails if the
    // callback never reached the box.
    bool shownChecked = true, confirm = true;
    QString caption;
    const auto answer = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        auto* box = dialog->findChild<QCheckBox*>("FileDialogOption");
        // Closing the dialog here lets the call return when there is no box; caption then keeps
        // the value it had before the round.
        if (box == nullptr) {
            dialog->reject();
            return;
        }
        caption = box->text();
        shownChecked = box->isChecked();
        // Flips the box in both rounds. In the first it goes from false to true and is handed
        // back; in the second it goes from true to false and must be dropped.
        box->setChecked(!box->isChecked());
        if (confirm) {
            dialog->selectFile(dir.File("texts.po"));
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
    };
    QString chosen;
    QTimer::singleShot(0, answer);
    ASSERT_TRUE(host.OpenFile(spec, chosen));
    EXPECT_EQ(caption, spec.Option);
    EXPECT_FALSE(shownChecked);
    EXPECT_TRUE(checked);
    EXPECT_EQ(QFileInfo(chosen).fileName(), "texts.po");

    // Cancelled: the flag stays as it was, though the box was clicked.
    confirm = false;
    QTimer::singleShot(0, answer);
    EXPECT_FALSE(host.OpenFile(spec, chosen));
    EXPECT_TRUE(shownChecked);
    EXPECT_TRUE(checked);

    // Without a flag there is no box.
    spec.OptionChecked = nullptr;
    // The earlier rounds left the box's text here, so it is cleared to make an empty caption mean
    // that no box was found. The option text is still set in the spec; the null pointer alone must
    // suppress the box.
    caption.clear();
    QTimer::singleShot(0, answer);
    EXPECT_FALSE(host.OpenFile(spec, chosen));
    EXPECT_TRUE(caption.isEmpty());
}

}  // namespace
