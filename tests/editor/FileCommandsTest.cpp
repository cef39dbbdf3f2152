// File > Open, Save, Save as and Exit through the window, with the progress
// window and the error box.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cerrno>
#include <cstring>

#include "document/Recovery.h"
#include "document/RecoveryInfo.h"
#include "widgets/ProgressBar.h"
#include "EditorFixture.h"
#include "tests/SystemReason.h"

using namespace fixture;

namespace {

// Drives the window's file commands through their actions and checks the outcome in the bytes on
// disk, in the state of the window and in what the scripted Dialogs object recorded. A test queues
// its answers (OpenAnswers, SaveAnswers, YesNoAnswers) before it triggers the action that asks,
// then reads Errors, Notices, Questions and the dialog specs. Those records pile up over a test,
// the OpenFile helper's own dialog included, so a size check counts from the start unless the test
// cleared the list. The two helpers bundle the checks for a window that holds no resources.
class FileCommandsTest : public WindowTest {
protected:
    // One enabled command is enough for true. So EXPECT_FALSE proves that all five are off, while
    // EXPECT_TRUE proves no more than that at least one is on.
    bool SavingOffered() const
    {
        return Form->Enregistrer1()->isEnabled() || Form->Saveas1()->isEnabled() || Form->Exportall1()->isEnabled() ||
               Form->Importall1()->isEnabled() || Form->Resource1()->menuAction()->isEnabled();
    }

