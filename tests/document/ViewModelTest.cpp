// The view model on its own: the views a file offers, the lines of each
// (resources, separators, "Res. not found", labels with and without display
// names), the frames, the selection across edits and the signal that tells
// the lines changed, without a window.
#include "DocumentFixture.h"
#include "document/ViewModel.h"
#include "document/commands/AddChildCommand.h"
#include "document/commands/RemoveChildCommand.h"
#include "store/ListResource.h"

using namespace docfixture;

namespace {

class ViewModelTest : public DocumentTest {
public:
    void SetUp() override
    {
        DocumentTest::SetUp();
        Model.SetView(0);
    }

    // The labels of the lines, in order.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (const TViewLine& line : Model.Lines())
            labels.push_back(line.Label);
        return labels;
    }
    std::vector<TResource*> Resources(std::initializer_list<const char*> paths) const
    {
        std::vector<TResource*> resources;
        for (const char* path : paths)
            resources.push_back(path == nullptr ? nullptr : At(path));
        return resources;
    }

    TViewModel Model{Document};
};

using Strings = std::vector<std::string>;

TEST_F(ViewModelTest, EachViewHasItsLinesLabelsAndFrames)
{
    struct TRow {
        const char* View;
        int Index;
        bool DisplayNames;
        Strings Labels;
        std::initializer_list<const char*> Resources;  // nullptr: no resource behind the line
        std::initializer_list<const char*> Frames;
    };
    // The filter "Icons" is "Icon: 002, 0, 003-001, 009": its titled bitmaps
    // are named by their place in it, Icon_0 and Icon_2; 009 names nothing.
    const TRow rows[] = {
        {"All", 0, false, {"001 - text", "002 - image", "003 - list: 2", "004 - data"}, {"1", "2", "3", "4"}, {}},
        {"All with names", 0, true, {"001 - text", "Icon_0", "003 - list: 2", "004 - data"}, {"1", "2", "3", "4"}, {}},
        {"Icons", 1, false, {"002 - image", SeparatorLine, "001 - image", NotFoundLine}, {"2", nullptr, "3-1", nullptr},
         {"2", "3-1"}},
        {"Icons with names", 1, true, {"Icon_0", SeparatorLine, "Icon_2", NotFoundLine}, {"2", nullptr, "3-1", nullptr},
         {"2", "3-1"}},
        {"a view past the last", 5, false, {"001 - text", "002 - image", "003 - list: 2", "004 - data"},
         {"1", "2", "3", "4"}, {}},
    };
    for (const TRow& row : rows) {
        Model.SetDisplayNames(row.DisplayNames);
        Model.SetView(row.Index);
        EXPECT_EQ(Labels(), row.Labels) << row.View;
        EXPECT_EQ(Model.LineResources(), Resources(row.Resources)) << row.View;
        EXPECT_EQ(Model.LineCount(), int(row.Labels.size())) << row.View;
        std::vector<TGraphicResource*> frames;
        for (const char* path : row.Frames)
            frames.push_back(ImageAt(path));
        EXPECT_EQ(Model.Frames(), frames) << row.View;
        EXPECT_EQ(Model.Selected(), -1) << row.View << ": a view starts with nothing selected";
        EXPECT_EQ(Model.LineResource(-1), nullptr) << row.View;
        EXPECT_EQ(Model.LineResource(Model.LineCount()), nullptr) << row.View;
    }
}

TEST_F(ViewModelTest, TheViewsAreAllTheFiltersAndAnAddedView)
{
    EXPECT_EQ(Model.ViewNames(), (std::vector<QString>{"All", "Icons"}));
    Model.AddExtraView("Changed", [this] { return Resources({"4", "3-2"}); });
    EXPECT_EQ(Model.ViewNames(), (std::vector<QString>{"All", "Icons", "Changed"}));
    EXPECT_FALSE(Model.ExtraViewShown());
    Model.SetView(2);
    EXPECT_TRUE(Model.ExtraViewShown());
    EXPECT_TRUE(Model.FilterViewShown());
    EXPECT_EQ(Labels(), (Strings{"004 - data", "002 - text"}));
    EXPECT_TRUE(Model.Frames().empty());
    // Taken away while shown: "All" is the view, its lines built by the next rebuild.
    Model.RemoveExtraView();
    EXPECT_EQ(Model.View(), 0);
    EXPECT_EQ(Model.ViewNames(), (std::vector<QString>{"All", "Icons"}));
    Model.Rebuild(false);
    EXPECT_EQ(Labels(), (Strings{"001 - text", "002 - image", "003 - list: 2", "004 - data"}));
}

TEST_F(ViewModelTest, AFontViewIsAFilterWhoseTitleTheOptionsNameInAnyCase)
{
    EXPECT_FALSE(Model.FontViewShown({"Icon"})) << "All is no font view";
    Model.SetView(1);
    EXPECT_TRUE(Model.FontViewShown({"Font", "icon"}));
    EXPECT_FALSE(Model.FontViewShown({"Icons"})) << "the title, not the name";
    EXPECT_FALSE(Model.FontViewShown({}));
}

TEST_F(ViewModelTest, TheAllViewShowsTheListWalkedInto)
{
    Document.SetCurrentList(static_cast<TListResource*>(At("3")));
    Model.Rebuild(false);
    EXPECT_EQ(Labels(), (Strings{"001 - image", "002 - text"}));
    // Choosing "All" again starts at the top.
    Model.SetView(0);
    EXPECT_EQ(Document.CurrentList(), &Document.File());
    EXPECT_EQ(Model.LineCount(), 4);
}

