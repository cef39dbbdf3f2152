// File > Compare with ...: the marks and the view "Changed" follow edits and
// undo, Cancel ends the comparison, two versions compare by display name; a
// theme exported from a modded demo file and imported into the next version
// is one edit of the history.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>

#include "EditorFixture.h"
#include "editor/dialogs/CompareChoice.h"
#include "widgets/StatusBar.h"

using namespace fixture;

namespace {

const std::string kSettings = "[General]\r\nFonts=Small font\r\n\r\n" + std::string(WorkedSection);

class CompareTest : public WindowTest {
protected:
    void Start()
    {
        WriteText(SettingsPath(), kSettings);
        // The filters name bitmaps: the choice of matching is offered, by id
        // path at first for two files of one version.
        Dialogs.OnDialog = [](QDialog&) { return int(QDialog::Accepted); };
        Create();
        OpenFile(WorkedExample());
        ASSERT_TRUE(Dialogs.Errors.empty());
    }

    void Stroke(int x0, int y0, int x1, int y1)
    {
        SendMouse(QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::LeftButton);
        SendMouse(QEvent::MouseMove, x1, y1, Qt::NoButton, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, x1, y1, Qt::LeftButton, Qt::NoButton);
    }

    // The rows whose line carries the comparison's colour.
    std::vector<int> MarkedRows() const
    {
        std::vector<int> rows;
        for (int i = 0; i < Form->mcListe()->count(); ++i)
            if (Form->mcListe()->item(i)->data(Qt::ForegroundRole).isValid())
                rows.push_back(i);
        return rows;
    }