    // Compares the window with its state before a file was opened. The checks are EXPECTs, so one
    // mismatch does not hide the later ones. The null pointers matter most: a current resource
    // left set here would point at something the window no longer lists.
    void ExpectNoResourcesShown()
    {
        TfrmMainForm& w = *Form;
        EXPECT_EQ(w.mcListe()->count(), 0);
        EXPECT_TRUE(w.mcCount()->text().isEmpty());  // as at start
        EXPECT_EQ(w.Browser().SelectedIndex(), -1);
        EXPECT_EQ(w.CurrentList, nullptr);
        EXPECT_EQ(w.CurrentResource, nullptr);
        EXPECT_EQ(w.CurrentGraphic, nullptr);
        EXPECT_TRUE(w.PreviewFrames.empty());
        // Joined with || inside EXPECT_FALSE, so a single visible panel fails the check; the
        // message will not tell which one.
        EXPECT_FALSE(w.mcPnlGraph()->isVisible() || w.mcPnlHex()->isVisible() || w.mcPnlText()->isVisible());
        EXPECT_FALSE(w.sbParent()->isVisible() || w.sbOpen()->isVisible());
        EXPECT_EQ(w.mcFilter()->count(), 1);
        EXPECT_EQ(w.mcFilter()->itemText(0), "All");
        EXPECT_FALSE(SavingOffered());
        EXPECT_FALSE(w.Font1()->isEnabled());
        for (QToolButton* b : {w.mcPrev(), w.mcPlay(), w.mcNext()})
            EXPECT_FALSE(b->isEnabled());
    }
};

TEST_F(FileCommandsTest, RoadFromOpenToExit)
{
    // One resource of each kind, the image in the middle, so the save has to get entries on both
    // sides of it right. The list's single child gives the label "003 - list: 1".
    const std::vector<TNode> top = {Text(1, "Title"), Image(2, 16, 8), List(3, {Image(1, 8, 8)})};
    TfrmMainForm& w = Create();
    OpenFile(top);
    // Taken before the painting; the comparison after the save needs the untouched bytes.
    const Bytes before = ReadFile(Path("res.bin"));
    ASSERT_EQ(Dialogs.OpenSpecs.size(), 1u);
    EXPECT_EQ(Dialogs.OpenSpecs[0].DefaultExt, "bin");
    EXPECT_TRUE(Dialogs.OpenSpecs[0].FileMustExist);
    EXPECT_TRUE(Dialogs.OpenSpecs[0].Filter.startsWith("Resource files (*.bin)"));

    SelectRow(1);
    ASSERT_TRUE(w.mcPaint()->isVisible());
    QTest::mousePress(w.mcPaint(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 7));  // pixel (2, 1)
    QTest::mouseRelease(w.mcPaint(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 7));
    // The star marks the changed line, and only row 1 is painted. After the save the same line has
    // to read "002 - image" again, with row 1 still selected.
    EXPECT_EQ(Lines()[1], "*002 - image");
    EXPECT_TRUE(w.ResourceFile.Modified);

    w.Enregistrer1()->trigger();
    EXPECT_EQ(Dialogs.Notices, std::vector<QString>{"Resources saved"});
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(Lines(), (QStringList{"001 - text", "002 - image", "003 - list: 1"}));
    EXPECT_EQ(w.Browser().SelectedIndex(), 1);
    EXPECT_FALSE(w.Shell().ProgressWindow()->isVisible());

    // Exactly the painted bit changed in the file.
    const Bytes after = ReadFile(Path("res.bin"));
    // Has to be an ASSERT: the loop below indexes both arrays with the size of one, and a shorter
    // file would be read past its end.
    ASSERT_EQ(after.size(), before.size());
    std::vector<size_t> changed;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed.push_back(i);
    // Stops the test when nothing changed, since the next two lines read changed[0].
    ASSERT_EQ(changed.size(), 1u);
    // XOR leaves the bits that differ. Row 1 gives 1 << 1 = 0x02, so another value means a wrong
    // row or more than one pixel painted.
    EXPECT_EQ(before[changed[0]] ^ after[changed[0]], 0x02);       // row 1 is bit 1
    // The offset adds up to 53: 3 + 18 bytes come before the first entry, 24 more lead to entry
    // 2's body at 45, then 6 bytes precede the columns and the painted one is 2 further on.
    EXPECT_EQ(changed[0], size_t(3 + 6 * 3 + 9 + 6 + 9) + 6 + 2);  // entry 2's body, column 2

    w.Quitter1()->trigger();
    // The save cleared Modified, so Exit closes the window without asking about unsaved changes.
    EXPECT_TRUE(Dialogs.Questions.empty());
    EXPECT_FALSE(w.isVisible());
}

// Records every Progressed signal of one Open and compares the whole sequence, so a skipped,
// repeated or late step fails as well as a wrong total.
TEST_F(FileCommandsTest, ProgressRunsOverTheTopLevelResources)
{
    TfrmMainForm& w = Create();
    std::vector<std::pair<int, int>> reports;
    TfrmProgress* progress = w.Shell().ProgressWindow();
    // Connected before OpenFile, as the signals come while the file is being read and earlier ones
    // would be lost.
    QObject::connect(progress, &TfrmProgress::Progressed, progress,
                     [&](int position, int maximum) { reports.emplace_back(position, maximum); });
    OpenFile({Text(1, "a"), Text(2, "b"), List(3, {Text(1, "c"), Text(2, "d")}), Text(4, "e")});
    // The list with its two children counts as one step: four top-level resources give a maximum
    // of 4, not 6.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(progress->ProgressBar1->maximum(), 4);
    EXPECT_EQ(progress->ProgressBar1->value(), 4);
    EXPECT_FALSE(w.Shell().ProgressWindow()->isVisible());
    EXPECT_EQ(w.Shell().ProgressWindow()->windowTitle(), "Processing, please wait...");
}

TEST_F(FileCommandsTest, OpenFailureShowsTheErrorAfterHidingProgressAndLeavesTheStartState)
{
    TfrmMainForm& w = Create();
    const QString missing = Path("missing.bin");
    // Starts as true so that the check below also fails if the error box hook never runs.
    bool progressVisibleAtBox = true;
    // Samples the visibility at the moment the box is up. Looking after the trigger returns could
    // not tell whether the progress window was hidden before the box or after it.
    Dialogs.OnErrorBox = [&] { progressVisibleAtBox = w.Shell().ProgressWindow()->isVisible(); };
    Dialogs.OpenAnswers.push_back(missing);
    w.Ouvrir1()->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "Error opening file " + missing + ".");
    // Why, in the system's words, below the message.
    EXPECT_EQ(Dialogs.ErrorDetails[0], QString::fromStdString(SystemReason(ENOENT)));
    EXPECT_FALSE(progressVisibleAtBox);
    EXPECT_EQ(w.windowTitle(), "OrvekResEdit v0.72");
    EXPECT_TRUE(w.ResourceFileName.isEmpty());
    EXPECT_EQ(w.mcStatus()->PanelWidth(0), 0);
    ExpectNoResourcesShown();
}

