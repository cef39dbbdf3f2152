// Edit > Find ... and Find next on the demo: a text by its words, a bitmap by
// the display name its filter gives it, anywhere in the tree, selected where
// it is (walking into its list); and each text line's tooltip, its text.
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QUndoStack>

#include "EditorFixture.h"
#include "editor/commands/FindCommands.h"
#include "editor/dialogs/FindText.h"

using namespace fixture;

namespace {

constexpr int IconsFilter = 1;  // "Icons" in the filter box: 003-*
constexpr int TextsFilter = 8;  // "Texts": 002-*

class FindTest : public WindowTest {
protected:
    TfrmMainForm& OpenDemo(const char* name = "demo.bin")
    {
        return OpenDemoCopy(name);
    }

    // The next Find dialogs are answered with these texts (empty: Cancel);
    // what each showed in its box at first is kept in Shown.
    void Answer(std::vector<QString> texts)
    {
        Answers = std::move(texts);
        Dialogs.OnDialog = [this](QDialog& d) {
            auto* find = dynamic_cast<TfrmFind*>(&d);
            if (find == nullptr || Answers.empty())
                return int(QDialog::Rejected);
            Shown.push_back(find->edFind->text());
            const QString text = Answers.front();
            Answers.erase(Answers.begin());
            if (text.isEmpty())
                return int(QDialog::Rejected);
            find->edFind->setText(text);
            return int(QDialog::Accepted);
        };
    }

    // The id path of the selected resource, and the list the view walked into.
    std::string Selected() const
    {
        return Form->CurrentResource != nullptr ? Form->CurrentResource->GetIdPath() : std::string("none");
    }
    QString Walked() const { return Form->Browser().ListPathText(); }

    void Find(const QString& text)
    {
        Answer({text});
        Form->Menus().Action("Find1")->trigger();
    }
    void Next() { Form->Menus().Action("FindNext1")->trigger(); }

    std::vector<QString> Answers;
    std::vector<QString> Shown;
};

TEST_F(FindTest, FindsATextByItsWordsAndABitmapByItsDisplayNameAnywhere)
{
    struct TCase {
        const char* Query;
        const char* Found;   // id path
        const char* Walked;  // the list walked into ("" at the top)
    };
    const TCase cases[] = {
        {"power off", "002-021", "002"},               // "Auto power off"
        {"OFF  auto", "002-021", "002"},               // the words in any order, any case
        {"demo player", "001", ""},                    // "Orvek Demo Player", at the top
        {"icon_4", "003-005", "003"},                  // a display name
        {"  Battery_2 ", "006-001-003", "006 > 001"},  // two lists down
        {"Splash", "007", ""},                         // "Splash_0"
    };
    TfrmMainForm& w = OpenDemo();
    ASSERT_TRUE(w.Menus().Action("Find1")->isEnabled());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Query);
        // From the top of the tree each time.
        ChooseFilter(0);
        Find(c.Query);
        EXPECT_TRUE(Dialogs.Notices.empty());
        EXPECT_EQ(Selected(), c.Found);
        EXPECT_EQ(Walked(), c.Walked);
        EXPECT_EQ(w.mcFilter()->currentIndex(), 0);
        // The line is selected in the list, as a click would select it.
        const int row = w.Browser().SelectedIndex();
        ASSERT_GE(row, 0);
        EXPECT_EQ(w.Browser().LineResource(row), w.CurrentResource);
        EXPECT_TRUE(w.mcListe()->item(row)->isSelected());
    }
    // Through the dialog interface, one dialog a Find.
    EXPECT_EQ(Dialogs.DialogsShown, int(std::size(cases)));
}

TEST_F(FindTest, FindNextGoesOnFromTheSelectionAndRoundToTheStart)
{
    TfrmMainForm& w = OpenDemo();
    // "Icon_1", "Icon_10", "Icon_11", then round again.
    Find("Icon_1");
    EXPECT_EQ(Selected(), "003-002");
    for (const char* next : {"003-011", "003-012", "003-002"}) {
        Next();
        EXPECT_EQ(Selected(), next);
    }
    // From a selection of the user's: on from there.
    SelectRow(10);
    ASSERT_EQ(Selected(), "003-011");
    Next();
    EXPECT_EQ(Selected(), "003-012");
    EXPECT_EQ(Dialogs.DialogsShown, 1);
    // Find asks again with what it was asked last.
    Find("Volume_3");
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0], "");
    EXPECT_EQ(Shown[1], "Icon_1");
    EXPECT_EQ(Selected(), "006-002-004");
    EXPECT_EQ(Walked(), "006 > 002");
    EXPECT_TRUE(Dialogs.Notices.empty());
    // Nothing of this is an edit.
    EXPECT_EQ(w.Document.History().count(), 0);
    EXPECT_FALSE(w.ResourceFile.Modified);
}

