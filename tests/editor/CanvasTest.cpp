// The bitmap canvas (drawing, mouse painting, the "*" mark) and the
// animation preview with its playback buttons.
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "EditorFixture.h"

using namespace fixture;

namespace {

// qRgb sets the alpha byte to FF while CanvasPixel drops it, so these are masked with 0xFFFFFF
// before they are compared. Navy is a lit pixel, pale cyan a clear one, and grey is where no cell
// is drawn.
const QRgb Navy = qRgb(0, 0, 128);
const QRgb PaleCyan = qRgb(160, 255, 255);
const QRgb Grey = qRgb(128, 128, 128);

// A bitmap pixel is a square of 5 x 5 on the canvas, so a mouse position is divided by 5 to get
// its cell: (12, 7) is pixel (2, 1). The mouse tests below are all written in canvas positions.
class CanvasTest : public WindowTest {
protected:
    TGraphicResource* Graphic() const { return Form->CurrentGraphic; }

    // The whole window rendered offscreen, as the user would see it.
    QImage RenderWindow() const { return Form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QRgb CanvasPixel(const QImage& window, int x, int y) const
    {
        // Mapping to the window lets a test read outside the bitmap too, such as x 40 beside a
        // bitmap 8 pixels wide.
        const QPoint p = Form->mcPaint()->mapTo(Form.get(), QPoint(x, y));
        return window.pixel(p) & 0xFFFFFF;
    }
};

TEST_F(CanvasTest, WindowRenderingShowsCellsGridGapAndGreyAround)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 8, 8, {0x01}), Image(2, 10, 12, {0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02})});
    SelectRow(0);
    QImage shot = RenderWindow();
    shot.save("editor_window.png");  // kept beside the test for a look by eye
    EXPECT_EQ(CanvasPixel(shot, 0, 0), Navy & 0xFFFFFF);
    EXPECT_EQ(CanvasPixel(shot, 4, 4), Navy & 0xFFFFFF);
    EXPECT_EQ(CanvasPixel(shot, 5, 0), PaleCyan & 0xFFFFFF);
    // The bitmap covers 8 * 5 = 40 canvas pixels each way, so 39 is the last one painted and 40 is
    // already grey.
    EXPECT_EQ(CanvasPixel(shot, 39, 39), PaleCyan & 0xFFFFFF);
    EXPECT_EQ(CanvasPixel(shot, 40, 10), Grey & 0xFFFFFF);
    EXPECT_EQ(CanvasPixel(shot, 10, 40), Grey & 0xFFFFFF);

    // Bit 1 of body byte 19 of a 10 x 12 bitmap is pixel (3, 9): x 15-19, y 45-49.
    SelectRow(1);
    shot = RenderWindow();
    // Each byte is a column of eight pixels, lowest bit on top, and the bytes run along a band of
    // eight rows. Without the 6 size bytes, byte 19 is pixel byte 13 = 10 + 3: second band, column
    // 3, and bit 1 is row 8 + 1 = 9.
    EXPECT_EQ(CanvasPixel(shot, 15, 45), Navy & 0xFFFFFF);
    EXPECT_EQ(CanvasPixel(shot, 19, 49), Navy & 0xFFFFFF);
    EXPECT_EQ(CanvasPixel(shot, 20, 45), PaleCyan & 0xFFFFFF);
    EXPECT_EQ(CanvasPixel(shot, 15, 50), PaleCyan & 0xFFFFFF);
    // The preview beside shows the same bitmap at 1:1, out of the frames of no filter: empty.
    EXPECT_EQ(w.mcPreview()->size(), QSize(0, 0));

    // With the grid each square loses its last column and row; grey shows through.
    w.Prefs.Grid = true;
    // The preference holds red in its low byte, the reverse of QRgb, so the same red is read back
    // from the picture as FF0000.
    w.Prefs.ColorPOn = 0x0000FF;  // red
    SelectRow(0);
    shot = RenderWindow();
    EXPECT_EQ(CanvasPixel(shot, 0, 0), 0xFF0000u);
    EXPECT_EQ(CanvasPixel(shot, 3, 3), 0xFF0000u);
    // Of the five pixels of a cell, 0 to 3 are painted and 4 is left grey; the next cell still
    // starts at 5.
    EXPECT_EQ(CanvasPixel(shot, 4, 0), Grey & 0xFFFFFF);
    EXPECT_EQ(CanvasPixel(shot, 0, 4), Grey & 0xFFFFFF);
    EXPECT_EQ(CanvasPixel(shot, 5, 0), PaleCyan & 0xFFFFFF);
}