TEST_F(ViewModelTest, TheSelectionStaysWhileItIsALine)
{
    Model.SetSelected(3);
    Model.Rebuild(true);
    EXPECT_EQ(Model.Selected(), 3);
    Model.Rebuild(false);
    EXPECT_EQ(Model.Selected(), -1);
    Model.SetSelected(4);
    EXPECT_EQ(Model.Selected(), -1) << "past the last line";
    Model.SetSelected(-7);
    EXPECT_EQ(Model.Selected(), -1);
}

TEST_F(ViewModelTest, EditsOfTheTreeRebuildTheLinesAndSelectWhatChanged)
{
    auto* inner = static_cast<TListResource*>(At("3"));
    Model.SetSelected(3);
    QSignalSpy changed(&Model, &TViewModel::LinesChanged);

    // A resource added at the top: a line more, the new one selected.
    Document.Push(new TAddChildCommand(Document, "Add", &Document.File(), CreateResourceForType(5, TYPE_EMPTY)));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Labels(), (Strings{"001 - text", "002 - image", "003 - list: 2", "004 - data", "*005 - "}));
    EXPECT_EQ(Model.Selected(), 4);

    // Undone: the line goes, no line of it is left to select.
    Document.Undo();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(Labels(), (Strings{"001 - text", "002 - image", "003 - list: 2", "004 - data"}));
    EXPECT_GE(Model.Selected(), -1);
    EXPECT_LT(Model.Selected(), 4);
    for (TResource* r : Model.LineResources())
        EXPECT_TRUE(Document.IsAttached(r));

    // A child removed from a list the view does not show: the view walks
    // into that list; the list's own line counts one child less.
    Document.Push(new TRemoveChildCommand(Document, "Remove", inner, 1));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(Document.CurrentList(), inner);
    EXPECT_EQ(Labels(), (Strings{"001 - image"}));

    // Undone in a filter view that has no line of the text: the text is
    // shown, selected, in its own list, the view "All" chosen for it.
    Model.SetView(1);
    Document.Undo();
    EXPECT_EQ(Model.View(), 0);
    EXPECT_EQ(Document.CurrentList(), inner);
    ASSERT_EQ(Model.LineCount(), 2);
    EXPECT_EQ(Model.Selected(), 1);
    EXPECT_EQ(Model.LineResource(1), At("3-2"));

    // Undone in the filter view that lists the bitmap: it is selected there.
    TGraphicResource* bitmap = ImageAt("3-1");
    Document.Push(new TRemoveChildCommand(Document, "Remove", inner, 0));
    Model.SetView(1);
    Document.Undo();
    EXPECT_EQ(Model.View(), 1);
    EXPECT_EQ(Model.Selected(), 2);
    EXPECT_EQ(Model.LineResource(2), bitmap);
    EXPECT_EQ(Model.Frames(), (std::vector<TGraphicResource*>{ImageAt("2"), bitmap}));

    // Redone: no line is left pointing at the bitmap that went.
    Document.Redo();
    for (TResource* r : Model.LineResources())
        EXPECT_TRUE(r == nullptr || Document.IsAttached(r));
    for (TGraphicResource* r : Model.Frames())
        EXPECT_NE(r, bitmap);
}

TEST_F(ViewModelTest, ABodyEditKeepsTheLinesAndTheMarksShowInTheNextRebuild)
{
    Model.SetView(1);
    Model.SetSelected(2);
    QSignalSpy changed(&Model, &TViewModel::LinesChanged);
    Fill(ImageAt("3-1"));
    EXPECT_EQ(changed.count(), 0) << "a body edit changes no line";
    Model.Rebuild(true);
    EXPECT_EQ(Labels(), (Strings{"002 - image", SeparatorLine, "*001 - image", NotFoundLine}));
    EXPECT_EQ(Model.Selected(), 2);
}

TEST_F(ViewModelTest, ClosingTheFileForgetsEveryLine)
{
    Model.SetView(1);
    Model.SetSelected(0);
    QSignalSpy changed(&Model, &TViewModel::LinesChanged);
    Open({Text(1, "Other")}, "other.bin");
    // Forgotten while the old tree went, then nothing until a view is shown.
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(Model.Forgotten());
    EXPECT_TRUE(Model.LineResources().empty());
    EXPECT_TRUE(Model.Frames().empty());
    EXPECT_EQ(Model.Selected(), -1);
    Model.SetView(0);
    EXPECT_FALSE(Model.Forgotten());
    EXPECT_EQ(Labels(), (Strings{"001 - text"}));
}

TEST_F(ViewModelTest, TheComparisonMarksTheLinesOfTheResourcesThatDiffer)
{
    Model.SetView(1);
    QSignalSpy marks(&Model, &TViewModel::DifferencesChanged);
    Model.SetDiffering({At("3-1")->GetIdPath(), At("4")->GetIdPath()}, "Differs from other.bin");
    EXPECT_EQ(marks.count(), 1);
    EXPECT_EQ(Model.DifferingTip(), "Differs from other.bin");
    const bool expected[] = {false, false, true, false};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Model.LineDiffers(row), expected[row]) << "row " << row;
    EXPECT_FALSE(Model.LineDiffers(4));
    // The marks are of id paths: they stay with the view's lines.
    Model.SetView(0);
    const bool inAll[] = {false, false, false, true};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Model.LineDiffers(row), inAll[row]) << "row " << row;
    Model.ClearDiffering();
    EXPECT_EQ(marks.count(), 2);
    EXPECT_FALSE(Model.LineDiffers(3));
}

}  // namespace
