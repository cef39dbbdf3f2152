#pragma once
// The bitmap canvas mcPaint and the drawing surface it paints with.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "store/Drawing.h"

class TCanvasController;

// The grey of the panel under the canvas: it shows around the bitmap and
// through the grid.
inline constexpr QRgb CanvasGrey = qRgb(128, 128, 128);

// Draws the store's bitmaps straight into a QImage (RGB32): each FillRect
// writes the pixels itself, clipped to the image, so redrawing a whole
// 128 x 40 bitmap at five pixels per pixel takes well under a millisecond.
class TImageSurface : public TDrawSurface {
public:
    explicit TImageSurface(QImage& image) : Image(image) {}
    void FillRect(int left, int top, int right, int bottom, uint32_t colour) override;
    // 0x00BBGGRR as the settings keep colours -> Qt's 0xAARRGGBB.
    static QRgb ToRgb(uint32_t colour);

private:
    QImage& Image;
};

// The bitmap canvas mcPaint. What it shows lives in Buffer, so that painting
// with the mouse can draw the bitmap at once instead of waiting for a repaint
// event; a repaint only copies Buffer to the screen, and has the controller
// rebuild it when the view was invalidated.
//
// The canvas sits in a scroll area and is as large as the bitmap at the
// controller's zoom (at least the visible area). Over the bitmap it draws the
// keyboard's cell cursor, the selection as a dashed rectangle and the shape a
// tool is drawing before the button is let go. Its events go to the
// controller (TCanvasController), which keeps the canvas's state.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    TPaintBox(TCanvasController& controller, QWidget* parent);
    // Marks the buffer out of date and schedules a repaint.
    void Invalidate();
    // The canvas pixels of a rectangle of cells at the zoom in force.
    QRect CellsRect(int left, int top, int right, int bottom) const;

    QImage Buffer;
    bool BufferStale = true;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab on the canvas move through the list's lines.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The selection's outline as marching ants: the dashes move on a step
    // at each tick, and only the outline is repainted.
    QRect SelectionOutline() const;
    void MarchAnts();

    TCanvasController& Controller;
    QTimer Ants;
    int AntsOffset = 0;
};
