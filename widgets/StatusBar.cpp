/*
 * Keeps a text, a width and a drawing place for each panel and paints the row from them. The
 * setters store values and request a repaint; paintEvent then walks Order and looks up Texts and
 * Widths by panel index, so reordering moves no stored data.
 */
#include "widgets/StatusBar.h"

#include <QPainter>
#include <algorithm>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < PanelCount; ++i)
        Order[i] = i;
}

// Order stays a permutation of all indexes, since paintEvent uses its entries unchecked. Invalid
// and repeated ones are skipped: {3, 3, 20, 1} gives 3, 1, 0, 2, 4 and so on.
void TStatusBar::SetOrder(const std::vector<int>& order)
{
    int placed = 0;
    bool taken[PanelCount] = {};
    for (int index : order)
        if (index >= 0 && index < PanelCount && !taken[index] && placed < PanelCount) {
            taken[index] = true;
            Order[placed++] = index;
        }
    for (int i = 0; i < PanelCount; ++i)
        if (!taken[i])
            Order[placed++] = i;
    update();
}

void TStatusBar::SetPanel(int index, const QString& text, int width)
{
    if (index < 0 || index >= PanelCount)
        return;
    Texts[index] = text;
    // A negative width becomes 0, which hides the panel.
    Widths[index] = std::max(width, 0);
    update();
}

QString TStatusBar::PanelText(int index) const
{
    return index >= 0 && index < PanelCount ? Texts[index] : QString();
}

int TStatusBar::PanelWidth(int index) const
{
    return index >= 0 && index < PanelCount ? Widths[index] : 0;
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    int x = 0;
    for (int i : Order) {
        const int w = Widths[i];
        if (w <= 0)
            continue;
        // A sunken panel with a two-pixel gap to its neighbour.
        const QRect r(x, 2, std::max(w - 2, 1), height() - 2);
        painter.setPen(shadow);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(light);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r.adjusted(2, 0, -1, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, Texts[i]);
        // The gap is part of the width: 50 at x = 0 covers pixels 0 to 47, and the next panel
        // starts at 50.
        x += w;
    }
}