    QString ComparePanel() const { return Form->mcStatus()->PanelText(statuspanel::Compare).trimmed(); }
};

TEST_F(CompareTest, MarksFollowAPaintAndItsUndoAndTheChangedViewListsThem)
{
    Start();
    const QStringList labels = Lines();
    EXPECT_EQ(Form->mcFilter()->count(), 5);  // All and the four filters
    // The other file: the text 003 differs.
    std::vector<TNode> other = WorkedExample();
    other[2] = Text(3, "Bye");
    WriteFile(Path("other.bin"), ResourceFileBytes(other));
    Dialogs.OpenAnswers.push_back(Path("other.bin"));
    Form->Menus().Action("Compare1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(Form->Comparison().Comparing());
    EXPECT_EQ(MarkedRows(), std::vector<int>({2}));
    EXPECT_EQ(Lines(), labels);  // the labels keep their text
    // Under the text the line's tooltip shows anyway.
    EXPECT_EQ(Form->mcListe()->item(2)->toolTip(), "Hello\nDiffers from other.bin");
    Form->RefreshList(false);  // the lines made again keep both
    EXPECT_EQ(Form->mcListe()->item(2)->toolTip(), "Hello\nDiffers from other.bin");
    EXPECT_EQ(ComparePanel(), "1 differ from other.bin");
    ASSERT_EQ(Form->mcFilter()->count(), 6);
    EXPECT_EQ(Form->mcFilter()->itemText(5), "Changed");

    // A paint on the bitmap 004 marks its line too.
    SelectRow(3);
    ASSERT_NE(Form->CurrentGraphic, nullptr);
    Stroke(2, 2, 20, 2);
    EXPECT_EQ(MarkedRows(), std::vector<int>({2, 3}));
    EXPECT_EQ(ComparePanel(), "2 differ from other.bin");

    // The view "Changed": the two resources, in tree order; no Resource menu.
    ChooseFilter(5);
    EXPECT_EQ(Lines(), QStringList({labels[2], "*" + labels[3]}));
    EXPECT_EQ(MarkedRows(), std::vector<int>({0, 1}));
    EXPECT_TRUE(Form->CurrentViewState().FilterView);
    EXPECT_FALSE(Form->Commands().ResourceMenu);

    // Undo takes the bitmap out of the differences; as every undo, it shows
    // the resource that changed, which is now in its own list only.
    Form->Undo1()->trigger();
    EXPECT_EQ(Form->mcFilter()->currentIndex(), 0);
    EXPECT_EQ(MarkedRows(), std::vector<int>({2}));
    EXPECT_EQ(ComparePanel(), "1 differ from other.bin");
    ChooseFilter(5);
    EXPECT_EQ(Lines(), QStringList({labels[2]}));
    Form->Redo1()->trigger();
    EXPECT_EQ(Lines(), QStringList({labels[2], "*" + labels[3]}));

    // A filter view of the settings marks its lines as well ("Plain": 007, then 005's children).
    ChooseFilter(3);
    EXPECT_TRUE(MarkedRows().empty());
    ChooseFilter(0);
    EXPECT_EQ(MarkedRows(), std::vector<int>({2, 3}));
}

// In a font view each line's tooltip names its character; the comparison's
// word goes on a line under it, and its end leaves the character. The
// undo here leaves another change, so the history does not come back to the
// saved state (which rebuilds every line).
TEST_F(CompareTest, AChangedGlyphKeepsItsCharacterTipThroughItsUndo)
{
    Start();
    WriteFile(Path("other.bin"), ResourceFileBytes(WorkedExample()));
    Dialogs.OpenAnswers.push_back(Path("other.bin"));
    Form->Menus().Action("Compare1")->trigger();
    ASSERT_TRUE(Form->Comparison().Comparing());
    ChooseFilter(4);  // Glyphs, the font view "Small font"
    // The tooltips of the two glyphs' lines (slot 0 and 1: both spaces).
    const auto tipsNow = [&] {
        return std::vector<std::string>{Form->mcListe()->item(0)->toolTip().toStdString(),
                                        Form->mcListe()->item(1)->toolTip().toStdString()};
    };
    const std::vector<std::string> tips = tipsNow();
    ASSERT_EQ(tips, (std::vector<std::string>{"' ' 32 0x20", "' ' 32 0x20"}));
    SelectRow(1);
    Stroke(2, 2, 20, 2);
    SelectRow(0);
    Stroke(2, 2, 20, 2);
    const std::string differs = "' ' 32 0x20\nDiffers from other.bin";
    EXPECT_EQ(MarkedRows(), std::vector<int>({0, 1}));
    EXPECT_EQ(tipsNow(), (std::vector<std::string>{differs, differs}));
    Form->Undo1()->trigger();
    ASSERT_EQ(Form->mcFilter()->currentIndex(), 4);
    EXPECT_EQ(MarkedRows(), std::vector<int>({1}));
    EXPECT_EQ(tipsNow(), (std::vector<std::string>{tips[0], differs}));
    Form->Redo1()->trigger();
    EXPECT_EQ(MarkedRows(), std::vector<int>({0, 1}));
    EXPECT_EQ(tipsNow(), (std::vector<std::string>{differs, differs}));
}

TEST_F(CompareTest, TheFileMenuKeepsItsItemsAndAddsTheNewOnesAfterThem)
{
    Create();
    QStringList names;
    for (QAction* a : Form->Fichier1()->actions())
        names << a->objectName();
    EXPECT_EQ(names, QStringList({"Ouvrir1", "Enregistrer1", "Saveas1", "Recent1", "Compare1", "N1", "Exportall1",
                                  "Importall1", "ExportTheme1", "ImportTheme1", "ExportTexts1", "ImportTexts1",
                                  "ExportFont1", "N7", "Quitter1"}));
    for (QAction* a :
         {Form->Menus().Action("Compare1"), Form->Menus().Action("ExportTheme1"), Form->Menus().Action("ImportTheme1")})
        EXPECT_FALSE(a->isEnabled());
}

TEST_F(CompareTest, CancelAndOpeningAnotherFileEndTheComparison)
{
    Start();
    WriteFile(Path("same.bin"), ResourceFileBytes(WorkedExample()));
    for (int round = 0; round < 2; ++round) {
        Dialogs.OpenAnswers.push_back(Path("same.bin"));
        Form->Menus().Action("Compare1")->trigger();
        EXPECT_EQ(ComparePanel(), "0 differ from same.bin");
        EXPECT_TRUE(MarkedRows().empty());
        ChooseFilter(5);
        EXPECT_TRUE(Lines().isEmpty());
        if (round == 0) {
            Dialogs.OpenAnswers.push_back(QString());  // Cancel
            Form->Menus().Action("Compare1")->trigger();
        } else {
            OpenFile(WorkedExample(), "again.bin");
        }
        EXPECT_FALSE(Form->Comparison().Comparing());
        EXPECT_EQ(Form->mcFilter()->count(), 5);
        EXPECT_EQ(Form->mcFilter()->currentIndex(), 0);
        EXPECT_EQ(Lines().size(), 7);
        EXPECT_EQ(ComparePanel(), "");
    }
    // A file that cannot be read is the error box and starts nothing.
    WriteFile(Path("bad.bin"), {1, 2});
    Dialogs.OpenAnswers.push_back(Path("bad.bin"));
    Form->Menus().Action("Compare1")->trigger();
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_FALSE(Form->Comparison().Comparing());
}

TEST_F(CompareTest, TheComparisonEndedTakesItsMarksOffTheLines)
{
    Start();
    std::vector<TNode> other = WorkedExample();
    other[2] = Text(3, "Bye");
    WriteFile(Path("other.bin"), ResourceFileBytes(other));
    Dialogs.OpenAnswers.push_back(Path("other.bin"));
    Form->Menus().Action("Compare1")->trigger();
    ASSERT_EQ(MarkedRows(), std::vector<int>({2}));
    Dialogs.OpenAnswers.push_back(QString());  // Cancel
    Form->Menus().Action("Compare1")->trigger();
    EXPECT_FALSE(Form->Comparison().Comparing());
    EXPECT_TRUE(MarkedRows().empty());
    EXPECT_EQ(Form->mcListe()->item(2)->toolTip(), "Hello");
}

TEST_F(CompareTest, ATheme_ExportedFromAModdedFile_ImportsIntoTheNextVersionAsOneEdit)
{
    ASSERT_TRUE(QFile::copy(DemoPath("demo.ini"), SettingsPath()));
    for (const char* name : {"demo.bin", "demo-next.bin"})
        ASSERT_TRUE(QFile::copy(DemoPath(name), Path(name)));
    Dialogs.OnDialog = [](QDialog&) { return int(QDialog::Accepted); };
    Create();
    Dialogs.OpenAnswers.push_back(Path("demo.bin"));
    Form->Ouvrir1()->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(Form->Menus().Action("ExportTheme1")->isEnabled());
    // A stroke on the first icon, saved as the modded file.
    const int icons = Form->mcFilter()->findText("Icons");
    ASSERT_GT(icons, 0);
    ChooseFilter(icons);
    SelectRow(0);
    ASSERT_NE(Form->CurrentGraphic, nullptr);
    Stroke(2, 2, 30, 30);
    Dialogs.SaveAnswers.push_back(Path("mytheme.bin"));
    Form->Saveas1()->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty());

    ASSERT_TRUE(QDir(Dir.path()).mkdir("theme"));
    Dialogs.OpenAnswers.push_back(Path("demo.bin"));
    Dialogs.FolderAnswers.push_back(Path("theme"));
    Form->Menus().Action("ExportTheme1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    ASSERT_FALSE(Dialogs.Notices.empty());
    EXPECT_TRUE(Dialogs.Notices.back().startsWith("1 bitmaps and 0 texts exported"))
        << Dialogs.Notices.back().toStdString();
    EXPECT_TRUE(QFile::exists(Path("theme/theme.ini")));

    Dialogs.OpenAnswers.push_back(Path("demo-next.bin"));
    Form->Ouvrir1()->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty());
    const Bytes stock = ReadFile(Path("demo-next.bin"));
    // Compared with itself, then the theme makes one bitmap differ.
    Dialogs.OpenAnswers.push_back(Path("demo-next.bin"));
    Form->Menus().Action("Compare1")->trigger();
    EXPECT_EQ(ComparePanel(), "0 differ from demo-next.bin");
    Dialogs.FolderAnswers.push_back(Path("theme"));
    Form->Menus().Action("ImportTheme1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    EXPECT_TRUE(Dialogs.Notices.back().startsWith("1 applied")) << Dialogs.Notices.back().toStdString();
    EXPECT_EQ(Form->Document.History().count(), 1);
    EXPECT_EQ(Form->Undo1()->text(), "Undo Import theme");
    EXPECT_TRUE(Form->ResourceFile.Modified);
    EXPECT_EQ(ComparePanel(), "1 differ from demo-next.bin");

    Form->Undo1()->trigger();
    EXPECT_FALSE(Form->ResourceFile.Modified);
    EXPECT_EQ(ComparePanel(), "0 differ from demo-next.bin");
    Dialogs.SaveAnswers.push_back(Path("undone.bin"));
    Form->Saveas1()->trigger();
    EXPECT_EQ(ReadFile(Path("undone.bin")), stock);
}

// Import theme reads the theme's texts in the open file's code page and
// refuses, in the error box, a theme with a text the text box would refuse.
TEST_F(CompareTest, ImportThemeTakesTextsInTheFilesCodePageAndRefusesWhatTheTextBoxWould)
{
    ASSERT_TRUE(QFile::copy(DemoPath("demo.ini"), SettingsPath()));
    ASSERT_TRUE(QFile::copy(DemoPath("demo-ru.bin"), Path("ru.bin")));
    ASSERT_TRUE(QDir(Dir.path()).mkdir("theme"));
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(Path(QStringLiteral("theme/") + QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write("theme.ini", "[Theme]\nVersion=9.101-9.142\n");
    Create();
    Form->OpenResourceFile(Path("ru.bin"));
    ASSERT_TRUE(Dialogs.Errors.empty());

    write("texts.ini", QByteArray("[Texts]\n002-001=\xCC\xF3\xE7\xFB\xEA\xE0!\n"));
    Dialogs.FolderAnswers.push_back(Path("theme"));
    Form->Menus().Action("ImportTheme1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    EXPECT_EQ(Form->Document.History().count(), 1);
    EXPECT_EQ(static_cast<TTextResource*>(Form->ResourceFile.FindByPath("002-001"))->GetText(),
              "\xCC\xF3\xE7\xFB\xEA\xE0!");

    write("texts.ini", QByteArray("[Texts]\n002-002=A\0B\n", 20));
    Dialogs.FolderAnswers.push_back(Path("theme"));
    Form->Menus().Action("ImportTheme1")->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(Dialogs.Errors.front().contains("texts.ini: 002-002: windows-1251 has no character U+0000"))
        << Dialogs.Errors.front().toStdString();
    EXPECT_EQ(Form->Document.History().count(), 1);
}

TEST_F(CompareTest, ByDisplayNameTheNextVersionDiffersOnlyWhereItsPicturesDo)
{
    ASSERT_TRUE(QFile::copy(DemoPath("demo.ini"), SettingsPath()));
    for (const char* name : {"demo.bin", "demo-next.bin"})
        ASSERT_TRUE(QFile::copy(DemoPath(name), Path(name)));
    Create();
    Form->OpenResourceFile(Path("demo.bin"));
    ASSERT_TRUE(Dialogs.Errors.empty());
    const int icons = Form->mcFilter()->findText("Icons");
    ASSERT_GT(icons, 0);
    const auto compare = [&](const QString& file, TCompareMatch match) {
        Dialogs.Notices.clear();
        Dialogs.OnDialog = [match](QDialog& dialog) {
            auto& choice = dynamic_cast<TfrmCompareChoice&>(dialog);
            // Another version: the names are offered first.
            EXPECT_EQ(choice.Chosen(), TCompareMatch::DisplayName);
            choice.Choose(match);
            return int(QDialog::Accepted);
        };
        Dialogs.OpenAnswers.push_back(file);
        Form->Menus().Action("Compare1")->trigger();
        ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    };

    // By id path every icon moved one place down: all of them differ.
    compare(Path("demo-next.bin"), TCompareMatch::IdPath);
    EXPECT_EQ(Dialogs.DialogsShown, 1);
    EXPECT_EQ(ComparePanel(), "402 differ from demo-next.bin");
    ChooseFilter(icons);
    EXPECT_EQ(MarkedRows().size(), 12u);

    // By name the moved icons are the same pictures; the splash screen
    // differs, and the lock icon is only in the next version.
    compare(Path("demo-next.bin"), TCompareMatch::DisplayName);
    EXPECT_TRUE(Form->Comparison().ByName());
    EXPECT_EQ(ComparePanel(), "2 differ from demo-next.bin by display name");
    EXPECT_EQ(Dialogs.Notices, std::vector<QString>{"Only in demo-next.bin:\nIcon_12"});
    EXPECT_EQ(Form->mcFilter()->currentIndex(), icons);
    EXPECT_TRUE(MarkedRows().empty());
    ChooseFilter(0);
    EXPECT_EQ(MarkedRows(), std::vector<int>({6}));  // 007, the splash screen
    ChooseFilter(Form->mcFilter()->findText("Changed"));
    EXPECT_EQ(Lines(), QStringList({"Splash_0"}));

    // The other way round the lock icon is a line here, listed as changed,
    // and its list is marked in the top level.
    Form->OpenResourceFile(Path("demo-next.bin"));
    compare(Path("demo.bin"), TCompareMatch::DisplayName);
    EXPECT_TRUE(Dialogs.Notices.empty());
    EXPECT_EQ(MarkedRows(), std::vector<int>({3, 7}));  // 004, the icons, and 008, the splash screen
    ChooseFilter(Form->mcFilter()->findText("Changed"));
    EXPECT_EQ(Lines(), QStringList({"Icon_12", "Splash_0"}));
}

}  // namespace
