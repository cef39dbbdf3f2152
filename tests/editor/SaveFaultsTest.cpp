// Save and Save as when the system lets the save down: a full disk, a
// folder that vanished after the file was opened and a folder the user may
// not write in. The user sees the error with the system's reason, the file
// on disk keeps its bytes, no temporary file is left, and the window keeps
// the edits so that they can be saved elsewhere.
#include <QAction>
#include <QDir>
#include <cerrno>
#include <cstring>

#include "EditorFixture.h"
#include "tests/SystemReason.h"
#ifndef _WIN32
#include "tests/FileSizeLimit.h"
#endif
#include "tests/ReadOnlyFolder.h"

using namespace fixture;

namespace {

class SaveFaultsTest : public WindowTest {
protected:
    // The files in the test's folder but the settings file (which records
    // the recent files): no temporary file of a save may be among them.
    QStringList FilesLeft() const
    {
        QStringList files = QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll("OrvekResEdit.ini");
        return files;
    }

    // Opens a file of one large bitmap and sets its first pixel.
    void OpenAndEdit(const QString& name)
    {
        OpenFile({Image(1, 128, 256)}, name);
        SelectRow(0);
        SendMouse(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(Form->CurrentGraphic != nullptr && Form->CurrentGraphic->GetPixel(0, 0));
    }

    // After the failed save: the error was shown with the system's reason
    // for it below, nothing else was shown or offered, and the edit is still
    // there, marked and unsaved.
    void ExpectEditKept(const QString& error, int reason)
    {
        ExpectEditKept(error, SystemReason(reason));
    }

    void ExpectEditKept(const QString& error, const std::string& reason)
    {
        EXPECT_EQ(Dialogs.Errors, std::vector<QString>{ErrorBoxText(error)});
        EXPECT_EQ(Dialogs.ErrorDetails, std::vector<QString>{QString::fromStdString(reason)});
        EXPECT_TRUE(Dialogs.Notices.empty());
        EXPECT_TRUE(Dialogs.Questions.empty());
        EXPECT_EQ(Dialogs.SaveSpecs.size(), 0u);
        EXPECT_EQ(Lines(), QStringList{"*001 - image"});
        EXPECT_TRUE(Form->ResourceFile.Modified);
    }

    // Save as to a fresh folder works and the saved file holds the edit.
    void ExpectSavedElsewhere()
    {
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath("rescued.bin");
        Dialogs.Errors.clear();
        Dialogs.ErrorDetails.clear();
        Dialogs.SaveAnswers.push_back(copy);
        Form->Saveas1()->trigger();
        EXPECT_TRUE(Dialogs.Errors.empty());
        EXPECT_EQ(Dialogs.Notices, std::vector<QString>{"Resources saved"});
        TFirmware saved;
        saved.LoadFromFile(copy.toStdString());
        auto* image = dynamic_cast<TGraphicResource*>(saved.GetChild(0));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->GetPixel(0, 0));
    }
};

#ifndef _WIN32
// The process's file size limit stands in for a full disk, which POSIX
// alone has; on Windows test_faults's file layer fails the writes instead.
TEST_F(SaveFaultsTest, DiskFull)
{
    Create();
    OpenAndEdit("res.bin");
    const Bytes before = ReadFile(Path("res.bin"));

    {
        const TFileSizeLimit fullDisk(1024);
        ASSERT_TRUE(fullDisk.Active());
        Form->Enregistrer1()->trigger();
    }

    // The tree went into the write buffer whole; the disk refused it when
    // the buffer went out.
    // The file size limit fails the write as a full disk does, in its own words.
    ExpectEditKept("Error writing file " + Path("res.bin"), EFBIG);
    EXPECT_EQ(ReadFile(Path("res.bin")), before);
    EXPECT_EQ(FilesLeft(), QStringList{"res.bin"});
    ExpectSavedElsewhere();
}
#endif

TEST_F(SaveFaultsTest, FolderRemovedWhileTheFileIsOpen)
{
    Create();
    ASSERT_TRUE(QDir(Dir.path()).mkdir("card"));
    OpenAndEdit("card/res.bin");
    ASSERT_TRUE(QDir(Path("card")).removeRecursively());

    Form->Enregistrer1()->trigger();
    ExpectEditKept("Error writing file " + Path("card/res.bin"), MissingFolderReason());
    EXPECT_FALSE(QDir(Path("card")).exists());
    EXPECT_TRUE(FilesLeft().isEmpty());
    ExpectSavedElsewhere();
}

TEST_F(SaveFaultsTest, FolderTheUserMayNotWriteIn)
{
    Create();
    ASSERT_TRUE(QDir(Dir.path()).mkdir("card"));
    OpenAndEdit("card/res.bin");
    const Bytes before = ReadFile(Path("card/res.bin"));
    // The user nobody must reach the folder to be refused by it.
    ASSERT_TRUE(QFile::setPermissions(Dir.path(), QFile::permissions(Dir.path()) | TReadOnlyFolder::Reachable));

    {
        const TReadOnlyFolder card(Path("card").toStdString());
        if (!card.Active())
            GTEST_SKIP() << "the folder cannot be made read-only for this process";
        Form->Enregistrer1()->trigger();
    }

    ExpectEditKept("Error writing file " + Path("card/res.bin"), EACCES);
    EXPECT_EQ(ReadFile(Path("card/res.bin")), before);
    EXPECT_EQ(QDir(Path("card")).entryList(QDir::Files | QDir::Hidden), QStringList{"res.bin"});
    ExpectSavedElsewhere();
}

}  // namespace
