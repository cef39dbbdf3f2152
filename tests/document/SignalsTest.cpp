// What the document tells its views: the signals each change sends, with
// their arguments, and the part of the view's state the document holds (the
// list shown, the selection, the filters), all without a window.
#include <QDir>
#include <functional>

#include "DocumentFixture.h"
#include "document/commands/AddChildCommand.h"
#include "document/commands/RemoveChildCommand.h"
#include "store/ListResource.h"

using namespace docfixture;

namespace {

using SignalsTest = DocumentTest;
using ViewStateTest = DocumentTest;

// Each row compares the full text of TSignals::Sent, so a signal too many fails as surely as one
// missing. The names come in the order of their declaration, which says nothing about the order of
// sending.
TEST_F(SignalsTest, EachChangeSendsItsSignalsAndNoOthers)
{
    using TStep = std::function<void(DocumentTest&)>;
    // Before brings the document into the state the change needs, and Make is the change itself.
    // In Sent, "x2" after a name means it came twice, and an empty text means silence.
    struct TRow {
        const char* Change;
        TStep Before;  // what comes first, unheard
        TStep Make;
        const char* Sent;
    };
    const TStep nothing = [](DocumentTest&) {};
    // Serves as a change in one row and as the preparation in others, where it takes the document
    // off its saved state and gives undo a step to work on.
    const TStep filled = [](DocumentTest& t) { t.Fill(t.ImageAt("2")); };
    // Removes child 0 of list 003, the bitmap 003-001. It too is used both as the change and as
    // the preparation for its undo.
    auto removed = [](DocumentTest& t) {
        t.Document.Push(new TRemoveChildCommand(t.Document, "Remove", static_cast<TListResource*>(t.At("3")), 0));
    };
    const TRow rows[] = {
        {"a line with a resource selected", nothing, [](DocumentTest& t) { t.Document.Select(t.At("1")); },
         "SelectionChanged"},
        {"a line without a resource selected", nothing, [](DocumentTest& t) { t.Document.Select(nullptr, true); },
         "SelectionChanged"},
        {"the same resource selected again", [](DocumentTest& t) { t.Document.Select(t.At("1")); },
         [](DocumentTest& t) { t.Document.Select(t.At("1")); }, "SelectionChanged"},
        {"a list walked into", nothing,
         [](DocumentTest& t) { t.Document.SetCurrentList(static_cast<TListResource*>(t.At("3"))); }, "ListChanged"},
        {"the list shown chosen again", nothing, [](DocumentTest& t) { t.Document.SetCurrentList(&t.Document.File()); },
         ""},
        // The first edit also leaves the saved state: HistoryChanged twice.
        {"a body edit from the saved state", nothing, filled, "BodiesChanged HistoryChangedx2"},
        {"a body edit after another", filled, [](DocumentTest& t) { t.Fill(t.ImageAt("3-1")); },
         "BodiesChanged HistoryChanged"},
        {"a body edit undone to the saved state", filled, [](DocumentTest& t) { t.Document.Undo(); },
         "BodiesChanged HistoryMoved HistoryChangedx2"},
        {"a body edit redone",
         [](DocumentTest& t) {
             // A fill and its undo leave the history at index 0 with one step to redo.
             t.Fill(t.ImageAt("2"));
             t.Document.Undo();
         },
         [](DocumentTest& t) { t.Document.Redo(); }, "BodiesChanged HistoryMoved HistoryChangedx2"},
        {"an undo with nothing to undo", nothing, [](DocumentTest& t) { t.Document.Undo(); }, ""},
        {"a redo with nothing to redo", filled, [](DocumentTest& t) { t.Document.Redo(); }, ""},
        {"a recorded edit that changed nothing", nothing,
         [](DocumentTest& t) { t.Document.RecordedEdit({t.At("2")}, "Nothing", [] {}); }, ""},
        {"a stroke of two steps", nothing,
         [](DocumentTest& t) {
             // LiveEdit comes with each painted step, while BodiesChanged waits for the end of the
             // stroke. HistoryChanged comes twice because the stroke also leaves the saved state.
             t.Paint(t.ImageAt("2"), {{0, 0}, {1, 1}});
         },
         "BodiesChanged LiveEditx2 HistoryChangedx2"},
        {"a stroke set back", nothing,
         [](DocumentTest& t) {
             // Both painted steps are heard as they happen, the clearing one included. As the
             // bitmap ends as it began, no step is pushed: MarksChanged takes the place of
             // BodiesChanged and HistoryChanged.
             TGraphicResource* b = t.ImageAt("2");
             t.Document.BeginStroke(b);
             b->SetPixel(0, 0, true);
             t.Document.StrokePainted();
             b->SetPixel(0, 0, false);
             t.Document.StrokePainted();
             t.Document.EndStroke();
         },
         "LiveEditx2 MarksChanged"},
        {"two keystrokes of one burst", nothing,
         [](DocumentTest& t) {
             // The keystrokes share one history step, yet each sends its own BodiesChanged. The
             // first sends HistoryChanged twice for leaving the saved state and the second once,
             // which makes three.
             t.Type(t.TextAt("1"), "Hellox");
             t.Type(t.TextAt("1"), "Helloxy");
         },
         "BodiesChangedx2 HistoryChangedx3"},
        {"a child removed", nothing, removed, "HistoryMoved HistoryChangedx2"},
        {"a child removed, undone", removed, [](DocumentTest& t) { t.Document.Undo(); },
         "HistoryMoved HistoryChangedx2"},
        {"a child added", nothing,
         [](DocumentTest& t) {
             // Unlike a body edit, a list edit sends HistoryMoved already when it is first made,
             // not just on undo and redo.
             t.Document.Push(
                 new TAddChildCommand(t.Document, "Add", &t.Document.File(), CreateResourceForType(5, TYPE_TEXT)));
         },
         "BodiesChanged HistoryMoved HistoryChangedx2"},  // the new leaf's bytes are there to show
        {"a save over the file", filled, [](DocumentTest& t) { t.Document.Save(t.Path("res.bin")); },
         "Saved HistoryChangedx2"},
        {"a save under another name", filled, [](DocumentTest& t) { t.Document.Save(t.Path("other.bin")); },
         "FileRenamed Saved HistoryChangedx2"},
        {"a save that fails", filled,
         [](DocumentTest& t) { EXPECT_THROW(t.Document.Save(t.Path("none/res.bin")), EStoreError); }, ""},
        {"another file opened", filled, [](DocumentTest& t) { t.Open({Text(1, "Other")}, "other.bin"); },
         "FileClosing FileOpened HistoryChangedx2"},
        {"an open that fails", filled,
         [](DocumentTest& t) { EXPECT_THROW(t.Document.Open(t.Path("missing.bin"), t.SettingsPath()), EStoreError); },
         ""},
        {"the code page read again, unchanged", nothing,
         [](DocumentTest& t) { t.Document.ReloadCodePage(t.SettingsPath()); }, ""},
        {"the code page named by the settings", nothing,
         [](DocumentTest& t) {
             // The new settings also drop the Icons line, but ReloadCodePage reads the code page
             // alone, so no other signal is expected.
             t.Write(t.Settings(), "[1.004-2.017]\r\nCodePage=1251\r\n");
             t.Document.ReloadCodePage(t.SettingsPath());
         },
         "CodePageChanged"},
    };
    for (const TRow& row : rows) {
        // The fixture has already run this once; running it again writes the settings and the
        // small file anew, so a row inherits neither edits nor a changed code page from the one
        // before.
        SetUp();
        row.Before(*this);
        // The spies are made after Before, so they miss the signals of the opening and the
        // preparation. They go at the end of each turn, and the next row counts from zero.
        TSignals heard(Document);
        row.Make(*this);
        EXPECT_EQ(heard.Sent().toStdString(), row.Sent) << row.Change;
    }
}

// The views rely on these arguments to know what to redraw and which line to show. Bodies and
// lists are checked in separate blocks, each with new spies, so the last signal heard belongs to
// that block.
TEST_F(SignalsTest, TheArgumentsNameWhatChangedAndWhereToLook)
{
    TGraphicResource* bitmap = ImageAt("3-1");
    auto* list = static_cast<TListResource*>(At("3"));
    // Taken while the child is still in the tree, since after the removal its path no longer finds
    // it.
    TResource* second = At("3-2");
    {
        TSignals heard(Document);
        Fill(bitmap);
        // The one resource filled is named, without the list 003 that is marked along with it.
        EXPECT_EQ(heard.LastBodies(), std::vector<TResource*>{bitmap});
        Document.Undo();
        EXPECT_EQ(heard.LastBodies(), std::vector<TResource*>{bitmap});
        // A body edit's undo names the resource, never a list or a line.
        EXPECT_EQ(heard.LastFocus().Resource, bitmap);
        EXPECT_EQ(heard.LastFocus().List, nullptr);
        EXPECT_EQ(heard.LastFocus().Row, -1);
    }
    {
        // A list edit names no bodies; its undo and redo say which line to show.
        TSignals heard(Document);
        Document.Push(new TRemoveChildCommand(Document, "Remove", list, 1));
        EXPECT_EQ(heard.BodiesChanged.count(), 0);
        // The child is gone after the removal, so there is no resource to show, and the list it
        // was taken from is named instead.
        EXPECT_EQ(heard.LastFocus().Resource, nullptr);
        EXPECT_EQ(heard.LastFocus().List, list);
        Document.Undo();
        // The undo names the returned child, its list and its row counted from 0, so a view can
        // select the line again.
        EXPECT_EQ(heard.LastFocus().Resource, second);
        EXPECT_EQ(heard.LastFocus().List, list);
        EXPECT_EQ(heard.LastFocus().Row, 1);
        Document.Redo();
        EXPECT_EQ(heard.LastFocus().Resource, nullptr);
        // Redo removes the child again, so neither a resource nor a row is left to name; -1 stands
        // for no row.
        EXPECT_EQ(heard.LastFocus().Row, -1);
    }
}

// FileClosing must come while the old tree still stands, so that views can drop their pointers
// into it, and FileOpened once the new tree and its current list are in place.
TEST_F(SignalsTest, TheViewsLetGoOfTheOldTreeBeforeItGoes)
{
    TResource* old = At("1");
    bool attachedWhileClosing = false;
    bool newTreeWhenOpened = false;
    // The state is read inside the handlers because it is gone once Open returns. Both flags start
    // false, so a signal that never comes fails the test as well.
    QObject::connect(&Document, &TDocument::FileClosing, [&] { attachedWhileClosing = Document.IsAttached(old); });
    QObject::connect(&Document, &TDocument::FileOpened, [&] {
        newTreeWhenOpened = Document.File().FindByPath("1") != old && Document.CurrentList() == &Document.File();
    });
    // The handlers write to local variables by reference and stay connected, so no other file
    // should be opened once these variables are out of scope.
    Open({Text(1, "Other")}, "other.bin");
    EXPECT_TRUE(attachedWhileClosing);
    EXPECT_TRUE(newTreeWhenOpened);
}

// Open resets the list shown and the selection, and takes the filters from the settings file the
// fixture wrote.
TEST_F(ViewStateTest, AnOpenedFileShowsItsTopLevelWithNothingSelected)
{
    EXPECT_TRUE(Document.Loaded());
    EXPECT_EQ(Document.FileName(), Path("res.bin"));
    EXPECT_EQ(Document.CurrentList(), &Document.File());
    EXPECT_EQ(Document.CurrentResource(), nullptr);
    EXPECT_EQ(Document.CurrentGraphic(), nullptr);
    EXPECT_FALSE(Document.LineSelected());
    ASSERT_EQ(Document.Filters().FilterCount(), 1);
    // The title is the part before the colon in "Icons=Icon: 002, ...", not the key to the left of
    // the equals sign.
    EXPECT_EQ(Document.Filters().GetFilterTitle(0), "Icon");
    EXPECT_FALSE(Document.CodePageNamed());

    // Walked into a list with a line selected, another Open starts afresh.
    Document.SetCurrentList(static_cast<TListResource*>(At("3")));
    // A null resource with true stands for a selected line that has none. It is set here so that
    // the checks below have something to see reset.
    Document.Select(nullptr, true);
    Open(SmallTree(), "again.bin");
    EXPECT_EQ(Document.CurrentList(), &Document.File());
    EXPECT_EQ(Document.CurrentResource(), nullptr);
    EXPECT_FALSE(Document.LineSelected());
}

// The document keeps the resource and the line apart, because a line can be selected without any
// resource behind it.
TEST_F(ViewStateTest, TheSelectionTellsTheBitmapAndWhetherALineIsSelected)
{
    struct TRow {
        const char* Path;  // nullptr: no resource
        bool OnLine;
        bool Graphic;
        bool LineSelected;
    };
    // The first row passes false together with a resource and still expects a selected line; with
    // a null resource the flag alone decides.
    const TRow rows[] = {
        {"2", false, true, true},  // a resource is always on a line
        {"3-1", true, true, true},      {"1", true, false, true},     {"3", true, false, true},
        {"4", true, false, true},       {nullptr, true, false, true},  // a separator or "Res. not found"
        {nullptr, false, false, false},                                // no line at all
    };
    for (const TRow& row : rows) {
        TResource* r = row.Path != nullptr ? At(row.Path) : nullptr;
        Document.Select(r, row.OnLine);
        const std::string what =
            std::string(row.Path != nullptr ? row.Path : "none") + (row.OnLine ? " on a line" : "");
        EXPECT_EQ(Document.CurrentResource(), r) << what;
        // CurrentGraphic is the selected resource itself when that is a bitmap, and null for a
        // text, a list, data or no resource.
        EXPECT_EQ(Document.CurrentGraphic(), row.Graphic ? r : nullptr) << what;
        EXPECT_EQ(Document.LineSelected(), row.LineSelected) << what;
    }
    Document.Select(At("2"));
    EXPECT_TRUE(Document.LineSelected());
    // Without a second argument a null resource means no line, so this clears the selection made
    // just above.
    Document.Select(nullptr);
    EXPECT_FALSE(Document.LineSelected());
}

// Edits and history moves leave the view state alone, even when they concern a resource other than
// the selected one, as the typing into 003-002 does.
TEST_F(ViewStateTest, TheSelectionAndTheListStayAcrossEditsUndoAndRedo)
{
    auto* list = static_cast<TListResource*>(At("3"));
    TGraphicResource* bitmap = ImageAt("3-1");
    Document.SetCurrentList(list);
    Document.Select(bitmap);
    Fill(bitmap);
    Type(TextAt("3-2"), "Insidex");
    // The first undo takes the typing and the second the fill; the redo brings the fill back. That
    // leaves one step done and one undone.
    Document.Undo();
    Document.Undo();
    Document.Redo();
    EXPECT_EQ(Document.CurrentList(), list);
    EXPECT_EQ(Document.CurrentResource(), bitmap);
    EXPECT_EQ(Document.CurrentGraphic(), bitmap);
    // A failed open keeps the view as it was, and the tree with it.
    EXPECT_THROW(Document.Open(Path("missing.bin"), SettingsPath()), EStoreError);
    EXPECT_EQ(Document.CurrentList(), list);
    EXPECT_EQ(Document.CurrentResource(), bitmap);
    // Two steps means the undone typing can still be redone: the failed open has not touched the
    // history.
    EXPECT_EQ(Document.History().count(), 2);
    EXPECT_EQ(Document.FileName(), Path("res.bin"));
}

// ReloadFilters reads the filters and the code page, while ReloadCodePage reads just the latter.
// The second settings text has no filters at all, which shows the difference.
TEST_F(ViewStateTest, TheFiltersAndTheCodePageFollowTheSettings)
{
    Write(Settings(), "[1.004-2.017]\r\nCodePage=1251\r\nIcons=Icon: 002\r\nTexts=Menu: 001, 003-002\r\n");
    Document.ReloadFilters(SettingsPath());
    ASSERT_EQ(Document.Filters().FilterCount(), 2);  // the code page is no view
    EXPECT_EQ(Document.Filters().GetFilterTitle(1), "Menu");
    EXPECT_TRUE(Document.CodePageNamed());
    EXPECT_EQ(Document.CodePageProblem(), "");
    EXPECT_NO_THROW(Document.RequireCodePage());

    Write(Settings(), "[1.004-2.017]\r\nCodePage=Klingon\r\n");
    Document.ReloadCodePage(SettingsPath());
    // Reading an unknown name does not throw. The problem is kept as text, and the error comes
    // when RequireCodePage is called by something that needs the code page.
    EXPECT_NE(Document.CodePageProblem(), "");
    EXPECT_THROW(Document.RequireCodePage(), EStoreError);
    EXPECT_EQ(Document.Filters().FilterCount(), 2);  // the code page alone was read
}

}  // namespace
