// The resource browser: list labels, the "All" view with its walk down and
// up, the selection display, text editing and the filter views.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "EditorFixture.h"

using namespace fixture;

namespace {

// Status bar panels 2 to 5 describe the selected resource (ID, length, type, bitmap size), while 0
// and 1 carry the file and its version. A typical test makes the window with Create(), fills it
// with OpenFile(), picks a line with SelectRow() and then compares the widgets with the tree
// behind them.
class BrowserTest : public WindowTest {
protected:
    QString Panel(int i) const { return Form->mcStatus()->PanelText(i); }
    QStringList InfoPanels() const { return {Panel(2), Panel(3), Panel(4), Panel(5)}; }
};

TEST_F(BrowserTest, ListItemLabels)
{
    TfrmMainForm& w = Create();
    // A label needs no open file, so these resources stand alone, outside any tree.
    TGraphicResource image(5, TYPE_IMAGE);
    TGraphicResource named(5, TYPE_IMAGE);
    named.DisplayName = "Menu_0";
    TTextResource text(3, TYPE_TEXT);
    TListResource list(9, TYPE_LIST);
    for (int i = 0; i < 12; ++i)
        list.AddChild();
    // Cleared by hand so that the expected label has no "*", whatever adding the twelve children
    // did to the flag.
    list.Modified = false;
    // The odd cases: an empty resource has nothing after the dash, type 7 has no name and shows
    // its number, and 1234 shows that three digits are the least width of an ID, not a limit.
    TSingleResource data(6, TYPE_DATA), empty(7, TYPE_EMPTY), other(8, 7), big(1234, TYPE_DATA);
    TGraphicResource changed(5, TYPE_IMAGE);
    changed.Modified = true;
    TGraphicResource changedNamed(5, TYPE_IMAGE);
    changedNamed.DisplayName = "Menu_0";
    changedNamed.Modified = true;

    struct Row {
        const TResource* Resource;
        bool DisplayNames;
        const char* Label;
    };
    // A display name replaces the whole label, but only with the option on and a name given; the
    // plain image keeps "005 - image" even with the option on. The "*" goes in front of either
    // form.
    const Row rows[] = {
        {&image, false, "005 - image"}, {&changed, false, "*005 - image"}, {&named, false, "005 - image"},
        {&named, true, "Menu_0"},       {&changedNamed, true, "*Menu_0"},  {&image, true, "005 - image"},
        {&text, true, "003 - text"},    {&list, false, "009 - list: 12"},  {&data, false, "006 - data"},
        {&empty, false, "007 - "},      {&other, false, "008 - 7"},        {&big, false, "1234 - data"},
    };
    for (const Row& r : rows) {
        w.Prefs.DisplayNames = r.DisplayNames;
        EXPECT_EQ(w.ListItemLabel(r.Resource), r.Label) << r.Label;
    }
}

TEST_F(BrowserTest, OpeningListsTheTopLevelWithNothingSelected)
{
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());
    EXPECT_EQ(Lines(), (QStringList{"001 - data", "002 - ", "003 - text", "004 - image", "005 - list: 3", "006 - 7",
                                    "007 - image"}));
    EXPECT_EQ(w.mcCount()->text(), "7");
    // Nothing is selected after opening, so no resource is current, the three panels on the right
    // stay hidden and the four info panels are blank.
    EXPECT_EQ(w.Browser().SelectedIndex(), -1);
    EXPECT_EQ(w.CurrentList, &w.ResourceFile);
    EXPECT_EQ(w.CurrentResource, nullptr);
    EXPECT_FALSE(w.mcPnlGraph()->isVisible() || w.mcPnlHex()->isVisible() || w.mcPnlText()->isVisible());
    EXPECT_FALSE(w.sbParent()->isVisible());
    EXPECT_FALSE(w.Bitmap1()->menuAction()->isEnabled());
    EXPECT_EQ(InfoPanels(), (QStringList{"", "", "", ""}));
    EXPECT_EQ(Panel(0), " File: res.bin");
    EXPECT_EQ(Panel(1), " Version: 1.004-2.017");
    EXPECT_TRUE(w.mcFilter()->isEnabled());
    EXPECT_EQ(w.windowTitle(), "OrvekResEdit v0.72 - " + Path("res.bin"));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(BrowserTest, SelectionShowsTheResourceOnTheRight)
{
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());