// Opens a damaged file over a modified one. The reader gets through two entries before it fails,
// so the test shows that a half-read tree does not replace the open one, its selection or its undo
// history.
TEST_F(FileCommandsTest, AFailedOpenKeepsTheOpenFileItsViewItsHistoryAndItsChanges)
{
    TfrmMainForm& w = Create();
    OpenFile({Text(1, "a"), Image(2, 8, 8), Text(3, "c")}, "good.bin");
    const Bytes goodBefore = ReadFile(Path("good.bin"));
    SelectRow(1);
    SendMouse(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, 1, 1, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(w.ResourceFile.Modified);
    const QString title = w.windowTitle();
    const QStringList lines = Lines();

    // Three entries, the third one's index offset far past the end: the
    // first two are read, then the reader fails.
    Bytes bad = ResourceFileBytes({Text(1, "a"), Image(2, 8, 8), Text(3, "c")});
    // The third index entry starts at 3 + 6 * 2 = 15, and its bytes 3 and 4, at 18 and 19, are
    // overwritten.
    bad[3 + 6 * 2 + 3] = 0xFF;
    bad[3 + 6 * 2 + 4] = 0xFF;
    WriteFile(Path("bad.bin"), bad);
    // The open file has changes, so Open asks first; true lets it go on to the dialog and the bad
    // file.
    Dialogs.YesNoAnswers = {true};
    Dialogs.OpenAnswers.push_back(Path("bad.bin"));
    w.Ouvrir1()->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    // Entries are numbered from 1 in the message, so the third one is "3".
    EXPECT_EQ(Dialogs.Errors[0], "Error reading id nb 3.");

    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(w.ResourceFileName, Path("good.bin"));
    EXPECT_EQ(w.mcStatus()->PanelText(0), " File: good.bin");
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(w.Browser().SelectedIndex(), 1);
    // Compares pointers: the current graphic must still be the very object the list line stands
    // for, not an equal one from another tree.
    EXPECT_EQ(w.CurrentGraphic, w.Browser().LineResource(1));
    EXPECT_TRUE(w.CurrentGraphic->GetPixel(0, 0));
    EXPECT_TRUE(w.ResourceFile.Modified);
    EXPECT_TRUE(SavingOffered());
    EXPECT_EQ(w.Undo1()->text(), "Undo Paint");

    // The history goes on where it was, and Save writes the file that is open.
    w.Undo1()->trigger();
    // Undoing the one edit brings the file back to its unmodified state. The redo that follows
    // gives Save a change to write, without which the comparison with goodBefore would fail.
    EXPECT_FALSE(w.ResourceFile.Modified);
    w.Redo1()->trigger();
    w.Enregistrer1()->trigger();
    EXPECT_EQ(Dialogs.Notices, std::vector<QString>{"Resources saved"});
    EXPECT_NE(ReadFile(Path("good.bin")), goodBefore);
    EXPECT_EQ(ReadFile(Path("bad.bin")), bad);
}

TEST_F(FileCommandsTest, PlaybackDoesNotOutliveTheTreeItShows)
{
    // The settings go in before the window and the file are opened, because their section supplies
    // the filters beyond "All" that ChooseFilter(3) needs.
    WriteText(SettingsPath(), WorkedSection);
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());
    ChooseFilter(3);
    w.mcPlay()->click();
    ASSERT_TRUE(w.Timer1()->isActive());
    // A failed Open keeps the tree, so its frames stay good to play.
    const std::vector<TGraphicResource*> frames = w.PreviewFrames;
    Dialogs.OpenAnswers.push_back(Path("missing.bin"));
    w.Ouvrir1()->trigger();
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
    // The same pointers in the same order, which means the frames still belong to the tree that
    // was kept.
    EXPECT_EQ(w.PreviewFrames, frames);

    // A successful one lets go of them before the old tree goes.
    WriteFile(Path("other.bin"), ResourceFileBytes({Text(1, "x")}));
    Dialogs.OpenAnswers.push_back(Path("other.bin"));
    w.Ouvrir1()->trigger();
    // A timer still running would go on stepping through frames of the tree that was replaced.
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_TRUE(w.PreviewFrames.empty());
    EXPECT_EQ(w.mcPreview()->size(), QSize(0, 0));
}

