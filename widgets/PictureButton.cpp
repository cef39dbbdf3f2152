/*
 * Builds a flat picture button, owned by its parent, that neither Tab nor a click gives the focus.
 */
#include "widgets/PictureButton.h"

#include <QIcon>
#include <QToolButton>
#include <algorithm>

QToolButton* PictureButton(QWidget* parent, const char* name, const char* picture, const QRect& place, const char* tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);  // flat until the pointer is over it
    button->setIcon(QIcon(picture));
    // Square, 4 less than the shorter side: a 30 by 24 place gives 20.
    const int side = std::min(place.width(), place.height()) - 4;
    button->setIconSize(QSize(side, side));
    button->setGeometry(place);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    return button;
}