    SelectRow(3);  // image 16 x 8
    EXPECT_EQ(w.CurrentGraphic, w.ResourceFile.GetChild(3));
    EXPECT_TRUE(w.mcPnlGraph()->isVisible());
    EXPECT_FALSE(w.mcPnlHex()->isVisible() || w.mcPnlText()->isVisible() || w.sbOpen()->isVisible());
    EXPECT_TRUE(w.Bitmap1()->menuAction()->isEnabled());
    // The length is in hex: 16 x 8 pixels take 16 bytes, and the 6 bytes of size before them make
    // 22, which is 16 in hex.
    EXPECT_EQ(InfoPanels(), (QStringList{" ID: 004", " Length: 000016", " Type: 3", " Bitmap: 16 x 8"}));

    SelectRow(2);  // text
    EXPECT_EQ(w.CurrentGraphic, nullptr);
    EXPECT_TRUE(w.mcPnlText()->isVisible());
    EXPECT_FALSE(w.mcPnlGraph()->isVisible());
    EXPECT_FALSE(w.Bitmap1()->menuAction()->isEnabled());
    EXPECT_EQ(w.mcEdit()->text(), "Hello");
    // Only a bitmap has a size to show, so for a text the last panel is emptied and also shrunk to
    // width 0.
    EXPECT_EQ(Panel(5), "");
    EXPECT_EQ(w.mcStatus()->PanelWidth(5), 0);
    EXPECT_FALSE(w.ResourceFile.GetChild(2)->Modified);  // showing is no change

    SelectRow(0);  // data: the dump, its character column in code page 1252
    EXPECT_TRUE(w.mcPnlHex()->isVisible());
    EXPECT_EQ(w.mcEdit()->text(), "");
    const QString dump = w.mcDonnes()->toPlainText();
    EXPECT_TRUE(dump.startsWith("000000: AB 41 80 10")) << dump.toStdString();
    EXPECT_TRUE(dump.endsWith(QString::fromUtf8("«A€."))) << dump.toStdString();
    // One line of dump: 56 characters of offset and hex columns, then one character for each of
    // the four bytes. AB, 41 and 80 show as themselves in the code page, and 10 is a control
    // character, shown as a dot.
    EXPECT_EQ(dump.size(), 56 + 4);

    SelectRow(4);  // list
    EXPECT_TRUE(w.sbOpen()->isVisible());
    EXPECT_FALSE(w.mcPnlGraph()->isVisible() || w.mcPnlHex()->isVisible() || w.mcPnlText()->isVisible());
    EXPECT_EQ(InfoPanels()[3], "");
}

TEST_F(BrowserTest, KeyboardSelectsLikeTheMouse)
{
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());
    w.mcListe()->setFocus();
    SelectRow(2);
    // Moves from the text to the image below it, so the row, the current graphic and the visible
    // panel all have to change with the key.
    QTest::keyClick(w.mcListe(), Qt::Key_Down);
    EXPECT_EQ(w.Browser().SelectedIndex(), 3);
    EXPECT_EQ(w.CurrentGraphic, w.ResourceFile.GetChild(3));
    EXPECT_TRUE(w.mcPnlGraph()->isVisible());
}

TEST_F(BrowserTest, WalkDownIntoAListAndBackUp)
{
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());
    SelectRow(4);
    w.sbOpen()->click();
    EXPECT_EQ(Lines(), (QStringList{"001 - image", "002 - image", "003 - text"}));
    EXPECT_EQ(w.mcCount()->text(), "3");
    EXPECT_TRUE(w.sbParent()->isVisible());
    // Walking into a list carries no selection along; row 4 of the old lines would not even exist
    // among these three.
    EXPECT_EQ(w.Browser().SelectedIndex(), -1);
    SelectRow(1);
    // The panel gives the path from the top, list 5 then child 2, while the line itself is
    // labelled with the child's own ID only.
    EXPECT_EQ(Panel(2), " ID: 005-002");

    w.sbParent()->click();
    EXPECT_EQ(w.CurrentList, &w.ResourceFile);
    EXPECT_FALSE(w.sbParent()->isVisible());
    // Going up selects the list just left, at row 4, so its open button is back and the panel
    // shows the ID of the list itself.
    EXPECT_EQ(w.Browser().SelectedIndex(), 4);
    EXPECT_TRUE(w.sbOpen()->isVisible());
    EXPECT_EQ(Panel(2), " ID: 005");
}

