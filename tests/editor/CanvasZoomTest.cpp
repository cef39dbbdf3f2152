// The canvas beyond its first size: zoom and scrolling, strokes without gaps,
// painting with the keyboard, the drawing tools, the selection and the
// transforms (each one edit of the history), and the window that grows and
// comes back at its size.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "EditorFixture.h"
#include "widgets/StatusBar.h"

using namespace fixture;

namespace {

// Lit pixels are expected in Navy, unlit ones in PaleCyan, and Grey serves both the grid lines and
// the area beside the bitmap. qRgb sets the alpha byte, so comparisons with a canvas pixel mask it
// off.
const QRgb Navy = qRgb(0, 0, 128);
const QRgb PaleCyan = qRgb(160, 255, 255);
const QRgb Grey = qRgb(128, 128, 128);

using Rows = std::vector<std::string>;

// The helpers turn cells into canvas pixels, send mouse and key events to the paint area and read
// the result from the bitmap itself. They go through Form, so a window must exist, and a bitmap
// line must be selected before a pixel is read or set.
class CanvasZoomTest : public WindowTest {
public:
    // Read afresh on each call, so it follows the selected line; a pointer kept across SelectRow
    // could belong to another bitmap.
    TGraphicResource* Graphic() const { return Form->CurrentGraphic; }