TEST_F(CanvasTest, MouseRules)
{
    struct Event {
        QEvent::Type Type;
        int X, Y;
        Qt::MouseButtons Buttons;
        Qt::KeyboardModifiers Modifiers;
    };
    const auto Press = QEvent::MouseButtonPress;
    const auto Move = QEvent::MouseMove;
    const Qt::MouseButtons L = Qt::LeftButton, R = Qt::RightButton, LR = Qt::LeftButton | Qt::RightButton,
                           None = Qt::NoButton;
    const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier, No = Qt::NoModifier;
    struct Row {
        const char* Name;
        bool Before;  // pixel (2, 1) before the events
        std::vector<Event> Events;
        bool After;  // pixel (2, 1) afterwards
        bool Modified;
    };
    // Ctrl toggles with either button. Three events inside x 10-14, y 5-9 are one cell and toggle
    // once. Going to x 15 enters cell (3, 1), so coming back toggles (2, 1) a second time: it ends
    // as it began, but the bitmap stays marked as modified.
    const Row rows[] = {
        {"left press lights", false, {{Press, 12, 7, L, No}}, true, true},
        {"right press clears", true, {{Press, 12, 7, R, No}}, false, true},
        {"both buttons light", false, {{Press, 12, 7, LR, No}}, true, true},
        {"ctrl left toggles off", true, {{Press, 12, 7, L, Ctrl}}, false, true},
        {"ctrl right toggles on", false, {{Press, 12, 7, R, Ctrl}}, true, true},
        {"move without button", false, {{Move, 12, 7, None, No}}, false, false},
        {"same value marks nothing", true, {{Press, 12, 7, L, No}}, true, false},
        {"drag from elsewhere", false, {{Press, 40, 30, L, No}, {Move, 14, 9, L, No}}, true, true},
        {"ctrl drag toggles once per cell",
         false,
         {{Press, 10, 5, L, Ctrl}, {Move, 11, 6, L, Ctrl}, {Move, 14, 9, L, Ctrl}},
         true,
         true},
        {"ctrl drag re-entering toggles again",
         false,
         {{Press, 10, 5, L, Ctrl}, {Move, 15, 5, L, Ctrl}, {Move, 12, 7, L, Ctrl}},
         false,
         true},
    };
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 16, 8)});
    for (const Row& r : rows) {
        // Dropping the selection clears the memo of the last painted cell, which the row before
        // left set and which could make this row's events count as repeats.
        SelectRow(-1);
        SelectRow(0);
        Graphic()->SetPixel(2, 1, r.Before);
        // Both flags are cleared after SetPixel, and the list is rebuilt so that a "*" from the
        // row before is gone from the line.
        Graphic()->Modified = false;
        w.ResourceFile.Modified = false;
        w.RefreshList(false);
        for (const Event& e : r.Events) {
            // The pressed button is sent as left for every press, even in the rows for the right
            // button; it is the set of held buttons that the expected results follow.
            const Qt::MouseButton button = e.Type == Press ? Qt::LeftButton : Qt::NoButton;
            SendMouse(e.Type, e.X, e.Y, button, e.Buttons, e.Modifiers);
        }
        EXPECT_EQ(Graphic()->GetPixel(2, 1), r.After) << r.Name;
        EXPECT_EQ(Graphic()->Modified, r.Modified) << r.Name;
        EXPECT_EQ(Lines()[0], r.Modified ? "*001 - image" : "001 - image") << r.Name;
    }
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(CanvasTest, CellMemoKeepsADragInOneCellFromRepeating)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 16, 8)});
    SelectRow(0);
    SendMouse(QEvent::MouseButtonPress, 12, 7, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(Graphic()->GetPixel(2, 1));
    EXPECT_EQ(w.LastPaintColumn, 2);
    EXPECT_EQ(w.LastPaintRow, 1);
    // Cleared behind the canvas's back, so that painting the cell again would show. The next two
    // moves go to opposite corners of the same cell.
    Graphic()->SetPixel(2, 1, false);
    SendMouse(QEvent::MouseMove, 14, 9, Qt::NoButton, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, 10, 5, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(Graphic()->GetPixel(2, 1));  // still the same cell: nothing done
    // x 15 is the first position of column 3, so the memo no longer matches and the stroke paints
    // again.
    SendMouse(QEvent::MouseMove, 15, 7, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(Graphic()->GetPixel(3, 1));
    // A move without a button keeps the memo.
    SendMouse(QEvent::MouseMove, 60, 30, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w.LastPaintColumn, 3);
    EXPECT_EQ(w.LastPaintRow, 1);
    // A new selection forgets it.
    SelectRow(-1);
    EXPECT_EQ(w.LastPaintColumn, -1);
}

TEST_F(CanvasTest, NegativeAndFarPositionsWhileHeld)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 16, 8)});
    SelectRow(0);
    SendMouse(QEvent::MouseButtonPress, 20, 7, Qt::LeftButton, Qt::LeftButton);
    // Integer division cuts toward zero, so -4 to -1 still fall in column 0; -5 is the first
    // position that is outside.
    SendMouse(QEvent::MouseMove, -3, 7, Qt::NoButton, Qt::LeftButton);  // -3 / 5 = 0
    EXPECT_TRUE(Graphic()->GetPixel(0, 1));
    EXPECT_EQ(w.LastPaintColumn, 0);
    Graphic()->SetPixel(0, 1, false);
    Graphic()->Modified = false;
    // Each position is outside: -5 gives column -1, 80 gives column 16 of 16, and 40 gives row 8
    // of 8. Nothing is painted between them either, though a line from (80, 7) to (7, 40) crosses
    // the bitmap.
    for (QPoint p : {QPoint(-5, 7), QPoint(-400, -300), QPoint(80, 7), QPoint(7, 40), QPoint(5000, 5000)})
        SendMouse(QEvent::MouseMove, p.x(), p.y(), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(Graphic()->Modified);
    // The memo follows the mouse outside the bitmap without being limited: 5000 / 5 = 1000.
    EXPECT_EQ(w.LastPaintColumn, 1000);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(CanvasTest, TheRealMouseReachesTheCanvas)
{
    TfrmMainForm& w = Create();
    OpenFile({Image(1, 16, 8)});
    SelectRow(0);
    QTest::mousePress(w.mcPaint(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 7));
    // x 17 is column 3; after the release x 27, column 5, has to stay clear.
    QTest::mouseMove(w.mcPaint(), QPoint(17, 7));
    QTest::mouseRelease(w.mcPaint(), Qt::LeftButton, Qt::NoModifier, QPoint(17, 7));
    QTest::mouseMove(w.mcPaint(), QPoint(27, 7));  // released: paints nothing
    EXPECT_TRUE(Graphic()->GetPixel(2, 1));
    EXPECT_TRUE(Graphic()->GetPixel(3, 1));
    EXPECT_FALSE(Graphic()->GetPixel(5, 1));
    EXPECT_EQ(Lines()[0], "*001 - image");
}

TEST_F(CanvasTest, DamagedBitmapGivesTheErrorBoxNotACrash)
{
    // Says 16 x 8 but holds only 3 of its 16 pixel bytes.
    TNode damaged = Data(1, 3, {16, 0, 0, 8, 0, 0, 0xFF, 0x81, 0xFF});
    TfrmMainForm& w = Create();
    OpenFile({damaged});
    SelectRow(0);
    ASSERT_NE(Graphic(), nullptr);
    const QImage shot = RenderWindow();  // draws what there is
    EXPECT_EQ(CanvasPixel(shot, 0, 0), Navy & 0xFFFFFF);
    EXPECT_EQ(CanvasPixel(shot, 20, 0), Grey & 0xFFFFFF);  // missing bytes draw nothing
    // Cell (10, 2) needs pixel byte 10, but only bytes 0 to 2 exist. The press ends in one error
    // box, and the reported length of 9 is 6 size bytes and 3 pixel bytes.
    SendMouse(QEvent::MouseButtonPress, 50, 10, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(Dialogs.Errors[0].startsWith("GetItem: Length=9")) << Dialogs.Errors[0].toStdString();
    EXPECT_TRUE(Dialogs.Errors[0].endsWith(".")) << Dialogs.Errors[0].toStdString();
    EXPECT_TRUE(w.isVisible());
    // Ends the failed stroke before the next one starts with the other button.
    SendMouse(QEvent::MouseButtonRelease, 50, 10, Qt::LeftButton, Qt::NoButton);

    // A stroke running off the bytes there are: the cells painted before the
    // error are in the bitmap, on the canvas and marked.
    SendMouse(QEvent::MouseButtonPress, 7, 2, Qt::RightButton, Qt::RightButton);  // cell (1, 0)
    SendMouse(QEvent::MouseMove, 27, 2, Qt::NoButton, Qt::RightButton);           // cells (2, 0) to (5, 0)
    ASSERT_EQ(Dialogs.Errors.size(), 2u);
    // Column 2 still has its byte and is cleared; the error comes at column 3, the first without
    // one. What was painted up to there must be kept, drawn and marked.
    EXPECT_FALSE(Graphic()->GetPixel(2, 0));
    EXPECT_EQ(CanvasPixel(RenderWindow(), 11, 1), PaleCyan & 0xFFFFFF);
    EXPECT_EQ(Lines()[0], "*001 - image");

    // So does a paste at the bitmap's size that runs off them.
    SendMouse(QEvent::MouseButtonRelease, 27, 2, Qt::RightButton, Qt::NoButton);
    // With the size kept, the paste writes into the damaged bitmap itself and so runs into the
    // missing bytes.
    w.Prefs.KeepSize = true;
    QImage black(16, 8, QImage::Format_RGB32);
    black.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(black);
    w.Paste1()->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 3u);
    EXPECT_TRUE(Graphic()->GetPixel(2, 0));  // the first row's first cells
    EXPECT_EQ(CanvasPixel(RenderWindow(), 11, 1), Navy & 0xFFFFFF);
    // A paste that stops with an error is still a step that can be undone.
    EXPECT_EQ(w.Undo1()->text(), "Undo Paste");
}

class PreviewTest : public CanvasTest {
protected:
    // Plain=007, 005-*: frames 007 (128 x 40), 005-001 (8 x 8), 005-002 (10 x 12).
    void SetUp() override
    {
        WriteText(SettingsPath(), WorkedSection);
        Create();
        OpenFile(WorkedExample());
        ChooseFilter(3);
    }
    QSize Shown() const { return Form->mcPreview()->size(); }
    // Calls the timer's handler directly, so playback can be stepped frame by frame without
    // waiting for real time.
    void Tick() { Form->Preview().Timer1Timer(); }
};

TEST_F(PreviewTest, FramesAreCutTo128By34)
{
    ASSERT_EQ(Form->PreviewFrames.size(), 3u);
    // The first frame is 40 rows high and loses the last 6; smaller frames keep their size, and
    // the preview shrinks to them.
    EXPECT_EQ(Shown(), QSize(128, 34));
    EXPECT_EQ(Form->mcPreview()->pixmap().size(), QSize(128, 34));
    Form->mcNext()->click();
    EXPECT_EQ(Shown(), QSize(8, 8));
    // A selection does not move the preview.
    SelectRow(0);
    EXPECT_EQ(Form->PreviewIndex, 1);
    EXPECT_EQ(Shown(), QSize(8, 8));
}

TEST_F(PreviewTest, PlaybackOverThreeFrames)
{
    TfrmMainForm& w = *Form;
    w.mcNext()->click();
    w.mcNext()->click();
    w.mcNext()->click();  // stops at the last frame
    EXPECT_EQ(w.PreviewIndex, 2);

    w.mcPlay()->click();
    EXPECT_TRUE(w.Timer1()->isActive());
    // Play at the last frame starts over. The index goes to -1 so that the first tick brings it to
    // 0; until then the old frame stays in view.
    EXPECT_EQ(w.PreviewIndex, -1);
    EXPECT_EQ(Shown(), QSize(10, 12));  // nothing drawn at once
    const QSize expected[] = {{128, 34}, {8, 8}, {10, 12}};
    for (int i = 0; i < 3; ++i) {
        Tick();
        EXPECT_EQ(w.PreviewIndex, i);
        EXPECT_EQ(Shown(), expected[i]);
    }
    EXPECT_TRUE(w.Timer1()->isActive());
    // The fourth tick finds no frame after index 2: it stops the timer and leaves the last frame
    // shown.
    Tick();
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_EQ(Shown(), QSize(10, 12));

    // From the first frame, Play continues with the next one.
    w.mcPrev()->click();
    w.mcPrev()->click();
    w.mcPrev()->click();  // stops at the first frame
    EXPECT_EQ(w.PreviewIndex, 0);
    w.mcPlay()->click();
    Tick();
    EXPECT_EQ(w.PreviewIndex, 1);
    Tick();
    EXPECT_EQ(w.PreviewIndex, 2);
    Tick();
    EXPECT_FALSE(w.Timer1()->isActive());
}

TEST_F(PreviewTest, TheTimerPlaysOnItsOwnAndARefreshStopsIt)
{
    TfrmMainForm& w = *Form;
    for (int i = 0; i < 20; ++i)
        w.mcUpDown()->Click(false);  // 50 ms
    w.mcPlay()->click();
    // Limits the wait to ten seconds, so a timer that does not stop fails the check below and does
    // not hang the run. qWait keeps the event loop going, which the timer needs in order to fire.
    QDeadlineTimer deadline(10000);
    while (w.Timer1()->isActive() && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_EQ(w.PreviewIndex, 2);

    w.mcPlay()->click();
    EXPECT_TRUE(w.Timer1()->isActive());
    // The rebuild makes the frames anew, so playback stops and the preview returns to the first
    // frame, not to the -1 that Play had set.
    w.RefreshList(false);
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_EQ(w.PreviewIndex, 0);
    EXPECT_EQ(Shown(), QSize(128, 34));
}

}  // namespace