TEST_F(FileCommandsTest, CancellingOpenChangesNothing)
{
    WriteText(SettingsPath(), WorkedSection);
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());
    ChooseFilter(2);
    SelectRow(0);
    const QString title = w.windowTitle();
    const QStringList lines = Lines();
    // An empty name is how the scripted dialog reports Cancel.
    Dialogs.OpenAnswers.push_back(QString());
    w.Ouvrir1()->trigger();
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(w.mcFilter()->count(), 5);
    EXPECT_EQ(w.mcFilter()->currentIndex(), 2);
    EXPECT_EQ(w.Browser().SelectedIndex(), 0);
    EXPECT_EQ(w.mcStatus()->PanelText(0), " File: res.bin");
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(FileCommandsTest, OpenWithUnsavedChangesAsksFirst)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 8, 8)}, "one.bin");
    SelectRow(0);
    // The press alone already sets the pixel and Modified; no release is sent here.
    SendMouse(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(w.ResourceFile.Modified);
    WriteFile(Path("two.bin"), ResourceFileBytes({Text(1, "x"), Text(2, "y")}));

    Dialogs.YesNoAnswers = {false};
    // Stays queued through the refused attempt, since no dialog opens to take it. The second
    // trigger below uses it.
    Dialogs.OpenAnswers.push_back(Path("two.bin"));
    w.Ouvrir1()->trigger();
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_EQ(Dialogs.Questions[0], "Modifications have not been saved, open another file anyway ?");
    EXPECT_EQ(Dialogs.OpenSpecs.size(), 1u);  // no Open dialog this time
    EXPECT_EQ(Lines(), QStringList{"*001 - image"});
    EXPECT_TRUE(w.CurrentGraphic->GetPixel(0, 0));

    Dialogs.YesNoAnswers = {true};
    w.Ouvrir1()->trigger();
    EXPECT_EQ(Lines(), (QStringList{"001 - text", "002 - text"}));
    EXPECT_FALSE(w.ResourceFile.Modified);
    EXPECT_EQ(w.ResourceFileName, Path("two.bin"));
}

TEST_F(FileCommandsTest, SaveAsMovesTheWindowToTheNewFileAndAFailedOneChangesNothing)
{
    TfrmMainForm& w = Create();
    w.StartRecovery(Path("recovery"));
    // With the timer off, the recovery copy checked below comes from the explicit WriteNow and not
    // from a moment the test does not control.
    w.Recovery()->SetTimerEnabled(false);
    OpenFile({Image(1, 8, 8)}, "orig.bin");
    const Bytes original = ReadFile(Path("orig.bin"));
    SelectRow(0);
    SendMouse(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, 1, 1, Qt::LeftButton, Qt::NoButton);

    ASSERT_TRUE(QDir(Dir.path()).mkdir("sub"));
    const QString copyName = Path("sub/copy.bin");
    Dialogs.SaveAnswers.push_back(copyName);
    w.Saveas1()->trigger();
    ASSERT_EQ(Dialogs.SaveSpecs.size(), 1u);
    EXPECT_EQ(Dialogs.SaveSpecs[0].DefaultExt, "bin");
    EXPECT_TRUE(Dialogs.SaveSpecs[0].OverwritePrompt);
    // The dialog starts in the current directory, not in the folder of orig.bin.
    EXPECT_EQ(Dialogs.SaveSpecs[0].Directory, QDir::currentPath());
    EXPECT_EQ(Dialogs.Notices, std::vector<QString>{"Resources saved"});
    EXPECT_EQ(ReadFile(Path("orig.bin")), original);
    const Bytes copy = ReadFile(copyName);
    // Painting flips a bit in place, so the copy differs in content but not in length.
    ASSERT_EQ(copy.size(), original.size());
    EXPECT_NE(copy, original);
    // The window works on the new file now, in every place that names it.
    const auto expectOn = [&](const QString& file, bool modified) {
        EXPECT_EQ(w.ResourceFileName, file);
        EXPECT_EQ(w.windowTitle(), "OrvekResEdit v0.72 - " + file + (modified ? " *" : ""));
        EXPECT_EQ(w.mcStatus()->PanelText(statuspanel::File), " File: " + QFileInfo(file).fileName());
        // In a lambda, ASSERT returns from the lambda alone: it keeps front() off an empty list,
        // but the test itself goes on.
        ASSERT_FALSE(w.RecentFiles().RecentFileNames.empty());
        EXPECT_EQ(w.RecentFiles().RecentFileNames.front(), file);
        EXPECT_EQ(w.RecentFiles().OpenDialogFolder(), QFileInfo(file).absolutePath());
        EXPECT_EQ(w.ResourceFile.Modified, modified);
    };
    expectOn(copyName, false);
    EXPECT_EQ(Lines(), QStringList{"001 - image"});

    // The next edit's recovery copy names the new file.
    SendMouse(QEvent::MouseButtonPress, 20, 20, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, 20, 20, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(w.Recovery()->WriteNow());
    // Waits until the writing is done before the info file is opened, so the read cannot overtake
    // it.
    w.Recovery()->WaitForWrites();
    QFile info(w.Recovery()->InfoPath());
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    TRecoveryInfo described;
    ASSERT_TRUE(described.Parse(info.readAll()));
    EXPECT_EQ(described.Original, copyName);

    // A Save as that fails moves nothing.
    const QString nowhere = Path("no/such/folder/x.bin");
    Dialogs.SaveAnswers.push_back(nowhere);
    w.Saveas1()->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "Error writing file " + nowhere + ".");
    // Still modified: the second stroke was never saved, and the failed Save as must not clear
    // that.
    expectOn(copyName, true);
    EXPECT_EQ(Lines(), QStringList{"*001 - image"});

    // Save writes the new file; the one opened first keeps what it held.
    w.Enregistrer1()->trigger();
    EXPECT_EQ(ReadFile(Path("orig.bin")), original);
    // The variable copy holds the first stroke only; the saved file now has the second as well.
    EXPECT_NE(ReadFile(copyName), copy);
    expectOn(copyName, false);
    // The Open dialog starts in the new file's folder.
    Dialogs.OpenAnswers.push_back(QString());
    w.Ouvrir1()->trigger();
    EXPECT_EQ(Dialogs.OpenSpecs.back().Directory, Path("sub"));
}