    // One string per row, top row first, so a failed comparison shows the two shapes. It reads the
    // resource and not the screen, which makes it independent of zoom and grid.
    Rows Picture() const
    {
        Rows rows;
        for (uint32_t y = 0; y < Graphic()->Height; ++y) {
            std::string row;
            for (uint32_t x = 0; x < Graphic()->Width; ++x)
                row += Graphic()->GetPixel(x, y) ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    // A copy, so a snapshot stays as it was while the bitmap changes. It also holds bits that
    // Picture() cannot show: 10 rows take two pages of 8, which leaves rows 10 to 15 as padding.
    Bytes Body() const { return Bytes(Graphic()->Body.Bytes(), Graphic()->Body.Bytes() + Graphic()->Body.Length()); }

    // The centre of a cell at the zoom in force, in canvas pixels.
    QPoint CellCentre(int x, int y) const
    {
        // The zoom is read at the call, so points must be worked out after SetZoom. At zoom 5 the
        // centre of cell (1, 1) is 1 * 5 + 2 = 7 both ways, inside [5, 10). Cells beyond the
        // bitmap work too, and the stroke tests use them.
        const int z = Form->Canvas().Zoom();
        return QPoint(x * z + z / 2, y * z + z / 2);
    }

    void Press(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        SendMouse(QEvent::MouseButtonPress, p.x(), p.y(), Qt::LeftButton, buttons, m);
    }
    void Move(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // A move changes no button, so the changed button is NoButton and the held ones travel in
        // the state.
        SendMouse(QEvent::MouseMove, p.x(), p.y(), Qt::NoButton, buttons, m);
    }
    void Release(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        SendMouse(QEvent::MouseButtonRelease, p.x(), p.y(), button, Qt::NoButton);
    }
    // The press and release go straight to the paint area, whichever widget has the focus.
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(Form->mcPaint(), Qt::Key(key), m); }
};

// Rows of '#' and '.' as the body bytes of a bitmap of their size.
TNode Drawn(uint32_t id, const Rows& rows)
{
    // The first row sets the width, so there must be at least one row and no row may be shorter
    // than the first.
    const uint32_t w = uint32_t(rows[0].size());
    const uint32_t h = uint32_t(rows.size());
    // Eight rows share a page of one byte per column, and a part page counts as a whole one: 11 x
    // 10 takes 11 * 2 = 22 bytes.
    Bytes pixels(size_t(w) * ((h + 7) / 8), 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (rows[y][x] == '#')
                pixels[(y / 8) * w + x] |= uint8_t(1u << (y % 8));
    return Image(id, w, h, pixels);
}

}  // namespace

TEST_F(CanvasZoomTest, CellsAndGridAtEveryZoom)
{
    TfrmMainForm& w = Create();
    OpenFile({Drawn(1, {"........", ".#......", "........", "........"})});
    w.Prefs.Grid = true;
    SelectRow(0);
    // 1 and 2 lie below the zoom where the grid starts, 3 is the first with it, and 32 is the
    // largest, where ZoomIn1 is disabled.
    for (int z : {1, 2, 3, 4, 5, 8, 17, 32}) {
        SCOPED_TRACE(z);
        w.Canvas().SetZoom(z);
        ASSERT_EQ(w.Canvas().Zoom(), z);
        // Grabbing paints the widget into a picture, so the colours tested are the ones drawn. The
        // fixed format makes pixel() return plain RGB.
        const QImage canvas = w.mcPaint()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_GE(canvas.width(), 8 * z);
        ASSERT_GE(canvas.height(), 4 * z);
        auto at = [&](int x, int y) { return canvas.pixel(x, y) & 0xFFFFFF; };
        // Cell (1, 1) covers [z, 2z) both ways; with the grid from zoom 3 on
        // its last row and column are grey.
        const bool grid = z >= 3;
        EXPECT_EQ(at(z, z), Navy & 0xFFFFFF);
        // At zoom 5 the cell covers 5 to 9: pixel 9 belongs to the grid and 8 is the last navy
        // one. Without the grid the colour runs to the end of the cell.
        EXPECT_EQ(at(2 * z - 1, z), (grid ? Grey : Navy) & 0xFFFFFF);
        EXPECT_EQ(at(z, 2 * z - 1), (grid ? Grey : Navy) & 0xFFFFFF);
        if (grid) {
            EXPECT_EQ(at(2 * z - 2, 2 * z - 2), Navy & 0xFFFFFF);
        }
        // The unlit neighbour on the left. With the grid its last column is grey, so the probe
        // steps one pixel further: x = 3 at zoom 5, but x = 1 at zoom 2.
        EXPECT_EQ(at(z - 1 - (grid ? 1 : 0), z), PaleCyan & 0xFFFFFF);
        EXPECT_EQ(at(2 * z, z), PaleCyan & 0xFFFFFF);
        EXPECT_EQ(at(8 * z, 0), Grey & 0xFFFFFF);  // right of the bitmap
        // The mouse: the last pixel of cell (3, 2) and the first of (4, 2).
        Graphic()->SetPixel(3, 2, false);
        // The previous zoom left both cells lit; without clearing them the checks below would pass
        // even if the press painted nothing.
        Graphic()->SetPixel(4, 2, false);
        // At zoom 5 this is pixel (19, 14), which divides down to cell (3, 2), while the next
        // press at (20, 10) gives (4, 2). A rounding error of one pixel would light the wrong
        // cell.
        Press({4 * z - 1, 3 * z - 1});
        Release({4 * z - 1, 3 * z - 1});
        EXPECT_TRUE(Graphic()->GetPixel(3, 2));
        EXPECT_FALSE(Graphic()->GetPixel(4, 2));
        Press({4 * z, 2 * z}, Qt::LeftButton);
        Release({4 * z, 2 * z});
        EXPECT_TRUE(Graphic()->GetPixel(4, 2));
        EXPECT_EQ(w.mcStatus()->PanelText(statuspanel::Zoom), QString(" Zoom: %1").arg(z));
    }
    // The steps, their ends and the reset to 5.
    w.Canvas().SetZoom(32);
    EXPECT_FALSE(w.Menus().Action("ZoomIn1")->isEnabled());
    w.Menus().Action("ZoomReset1")->trigger();
    EXPECT_EQ(w.Canvas().Zoom(), 5);
    w.Menus().Action("ZoomIn1")->trigger();
    EXPECT_EQ(w.Canvas().Zoom(), 6);
    w.Menus().Action("ZoomOut1")->trigger();
    w.Menus().Action("ZoomOut1")->trigger();
    EXPECT_EQ(w.Canvas().Zoom(), 4);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(CanvasZoomTest, TheLastRowOfTheSplashIsPaintedThroughTheScrollArea)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 128, 40)});
    SelectRow(0);
    // 128 x 40 at five pixels: 640 x 200, taller than the panel (and, with
    // the vertical scroll bar, wider than what is left of it).
    QScrollBar* v = w.Canvas().mcScroll->verticalScrollBar();
    QScrollBar* h = w.Canvas().mcScroll->horizontalScrollBar();
    // Without something to scroll, the rest of the test would prove nothing about the scroll area.
    ASSERT_GT(v->maximum(), 0);
    EXPECT_EQ(w.mcPaint()->size(), QSize(640, 200));
    v->setValue(v->maximum());
    h->setValue(h->maximum());
    const QPoint cell = CellCentre(127, 39);
    // The mapping depends on the scroll position, so it must come after both bars are set.
    const QPoint onView = w.mcPaint()->mapTo(w.Canvas().mcScroll->viewport(), cell);
    ASSERT_TRUE(w.Canvas().mcScroll->viewport()->rect().contains(onView));
    // mouseClick sends its events directly to the paint area and would succeed even for a hidden
    // cell. This makes sure a real pointer at that place would hit the canvas.
    ASSERT_EQ(w.Canvas().mcScroll->viewport()->childAt(onView), w.mcPaint());
    QTest::mouseClick(w.mcPaint(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_TRUE(Graphic()->GetPixel(127, 39));

    // Zooming about the pointer keeps the cell under it.
    const QPoint pointer = w.mcPaint()->mapTo(w.Canvas().mcScroll->viewport(), CellCentre(100, 30));
    w.Canvas().SetZoom(16, QPointF(CellCentre(100, 30)));
    const QPoint after = w.mcPaint()->mapFrom(w.Canvas().mcScroll->viewport(), pointer);
    EXPECT_EQ(after.x() / 16, 100);
    EXPECT_EQ(after.y() / 16, 30);
    // So does the wheel with Ctrl.
    QWheelEvent wheel(QPointF(after), w.mcPaint()->mapToGlobal(QPointF(after)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.mcPaint(), &wheel);
    // One notch of 120 goes from 16 to 20, while ZoomIn1 goes from 5 to 6: the steps widen as the
    // zoom grows.
    EXPECT_EQ(w.Canvas().Zoom(), 20);
    EXPECT_EQ(w.mcPaint()->size(), QSize(128 * 20, 40 * 20));
}

TEST_F(CanvasZoomTest, FastStrokesPaintEveryCellOnTheWay)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 16, 8)});
    for (int z : {5, 12}) {
        SCOPED_TRACE(z);
        // Row 0 is already current in the second round; going through -1 makes its selection a
        // change again.
        SelectRow(-1);
        SelectRow(0);
        w.Canvas().SetZoom(z);
        for (uint32_t x = 0; x < 16; ++x)
            for (uint32_t y = 0; y < 8; ++y)
                Graphic()->SetPixel(x, y, false);
        // From one corner to the other in a single move.
        Press(CellCentre(0, 0));
        Move(CellCentre(15, 7));
        Release(CellCentre(15, 7));
        int lit = 0;
        for (uint32_t x = 0; x < 16; ++x)
            for (uint32_t y = 0; y < 8; ++y)
                lit += Graphic()->GetPixel(x, y);
        // The line is longer across than down, 15 steps against 7, so it has one cell per column.
        // Together with the loop below, the count shows that no cell beside the line was lit.
        EXPECT_EQ(lit, 16);
        for (TCell c : LineCells({0, 0}, {15, 7}))
            EXPECT_TRUE(Graphic()->GetPixel(uint32_t(c.X), uint32_t(c.Y))) << c.X << "," << c.Y;

        // A Ctrl stroke across a row toggles each crossed cell once, and is one edit.
        for (uint32_t x = 0; x < 16; ++x)
            Graphic()->SetPixel(x, 3, x % 3 == 0);
        const Bytes before = Body();
        Press(CellCentre(0, 3), Qt::LeftButton, Qt::ControlModifier);
        // Cell 9 ends this move and begins the next. Toggling it once per move would flip it twice
        // and leave it lit, but it starts lit (9 % 3 == 0) and must end unlit.
        Move(CellCentre(9, 3), Qt::LeftButton, Qt::ControlModifier);
        Move(CellCentre(15, 3), Qt::LeftButton, Qt::ControlModifier);
        Release(CellCentre(15, 3));
        for (uint32_t x = 0; x < 16; ++x)
            EXPECT_EQ(Graphic()->GetPixel(x, 3), x % 3 != 0) << x;
        // A single undo has to bring back the whole row, although the stroke came in several
        // events.
        w.Undo1()->trigger();
        EXPECT_EQ(Body(), before);

        // Pressed beside the bitmap, a stroke that comes in with one move
        // paints from the edge on; one that leaves paints up to the edge.
        for (uint32_t x = 0; x < 16; ++x) {
            Graphic()->SetPixel(x, 5, false);
            Graphic()->SetPixel(x, 6, false);
        }
        // Column 22 is beyond the last column, 15, so the press itself has no cell to paint. The
        // move to column 10 must then light 10 to 15.
        Press(CellCentre(22, 5));
        Move(CellCentre(10, 5));
        Release(CellCentre(10, 5));
        Press(CellCentre(4, 6));
        Move(CellCentre(30, 6));
        Release(CellCentre(30, 6));
        for (uint32_t x = 0; x < 16; ++x) {
            EXPECT_EQ(Graphic()->GetPixel(x, 5), x >= 10) << x;
            EXPECT_EQ(Graphic()->GetPixel(x, 6), x >= 4) << x;
        }
    }
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(CanvasZoomTest, ToolsSelectionAndTransformsAreEachOneEdit)
{
    // 11 x 10: two pages, a width that is no multiple of 8.
    const Rows start = {"#..........", "...........", "...........", "...........", "...........",
                        "...........", "...........", "...#.......", "....#......", "..........#"};
    // Name labels a failure, Do carries out one user action and After is the picture it must
    // leave. Do receives the window as a parameter because the table is built before the window
    // exists.
    struct TCase {
        const char* Name;
        std::function<void(CanvasZoomTest&, TfrmMainForm&)> Do;
        Rows After;
    };
    const std::vector<TCase> cases = {
        {"line",
         [](CanvasZoomTest& t, TfrmMainForm&) {
             t.Key(Qt::Key_L);
             t.Press(t.CellCentre(1, 1));
             t.Move(t.CellCentre(4, 4));
             t.Release(t.CellCentre(4, 4));
         },
         {"#..........", ".#.........", "..#........", "...#.......", "....#......", "...........", "...........",
          "...#.......", "....#......", "..........#"}},
        {"rectangle, cut at the edge",
         [](CanvasZoomTest& t, TfrmMainForm&) {
             t.Key(Qt::Key_R);
             t.Press(t.CellCentre(8, 1));
             // Column 14 is past the last one, 10. The rectangle keeps its true size and is only
             // clipped: rows 1 and 3 run to the edge, and no right side is drawn at column 10.
             t.Move(t.CellCentre(14, 3));
             t.Release(t.CellCentre(14, 3));
         },
         {"#..........", "........###", "........#..", "........###", "...........", "...........", "...........",
          "...#.......", "....#......", "..........#"}},
        {"filled rectangle with the right button clears",
         [](CanvasZoomTest& t, TfrmMainForm& w) {
             w.Menus().Action("ToolFilledRectangle1")->trigger();
             t.Press(t.CellCentre(0, 0), Qt::RightButton);
             // Columns 0 to 4 and rows 0 to 8 take in the lit pixels (0, 0), (3, 7) and (4, 8);
             // only (10, 9) lies outside and stays.
             t.Move(t.CellCentre(4, 8), Qt::RightButton);
             t.Release(t.CellCentre(4, 8), Qt::RightButton);
         },
         {"...........", "...........", "...........", "...........", "...........", "...........", "...........",
          "...........", "...........", "..........#"}},
        {"fill",
         [](CanvasZoomTest& t, TfrmMainForm&) {
             t.Key(Qt::Key_F);
             // A lone lit pixel lit again changes nothing and makes no edit.
             t.Press(t.CellCentre(10, 9));
             t.Release(t.CellCentre(10, 9));
             t.Press(t.CellCentre(5, 0));
             t.Release(t.CellCentre(5, 0));
         },
         {"###########", "###########", "###########", "###########", "###########", "###########", "###########",
          "###########", "###########", "###########"}},
        {"flip of a selection across rows 7 and 8",
         [](CanvasZoomTest& t, TfrmMainForm& w) {
             t.Key(Qt::Key_S);
             t.Press(t.CellCentre(2, 7));
             t.Move(t.CellCentre(5, 8));
             t.Release(t.CellCentre(5, 8));
             // The two rows swap places, although row 7 is the last bit of the first page and row
             // 8 the first bit of the second.
             w.Menus().Action("FlipV1")->trigger();
         },
         {"#..........", "...........", "...........", "...........", "...........", "...........", "...........",
          "....#......", "...#.......", "..........#"}},
        {"invert of the whole bitmap",
         [](CanvasZoomTest&, TfrmMainForm& w) { w.Menus().Action("Invert1")->trigger(); },
         {".##########", "###########", "###########", "###########", "###########", "###########", "###########",
          "###.#######", "####.######", "##########."}},
        {"shift left wraps",
         [](CanvasZoomTest&, TfrmMainForm& w) {
             EXPECT_EQ(w.Menus().Action("ShiftLeft1")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left));
             // Column 0 comes back at column 10: (0, 0) moves to (10, 0), while (10, 9) moves to
             // (9, 9).
             w.Menus().Action("ShiftLeft1")->trigger();
         },
         {"..........#", "...........", "...........", "...........", "...........", "...........", "...........",
          "..#........", "...#.......", ".........#."}},
        {"rotate 180",
         [](CanvasZoomTest&, TfrmMainForm& w) { w.Menus().Action("Rotate1")->trigger(); },
         {"#..........", "......#....", ".......#...", "...........", "...........", "...........", "...........",
          "...........", "...........", "..........#"}},
        {"keyboard selection shifted down",
         [](CanvasZoomTest& t, TfrmMainForm& w) {
             for (int i = 0; i < 3; ++i)
                 t.Key(Qt::Key_Right);
             for (int i = 0; i < 6; ++i)
                 t.Key(Qt::Key_Down);
             // The plain arrows have put the cursor at (3, 6). Shift extends from there to (4, 8),
             // so the shift wraps within these rows: (3, 7) goes to (3, 8), and (4, 8) comes round
             // to (4, 6).
             t.Key(Qt::Key_Right, Qt::ShiftModifier);
             t.Key(Qt::Key_Down, Qt::ShiftModifier);
             t.Key(Qt::Key_Down, Qt::ShiftModifier);
             w.Menus().Action("ShiftDown1")->trigger();
         },
         {"#..........", "...........", "...........", "...........", "...........", "...........", "....#......",
          "...........", "...#.......", "..........#"}},
    };
    TfrmMainForm& w = Create();
    OpenFile({Drawn(1, start)});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The expected pictures need a fresh start: the invert case must not find the selection of
        // the flip case, and the keyboard case counts its steps from cell (0, 0).
        SelectRow(-1);
        SelectRow(0);
        // Each case from the same picture and the pencil.
        w.Menus().Action("ToolPencil1")->trigger();
        for (uint32_t y = 0; y < 10; ++y)
            for (uint32_t x = 0; x < 11; ++x)
                Graphic()->SetPixel(x, y, start[y][x] == '#');
        // Snapshot and index are taken after the picture is reset, so that they measure the action
        // alone.
        const Bytes before = Body();
        const int edits = w.Document.History().index();
        c.Do(*this, w);
        EXPECT_EQ(Picture(), c.After);
        EXPECT_EQ(w.Document.History().index(), edits + 1);
        const Bytes after = Body();
        w.Undo1()->trigger();
        EXPECT_EQ(Body(), before);
        w.Redo1()->trigger();
        EXPECT_EQ(Body(), after);
        // This leaves the history where the case found it. The body comparisons above cover the
        // padding bits as well, which a picture comparison would miss.
        w.Undo1()->trigger();
    }
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(CanvasZoomTest, QuarterTurnsNeedASquareAndEscapeDropsTheSelection)
{
    TfrmMainForm& w = Create();
    OpenFile({Drawn(1, {"#...", "....", "...."}), Drawn(2, {"#..", "...", "..."})});
    SelectRow(0);
    EXPECT_FALSE(w.Menus().Action("RotateRight1")->isEnabled());
    // A disabled QAction ignores trigger(), so the 4 x 3 bitmap must stay as it is.
    w.Menus().Action("RotateRight1")->trigger();
    EXPECT_EQ(Picture(), (Rows{"#...", "....", "...."}));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(w.Menus().Action("RotateRight1")->isEnabled());  // a 2 x 2 selection
    w.Menus().Action("RotateRight1")->trigger();
    // Clockwise, the top left pixel of the 2 x 2 selection goes to its top right; the rest of the
    // bitmap is untouched.
    EXPECT_EQ(Picture(), (Rows{".#..", "....", "...."}));
    Key(Qt::Key_Escape);
    EXPECT_TRUE(w.Canvas().Selection().Empty());
    EXPECT_FALSE(w.Menus().Action("RotateRight1")->isEnabled());
    SelectRow(1);
    w.Menus().Action("RotateLeft1")->trigger();
    EXPECT_EQ(Picture(), (Rows{"...", "...", "#.."}));
}

