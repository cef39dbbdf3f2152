/*
 * Works out rectangles only and moves no window: PlacedBeside picks a side, then KeptOnScreen
 * settles the final size and position.
 */
#include "widgets/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect KeptOnScreen(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    // Cut first, so that the upper bounds below cannot fall under the lower ones, which std::clamp
    // requires.
    const QSize size = frame.size().boundedTo(area.size());
    const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(x, y), size);
}

QRect PlacedBeside(const QRect& owner, const QSize& frame, const QRect& area)
{
    const int right = owner.x() + owner.width();
    QPoint at(right, owner.y());
    if (!area.isEmpty() && right + frame.width() > area.left() + area.width()) {
        // Owner from 100 to 1800, frame 400 wide, area 0 to 1920: neither side fits, so x is 1600,
        // which KeptOnScreen brings to 1520.
        if (owner.x() - frame.width() >= area.left())
            at.setX(owner.x() - frame.width());
        else
            at.setX(right - frame.width() / 2);
    }
    return KeptOnScreen(QRect(at, frame), area);
}

QRect AvailableArea(const QWidget* window)
{
    QScreen* screen = window != nullptr ? window->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // An empty rectangle makes both functions above skip their limits.
    return screen != nullptr ? screen->availableGeometry() : QRect();
}