TEST_F(BrowserTest, TypingMarksTheTextAndItsParents)
{
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());
    SelectRow(4);
    w.sbOpen()->click();
    SelectRow(2);  // text "Inside"
    // End puts the cursor behind the last letter first, so the "!" is appended and the later
    // Backspace removes just that.
    QTest::keyClick(w.mcEdit(), Qt::Key_End);
    QTest::keyClicks(w.mcEdit(), "!");
    EXPECT_EQ(Lines()[2], "*003 - text");
    // Each key is stored at once: "Inside!" has 7 characters, and the stored length is one more,
    // 8.
    EXPECT_EQ(Panel(3), " Length: 000008");
    auto* text = static_cast<TTextResource*>(w.ResourceFile.FindByPath("5-3"));
    EXPECT_EQ(text->GetText(), "Inside!");
    // A second change adds no second "*"; deleting back still counts as a change.
    QTest::keyClick(w.mcEdit(), Qt::Key_Backspace);
    EXPECT_EQ(Lines()[2], "*003 - text");
    EXPECT_EQ(text->GetText(), "Inside");
    w.sbParent()->click();
    // The mark climbs from the text to the list that holds it, but does not spread to the image
    // beside that list.
    EXPECT_EQ(Lines()[4], "*005 - list: 3");
    EXPECT_EQ(Lines()[3], "004 - image");

    // The box holds at most 31 characters; the length stops at 32 bytes.
    SelectRow(2);
    QTest::keyClicks(w.mcEdit(), QString(40, 'x'));
    EXPECT_EQ(w.mcEdit()->text().size(), 31);
    // 31 characters and the one extra byte make 32, which is 20 in hex.
    EXPECT_EQ(Panel(3), " Length: 000020");
}

TEST_F(BrowserTest, LongStoredTextIsShownWholeAndCutAtTheFirstChange)
{
    const std::string longText = "0123456789abcdefghijklmnopqrstuvwxyzABCD";  // 40 characters
    TfrmMainForm& w = Create();
    OpenFile({Text(1, longText)});
    SelectRow(0);
    // The limit of 31 holds for typing, not for showing: all 40 stored characters are in the box
    // as long as nobody edits them.
    EXPECT_EQ(w.mcEdit()->text().toStdString(), longText);
    QTest::keyClick(w.mcEdit(), Qt::Key_End);
    QTest::keyClick(w.mcEdit(), Qt::Key_Backspace);
    auto* text = static_cast<TTextResource*>(w.ResourceFile.GetChild(0));
    // Backspace alone would leave 39 characters. Storing the change cuts them to the first 31, and
    // the box has to follow, or it would show text that is no longer in the resource.
    EXPECT_EQ(text->GetText(), longText.substr(0, 31));
    // The box shows what is kept, and typing cannot make it longer.
    EXPECT_EQ(w.mcEdit()->text().toStdString(), longText.substr(0, 31));
    QTest::keyClicks(w.mcEdit(), "zz");
    EXPECT_EQ(w.mcEdit()->text().toStdString(), longText.substr(0, 31));
    // Undo brings the whole text back, in the box too.
    w.Undo1()->trigger();
    // One Undo is enough: the deletion and the cut are taken back together, and the refused "zz"
    // left no step of its own to undo first.
    EXPECT_EQ(text->GetText(), longText);
    EXPECT_EQ(w.mcEdit()->text().toStdString(), longText);
}

