// A name outside every 8-bit code page (Greek and Cyrillic letters together)
// through every command that hands a file name from the window to the file
// layer: Open, Save as, Export bitmaps, the recent files and the recovery
// copy. Each must reach the very file the user chose.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "EditorFixture.h"
#include "document/Recovery.h"
#include "document/RecoveryInfo.h"

using namespace fixture;

namespace {

class FileNamesTest : public WindowTest {
protected:
    QString OldCurrent = QDir::currentPath();
    void TearDown() override { QDir::setCurrent(OldCurrent); }
};

TEST_F(FileNamesTest, AGreekAndCyrillicNameReachesTheFileEverywhere)
{
    const QString name = QString::fromUtf8("Ελληνικά-Кириллица.bin");
    const QString other = QString::fromUtf8("Σώσε-Сохранить.bin");
    const QString folder = Path(QString::fromUtf8("Εικόνες-Картинки"));
    ASSERT_TRUE(QDir().mkpath(folder));

    TfrmMainForm& w = Create();
    w.StartRecovery(Path("recovery"));
    OpenFile({Image(1, 8, 8), Text(2, "Title")}, name);
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    EXPECT_EQ(w.ResourceFileName, Path(name));
    EXPECT_EQ(w.mcListe()->count(), 2);

    // The recent files name it, and bring it back.
    ASSERT_FALSE(w.RecentFiles().RecentFileNames.empty());
    EXPECT_EQ(w.RecentFiles().RecentFileNames.front(), Path(name));

    // The recovery copy describes the file by its name.
    SelectRow(0);
    TGraphicResource* painted = w.CurrentGraphic;
    w.Document.RecordedEdit({painted}, "Paint", [painted] { painted->SetPixel(1, 1, true); });
    ASSERT_TRUE(w.Recovery()->WriteNow());
    w.Recovery()->WaitForWrites();
    QFile info(w.Recovery()->InfoPath());
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    TRecoveryInfo read;
    ASSERT_TRUE(read.Parse(info.readAll()));
    EXPECT_EQ(read.Original, Path(name));

    // Export bitmaps into a folder of such a name.
    Dialogs.FolderAnswers.push_back(folder);
    w.Exportall1()->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("001.bmp")));

    // Save as writes the file of the other name, byte for byte what Open reads back.
    Dialogs.SaveAnswers.push_back(Path(other));
    w.Saveas1()->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    ASSERT_TRUE(QFileInfo::exists(Path(other)));
    Form.reset();
    TfrmMainForm& again = Create();
    Dialogs.OpenAnswers.push_back(Path(other));
    again.Ouvrir1()->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    ASSERT_EQ(again.mcListe()->count(), 2);
    auto* bitmap = static_cast<TGraphicResource*>(again.ResourceFile.GetChild(0));
    EXPECT_TRUE(bitmap->GetPixel(1, 1));
    // The first file, from the recent files the settings kept.
    ASSERT_GE(again.RecentFiles().RecentFileNames.size(), 2u);
    EXPECT_EQ(again.RecentFiles().RecentFileNames[1], Path(name));
    again.RecentFiles().RecentFileItems[1]->trigger();
    EXPECT_EQ(again.ResourceFileName, Path(name));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

}  // namespace
