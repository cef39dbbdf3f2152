#include "widgets/UpDown.h"

#include <QToolButton>
#include <algorithm>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), BtUp(new QToolButton(this)), BtDown(new QToolButton(this))
{
    BtUp->setObjectName(QStringLiteral("btUp"));
    BtDown->setObjectName(QStringLiteral("btDown"));
    BtUp->setArrowType(Qt::UpArrow);
    BtDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {BtUp, BtDown}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);  // the window's or dialog's focus stays where it is
    }
    connect(BtUp, &QToolButton::clicked, this, [this] { Click(true); });
    connect(BtDown, &QToolButton::clicked, this, [this] { Click(false); });
}

void TUpDown::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    BtUp->setGeometry(0, 0, width(), half);
    BtDown->setGeometry(0, half, width(), height() - half);
}

void TUpDown::SetRange(int minimum, int maximum)
{
    Min = minimum;
    Max = std::max(minimum, maximum);
    SetPosition(Pos);
}

void TUpDown::SetPosition(int position)
{
    Pos = std::clamp(position, Min, Max);
}

void TUpDown::Click(bool up)
{
    SetPosition(up ? Pos + Increment : Pos - Increment);
    emit Clicked(up);
}
