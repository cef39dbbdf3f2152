/*
 * Shows the bitmap canvas on screen and turns the widget's mouse, key, wheel and focus events into
 * calls on the controller. A paint event first has the controller refill Buffer if BufferStale is
 * set, then copies the exposed part and draws the tool's overlay, the selection and the cell
 * cursor over it. Those overlays never enter Buffer, so a plain update() is enough to move or
 * remove them. Zoom, selection and cursor are read from the controller each time; only the buffer
 * and the step of the dashes are kept here.
 */
#include "editor/canvas/Canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "codepage/Cp1252.h"
#include "editor/canvas/CanvasController.h"
#include "editor/canvas/Zoom.h"

// The lowest byte is red: 0x00804020 gives red 0x20, green 0x40 and blue 0x80, which is
// 0xFF204080.
QRgb TImageSurface::ToRgb(uint32_t colour)
{
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Right and bottom are exclusive: left -3 and right 5 fill columns 0 to 4. A rectangle wholly
// outside ends with left >= right or top >= bottom after clipping and must stop there, since the
// fill needs a forward range.
void TImageSurface::FillRect(int left, int top, int right, int bottom, uint32_t colour)
{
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

TPaintBox::TPaintBox(TCanvasController& controller, QWidget* parent)
    : QWidget(parent),
      Buffer(640, 170, QImage::Format_RGB32),
      Controller(controller)
{
    // A new QImage has undefined pixels until it is filled.
    Buffer.fill(CanvasGrey);
    // Moves arrive with and without a held button, as the painting rules
    // expect; a held button also keeps them coming outside the canvas.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover every exposed pixel. It can
    // because UpdateCanvasSize gives widget and buffer the same size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click or Tab gives it the keyboard: arrows, Space and the tool letters.
    setFocusPolicy(Qt::StrongFocus);
    Ants.setInterval(150);
    connect(&Ants, &QTimer::timeout, this, [this] { MarchAnts(); });
}

void TPaintBox::Invalidate()
{
    // Nothing is drawn yet: several calls before the next paint event cost one redraw.
    BufferStale = true;
    update();
}

// Right and bottom are the last cells included. At zoom 5, columns 2 to 3 cover pixels 10 to 19.
QRect TPaintBox::CellsRect(int left, int top, int right, int bottom) const
{
    const int zoom = Controller.Zoom();
    return QRect(QPoint(left * zoom, top * zoom), QPoint((right + 1) * zoom - 1, (bottom + 1) * zoom - 1));
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    if (BufferStale) {
        // An exception must not leave a Qt event handler, so both kinds end here as a report.
        try {
            Controller.mcPaintPaint();
        } catch (const std::exception& e) {
            // No box may open inside a paint event; it follows right after.
            Controller.ReportPaintError(StoreText(e.what()));
        } catch (...) {
            Controller.ReportPaintError("Unexpected error while drawing the bitmap");
        }
        // Cleared after a failure too, or each uncovering would run the failing drawing again. It
        // is tried anew after the next Invalidate.
        BufferStale = false;
    }
    QPainter painter(this);
    // Only what was exposed: at a high zoom the buffer is far larger than
    // the part a scroll or a painted cell brings on screen.
    const QRect exposed = event->rect();
    painter.drawImage(exposed.topLeft(), Buffer, exposed);

    const int zoom = Controller.Zoom();
    Controller.Tool().DrawOverlay(painter, exposed, Controller.OverlayStyle());
    if (!Controller.Selection().Empty()) {
        const QRect r = SelectionOutline();
        // The solid white line under the black dashes keeps the outline visible on dark and light
        // pixels alike.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(r);
        QPen dashes(Qt::black, 1, Qt::CustomDashLine);
        dashes.setDashPattern({4, 4});
        // Four on and four off repeat every 8 pixels, so only the offset modulo 8 matters.
        dashes.setDashOffset(AntsOffset % 8);
        painter.setPen(dashes);
        painter.drawRect(r);
    }
    if (hasFocus() && Controller.Shown() != nullptr) {
        const TCell cursor = Controller.Cursor();
        painter.setPen(QPen(QColor(255, 128, 0), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(cursor.X * zoom + 1, cursor.Y * zoom + 1, std::max(zoom - 1, 1), std::max(zoom - 1, 1)));
    }
}

namespace {
// Rounds down, also below zero: -0.5 becomes -1, where a plain cast would give 0.
int CanvasCoordinate(qreal value)
{
    return static_cast<int>(std::floor(value));
}
}  // namespace

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    const int x = CanvasCoordinate(event->position().x());
    const int y = CanvasCoordinate(event->position().y());
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    Controller.Guarded([&] { Controller.mcPaintMouseDown(buttons, modifiers, x, y); });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    // On a release these are the buttons still held, without the one let go; MouseUp relies on
    // that.
    const Qt::MouseButtons buttons = event->buttons();
    Controller.Guarded([&] { Controller.MouseUp(buttons); });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    const int x = CanvasCoordinate(event->position().x());
    const int y = CanvasCoordinate(event->position().y());
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    Controller.Guarded([&] { Controller.mcPaintMouseMove(buttons, modifiers, x, y); });
}

void TPaintBox::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    Controller.Guarded([&] { handled = Controller.Key(event->key(), event->modifiers()); });
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TPaintBox::wheelEvent(QWheelEvent* event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier) || event->angleDelta().y() == 0) {
        event->ignore();  // the scroll area scrolls
        return;
    }
    const int zoom = event->angleDelta().y() > 0 ? ZoomIn(Controller.Zoom()) : ZoomOut(Controller.Zoom());
    // In canvas pixels, so SetZoom can keep the point under the pointer still.
    const QPointF at = event->position();
    Controller.Guarded([&] { Controller.SetZoom(zoom, at); });
    event->accept();
}

void TPaintBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TPaintBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// Tab steps through the list first. Only when there is no further line does the focus move on as
// usual, so the keyboard is not caught on the canvas.
bool TPaintBox::focusNextPrevChild(bool next)
{
    bool moved = false;
    Controller.Guarded([&] { moved = Controller.StepLine(next ? 1 : -1); });
    return moved || QWidget::focusNextPrevChild(next);
}

// Needs a selection that is not empty. Left 2 and Width 3 mean cells 2 to 4, at zoom 5 pixels 10
// to 24.
QRect TPaintBox::SelectionOutline() const
{
    const TPixelArea& s = Controller.Selection();
    return CellsRect(int(s.Left), int(s.Top), int(s.Left + s.Width) - 1, int(s.Top + s.Height) - 1);
}

void TPaintBox::MarchAnts()
{
    if (Controller.Selection().Empty())
        return;
    ++AntsOffset;
    // drawRect puts the far sides one pixel past the rectangle: for pixels 10 to 24 the lines lie
    // at 10 and 25. Grown by one, the strips two pixels wide cover 9 to 10 and 24 to 25.
    const QRect r = SelectionOutline().adjusted(-1, -1, 1, 1);
    // The four sides only, not the inside.
    update(QRect(r.left(), r.top(), r.width(), 2));
    update(QRect(r.left(), r.bottom() - 1, r.width(), 2));
    update(QRect(r.left(), r.top(), 2, r.height()));
    update(QRect(r.right() - 1, r.top(), 2, r.height()));
}

void TPaintBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Ants.start();
}

void TPaintBox::hideEvent(QHideEvent* event)
{
    Ants.stop();
    QWidget::hideEvent(event);
}
