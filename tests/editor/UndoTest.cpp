// Undo and redo of every kind of edit through the window's Edit menu, the
// modified state that follows the history, and the enabled commands as one
// table against the computed state.
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <functional>

#include "EditorFixture.h"
#include "editor/dialogs/ChangeBitmapSize.h"
#include "store/stream.h"

using namespace fixture;

namespace {

const std::string kSettings = "[General]\r\nSpecial=1\r\nFonts=Small font\r\n\r\n" + std::string(WorkedSection);

class UndoTest : public WindowTest {
public:
    using WindowTest::ChooseFilter;
    using WindowTest::Create;
    using WindowTest::Dialogs;
    using WindowTest::Form;
    using WindowTest::Path;
    using WindowTest::SelectRow;
    using WindowTest::SendMouse;
    using WindowTest::SettingsPath;

    void Start()
    {
        WriteText(SettingsPath(), kSettings);
        Create();
        OpenFile(WorkedExample());
        ASSERT_TRUE(Dialogs.Errors.empty());
    }

    // The bytes a Save would write now.
    Bytes TreeBytes() const
    {
        TMemoryStream memory;
        Form->ResourceFile.WriteInForm(memory, "write");
        // Writing clears the flags it passes; the history gives them back.
        Form->Document.SyncModified();
        return memory.Bytes();
    }

    bool AnyMark() const
    {
        for (const QString& line : Lines())
            if (line.startsWith('*'))
                return true;
        return false;
    }

    void Stroke(int x0, int y0, int x1, int y1, Qt::MouseButton button = Qt::LeftButton)
    {
        SendMouse(QEvent::MouseButtonPress, x0, y0, button, button);
        SendMouse(QEvent::MouseMove, x1, y1, Qt::NoButton, button);
        SendMouse(QEvent::MouseButtonRelease, x1, y1, button, Qt::NoButton);
    }

    void TypeText(const QString& text)
    {
        Form->mcEdit()->setText(text);
        emit Form->mcEdit()->textEdited(text);
    }

    // Every bitmap's size fields hold the size its body stores, which is what
    // a Save writes: a history that put back the bytes but not the fields
    // would pass the byte comparisons and still show the other size.
    static void ExpectSizesAsStored(const TListResource& list)
    {
        for (uint32_t i = 0; i < list.ChildCount(); ++i) {
            const TResource* child = list.GetChild(i);
            if (const auto* sub = dynamic_cast<const TListResource*>(child)) {
                ExpectSizesAsStored(*sub);
            } else if (const auto* bitmap = dynamic_cast<const TGraphicResource*>(child)) {
                const TBuffer& body = bitmap->Body;
                ASSERT_GE(body.Length(), 6);
                const auto stored = [&](uint32_t at) {
                    return uint32_t(body.GetItem(at)) | uint32_t(body.GetItem(at + 1)) << 8 |
                           uint32_t(body.GetItem(at + 2)) << 16;
                };
                EXPECT_EQ(bitmap->Width, stored(0)) << "bitmap " << bitmap->Id;
                EXPECT_EQ(bitmap->Height, stored(3)) << "bitmap " << bitmap->Id;
            }
        }
    }