TEST_F(FileCommandsTest, SaveFailureShowsTheErrorAndNoNotice)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 8, 8)});
    SelectRow(0);
    SendMouse(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
    // The folders do not exist, so the file cannot be created.
    const QString target = Path("no/such/folder/x.bin");
    Dialogs.SaveAnswers.push_back(target);
    w.Saveas1()->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "Error writing file " + target + ".");
    EXPECT_TRUE(Dialogs.Notices.empty());
    EXPECT_FALSE(w.Shell().ProgressWindow()->isVisible());
    EXPECT_EQ(Lines(), QStringList{"*001 - image"});  // not rebuilt
}

TEST_F(FileCommandsTest, ATreeWithoutResourcesIsNotSavedAndTheUserIsTold)
{
    const QString refused = "The file holds no resources: nothing saved.";
    WriteText(SettingsPath(), "[General]\r\nSpecial=1\r\n");
    TfrmMainForm& w = Create();
    OpenFile({}, "empty.bin");
    // An open file with no resources counts "0", unlike the empty text shown when no file is open.
    EXPECT_EQ(w.mcCount()->text(), "0");
    EXPECT_TRUE(w.Enregistrer1()->isEnabled());
    EXPECT_EQ(w.mcFilter()->count(), 1);  // no section for this version
    EXPECT_TRUE(w.mcFilter()->isEnabled());
    Dialogs.SaveAnswers.push_back(Path("new.bin"));
    w.Saveas1()->trigger();
    EXPECT_EQ(Dialogs.Errors, std::vector<QString>{refused});
    EXPECT_TRUE(Dialogs.Notices.empty());
    // The refusal comes before the target is created, so no empty file is left behind.
    EXPECT_FALSE(QFile::exists(Path("new.bin")));

    // Every resource removed: Save keeps the file and the marks, so the
    // change is neither reported as saved nor left behind without a question.
    OpenFile({Text(1, "abc")});
    const Bytes before = ReadFile(Path("res.bin"));
    SelectRow(0);
    w.Delete2()->trigger();
    ASSERT_EQ(w.mcListe()->count(), 0);
    // The refusal from Save as is still recorded; without clearing, the comparison below would see
    // two.
    Dialogs.Errors.clear();
    w.Enregistrer1()->trigger();
    EXPECT_EQ(Dialogs.Errors, std::vector<QString>{refused});
    EXPECT_TRUE(Dialogs.Notices.empty());
    EXPECT_EQ(ReadFile(Path("res.bin")), before);
    EXPECT_TRUE(w.ResourceFile.Modified);
    EXPECT_TRUE(w.windowTitle().endsWith(" *"));

    // The history is still there: undo, and the save goes through.
    w.Undo1()->trigger();
    w.Enregistrer1()->trigger();
    EXPECT_EQ(Dialogs.Notices, std::vector<QString>{"Resources saved"});
    // Undo restored the deleted text, so saving writes the same bytes the file held before.
    EXPECT_EQ(ReadFile(Path("res.bin")), before);
}

}  // namespace