TEST_F(BrowserTest, AHugeTextFromADamagedFileIsShownOnlyInPart)
{
    TfrmMainForm& w = Create();
    OpenFile({Text(1, std::string(1 << 20, 'a'))});
    SelectRow(0);
    // The box takes the first 4096 of the 1048576 characters. The length panel still counts all of
    // them and the extra byte, 100001 in hex, and the shortened text must not flow back into the
    // resource as an edit.
    EXPECT_EQ(w.mcEdit()->text().size(), 4096);
    EXPECT_EQ(Panel(3), " Length: 100001");
    EXPECT_FALSE(w.ResourceFile.GetChild(0)->Modified);
}

TEST_F(BrowserTest, TypedCharactersGoThroughCodePage1252)
{
    TfrmMainForm& w = Create();
    OpenFile({Text(1, "a")});
    SelectRow(0);
    QTest::keyClick(w.mcEdit(), Qt::Key_End);
    // QTest types Latin-1 only; these key events carry any character.
    for (const QString& ch : {QString::fromUtf8("é"), QString::fromUtf8("€"), QString::fromUtf8("中")}) {
        // The event carries its character as text with no key code, so the box takes it in as
        // typed input.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w.mcEdit(), &press);
    }
    auto* text = static_cast<TTextResource*>(w.ResourceFile.GetChild(0));
    // Each character becomes one byte: é is E9 and € is 80 in code page 1252, and the Chinese
    // character, which has no place there, is stored as "?".
    EXPECT_EQ(text->GetText(), "a\xE9\x80?");
}

TEST_F(BrowserTest, ResourceItemsFollowTheSelection)
{
    // The settings file is written before Create(), so that it is there when the window is made.
    WriteText(SettingsPath(), "[General]\r\nSpecial=1\r\n");
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());
    EXPECT_TRUE(w.Resource1()->menuAction()->isEnabled());
    SelectRow(5);
    EXPECT_TRUE(w.Clear2()->isEnabled() && w.Export2()->isEnabled() && w.Import2()->isEnabled());
    // Row 5 has a line after it and row 6 is the last one; only for the second is Delete2 enabled,
    // though both can be cleared, exported and imported.
    EXPECT_FALSE(w.Delete2()->isEnabled());
    SelectRow(6);
    EXPECT_TRUE(w.Delete2()->isEnabled());
    w.Browser().SelectLine(-1);
    // The click handler is called by hand after the selection is dropped, so that the menu items
    // are brought up to date for no line.
    w.mcListeClick();
    EXPECT_FALSE(w.Clear2()->isEnabled() || w.Export2()->isEnabled() || w.Import2()->isEnabled() ||
                 w.Delete2()->isEnabled());
    // Add2 works without a selected resource, so it stays on while the other four go off.
    EXPECT_TRUE(w.Add2()->isEnabled());
}

TEST_F(BrowserTest, RebuildKeepsTheSelectedPositionWhileItExists)
{
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());
    SelectRow(6);
    w.RefreshList(false);
    EXPECT_EQ(w.Browser().SelectedIndex(), 6);
    EXPECT_EQ(w.CurrentGraphic, w.ResourceFile.GetChild(6));
    // The child is removed straight from the tree, behind the window's back, so the rebuild alone
    // has to notice. Six lines are left, 0 to 5; position 6 is gone, and a current resource that
    // still named the removed child would be left dangling.
    w.ResourceFile.RemoveChild(6);
    w.RefreshList(false);
    EXPECT_EQ(w.Browser().SelectedIndex(), -1);
    EXPECT_EQ(w.CurrentResource, nullptr);
    EXPECT_EQ(w.mcCount()->text(), "6");
}

TEST_F(BrowserTest, RebuildBeforeAnyFileLeavesTheListEmpty)
{
    TfrmMainForm& w = Create();
    w.RefreshList(false);
    EXPECT_EQ(w.mcListe()->count(), 0);
    EXPECT_EQ(w.mcCount()->text(), "0");
    EXPECT_FALSE(w.Resource1()->menuAction()->isEnabled());
}