TEST_F(CanvasZoomTest, CopyAndPasteOfTheSelection)
{
    TfrmMainForm& w = Create();
    OpenFile({Drawn(1, {"##....", "#.....", "......", "......"})});
    SelectRow(0);
    Key(Qt::Key_S);
    Press(CellCentre(0, 0));
    Move(CellCentre(1, 1));
    Release(CellCentre(1, 1));
    w.Copy1()->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(2, 2));
    // Pasted at the selection's corner, cut at the bitmap's edge.
    Press(CellCentre(5, 3));
    Release(CellCentre(5, 3));
    w.Paste1()->trigger();
    EXPECT_EQ(Picture(), (Rows{"##....", "#.....", "......", ".....#"}));
    EXPECT_EQ(Graphic()->Width, 6u);
    w.Undo1()->trigger();
    EXPECT_EQ(Picture(), (Rows{"##....", "#.....", "......", "......"}));
    // Without a selection, the whole bitmap as before.
    Key(Qt::Key_Escape);
    w.Copy1()->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(6, 4));
}

TEST_F(CanvasZoomTest, EveryBitmapOfTheViewInOneEdit)
{
    WriteText(SettingsPath(), "[1.004-2.017]\r\nGlyphs=Small font: 001, 002, 003\r\n");
    TfrmMainForm& w = Create();
    OpenFile({Drawn(1, {"#.", ".."}), Drawn(2, {"..", ".#"}), Text(3, "x"), Drawn(4, {"#"})});
    ChooseFilter(1);
    SelectRow(0);
    w.Menus().Action("ApplyToView1")->trigger();
    ASSERT_TRUE(w.Menus().Action("ApplyToView1")->isChecked());
    w.Menus().Action("Invert1")->trigger();
    auto pixel = [&](int id, uint32_t x, uint32_t y) {
        // The cast is unchecked and id 3 is a text, so only the ids of bitmaps may be passed.
        // Children count from 0, ids here from 1.
        return static_cast<TGraphicResource*>(w.ResourceFile.GetChild(uint32_t(id - 1)))->GetPixel(x, y);
    };
    EXPECT_FALSE(pixel(1, 0, 0));
    EXPECT_TRUE(pixel(1, 1, 1));
    EXPECT_TRUE(pixel(2, 0, 0));
    EXPECT_FALSE(pixel(2, 1, 1));
    EXPECT_TRUE(pixel(4, 0, 0)) << "not in the view";
    EXPECT_EQ(Lines().mid(0, 2), (QStringList{"*001 - image", "*002 - image"}));
    // One undo must restore both bitmaps and also bring the file back to unmodified.
    w.Undo1()->trigger();
    EXPECT_TRUE(pixel(1, 0, 0));
    EXPECT_TRUE(pixel(2, 1, 1));
    EXPECT_FALSE(w.ResourceFile.Modified);
}

