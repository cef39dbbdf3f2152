#pragma once
// Where a small window goes on the screen: beside the window that opens it,
// and wholly inside the screen's available area (the task bar and panels
// left out), whatever the size of either.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// frame moved (and, when it is larger than area, cut to it) so that it lies
// wholly inside area.
QRect KeptOnScreen(const QRect& frame, const QRect& area);

// A window of size frame (title bar included) beside owner: to its right
// when it fits there, else to its left, else over its right edge; top edges
// level; then kept inside area.
QRect PlacedBeside(const QRect& owner, const QSize& frame, const QRect& area);

// The available area of the screen window is on (else of the primary
// screen); empty without a screen.
QRect AvailableArea(const QWidget* window);
