#pragma once
// The bitmap canvas mcPaint and the drawing surface it paints with.
#include <QImage>
#include <QWidget>

#include "store/Resource.h"

class TfrmMainForm;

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
// event; a repaint only copies Buffer to the screen, and rebuilds it through
// mcPaintPaint when the view was invalidated.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    TPaintBox(TfrmMainForm* owner, QWidget* parent);
    // Marks the buffer out of date and schedules a repaint.
    void Invalidate();

    QImage Buffer;
    bool BufferStale = true;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TfrmMainForm* Owner;
};

