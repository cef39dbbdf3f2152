#pragma once
// The flat picture buttons of the main window's top bar: a picture, a tip,
// no focus (the keyboard stays where the user works).
#include <QRect>

class QToolButton;
class QWidget;

QToolButton* PictureButton(QWidget* parent, const char* name, const char* picture, const QRect& place, const char* tip);
