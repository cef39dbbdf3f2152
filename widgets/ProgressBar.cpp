#include "widgets/ProgressBar.h"
#include "widgets/WindowFont.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>

TfrmProgress::TfrmProgress(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setFont(WindowFont());
    setObjectName("frmProgress");
    setWindowTitle("Processing, please wait...");
    setFixedSize(385, 23);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(4, 4, 377, 16);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

void TfrmProgress::ShowCentred()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    PaintedFill = -1;
    SincePaint.invalidate();
    show();
    raise();
    repaint();
}

void TfrmProgress::SetProgress(int position, int maximum)
{
    FMaximum = maximum;
    FPosition = position;
    emit Progressed(position, maximum);
    // A file may report two thousand resources, and QProgressBar repaints on
    // every visible step of its own: that costs more than reading them. The
    // bar takes the values when its filled part grew by a pixel, at most
    // about sixty times a second, and always at the last position.
    const bool last = position >= maximum;
    const int fill = maximum > 0 ? int(qint64(position) * ProgressBar1->width() / maximum) : 0;
    if (!last && (fill == PaintedFill || (SincePaint.isValid() && SincePaint.elapsed() < 16)))
        return;
    PaintedFill = fill;
    SincePaint.restart();
    ProgressBar1->setRange(0, std::max(maximum, 1));
    ProgressBar1->setValue(std::clamp(position, 0, std::max(maximum, 1)));
    if (isVisible())
        repaint();
}

void TfrmProgress::closeEvent(QCloseEvent* event)
{
    // Only the command that showed the window hides it.
    event->ignore();
}
