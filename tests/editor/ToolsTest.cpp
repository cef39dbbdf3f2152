// The canvas's tools through their interface, on a small bitmap of their own
// and a host that records what they ask of the canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/canvas/tools/CanvasTool.h"
#include "editor/canvas/tools/FillTool.h"
#include "editor/canvas/tools/PencilTool.h"
#include "editor/canvas/tools/SelectTool.h"
#include "editor/canvas/tools/ShapeTools.h"

namespace {

// Stands in for the canvas so that a tool can be driven by hand: the tests call Press, Move and
// Release with cells, a flag that paints or clears, and a flag for Ctrl, then read what reached
// the host. The pencil works inside a stroke, between BeginStroke and EndStroke, while shapes and
// the fill hand over one named Edit. Both change the same real bitmap, which Rows() turns into
// text for comparison. The selection tool changes no pixels and just sets Selection.
class TRecordingHost : public TToolHost {
public:
    TRecordingHost(uint32_t width, uint32_t height) : Picture(1, TYPE_IMAGE) { Picture.Resize(width, height); }

    TGraphicResource& Bitmap() override { return Picture; }
    // Runs the change at once, so the pixels are already new when the tool's call returns, and the
    // name is kept to count and identify the edits.
    void Edit(const QString& text, const std::function<void()>& edit) override
    {
        Edits.push_back(text.toStdString());
        edit();
    }
    bool InStroke() const override { return Stroking; }
    // Counts the strokes begun, which shows whether a second press opened another stroke or
    // carried on the current one.
    void BeginStroke() override
    {
        Stroking = true;
        ++Strokes;
    }
    void EndStroke() override { Stroking = false; }
    void ShowCells(const std::vector<TCell>& cells) override { Shown.insert(Shown.end(), cells.begin(), cells.end()); }
    // Keeps the latest area alone; a drag replaces it with each call.
    void SetSelection(const TPixelArea& area) override { Selection = area; }
    void OverlayChanged() override { ++Overlays; }

    // The bitmap as rows of '#' and '.'.
    std::string Rows() const
    {
        std::string text;
        // Rows run from the top and each ends in a line break, so a full bitmap of 3 by 1 reads
        // "###\n".
        for (uint32_t y = 0; y < Picture.Height; ++y) {
            for (uint32_t x = 0; x < Picture.Width; ++x)
                text += Picture.GetPixel(x, y) ? '#' : '.';
            text += '\n';
        }
        return text;
    }