TEST_F(FindTest, TheViewShownKeepsALineItHasAndGivesWayToAllOtherwise)
{
    TfrmMainForm& w = OpenDemo();
    ChooseFilter(IconsFilter);
    Find("icon_7");
    EXPECT_EQ(w.mcFilter()->currentIndex(), IconsFilter);
    EXPECT_EQ(w.Browser().SelectedIndex(), 7);
    EXPECT_EQ(Selected(), "003-008");
    // A text the Icons view does not list: "All", inside its list.
    Find("equalizer");
    EXPECT_EQ(w.mcFilter()->currentIndex(), 0);
    EXPECT_EQ(Selected(), "002-013");
    EXPECT_EQ(Walked(), "002");
    EXPECT_EQ(w.Browser().SelectedIndex(), 12);
}

TEST_F(FindTest, NothingFoundTellsSoAndChangesNothing)
{
    TfrmMainForm& w = OpenDemo();
    SelectRow(0);
    Find("no such words");
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    EXPECT_EQ(Dialogs.Notices[0], "No text or bitmap name holds \"no such words\"");
    EXPECT_EQ(Selected(), "001");
    // Data items and lists are no match, whatever their label says; nor are
    // the labels of lines without a display name.
    for (const char* label : {"data", "type", "image", "text"}) {
        Find(label);
        EXPECT_EQ(Selected(), "001") << label;
    }
    EXPECT_EQ(Dialogs.Notices.size(), 5u);
    // Cancel and a box of blanks find nothing and say nothing.
    Find("");
    Find("   ");
    EXPECT_EQ(Dialogs.Notices.size(), 5u);
    EXPECT_EQ(Selected(), "001");
}

TEST_F(FindTest, FindNextWithNothingAskedAsksFirstAndNeitherIsOfferedWithoutAFile)
{
    Create();
    EXPECT_FALSE(Form->Menus().Action("Find1")->isEnabled());
    EXPECT_FALSE(Form->Menus().Action("FindNext1")->isEnabled());
    EXPECT_EQ(Form->Menus().Action("Find1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(Form->Menus().Action("FindNext1")->shortcut(), QKeySequence(Qt::Key_F3));
    // After the specified items of the Edit menu.
    QStringList names;
    for (QAction* a : Form->Edit1()->actions())
        names << a->objectName();
    EXPECT_EQ(names, QStringList({"Undo1", "Redo1", "NFind1", "Find1", "FindNext1"}));
    Form.reset();

    TfrmMainForm& w = OpenDemo();
    ASSERT_TRUE(w.Menus().Action("FindNext1")->isEnabled());
    Answer({"Artists"});
    Next();
    EXPECT_EQ(Dialogs.DialogsShown, 1);
    EXPECT_EQ(Selected(), "002-002");
}

TEST_F(FindTest, EachTextLineShowsItsTextAsItsTooltip)
{
    TfrmMainForm& w = OpenDemo();
    // "All": the text 001 carries its text, the lists and the data none.
    EXPECT_EQ(w.mcListe()->item(0)->toolTip(), "Orvek Demo Player");
    for (int row = 1; row < w.mcListe()->count(); ++row)
        EXPECT_EQ(w.mcListe()->item(row)->toolTip(), "") << row;
    // Every line of "Texts", as the text box shows the text.
    ChooseFilter(TextsFilter);
    ASSERT_EQ(w.mcListe()->count(), 36);
    for (int row = 0; row < w.mcListe()->count(); ++row) {
        SelectRow(row);
        EXPECT_EQ(w.mcListe()->item(row)->toolTip(), w.mcEdit()->text()) << row;
        EXPECT_FALSE(w.mcEdit()->text().isEmpty());
    }
    // It follows an edit and its undo.
    SelectRow(3);
    const QString before = w.mcEdit()->text();
    w.mcEdit()->setText(before + "!");
    emit w.mcEdit()->textEdited(w.mcEdit()->text());
    EXPECT_EQ(w.mcListe()->item(3)->toolTip(), before + "!");
    w.Undo1()->trigger();
    EXPECT_EQ(w.mcListe()->item(3)->toolTip(), before);
    // A view of bitmaps has none left over from the texts.
    ChooseFilter(IconsFilter);
    for (int row = 0; row < w.mcListe()->count(); ++row)
        EXPECT_EQ(w.mcListe()->item(row)->toolTip(), "") << row;
}

TEST_F(FindTest, TooltipsAndFindReadTextsThroughTheCodePage)
{
    TfrmMainForm& w = OpenDemo("demo-ru.bin");
    ChooseFilter(TextsFilter);
    SelectRow(0);
    const QString first = w.mcEdit()->text();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_GE(first.at(0).unicode(), 0x0400u) << "a Cyrillic text";
    EXPECT_EQ(w.mcListe()->item(0)->toolTip(), first);
    // Found by its Cyrillic words, from another view.
    ChooseFilter(IconsFilter);
    Find(first.toLower());
    EXPECT_EQ(Selected(), "002-001");
}

}  // namespace