// The preview's buttons are there for any view that lists a bitmap, one
// bitmap included (it plays as a single frame); a view of texts has none.
TEST_F(BrowserTest, ThePreviewButtonsFollowTheBitmapsOfTheView)
{
    // The two added filters follow the four of WorkedSection. With "All" at 0 they are entries 5
    // (one bitmap) and 6 (texts only).
    WriteText(SettingsPath(), std::string(WorkedSection) + "Splash=007\r\nWords=003, 005-003\r\n");
    TfrmMainForm& w = Create();
    OpenFile(WorkedExample());
    const struct {
        int Filter;
        size_t Frames;
    } views[] = {{5, 1}, {6, 0}, {1, 2}, {0, 0}};
    // Views with and without frames take turns (1, 0, 2, 0), so the buttons have to be switched
    // both off and on again, not just keep their first state.
    for (const auto& v : views) {
        ChooseFilter(v.Filter);
        SCOPED_TRACE(w.mcFilter()->currentText().toStdString());
        EXPECT_EQ(w.PreviewFrames.size(), v.Frames);
        for (QToolButton* b : {w.mcPrev(), w.mcPlay(), w.mcNext()})
            EXPECT_EQ(b->isEnabled(), v.Frames > 0) << b->objectName().toStdString();
    }
}

class FilterViewTest : public BrowserTest {
protected:
    void SetUp() override
    {
        // The settings must be written before Create(). Fonts lists titles in a different case
        // than the filters use, which the font maker test relies on.
        WriteText(SettingsPath(),
                  std::string("[General]\r\nSpecial=1\r\nFonts=Large font, SMALL FONT\r\n") + WorkedSection);
        Create();
        OpenFile(WorkedExample());
    }
};

TEST_F(FilterViewTest, TheFiltersJoinAllInTheBox)
{
    QStringList names;
    for (int i = 0; i < Form->mcFilter()->count(); ++i)
        names << Form->mcFilter()->itemText(i);
    EXPECT_EQ(names, (QStringList{"All", "Icons", "Mixed", "Plain", "Glyphs"}));
    EXPECT_EQ(Form->mcFilter()->currentIndex(), 0);
}

TEST_F(FilterViewTest, MixedViewListsLinesSeparatorAndNotFound)
{
    TfrmMainForm& w = *Form;
    ChooseFilter(2);
    // Lines from inside list 5 show their own ID, "001 - image", and not the path 005-001.
    EXPECT_EQ(Lines(), (QStringList{"004 - image", "003 - text", "--------------------", "001 - image", "002 - image",
                                    "003 - text", "Res. not found"}));
    // The count is of lines, so the separator and the unresolved entry are included.
    EXPECT_EQ(w.mcCount()->text(), "7");
    ASSERT_EQ(w.PreviewFrames.size(), 3u);
    EXPECT_EQ(w.PreviewFrames[0], w.ResourceFile.FindByPath("4"));
    EXPECT_EQ(w.PreviewFrames[2], w.ResourceFile.FindByPath("5-2"));
    for (QToolButton* b : {w.mcPrev(), w.mcPlay(), w.mcNext()})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(w.Resource1()->menuAction()->isEnabled());
    EXPECT_FALSE(w.Font1()->isEnabled());
    // The preview shows the first frame (16 x 8).
    EXPECT_EQ(w.mcPreview()->size(), QSize(16, 8));

    // Separator and unresolved lines can be selected and show nothing.
    SelectRow(0);
    SelectRow(2);
    // The image on row 0 was selected first, so that there is a shown bitmap which the separator
    // has to take away.
    EXPECT_EQ(w.CurrentResource, nullptr);
    EXPECT_FALSE(w.mcPnlGraph()->isVisible());
    EXPECT_FALSE(w.Bitmap1()->menuAction()->isEnabled());
    EXPECT_EQ(InfoPanels(), (QStringList{"", "", "", ""}));
    SelectRow(6);
    EXPECT_EQ(w.CurrentResource, nullptr);
    SelectRow(4);
    EXPECT_EQ(Panel(2), " ID: 005-002");
}

