/*
 * Joins a canvas widget to the main form in both directions. Outward, a repaint copies Buffer to
 * the screen, and only when Invalidate has marked it stale does the form redraw it first through
 * mcPaintPaint. Inward, mouse events become whole pixel coordinates with button and modifier
 * states, handed to the form's handlers inside Guarded.
 */
#include "editor/Canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "editor/MainForm.h"

QRgb TImageSurface::ToRgb(uint32_t colour)
{
    // The low byte is red: 0x000080FF gives red 255, green 128, blue 0, and qRgb sets alpha to
    // 255.
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void TImageSurface::FillRect(int left, int top, int right, int bottom, uint32_t colour)
{
    // Clipping keeps the raw writes below inside the image. Right and bottom are exclusive: left
    // -5 and right 5 fill columns 0 to 4.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Image.width());
    bottom = std::min(bottom, Image.height());
    if (left >= right || top >= bottom)
        return;
    const QRgb rgb = ToRgb(colour);
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        std::fill(line + left, line + right, rgb);
    }
}

TPaintBox::TPaintBox(TfrmMainForm* owner, QWidget* parent)
    : QWidget(parent), Buffer(640, 170, QImage::Format_RGB32), Owner(owner)
{
    Buffer.fill(CanvasGrey);
    // Moves arrive with and without a held button, as the painting rules
    // expect; a held button also keeps them coming outside the canvas.
    setMouseTracking(true);
    // Qt no longer erases the background, so Buffer has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::Invalidate()
{
    BufferStale = true;
    update();
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    if (BufferStale) {
        try {
            Owner->mcPaintPaint();
        } catch (const std::exception& e) {
            // No box may open inside a paint event; it follows right after.
            Owner->ReportPaintError(TfrmMainForm::StoreText(e.what()));
        } catch (...) {
            Owner->ReportPaintError("Unexpected error while drawing the bitmap");
        }
        // Cleared after a failure too; otherwise each repaint would draw and report the same error
        // again.
        BufferStale = false;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, Buffer);
}

namespace {
int CanvasCoordinate(qreal value)
{
    // A plain cast would turn -0.5 into 0 and pull a point outside the canvas onto it; floor gives
    // -1.
    return static_cast<int>(std::floor(value));
}
}  // namespace

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    const int x = CanvasCoordinate(event->position().x());
    const int y = CanvasCoordinate(event->position().y());
    const Qt::MouseButton button = event->button();
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    Owner->Guarded([&] { Owner->mcPaintMouseDown(button, buttons, modifiers, x, y); });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The button just released is no longer in buttons(), only those still held.
    const Qt::MouseButtons buttons = event->buttons();
    Owner->Guarded([&] { Owner->mcPaintMouseUp(buttons); });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    const int x = CanvasCoordinate(event->position().x());
    const int y = CanvasCoordinate(event->position().y());
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    Owner->Guarded([&] { Owner->mcPaintMouseMove(buttons, modifiers, x, y); });
}
