#include "widgets/UpDown.h"

#include <QKeyEvent>
#include <QPainter>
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
        // The window's or dialog's focus stays where it is; with keyboard
        // entry a click gives it to this control, the arrows' parent.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(BtUp, &QToolButton::clicked, this, [this] { Click(true); });
    connect(BtDown, &QToolButton::clicked, this, [this] { Click(false); });
}

void TUpDown::SetKeyboardEntry(bool on)
{
    Keyboard = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    PlaceButtons();
}

void TUpDown::resizeEvent(QResizeEvent*)
{
    PlaceButtons();
}

void TUpDown::PlaceButtons()
{
    const QRect inner = Keyboard ? rect().adjusted(1, 1, -1, -1) : rect();
    const int half = inner.height() / 2;
    BtUp->setGeometry(inner.left(), inner.top(), inner.width(), half);
    BtDown->setGeometry(inner.left(), inner.top() + half, inner.width(), inner.height() - half);
}

void TUpDown::paintEvent(QPaintEvent*)
{
    if (!Keyboard || !hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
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
    Entry.clear();
}

void TUpDown::Click(bool up)
{
    SetPosition(up ? Pos + Increment : Pos - Increment);
    emit Clicked(up);
}

void TUpDown::TakeEntry()
{
    // Nothing left after Backspace counts as 0, which the range brings up to
    // its minimum.
    Pos = std::clamp(Entry.isEmpty() ? 0 : Entry.toInt(), Min, Max);
    emit Typed();
}

void TUpDown::keyPressEvent(QKeyEvent* event)
{
    if (!Keyboard || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up: Click(true); return;
    case Qt::Key_Down: Click(false); return;
    case Qt::Key_Backspace:
        // Without anything typed yet, the number shown is the one edited.
        if (Entry.isEmpty())
            Entry = QString::number(Pos);
        Entry.chop(1);
        TakeEntry();
        return;
    default: break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
        // As in an edit box as wide as the maximum: more digits are not taken.
        if (Entry.size() < QString::number(Max).size()) {
            Entry += text;
            TakeEntry();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void TUpDown::focusInEvent(QFocusEvent* event)
{
    Entry.clear();
    update();
    QWidget::focusInEvent(event);
}

void TUpDown::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}