TEST_F(CanvasZoomTest, KeyboardPaintsAndMovesThroughTheLines)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 128, 40), Image(2, 8, 8), Image(3, 8, 8)});
    SelectRow(0);
    w.Canvas().SetZoom(32);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    Key(Qt::Key_Space);
    EXPECT_TRUE(Graphic()->GetPixel(2, 1));
    Key(Qt::Key_Backspace);
    EXPECT_FALSE(Graphic()->GetPixel(2, 1));
    // Three toggles light, clear and light the pixel again, so each undo and redo below has a
    // visible state to check.
    Key(Qt::Key_Space, Qt::ControlModifier);
    Key(Qt::Key_Space, Qt::ControlModifier);
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(Graphic()->GetPixel(2, 1));
    // Each key is one edit.
    w.Undo1()->trigger();
    EXPECT_FALSE(Graphic()->GetPixel(2, 1));
    w.Undo1()->trigger();
    EXPECT_TRUE(Graphic()->GetPixel(2, 1));
    w.Redo1()->trigger();
    EXPECT_FALSE(Graphic()->GetPixel(2, 1));
    w.Redo1()->trigger();
    EXPECT_TRUE(Graphic()->GetPixel(2, 1));
    // The cursor scrolls into view at the far corner.
    for (int i = 0; i < 50; ++i)
        Key(Qt::Key_Down);
    // More presses than needed, from (2, 1) on: the cursor must stop at the last row and column
    // and neither wrap nor run out.
    for (int i = 0; i < 130; ++i)
        Key(Qt::Key_Right);
    EXPECT_EQ(w.Canvas().Cursor(), (TCell{127, 39}));
    const QRect cell = w.mcPaint()->CellsRect(127, 39, 127, 39);
    const QRect onView(w.mcPaint()->mapTo(w.Canvas().mcScroll->viewport(), cell.topLeft()), cell.size());
    // The whole cell has to be in view, so its full rectangle is mapped and not just a corner.
    EXPECT_TRUE(w.Canvas().mcScroll->viewport()->rect().contains(onView));
    Key(Qt::Key_Delete);
    Key(Qt::Key_Space);
    EXPECT_TRUE(Graphic()->GetPixel(127, 39));
    // Tab and PageDown/PageUp go through the lines.
    Key(Qt::Key_Tab);
    EXPECT_EQ(w.mcListe()->currentRow(), 1);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(w.mcListe()->currentRow(), 2);
    // Qt reports Shift+Tab as Key_Backtab, so that is the key to send.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.mcListe()->currentRow(), 1);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(w.mcListe()->currentRow(), 0);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(CanvasZoomTest, TheWindowGrowsAndComesBackAtItsSizeAndZoom)
{
    // Compared byte for byte with the start of the saved file later on, so line ends and order
    // matter here.
    const std::string general = "[General]\r\nKeepSize=1\r\nUseNames=0\r\nDisplayNames=1\r\nGrid=0\r\n"
                                "Special=0\r\nFonts=Small font\r\n";
    WriteText(SettingsPath(), general);
    TfrmMainForm& w = Create();
    EXPECT_EQ(w.ClientArea->size(), QSize(750, 241));
    EXPECT_EQ(w.mcPaint()->geometry(), QRect(0, 0, 640, 170));
    EXPECT_EQ(w.Canvas().Zoom(), 5);

    w.resize(w.size() + QSize(100, 60));
    ASSERT_EQ(w.ClientArea->size(), QSize(850, 301));
    // The client area is 60 taller, but the list grows only by whole lines: 4 * 13 = 52, and the
    // other 8 stay empty.
    EXPECT_EQ(w.mcListe()->geometry(), QRect(3, 21, 97, 199 + 52));  // whole lines of 13
    EXPECT_EQ(w.mcPnlGraph()->geometry(), QRect(105, 48, 740, 230));
    EXPECT_EQ(w.mcPnlHex()->geometry(), QRect(105, 48, 740, 230));
    EXPECT_EQ(w.mcStatus()->geometry(), QRect(0, 283, 850, 18));
    EXPECT_EQ(w.Bevel1()->geometry(), QRect(104, 1, 642, 44));
    EXPECT_EQ(w.mcPaint()->size(), QSize(740, 230));
    w.Canvas().SetZoom(8);
    // The settings are read back right after this, so closing must already have written the size
    // and zoom.
    ASSERT_TRUE(w.close());

    const Bytes saved = ReadFile(SettingsPath());
    const std::string text(saved.begin(), saved.end());
    EXPECT_EQ(text.substr(0, general.size()), general) << "the options stay as they were";
    EXPECT_NE(text.find("[Window]"), std::string::npos);

    // The first window goes before the next is created, so the size and zoom can only come from
    // the file. The reference w is dead from here on.
    Form.reset();
    TfrmMainForm& again = Create();
    EXPECT_EQ(again.ClientArea->size(), QSize(850, 301));
    EXPECT_EQ(again.Canvas().Zoom(), 8);
    EXPECT_EQ(again.mcStatus()->geometry(), QRect(0, 283, 850, 18));

    // Maximised, it comes back maximised; a damaged section gives the start values.
    again.showMaximized();
    ASSERT_TRUE(again.close());
    Form.reset();
    EXPECT_TRUE(Create().isMaximized());
    Form.reset();
    // A width that is no number and a negative height both fall back to the start size.
    WriteText(SettingsPath(), general + "[Window]\r\nWidth=wide\r\nHeight=-5\r\nZoom=999\r\n");
    TfrmMainForm& damaged = Create();
    EXPECT_EQ(damaged.ClientArea->size(), QSize(750, 241));
    // A zoom that is too large is cut to the maximum, 32, and does not fall back to the start
    // value of 5.
    EXPECT_EQ(damaged.Canvas().Zoom(), 32);
}

TEST_F(CanvasZoomTest, TheViewMenuFollowsBitmapAndTheNewItemsFollowTheOldOnes)
{
    TfrmMainForm& w = Create();
    QStringList menus;
    // Object names do not change with the caption or its mnemonic, and separators such as N4 can
    // be checked as well.
    for (QAction* a : w.menuBar()->actions())
        menus << a->objectName();
    EXPECT_EQ(menus.indexOf("View1"), menus.indexOf("Bitmap1") + 1);
    QStringList items;
    for (QAction* a : w.Bitmap1()->actions())
        items << a->objectName();
    EXPECT_EQ(items.mid(0, 7), (QStringList{"Copy1", "Paste1", "N4", "Changesize1", "N5", "Export1", "Import1"}));
    // indexOf gives -1 for a missing item, so this also fails if FlipH1 is not in the menu.
    EXPECT_GT(items.indexOf("FlipH1"), items.indexOf("Import1"));
    EXPECT_EQ(w.Menus().Action("Rotate1")->text(), QString::fromUtf8("Rotate 180°"));
    EXPECT_EQ(w.mcStatus()->PanelWidth(6), 0);
}
