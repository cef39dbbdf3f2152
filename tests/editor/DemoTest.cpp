// The demo file the build writes, opened the way the program's start-up
// argument opens a file.
#include <QAction>
#include <QTest>
#include <QToolButton>

#include "EditorFixture.h"

using namespace fixture;

namespace {

// Each test starts with the demo settings and both resource files copied into the fixture's
// temporary folder, so saves land there and the build's originals can serve as expected bytes. The
// settings must be copied before Create(), which hands their path to the window's constructor.
// Files are opened by calling OpenResourceFile directly, and the outcome is read from the window
// and from what Dialogs recorded.
class DemoTest : public WindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(DemoPath("demo.ini"), SettingsPath()));
        for (const char* name : {"demo.bin", "demo-image.bin"})
            ASSERT_TRUE(QFile::copy(DemoPath(name), Path(name)));
    }
};

TEST_F(DemoTest, BothFormsOpenWithTheirFiltersAndSaveBackByteForByte)
{
    TfrmMainForm& w = Create();
    for (const char* name : {"demo.bin", "demo-image.bin"}) {
        const QString saved = Path(QString("saved-") + name);
        w.OpenResourceFile(Path(name));
        ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0].toStdString();
        EXPECT_EQ(w.mcStatus()->PanelText(1), " Version: 9.001-9.042");
        EXPECT_EQ(w.mcFilter()->count(), 9);
        EXPECT_EQ(w.mcFilter()->itemText(3), "Font");
        EXPECT_EQ(w.ResourceFile.ChildCount(), 11u);

        // Queued before the trigger, because SaveFile answers as Cancel when no answer is left.
        Dialogs.SaveAnswers.push_back(saved);
        w.Saveas1()->trigger();
        // ReadFile returns no bytes for a file it cannot open, so a save that wrote nothing fails
        // here too.
        EXPECT_EQ(ReadFile(saved), ReadFile(Path(name))) << name;
    }

    // What a newcomer sees: the animation's frames behind the player buttons,
    // the font view offering the font maker.
    ChooseFilter(2);
    // The loop ends on demo-image.bin, so its content is what the filters show here.
    EXPECT_EQ(Lines().size(), 8);
    EXPECT_EQ(Lines()[0], "Record_0");
    EXPECT_EQ(w.PreviewFrames.size(), 8u);
    EXPECT_TRUE(w.mcPlay()->isEnabled());
    ChooseFilter(3);
    EXPECT_EQ(Lines().size(), 190);
    EXPECT_TRUE(w.Font1()->isEnabled());
}

TEST_F(DemoTest, ARelativeStartNameStillSavesToTheOpenedFileAfterTheFolderChanged)
{
    TfrmMainForm& w = Create();
    const QString previous = QDir::currentPath();
    // The bare name below resolves against this folder.
    QDir::setCurrent(Dir.path());
    w.OpenResourceFile("demo.bin");
    QDir::setCurrent(QDir::tempPath());  // as a folder dialog of the bitmap commands does
    w.Enregistrer1()->trigger();
    // The current folder belongs to the whole process, so later tests would inherit the change.
    QDir::setCurrent(previous);
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(Dialogs.Notices, std::vector<QString>{"Resources saved"});
    EXPECT_EQ(w.windowTitle(), "OrvekResEdit v0.72 - " + Path("demo.bin"));
    EXPECT_EQ(ReadFile(Path("demo.bin")), ReadFile(DemoPath("demo.bin")));
}

TEST_F(DemoTest, AStartNameThatCannotBeOpenedGivesTheMessageOfOpen)
{
    TfrmMainForm& w = Create();
    w.OpenResourceFile(Path("missing.bin"));
    // Stops the test here unless there is exactly one error, since the next line indexes it.
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "Error opening file " + Path("missing.bin") + ".");
    EXPECT_FALSE(w.Enregistrer1()->isEnabled());
    EXPECT_EQ(w.mcListe()->count(), 0);
}

}  // namespace