    TGraphicResource Picture;
    std::vector<std::string> Edits;
    std::vector<TCell> Shown;
    TPixelArea Selection;
    bool Stroking = false;
    int Strokes = 0;
    int Overlays = 0;
};

TEST(ToolsTest, PencilPaintsAlongThePointerAsOneStroke)
{
    TRecordingHost host(5, 3);
    TPencilTool pencil;
    pencil.Press(host, {0, 0}, true, false);
    pencil.Move(host, {3, 0}, true, false);   // the cells between are joined
    pencil.Move(host, {3, 2}, false, false);  // the right button clears: nothing there yet
    pencil.Press(host, {4, 2}, true, false);  // a second button carries the stroke on
    EXPECT_EQ(host.Strokes, 1);
    EXPECT_TRUE(host.Stroking);
    pencil.Release(host);
    EXPECT_FALSE(host.Stroking);
    EXPECT_TRUE(host.Edits.empty());  // the stroke is the host's one edit, not the tool's
    // Cell (3,0) is still set although the clearing move started from it: a move handles the cells
    // after the last one, not that one again. The clearing met (3,1) and (3,2), and the second
    // press set (4,2).
    EXPECT_EQ(host.Rows(), "####.\n.....\n....#\n");

    // With Ctrl each cell flips.
    pencil.Press(host, {2, 0}, true, true);
    // The move goes on from (2,0), which the press has just flipped off. It must flip (2,1) alone;
    // flipping the starting cell again would bring it back.
    pencil.Move(host, {2, 1}, true, true);
    pencil.Release(host);
    EXPECT_EQ(host.Rows(), "##.#.\n..#..\n....#\n");
    EXPECT_EQ(host.Strokes, 2);
}

TEST(ToolsTest, ShapesShowWhileDraggedAndDrawOneEditOnRelease)
{
    struct TCase {
        std::unique_ptr<TShapeTool> Tool;
        const char* Drawn;
    };
    TCase cases[3];
    cases[0] = {std::make_unique<TLineTool>(), "#....\n.#...\n..#..\n"};
    cases[1] = {std::make_unique<TRectangleTool>(), "####.\n#..#.\n####.\n"};
    cases[2] = {std::make_unique<TFilledRectangleTool>(), "####.\n####.\n####.\n"};
    // Taken by reference because a case owns its tool through a unique_ptr and cannot be copied.
    for (TCase& c : cases) {
        TShapeTool& tool = *c.Tool;
        SCOPED_TRACE(tool.Caption().toStdString());
        TRecordingHost host(5, 3);
        tool.Press(host, {0, 0}, true, false);
        EXPECT_TRUE(tool.Dragging());
        // Far past the bitmap: only the cells on it are shown and drawn.
        tool.Move(host, tool.Caption() == "Line" ? TCell{9, 9} : TCell{3, 9}, true, false);
        // The drag returns to the bitmap. The shape runs from the pressed cell to the latest one,
        // so nothing of the far position may remain: (0,0) to (3,2) gives a rectangle four cells
        // wide and three high.
        if (tool.Caption() == "Line")
            tool.Move(host, {2, 2}, true, false);
        else
            tool.Move(host, {3, 2}, true, false);
        EXPECT_FALSE(tool.Shape().empty());
        EXPECT_EQ(host.Rows(), ".....\n.....\n.....\n");  // nothing drawn while dragged
        // Release carries no position; the shape ends at the cell of the last Move.
        tool.Release(host);
        EXPECT_FALSE(tool.Dragging());
        EXPECT_TRUE(tool.Shape().empty());
        // The edit bears the tool's caption, and there is exactly one however many moves came
        // before.
        EXPECT_EQ(host.Edits, std::vector<std::string>{tool.Caption().toStdString()});
        EXPECT_EQ(host.Rows(), c.Drawn);
        EXPECT_GT(host.Overlays, 0);
    }
}

TEST(ToolsTest, ARightButtonShapeClearsAndResetDropsTheDrag)
{
    TRecordingHost host(3, 1);
    TLineTool line;
    line.Press(host, {0, 0}, true, false);
    line.Move(host, {2, 0}, true, false);
    line.Release(host);
    EXPECT_EQ(host.Rows(), "###\n");
    line.Press(host, {1, 0}, false, false);
    // A press and release without a move make a line of one cell, here the middle one, which is
    // cleared.
    line.Release(host);
    EXPECT_EQ(host.Rows(), "#.#\n");
    line.Press(host, {0, 0}, false, false);
    line.Reset();  // another tool or another bitmap: the drag is forgotten
    // With the drag dropped, the release has nothing to draw. Otherwise cell (0,0) would be
    // cleared and a third edit recorded.
    line.Release(host);
    EXPECT_EQ(host.Rows(), "#.#\n");
    EXPECT_EQ(host.Edits.size(), 2u);
}

TEST(ToolsTest, FillTakesTheAreaOfLikePixelsAsOneEdit)
{
    TRecordingHost host(4, 3);
    for (uint32_t y = 0; y < 3; ++y)
        host.Picture.SetPixel(2, y, true);  // a wall
    TFillTool fill;
    // The fill acts on the press, with no release needed. From (0,1) it spreads over the clear
    // cells of columns 0 and 1 and stops at the wall in column 2, so column 3 stays clear.
    fill.Press(host, {0, 1}, true, false);
    EXPECT_EQ(host.Rows(), "###.\n###.\n###.\n");
    EXPECT_EQ(host.Edits, std::vector<std::string>{"Fill"});
    fill.Press(host, {9, 9}, true, false);  // off the bitmap: nothing
    // A press off the bitmap must not leave even an empty edit behind.
    EXPECT_EQ(host.Edits.size(), 1u);
}

TEST(ToolsTest, SelectionFollowsTheDragWithinTheBitmap)
{
    TRecordingHost host(4, 3);
    TSelectTool select;
    select.Press(host, {3, 2}, true, false);
    // An area is x, y, width and height, and the pressed cell counts, so a press alone selects 1
    // by 1.
    EXPECT_EQ(host.Selection, (TPixelArea{3, 2, 1, 1}));
    select.Move(host, {1, -5}, true, false);
    // The pressed cell (3,2) stays a corner when the drag goes left and up. Row -5 is brought back
    // to 0, so columns 1 to 3 and rows 0 to 2 give 3 by 3.
    EXPECT_EQ(host.Selection, (TPixelArea{1, 0, 3, 3}));
    select.Release(host);
    select.Move(host, {0, 0}, true, false);  // after the release the selection stays
    EXPECT_EQ(host.Selection, (TPixelArea{1, 0, 3, 3}));
    EXPECT_TRUE(host.Edits.empty());
}

TEST(ToolsTest, TheToolSetOffersEveryToolOnceWithItsKey)
{
    const auto tools = MakeCanvasTools();
    std::vector<std::string> seen;
    // toString() gives the portable form of a key by default, so "Shift+R" reads the same in any
    // language. Comparing the whole list also fixes the order of the tools.
    for (const auto& tool : tools)
        seen.push_back(tool->Caption().toStdString() + " " + tool->Key().toString().toStdString() + " " +
                       tool->ObjectName());
    EXPECT_EQ(seen, (std::vector<std::string>{"Pencil B ToolPencil1", "Line L ToolLine1", "Rectangle R ToolRectangle1",
                                              "Filled rectangle Shift+R ToolFilledRectangle1", "Fill F ToolFill1",
                                              "Select S ToolSelect1"}));
}

}  // namespace
