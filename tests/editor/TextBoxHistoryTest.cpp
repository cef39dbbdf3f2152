// Undo and redo inside the text box: Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and the
// box's own menu take the same steps of the document's history as Edit >
// Undo and Redo, so the text, the "*" marks, the caption and the menu agree;
// the box's own undo, which knows nothing of the history, never runs.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <memory>

#include "EditorFixture.h"
#include "editor/content/ContentPanels.h"

using namespace fixture;

namespace {

class TextBoxHistoryTest : public WindowTest {
protected:
    TfrmMainForm& Start()
    {
        WriteText(SettingsPath(), "[General]\r\n\r\n" + std::string(WorkedSection));
        TfrmMainForm& w = Create();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        OpenFile(WorkedExample());
        EXPECT_TRUE(Dialogs.Errors.empty());
        return w;
    }

    // Types at the end of the text on row as the user does, in the box.
    void TypeAtEnd(int row, const QString& keys)
    {
        SelectRow(row);
        Form->mcEdit()->setFocus();
        QTest::keyClick(Form->mcEdit(), Qt::Key_End);
        QTest::keyClicks(Form->mcEdit(), keys);
    }

    std::string Stored(const char* path) const
    {
        return static_cast<TTextResource*>(Form->ResourceFile.FindByPath(path))->GetText();
    }

    QString Caption() const { return "OrvekResEdit v0.72 - " + Path("res.bin"); }

    // The text box, its line's mark, the caption and Edit > Undo and Redo
    // all tell the same state of the text on row 2 (003).
    void ExpectAgreeing(const std::string& text, bool changed)
    {
        EXPECT_EQ(Stored("003"), text);
        EXPECT_EQ(Form->mcEdit()->text().toStdString(), text);
        EXPECT_EQ(Form->mcListe()->item(2)->text().startsWith('*'), changed);
        EXPECT_EQ(Form->windowTitle(), changed ? Caption() + " *" : Caption());
        EXPECT_EQ(Form->ResourceFile.Modified, changed);
        EXPECT_EQ(Form->Undo1()->isEnabled(), Form->Document.History().canUndo());
        EXPECT_EQ(Form->Redo1()->isEnabled(), Form->Document.History().canRedo());
    }

    // The box's menu item of that object name ("edit-undo", "edit-redo").
    static QAction* MenuItem(QMenu& menu, const char* name)
    {
        for (QAction* a : menu.actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
};

TEST_F(TextBoxHistoryTest, TheUndoKeysInTheBoxStepTheDocumentsHistory)
{
    TfrmMainForm& w = Start();
    TypeAtEnd(2, "!?");
    ExpectAgreeing("Hello!?", true);
    ASSERT_EQ(w.Document.History().count(), 1);

    struct TKey {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::string Text;  // after the key
        bool Changed;
    };
    const TKey keys[] = {
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "Hello", false},
        {"Ctrl+Z with nothing left to undo", Qt::Key_Z, Qt::ControlModifier, "Hello", false},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, "Hello!?", true},
        {"Ctrl+Y with nothing left to redo", Qt::Key_Y, Qt::ControlModifier, "Hello!?", true},
        {"Ctrl+Z again", Qt::Key_Z, Qt::ControlModifier, "Hello", false},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Hello!?", true},
    };
    for (const TKey& k : keys) {
        SCOPED_TRACE(k.Name);
        ASSERT_TRUE(w.mcEdit()->hasFocus());
        QTest::keyClick(w.mcEdit(), k.Key, k.Modifiers);
        ExpectAgreeing(k.Text, k.Changed);
        // The typing goes on at the end of the text shown anew.
        EXPECT_EQ(w.mcEdit()->cursorPosition(), int(k.Text.size()));
    }
    // Typing goes on after an undo as a new edit, and undoes as one.
    QTest::keyClick(w.mcEdit(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClicks(w.mcEdit(), "x");
    ExpectAgreeing("Hellox", true);
    EXPECT_EQ(w.Undo1()->text(), "Undo Text");
    QTest::keyClick(w.mcEdit(), Qt::Key_Z, Qt::ControlModifier);
    ExpectAgreeing("Hello", false);
}

TEST_F(TextBoxHistoryTest, OneKeyIsOneStepOfTheWindowsUndo)
{
    TfrmMainForm& w = Start();
    // Two edits: a text inside the list 005, then 003.
    SelectRow(4);
    w.sbOpen()->click();
    TypeAtEnd(2, "1");
    w.sbParent()->click();
    TypeAtEnd(2, "2");
    ASSERT_EQ(w.Document.History().count(), 2);
    QTest::keyClick(w.mcEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.Document.History().index(), 1);
    EXPECT_EQ(Stored("003"), "Hello");
    EXPECT_EQ(Stored("005-003"), "Inside1");
    // Still unsaved: the first edit stands, and Edit > Undo names it.
    EXPECT_EQ(w.windowTitle(), Caption() + " *");
    EXPECT_EQ(w.Undo1()->text(), "Undo Text");
    w.Undo1()->trigger();
    EXPECT_EQ(Stored("005-003"), "Inside");
    EXPECT_EQ(w.windowTitle(), Caption());
}

TEST_F(TextBoxHistoryTest, TheBoxsMenuUndoesAndRedoesThroughTheHistory)
{
    TfrmMainForm& w = Start();
    TypeAtEnd(2, "!");
    std::unique_ptr<QMenu> menu(w.Content().TextBoxMenu());
    QAction* undo = MenuItem(*menu, "edit-undo");
    QAction* redo = MenuItem(*menu, "edit-redo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    undo->trigger();
    ExpectAgreeing("Hello", false);

    menu.reset(w.Content().TextBoxMenu());
    undo = MenuItem(*menu, "edit-undo");
    redo = MenuItem(*menu, "edit-redo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    ExpectAgreeing("Hello!", true);
    // The box's other items (cut, copy, paste, select all) stay its own.
    EXPECT_GE(menu->actions().size(), 7);
}

}  // namespace