    // The sizes as stored, and the selected bitmap shown at its size: the
    // status bar names it and the canvas draws its last cell and nothing to
    // the right of it or below it.
    void ExpectShownAsStored()
    {
        ExpectSizesAsStored(Form->ResourceFile);
        const TGraphicResource* bitmap = Form->CurrentGraphic;
        if (bitmap == nullptr)
            return;
        const int w = int(bitmap->Width);
        const int h = int(bitmap->Height);
        EXPECT_EQ(Form->mcStatus()->PanelText(5).trimmed().toStdString(),
                  QString("Bitmap: %1 x %2").arg(w).arg(h).toStdString());
        const QImage canvas = Form->mcPaint()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int z = Form->Canvas().Zoom();
        const auto grey = [&](int x, int y) {
            const QPoint centre(x * z + z / 2, y * z + z / 2);
            return !canvas.rect().contains(centre) || (canvas.pixel(centre) & 0xFFFFFF) == (CanvasGrey & 0xFFFFFF);
        };
        EXPECT_FALSE(grey(w - 1, h - 1)) << "the canvas lacks the last cell of " << w << " x " << h;
        EXPECT_TRUE(grey(w, 0)) << "the canvas is wider than " << w;
        EXPECT_TRUE(grey(0, h)) << "the canvas is higher than " << h;
    }
};

struct TEditCase {
    const char* Name;  // the edit's name in "Undo <name>"
    std::function<void(UndoTest&, TfrmMainForm&, TScriptedDialogs&)> Do;
    bool MarksALine = true;  // false when only the list, which has no line here, changed
};

// Every edit of the tree: do, undo and redo each give the bytes of the state
// they lead to, the marks and the modified state follow.
class EveryEdit : public UndoTest, public ::testing::WithParamInterface<TEditCase> {};

TEST_P(EveryEdit, UndoesAndRedoesByteForByte)
{
    Start();
    const Bytes opened = TreeBytes();
    GetParam().Do(*this, *Form, Dialogs);
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front().toStdString();
    const Bytes edited = TreeBytes();
    ASSERT_NE(edited, opened);
    ExpectShownAsStored();
    ASSERT_TRUE(Form->ResourceFile.Modified);
    EXPECT_EQ(Form->Undo1()->text(), QString("Undo ") + GetParam().Name);
    EXPECT_EQ(Form->Document.History().count(), 1);  // one edit, however many steps it took

    Form->Undo1()->trigger();
    EXPECT_EQ(TreeBytes(), opened);
    ExpectShownAsStored();
    EXPECT_FALSE(Form->ResourceFile.Modified);
    EXPECT_FALSE(AnyMark());
    EXPECT_EQ(Form->Redo1()->text(), QString("Redo ") + GetParam().Name);
    EXPECT_FALSE(Form->Undo1()->isEnabled());

    Form->Redo1()->trigger();
    EXPECT_EQ(TreeBytes(), edited);
    ExpectShownAsStored();
    EXPECT_TRUE(Form->ResourceFile.Modified);
    EXPECT_EQ(AnyMark(), GetParam().MarksALine);
    EXPECT_FALSE(Form->Redo1()->isEnabled());
    // The view shows the resource that changed.
    if (Form->CurrentResource != nullptr) {
        EXPECT_TRUE(Form->Document.IsAttached(Form->CurrentResource));
    }

    // Exit asks nothing once everything is undone.
    Form->Undo1()->trigger();
    Form->Quitter1()->trigger();
    EXPECT_TRUE(Dialogs.Questions.empty());
}

const TEditCase kEdits[] = {
    {"Paint",
     [](UndoTest& t, TfrmMainForm&, TScriptedDialogs&) {
         t.SelectRow(3);  // 004, 16 x 8
         t.Stroke(1, 1, 30, 1);
     }},
    {"Change size",
     [](UndoTest& t, TfrmMainForm& w, TScriptedDialogs& d) {
         t.SelectRow(3);
         d.OnDialog = [](QDialog& dialog) {
             auto& size = dynamic_cast<TfrmChangeBitmapSize&>(dialog);
             size.udWidth->SetPosition(20);
             size.udHeight->SetPosition(12);
             return int(QDialog::Accepted);
         };
         w.Changesize1()->trigger();
     }},
    {"Paste",
     [](UndoTest& t, TfrmMainForm& w, TScriptedDialogs&) {
         t.SelectRow(3);
         QImage picture(5, 3, QImage::Format_RGB32);
         picture.fill(Qt::black);
         QGuiApplication::clipboard()->setImage(picture);
         w.Paste1()->trigger();
     }},
    {"Import",
     [](UndoTest& t, TfrmMainForm& w, TScriptedDialogs& d) {
         t.SelectRow(3);
         QImage picture(16, 8, QImage::Format_RGB32);
         picture.fill(Qt::black);
         ASSERT_TRUE(picture.save(t.Path("lit.bmp"), "BMP"));
         d.OpenAnswers.push_back(t.Path("lit.bmp"));
         w.Import1()->trigger();
     }},
    {"Text",
     [](UndoTest& t, TfrmMainForm&, TScriptedDialogs&) {
         t.SelectRow(2);  // 003 "Hello"
         t.TypeText("Hello!");
         t.TypeText("Hello!!");
     }},
    {"Import bitmaps",
     [](UndoTest& t, TfrmMainForm& w, TScriptedDialogs& d) {
         t.ChooseFilter(1);  // Icons: 004 and 007, named Icon_0 and Icon_1
         QDir(t.Path("")).mkpath("in");
         QImage icon(16, 8, QImage::Format_RGB32);
         icon.fill(Qt::black);
         ASSERT_TRUE(icon.save(t.Path("in/Icon_0.bmp"), "BMP"));
         QImage splash(128, 40, QImage::Format_RGB32);
         splash.fill(Qt::black);
         ASSERT_TRUE(splash.save(t.Path("in/Icon_1.bmp"), "BMP"));
         d.FolderAnswers.push_back(t.Path("in"));
         w.Importall1()->trigger();
         ASSERT_EQ(d.Notices.size(), 1u);
     }},
    {"Font maker",
     [](UndoTest& t, TfrmMainForm& w, TScriptedDialogs& d) {
         t.ChooseFilter(4);  // Glyphs
         d.OnDialog = [](QDialog& dialog) {
             dialog.show();
             dialog.hide();
             return int(QDialog::Accepted);
         };
         w.Font1()->trigger();
     }},
    {"Clear",
     [](UndoTest& t, TfrmMainForm& w, TScriptedDialogs&) {
         t.SelectRow(4);  // the list 005
         w.Clear2()->trigger();
     }},
    {"Add", [](UndoTest&, TfrmMainForm& w, TScriptedDialogs&) { w.Add2()->trigger(); }},
    {"Remove",
     [](UndoTest& t, TfrmMainForm& w, TScriptedDialogs&) {
         t.SelectRow(6);  // 007, the last line
         w.Delete2()->trigger();
     },
     false},
    {"Import",
     [](UndoTest& t, TfrmMainForm& w, TScriptedDialogs& d) {
         // An exchange file of the text 003 brought in at 006.
         Bytes kvx;
         PutU24(kvx, 3);
         PutU24(kvx, 1);
         for (uint8_t b : {uint8_t('a'), uint8_t('b'), uint8_t(0)})
             kvx.push_back(b);
         WriteFile(t.Path("text.kvx"), kvx);
         t.SelectRow(5);
         d.OpenAnswers.push_back(t.Path("text.kvx"));
         w.Import2()->trigger();
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, EveryEdit, ::testing::ValuesIn(kEdits), [](const auto& info) {
    std::string name = std::to_string(info.index) + "_" + info.param.Name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST_F(UndoTest, TheSavedStateIsUnmodifiedAndUndoingPastASaveIsNot)
{
    Start();
    SelectRow(3);
    Stroke(16, 1, 16, 1);
    Stroke(11, 1, 11, 1);
    Form->Enregistrer1()->trigger();
    EXPECT_FALSE(Form->ResourceFile.Modified);
    EXPECT_FALSE(AnyMark());
    const Bytes saved = TreeBytes();

    Form->Undo1()->trigger();  // past the Save
    EXPECT_TRUE(Form->ResourceFile.Modified);
    EXPECT_TRUE(Lines()[3].startsWith("*"));
    Form->Quitter1()->trigger();
    EXPECT_EQ(Dialogs.Questions.size(), 1u);  // answered No: the window stays

    Form->Redo1()->trigger();  // back at the saved state
    EXPECT_EQ(TreeBytes(), saved);
    EXPECT_FALSE(Form->ResourceFile.Modified);
    EXPECT_FALSE(AnyMark());

    // A new edit after undoing past the Save: the saved state is out of
    // reach, so no undo makes the file unmodified again.
    Form->Undo1()->trigger();
    Stroke(21, 1, 21, 1);
    Form->Undo1()->trigger();
    Form->Undo1()->trigger();
    EXPECT_FALSE(Form->Undo1()->isEnabled());
    EXPECT_TRUE(Form->ResourceFile.Modified);
}

TEST_F(UndoTest, OpenStartsANewHistory)
{
    Start();
    SelectRow(3);
    Stroke(16, 1, 16, 1);
    Dialogs.YesNoAnswers = {true};
    OpenFile({Image(1, 8, 8)}, "other.bin");
    EXPECT_FALSE(Form->Undo1()->isEnabled());
    EXPECT_EQ(Form->Undo1()->text(), "Undo");
    EXPECT_FALSE(Form->ResourceFile.Modified);
}

TEST_F(UndoTest, TypingIsOneEditUntilSomethingElseHappens)
{
    Start();
    SelectRow(2);
    TypeText("H");
    TypeText("Ha");
    TypeText("Hal");
    EXPECT_EQ(Form->Document.History().count(), 1);
    SelectRow(0);
    SelectRow(2);
    TypeText("Hallo");
    EXPECT_EQ(Form->Document.History().count(), 2);
    Form->Undo1()->trigger();
    EXPECT_EQ(Form->mcEdit()->text(), "Hal");
    EXPECT_EQ(Form->CurrentResource, Form->Browser().LineResource(2));
    Form->Undo1()->trigger();
    EXPECT_EQ(Form->mcEdit()->text(), "Hello");
}

TEST_F(UndoTest, UndoShowsTheResourceThatChangedWhereverTheViewIs)
{
    Start();
    SelectRow(4);
    Form->sbOpen()->click();  // into 005
    SelectRow(0);           // 005-001, its first column lit
    Stroke(1, 1, 1, 1, Qt::RightButton);
    Form->sbParent()->click();
    ChooseFilter(1);  // Icons, which does not show 005-001
    SelectRow(0);

    Form->Undo1()->trigger();
    EXPECT_EQ(Form->mcFilter()->currentIndex(), 0);
    EXPECT_EQ(Form->CurrentList, Form->ResourceFile.FindByPath("005"));
    EXPECT_EQ(Form->Browser().SelectedIndex(), 0);
    EXPECT_EQ(Form->CurrentGraphic, Form->ResourceFile.FindByPath("005-1"));
    EXPECT_TRUE(Form->CurrentGraphic->GetPixel(0, 0));
    EXPECT_TRUE(Form->mcPaint()->isVisible());
}

TEST_F(UndoTest, RemoveUndoRedoKeepsTheListTheSelectionAndASave)
{
    Start();
    SelectRow(4);
    Form->sbOpen()->click();  // into 005: two images and a text
    SelectRow(2);
    TResource* text = Form->CurrentResource;
    Form->Delete2()->trigger();
    EXPECT_EQ(Form->mcListe()->count(), 2);

    Form->Undo1()->trigger();
    EXPECT_EQ(Form->mcListe()->count(), 3);
    EXPECT_EQ(Form->Browser().SelectedIndex(), 2);
    EXPECT_EQ(Form->CurrentResource, text);  // the very same object is back
    EXPECT_EQ(Form->mcEdit()->text(), "Inside");

    Form->Redo1()->trigger();
    EXPECT_EQ(Form->mcListe()->count(), 2);
    EXPECT_EQ(Form->CurrentResource, nullptr);
    Form->Enregistrer1()->trigger();
    std::vector<TNode> expected = WorkedExample();
    expected[4].Children.pop_back();
    EXPECT_EQ(ReadFile(Path("res.bin")), ResourceFileBytes(expected));

    // Undo of a Clear while inside the list that the Clear replaced.
    Form->sbParent()->click();
    SelectRow(4);
    Form->Clear2()->trigger();
    Form->Undo1()->trigger();
    Form->sbOpen()->click();
    Form->Redo1()->trigger();  // the list shown leaves the tree
    EXPECT_TRUE(Form->Document.IsAttached(Form->CurrentList));
    EXPECT_EQ(Lines()[4], "*005 - ");
}

// Edits that leave every byte as it was: nothing to undo, nothing marked.
TEST_F(UndoTest, AnEditThatChangesNoByteMarksNothing)
{
    const std::pair<const char*, std::function<void(UndoTest&)>> cases[] = {
        {"Change size to the same size",
         [](UndoTest& t) {
             t.SelectRow(3);
             t.Dialogs.OnDialog = [](QDialog&) { return int(QDialog::Accepted); };
             t.Form->Changesize1()->trigger();
         }},
        {"a Ctrl stroke that toggles two pixels twice",
         [](UndoTest& t) {
             t.SelectRow(3);
             t.SendMouse(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
             for (int x : {6, 1, 6})
                 t.SendMouse(QEvent::MouseMove, x, 1, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
             t.SendMouse(QEvent::MouseButtonRelease, 6, 1, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
         }},
        {"typing the text it already holds",
         [](UndoTest& t) {
             t.SelectRow(2);
             t.TypeText("Hello");
         }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        Form.reset();
        Dialogs = TScriptedDialogs();
        Start();
        const Bytes opened = TreeBytes();
        edit(*this);
        EXPECT_EQ(TreeBytes(), opened);
        EXPECT_FALSE(Form->Undo1()->isEnabled());
        EXPECT_FALSE(Form->ResourceFile.Modified);
        EXPECT_FALSE(AnyMark());
    }
}

// An edit after undoing past a Save loses the saved state: the flags of
// resources edited before the Save come back, and their lines show it.
TEST_F(UndoTest, MarksFollowTheFlagsWhenTheSavedStateIsLost)
{
    Start();
    SelectRow(2);
    TypeText("Hello!");
    Form->Enregistrer1()->trigger();
    SelectRow(3);
    Stroke(1, 1, 1, 1);
    Form->Undo1()->trigger();  // past the Save
    SelectRow(3);
    Stroke(6, 1, 6, 1);
    for (int row = 0; row < Form->mcListe()->count(); ++row)
        if (const TResource* r = Form->Browser().LineResource(row)) {
            EXPECT_EQ(Lines()[row].startsWith("*"), r->Modified) << Lines()[row].toStdString();
        }
    EXPECT_TRUE(Lines()[3].startsWith("*"));
}

// Resource > Export writes a list through the list writer, which clears the
// flags inside it; the edits are still unsaved, so the marks stay.
TEST_F(UndoTest, ExportingAChangedListKeepsItsMarks)
{
    Start();
    SelectRow(4);
    Form->sbOpen()->click();  // into 005
    SelectRow(0);
    Stroke(1, 1, 1, 1, Qt::RightButton);
    Form->sbParent()->click();  // 005 selected, marked
    ASSERT_TRUE(Lines()[4].startsWith("*"));
    QDir(Path("")).mkpath("out");
    Dialogs.FolderAnswers.push_back(Path("out"));
    Form->Export2()->trigger();
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    EXPECT_TRUE(Form->ResourceFile.FindByPath("005")->Modified);
    EXPECT_TRUE(Form->ResourceFile.FindByPath("005-1")->Modified);
    ChooseFilter(0);  // the list rebuilt from the flags
    EXPECT_TRUE(Lines()[4].startsWith("*"));
    SelectRow(4);
    Form->sbOpen()->click();
    EXPECT_TRUE(Lines()[0].startsWith("*"));
}

std::string Describe(const TCommandState& s)
{
    std::string out;
    const std::pair<const char*, bool> fields[] = {
        {"Save", s.Save},
        {"SaveAs", s.SaveAs},
        {"ExportBitmaps", s.ExportBitmaps},
        {"ImportBitmaps", s.ImportBitmaps},
        {"Undo", s.Undo},
        {"Redo", s.Redo},
        {"BitmapMenu", s.BitmapMenu},
        {"ResourceMenuVisible", s.ResourceMenuVisible},
        {"ResourceMenu", s.ResourceMenu},
        {"Clear", s.Clear},
        {"Remove", s.Remove},
        {"Add", s.Add},
        {"ExportResource", s.ExportResource},
        {"ImportResource", s.ImportResource},
        {"FontMaker", s.FontMaker},
        {"FilterBox", s.FilterBox},
        {"OpenList", s.OpenList},
        {"ParentList", s.ParentList},
        {"Playback", s.Playback},
    };
    for (const auto& [name, on] : fields)
        if (on)
            out += std::string(name) + " ";
    return out;
}

// The enabled commands in each situation, against the one computed state.
TEST_F(UndoTest, EnabledCommandsFollowTheComputedState)
{
    struct TRow {
        const char* Situation;
        std::function<void(UndoTest&)> Reach;
        TCommandState Expected;
    };
    auto state = [](std::initializer_list<bool TCommandState::*> on) {
        TCommandState s;
        for (auto field : on)
            s.*field = true;
        return s;
    };
    using S = TCommandState;
    const TRow rows[] = {
        {"nothing open",
         [](UndoTest& t) {
             WriteText(t.SettingsPath(), kSettings);
             t.Create();
         },
         state({&S::ResourceMenuVisible, &S::Add})},
        {"a file open, nothing selected", [](UndoTest& t) { t.Start(); },
         state({&S::Save, &S::SaveAs, &S::ExportBitmaps, &S::ImportBitmaps, &S::ResourceMenuVisible, &S::ResourceMenu,
                &S::Add, &S::FilterBox})},
        {"a bitmap selected and painted",
         [](UndoTest& t) {
             t.Start();
             t.SelectRow(3);
             t.Stroke(16, 1, 16, 1);
         },
         state({&S::Save, &S::SaveAs, &S::ExportBitmaps, &S::ImportBitmaps, &S::Undo, &S::BitmapMenu,
                &S::ResourceMenuVisible, &S::ResourceMenu, &S::Clear, &S::Add, &S::ExportResource, &S::ImportResource,
                &S::FilterBox})},
        {"the last line, a list, after an undo",
         [](UndoTest& t) {
             t.Start();
             t.SelectRow(3);
             t.Stroke(16, 1, 16, 1);
             t.Form->Undo1()->trigger();
             t.SelectRow(4);
             t.Form->sbOpen()->click();
             t.SelectRow(2);
         },
         state({&S::Save, &S::SaveAs, &S::ExportBitmaps, &S::ImportBitmaps, &S::Redo, &S::ResourceMenuVisible,
                &S::ResourceMenu, &S::Clear, &S::Remove, &S::Add, &S::ExportResource, &S::ImportResource, &S::FilterBox,
                &S::ParentList})},
        {"a font view",
         [](UndoTest& t) {
             t.Start();
             t.ChooseFilter(4);
         },
         state({&S::Save, &S::SaveAs, &S::ExportBitmaps, &S::ImportBitmaps, &S::ResourceMenuVisible, &S::Add,
                &S::FontMaker, &S::FilterBox, &S::Playback})},
        {"a list selected in All",
         [](UndoTest& t) {
             t.Start();
             t.SelectRow(4);
         },
         state({&S::Save, &S::SaveAs, &S::ExportBitmaps, &S::ImportBitmaps, &S::ResourceMenuVisible, &S::ResourceMenu,
                &S::Clear, &S::Add, &S::ExportResource, &S::ImportResource, &S::FilterBox, &S::OpenList})},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Situation);
        Form.reset();
        Dialogs = TScriptedDialogs();
        row.Reach(*this);
        TfrmMainForm& w = *Form;
        const TCommandState computed = ComputeCommandState(w.CurrentViewState());
        EXPECT_EQ(Describe(computed), Describe(row.Expected));
        EXPECT_TRUE(w.Commands() == computed);
        // What the window shows is what was computed.
        EXPECT_EQ(DisagreeingControl(w, computed), QString());
    }
}

}  // namespace
