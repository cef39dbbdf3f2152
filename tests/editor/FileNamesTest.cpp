// A name outside every 8-bit code page (Greek and Cyrillic letters together)
// through every command that hands a file name from the window to the file
// layer: Open, Save as, Export bitmaps, the recent files and the recovery
// copy; and to the libraries that take names of their own (libgettextpo for
// Export and Import texts, FreeType for Import font), which on Windows read
// them through the narrow calls. Each must reach the very file the user chose.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "EditorFixture.h"
#include "document/Recovery.h"
#include "document/RecoveryInfo.h"
#include "fontfile/Bdf.h"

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

TEST_F(FileNamesTest, TextsAndFontsGoThroughNamesInAnyScript)
{
    const QDir demo(QStringLiteral(ORVEK_DEMO_DIR));
    const QString name = QString::fromUtf8("Русский-Ελληνικά.bin");
    const QString texts = Path(QString::fromUtf8("Тексты-Κείμενα.po"));
    const QString translated = Path(QString::fromUtf8("Перевод-Μετάφραση.po"));
    const QString font = Path(QString::fromUtf8("Шрифт-Γραμματοσειρά.bdf"));
    ASSERT_TRUE(QFile::copy(demo.filePath("demo.ini"), SettingsPath()));
    ASSERT_TRUE(QFile::copy(demo.filePath("demo-ru.bin"), Path(name)));
    ASSERT_TRUE(QFile::copy(demo.filePath("demo-ru.po"), translated));
    TfrmMainForm& w = Create();
    w.OpenResourceFile(Path(name));
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();

    // Export texts writes the PO file of that name.
    Dialogs.SaveAnswers.push_back(texts);
    w.Menus().Action("ExportTexts1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    QFile exported(texts);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.readAll().contains("msgctxt \"002-013\""));

    // Import texts reads one.
    Dialogs.Notices.clear();
    Dialogs.OpenAnswers.push_back(translated);
    w.Menus().Action("ImportTexts1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    EXPECT_TRUE(Dialogs.Notices[0].startsWith("4 texts changed")) << Dialogs.Notices[0].toStdString();
    Dialogs.Notices.clear();

    // Import font reads a BDF file of that name: the view's own font, so
    // nothing changes and nothing is missing.
    ChooseFilter(3);  // "Font"
    WriteText(font, WriteBdf(w.Browser().LineResources(), w.Document.CodePage(), "Font"));
    Dialogs.OpenAnswers.push_back(font);
    w.Menus().Action("ImportFont1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    EXPECT_EQ(Dialogs.Notices[0], "0 glyphs changed, 191 already so");
}

}  // namespace
