#pragma once
// The main window's layout as it was designed, in pixels of the client area
// (750 x 241 at start). The parts place their controls from these numbers,
// and the window grows the ones that grow with it from the same numbers.
#include <QPoint>
#include <QRect>

namespace layout {

// The client area at start; the window may grow from there.
constexpr int StartWidth = 750;
constexpr int StartHeight = 241;
// Lines of mcListe are this high, whatever the style would make them; the
// list grows by whole lines.
constexpr int ListLineHeight = 13;

// Top bar
constexpr QRect Bevel1(104, 1, 642, 44);
constexpr QRect Bevel2(321, 2, 13, 42);
// Browser
constexpr QRect ParentButton(3, 5, 15, 15);
constexpr QRect Count(32, 6, 35, 13);
constexpr QRect OpenButton(85, 5, 15, 15);
constexpr QRect List(3, 21, 97, 199);
constexpr QPoint FilterLabel(117, 16);
constexpr QRect Filter(153, 12, 166, 21);
// Preview
constexpr QPoint PreviewLabel(347, 16);
constexpr QRect PreviewPanel(401, 4, 132, 38);
constexpr QPoint PreviewPicture(2, 2);
constexpr QRect PreviousButton(542, 13, 23, 22);
constexpr QRect PlayButton(570, 13, 23, 22);
constexpr QRect NextButton(598, 13, 23, 22);
constexpr QPoint Delay(640, 16);
// Five pixels right of 715, so that "Delay: 1000 ms" fits left of the arrows.
constexpr QRect DelayUpDown(720, 11, 17, 24);
// The panels of a resource's content (canvas, hex dump, text box), one at a
// time in the same place, and what fills them.
constexpr QRect ContentPanel(105, 48, 640, 170);
constexpr QRect ContentFill(0, 0, 640, 170);
constexpr QRect TextBox(0, 0, 129, 21);
// Status bar, and the hidden label that measures its panels' texts.
constexpr QRect StatusBar(0, 223, 750, 18);
constexpr QPoint MeasureLabel(172, 28);

// A rectangle of the design grown by dw and dh.
constexpr QRect Grown(const QRect& r, int dw, int dh)
{
    return QRect(r.x(), r.y(), r.width() + dw, r.height() + dh);
}

}  // namespace layout