TEST_F(FilterViewTest, LinesWithoutResourceKeepTheTextBoxHidden)
{
    TfrmMainForm& w = *Form;
    ChooseFilter(2);
    SelectRow(1);  // 003 - text
    ASSERT_EQ(w.mcEdit()->text(), "Hello");
    // A separator and a "Res. not found" line hide the box with its text.
    for (int row : {2, 6}) {
        SelectRow(row);
        EXPECT_EQ(w.CurrentResource, nullptr) << row;
        EXPECT_FALSE(w.mcPnlText()->isVisible()) << row;
        EXPECT_FALSE(w.mcPnlHex()->isVisible()) << row;
        EXPECT_EQ(w.mcEdit()->text(), "Hello") << row;
        EXPECT_EQ(InfoPanels(), (QStringList{"", "", "", ""})) << row;
    }
    EXPECT_FALSE(w.Resource1()->menuAction()->isEnabled());
    // Kept, not stored: nothing was typed, nothing is marked.
    EXPECT_FALSE(w.ResourceFile.FindByPath("3")->Modified);
    EXPECT_EQ(Lines()[1], "003 - text");
    // The next text shows its own; an image or no line at all empties the box.
    SelectRow(5);
    EXPECT_EQ(w.mcEdit()->text(), "Inside");
    EXPECT_TRUE(w.mcPnlText()->isVisible());
    SelectRow(0);
    EXPECT_EQ(w.mcEdit()->text(), "");
    // The image has just emptied the box, so a text is shown once more; otherwise clearing the
    // selection would have nothing to remove.
    SelectRow(5);
    SelectRow(2);
    EXPECT_EQ(w.mcEdit()->text(), "Inside");
    w.mcListe()->clearSelection();
    // No line at all is a different case from a line without a resource: here the box and the dump
    // are really emptied, not only hidden.
    EXPECT_EQ(w.mcEdit()->text(), "");
    EXPECT_EQ(w.mcDonnes()->toPlainText(), "");
    EXPECT_FALSE(w.mcPnlText()->isVisible());
}

TEST_F(FilterViewTest, FontMakerOnlyForFontFiltersAndButtonsOnlyWithFrames)
{
    TfrmMainForm& w = *Form;
    ChooseFilter(4);  // Glyphs, title "Small font"
    // The title "Small font" matches "SMALL FONT" from the settings, so letter case does not
    // count.
    EXPECT_TRUE(w.Font1()->isEnabled());
    ChooseFilter(1);
    EXPECT_FALSE(w.Font1()->isEnabled());
    ChooseFilter(0);
    EXPECT_FALSE(w.Font1()->isEnabled());
    EXPECT_TRUE(w.PreviewFrames.empty());
    for (QToolButton* b : {w.mcPrev(), w.mcPlay(), w.mcNext()})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(w.mcPreview()->size(), QSize(0, 0));
    EXPECT_EQ(w.CurrentList, &w.ResourceFile);
    EXPECT_TRUE(w.Resource1()->menuAction()->isEnabled());
}

TEST_F(FilterViewTest, DisplayNamesShowTheLastNameGiven)
{
    TfrmMainForm& w = *Form;
    w.Prefs.DisplayNames = true;
    ChooseFilter(2);
    // The two bitmaps of list 5 are listed here in Mixed, yet show the title of Glyphs, a later
    // filter: the last name given wins. Texts keep their numbers.
    EXPECT_EQ(Lines(), (QStringList{"Menu_0", "003 - text", "--------------------", "Small font_0", "Small font_1",
                                    "003 - text", "Res. not found"}));
    ChooseFilter(0);
    // The names belong to the resources, so they show in "All" as well.
    EXPECT_EQ(Lines()[6], "Icon_1");
    EXPECT_EQ(Lines()[3], "Menu_0");
}

TEST_F(FilterViewTest, ChoosingAllFromInsideAListGoesBackToTheTop)
{
    TfrmMainForm& w = *Form;
    SelectRow(4);
    w.sbOpen()->click();
    ChooseFilter(3);
    // A filter view has no parent to go up to, even though the list was entered before it was
    // chosen.
    EXPECT_FALSE(w.sbParent()->isVisible());
    ChooseFilter(0);
    EXPECT_EQ(w.CurrentList, &w.ResourceFile);
    // Seven lines are the top level; the list entered before would give three.
    EXPECT_EQ(w.mcCount()->text(), "7");
}

}  // namespace
