// The history of edits and the "*" marks that follow it, on the document
// alone: edit, undo, redo, the saved state, the typing burst, strokes,
// recorded edits and the edits of lists.
#include <functional>
#include <stdexcept>

#include "DocumentFixture.h"
#include "document/commands/AddChildCommand.h"
#include "document/commands/RemoveChildCommand.h"
#include "document/commands/ReplaceChildCommand.h"
#include "store/ListResource.h"

using namespace docfixture;

namespace {

using HistoryTest = DocumentTest;

// Builds the list Marked() should return. "root" comes first because these edits mark the root
// along with what lies below it. The paths must be given in tree order, a list before its
// children, since QStringList compares item by item: "003" then "003-001", not the reverse. For no
// marks at all compare with an empty QStringList, as Chain({}) still holds "root".
QStringList Chain(std::initializer_list<const char*> paths)
{
    QStringList marked{"root"};
    for (const char* p : paths)
        marked << p;
    return marked;
}

// Undo has to take the marks off the whole path, from 003-001 up through 003 to the root, and redo
// has to put them back. The lookup path "3-1" and the reported path "003-001" name the same
// resource.
TEST_F(HistoryTest, AnEditMarksItsResourceAndItsListsAndUndoTakesBoth)
{
    TGraphicResource* inner = ImageAt("3-1");
    Fill(inner);
    // Fill sets each pixel of the 8 by 8 bitmap, so its last one, (7, 7), shows that the edit ran
    // to the end.
    EXPECT_TRUE(inner->GetPixel(7, 7));
    EXPECT_EQ(Marked(), Chain({"003", "003-001"}));
    ASSERT_EQ(Document.History().count(), 1);
    EXPECT_EQ(Document.History().undoText(), "Fill");
    EXPECT_FALSE(Document.History().isClean());

    Document.Undo();
    EXPECT_FALSE(inner->GetPixel(7, 7));
    EXPECT_EQ(Marked(), QStringList());
    EXPECT_TRUE(Document.History().isClean());

    Document.Redo();
    EXPECT_TRUE(inner->GetPixel(0, 0));
    EXPECT_EQ(Marked(), Chain({"003", "003-001"}));
    // Undo and redo with nothing left to take or bring do nothing.
    Document.Redo();
    EXPECT_EQ(Document.History().index(), 1);
    Document.Undo();
    // The first undo goes from index 1 to 0, and this second one finds nothing to take, so the
    // index must stay at 0 and not go below it.
    Document.Undo();
    EXPECT_EQ(Document.History().index(), 0);
    EXPECT_FALSE(inner->GetPixel(0, 0));
}

// Marks are measured against the last save, not against the opened file. The save falls between
// two edits, so the steps below can reach the saved state from both sides: index 0 is before it,
// index 1 is the saved state and index 2 is after it.
TEST_F(HistoryTest, TheSavedStateDecidesWhatIsMarked)
{
    TGraphicResource* top = ImageAt("2");
    TGraphicResource* inner = ImageAt("3-1");
    Fill(top);
    Document.Save(Path("res.bin"));
    EXPECT_EQ(Marked(), QStringList());
    Fill(inner);
    EXPECT_EQ(Marked(), Chain({"003", "003-001"}));  // 002 is as saved

    struct TStep {
        const char* Move;
        QStringList Marked;
        bool Clean;
    };
    // The walk starts at index 2 and goes 1, 0, 1, 2. Each row continues from where the one before
    // it stopped, so the order of the rows matters.
    const TStep steps[] = {
        {"undo", {}, true},               // back at the saved state
        {"undo", Chain({"002"}), false},  // before it: 002 differs from the file
        {"redo", {}, true},
        {"redo", Chain({"003", "003-001"}), false},
    };
    for (const TStep& s : steps) {
        if (std::string(s.Move) == "undo")
            Document.Undo();
        else
            Document.Redo();
        EXPECT_EQ(Marked(), s.Marked) << s.Move << " to " << Document.History().index();
        EXPECT_EQ(Document.History().isClean(), s.Clean) << Document.History().index();
    }

    // The file holds what was saved: 002 filled, 003-001 blank.
    TDocument reopened;
    // The document in memory stands at index 2 here, with both bitmaps filled. A second document
    // reads the file itself, which was written at index 1.
    reopened.Open(Path("res.bin"), SettingsPath());
    EXPECT_TRUE(static_cast<TGraphicResource*>(reopened.File().FindByPath("2"))->GetPixel(3, 3));
    EXPECT_FALSE(static_cast<TGraphicResource*>(reopened.File().FindByPath("3-1"))->GetPixel(3, 3));
}

// The save is made at index 1 and then undone, so the new edit at index 0 drops the undone step,
// and with it the one index that matched the file.
TEST_F(HistoryTest, AnEditAfterUndoingPastTheSavedStateLeavesNoStateUnmodified)
{
    Fill(ImageAt("2"));
    Document.Save(Path("res.bin"));
    Document.Undo();
    EXPECT_EQ(Marked(), Chain({"002"}));
    // The saved state leaves the history: what was marked stays marked, and
    // whatever is edited from now on is marked too, undone or not.
    Type(TextAt("1"), "Hellx");
    // -1 means that no index in the history is the saved one, so neither undo nor redo can make
    // the document clean.
    EXPECT_EQ(Document.History().cleanIndex(), -1);
    EXPECT_EQ(Marked(), Chain({"001", "002"}));
    Document.Undo();
    EXPECT_EQ(TextAt("1")->GetText(), "Hello");
    // The text is "Hello" again, just as in the file, yet 001 keeps its mark: without a saved
    // index there is nothing to measure it against. 002 is blank here and filled in the file, so
    // its mark is still true.
    EXPECT_EQ(Marked(), Chain({"001", "002"}));
    Document.Redo();
    EXPECT_EQ(Marked(), Chain({"001", "002"}));
    // Only a save makes the tree unmodified again.
    Document.Save(Path("res.bin"));
    EXPECT_EQ(Marked(), QStringList());
    EXPECT_TRUE(Document.History().isClean());
}

// Modified is a plain field that anyone can set, so the test spoils it by hand in both directions
// and expects SyncModified to rebuild it from the edits between the saved index and the current
// one.
TEST_F(HistoryTest, SyncModifiedSetsTheMarksFromTheHistoryAlone)
{
    Fill(ImageAt("3-1"));
    // Marks that no edit explains go, those of the history come back.
    At("1")->Modified = true;
    At("3-1")->Modified = false;
    Document.SyncModified();
    EXPECT_EQ(Marked(), Chain({"003", "003-001"}));
    Document.Undo();
    At("4")->Modified = true;
    Document.SyncModified();
    EXPECT_EQ(Marked(), QStringList());
}

// Keystrokes merge into one history step until something closes the burst. Each row types two
// keystrokes, does one thing, types two more and counts the steps.
TEST_F(HistoryTest, TypingIsOneEditUntilSomethingComesBetween)
{
    // Edits is the whole count in the history, including a step that Between makes itself. A
    // closed burst gives 2, and typing into another text or painting a stroke gives 3.
    struct TRow {
        const char* Situation;
        std::function<void(HistoryTest&)> Between;  // between the two bursts of keystrokes
        int Edits;
    };
    const TRow rows[] = {
        {"keystrokes in a row", [](HistoryTest&) {}, 1},
        {"the same text selected again", [](HistoryTest& t) { t.Document.Select(t.At("1")); }, 2},
        {"another line selected", [](HistoryTest& t) { t.Document.Select(t.At("4")); }, 2},
        {"the edits closed", [](HistoryTest& t) { t.Document.CloseOpenEdits(); }, 2},
        {"another text typed into", [](HistoryTest& t) { t.Type(t.TextAt("3-2"), "Insidex"); }, 3},
        {"a stroke",
         [](HistoryTest& t) {
             t.Paint(t.ImageAt("2"), {{1, 1}});
         },
         3},
        {"a save", [](HistoryTest& t) { t.Document.Save(t.Path("res.bin")); }, 2},
        {"an undo and a redo",
         [](HistoryTest& t) {
             // The pair leaves both text and count as they were, but the burst is closed, so the
             // next keystroke starts a second step.
             t.Document.Undo();
             t.Document.Redo();
         },
         2},
    };
    for (const TRow& row : rows) {
        // A fresh file for each row sets the count back to 0. The place of the row in the table
        // gives the file its name, typing-0.bin for the first.
        Open(SmallTree(), QString("typing-%1.bin").arg(&row - rows));
        TTextResource* text = TextAt("1");
        Document.Select(text);
        Type(text, "Hello ");
        Type(text, "Hello w");
        row.Between(*this);
        Type(text, "Hello wo");
        Type(text, "Hello wor");
        EXPECT_EQ(Document.History().count(), row.Edits) << row.Situation;
        // The newest step is a typing burst in each row, also where a stroke came between, so its
        // name is "Text".
        EXPECT_EQ(Document.History().undoText(), "Text") << row.Situation;
        // The last burst goes back whole.
        Document.Undo();
        // With one step all four keystrokes go, back to "Hello". With more, the undo stops where
        // the second burst began, at "Hello w".
        EXPECT_EQ(text->GetText(), row.Edits == 1 ? "Hello" : "Hello w") << row.Situation;
    }
}

// Here the first keystroke comes without any selection before it. Selecting the text afterwards
// must still close that burst, so the two keystrokes come back one at a time.
TEST_F(HistoryTest, TheFirstKeystrokeOfABurstNeverJoinsAnEarlierEdit)
{
    TTextResource* text = TextAt("1");
    Type(text, "Hello!");
    Document.Select(text);
    Type(text, "Hello!!");
    ASSERT_EQ(Document.History().count(), 2);
    Document.Undo();
    EXPECT_EQ(text->GetText(), "Hello!");
    Document.Undo();
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_EQ(Marked(), QStringList());
}

// A stroke is compared with the bitmap as it was at BeginStroke. Three pixels make one step, while
// a pixel set and cleared again makes none.
TEST_F(HistoryTest, AStrokeIsOneEditAndAStrokeSetBackIsNone)
{
    TGraphicResource* bitmap = ImageAt("2");
    Paint(bitmap, {{0, 0}, {1, 0}, {2, 0}});
    ASSERT_EQ(Document.History().count(), 1);
    EXPECT_EQ(Document.History().undoText(), "Paint");
    EXPECT_EQ(Marked(), Chain({"002"}));
    Document.Undo();
    EXPECT_FALSE(bitmap->GetPixel(1, 0));
    EXPECT_EQ(Marked(), QStringList());

    // While the stroke goes on its bitmap is marked; set back, it is not,
    // and nothing enters the history.
    Document.BeginStroke(bitmap);
    EXPECT_TRUE(Document.InStroke());
    // The pixel is set directly, without StrokePainted, so the mark expected below comes from
    // SyncModified looking at the open stroke.
    bitmap->SetPixel(5, 5, true);
    Document.SyncModified();
    EXPECT_EQ(Marked(), Chain({"002"}));
    bitmap->SetPixel(5, 5, false);
    Document.EndStroke();
    EXPECT_FALSE(Document.InStroke());
    EXPECT_EQ(Marked(), QStringList());
    // The one step is the Paint undone above. Had the empty stroke been pushed, it would have
    // replaced that step and left the index at 1.
    EXPECT_EQ(Document.History().count(), 1);
    EXPECT_EQ(Document.History().index(), 0);  // the undone stroke is still there to redo
}

// RecordedEdit is given the resources the function may change and makes one step of those that did
// change, even when the function throws.
TEST_F(HistoryTest, ARecordedEditIsOneStepAndKeepsWhatItDidBeforeAnError)
{
    TGraphicResource* a = ImageAt("2");
    TGraphicResource* b = ImageAt("3-1");
    // The bitmaps lie in different lists, yet a single undo must restore both.
    Document.RecordedEdit({a, b}, "Both", [&] {
        a->SetPixel(0, 0, true);
        b->SetPixel(0, 0, true);
    });
    EXPECT_EQ(Document.History().count(), 1);
    EXPECT_EQ(Marked(), Chain({"002", "003", "003-001"}));
    Document.Undo();
    EXPECT_FALSE(a->GetPixel(0, 0));
    EXPECT_FALSE(b->GetPixel(0, 0));

    // An edit that changes nothing is no edit, and leaves no mark.
    Document.RecordedEdit({a, b}, "Nothing", [&] { a->Resize(a->Width, a->Height); });
    EXPECT_EQ(Document.History().count(), 1);
    EXPECT_EQ(Marked(), QStringList());

    // One that stops part way: what it changed is an edit, the error goes on.
    EXPECT_THROW(Document.RecordedEdit({a, b}, "Half",
                                       [&] {
                                           a->SetPixel(1, 1, true);
                                           throw std::runtime_error("disk gone");
                                       }),
                 std::runtime_error);
    EXPECT_EQ(Document.History().count(), 1);  // replaced the undone one
    EXPECT_EQ(Document.History().undoText(), "Half");
    // 003-001 was named in the call too, but the function threw before touching it, so it gets no
    // mark.
    EXPECT_EQ(Marked(), Chain({"002"}));
    Document.Undo();
    EXPECT_FALSE(a->GetPixel(1, 1));
}

// A removed child leaves the tree but is not destroyed while the history may need it. Undo must
// put back the same object, since other steps and the views may hold its pointer.
TEST_F(HistoryTest, ListEditsMarkTheListAndUndoBringsBackTheSameChild)
{
    auto* list = static_cast<TListResource*>(At("3"));
    TResource* inner = At("3-2");
    // Children are counted from 0, so index 1 is the child with id 2.
    Document.Push(new TRemoveChildCommand(Document, "Remove", list, 1));
    EXPECT_EQ(list->ChildCount(), 1u);
    EXPECT_FALSE(Document.IsAttached(inner));
    // The removed child has no line to mark any more; the change shows on the list that lost it
    // and on the root.
    EXPECT_EQ(Marked(), Chain({"003"}));
    Document.Undo();
    EXPECT_EQ(At("3-2"), inner);
    EXPECT_TRUE(Document.IsAttached(inner));
    EXPECT_EQ(Marked(), QStringList());

    // The new child goes straight into the root, so the marks are the root and the child itself,
    // with no list between them.
    Document.Push(new TAddChildCommand(Document, "Add", &Document.File(), CreateResourceForType(5, TYPE_EMPTY)));
    ASSERT_NE(At("5"), nullptr);
    EXPECT_EQ(Marked(), Chain({"005"}));
    Document.Push(new TReplaceChildCommand(Document, "Clear", list, 0, CreateResourceForType(1, TYPE_EMPTY)));
    // An empty resource is of the data kind, which tells it from the bitmap it replaced under the
    // same id.
    EXPECT_EQ(At("3-1")->GetKind(), KIND_DATA);
    EXPECT_EQ(Marked(), Chain({"003", "003-001", "005"}));
    // The replacement goes back first and then the addition, the reverse of the order in which
    // they were pushed.
    Document.Undo();
    Document.Undo();
    EXPECT_EQ(At("5"), nullptr);
    EXPECT_EQ(At("3-1")->GetKind(), KIND_IMAGE);
    EXPECT_EQ(Marked(), QStringList());
}

// The folder does not exist, so the write fails. The saved state must stay at index 0, which the
// undo at the end shows by clearing the marks.
TEST_F(HistoryTest, ASaveThatFailsChangesNeitherTheMarksNorTheSavedState)
{
    Fill(ImageAt("2"));
    EXPECT_THROW(Document.Save(Path("no-such-folder/res.bin")), EStoreError);
    EXPECT_EQ(Marked(), Chain({"002"}));
    EXPECT_FALSE(Document.History().isClean());
    EXPECT_EQ(Document.FileName(), Path("res.bin"));
    Document.Undo();
    EXPECT_EQ(Marked(), QStringList());
}

// The steps of the old history refer to resources of the old tree, so none of them may outlive it.
TEST_F(HistoryTest, OpeningAnotherFileStartsAnEmptyHistory)
{
    Fill(ImageAt("2"));
    Open({Text(1, "Other")}, "other.bin");
    EXPECT_EQ(Document.History().count(), 0);
    EXPECT_TRUE(Document.History().isClean());
    EXPECT_EQ(Marked(), QStringList());
    EXPECT_EQ(Document.FileName(), Path("other.bin"));
}

}  // namespace
