#include "editor/ProgressBar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

TfrmProgress::TfrmProgress(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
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
    show();
    raise();
    repaint();
}

void TfrmProgress::SetProgress(int position, int maximum)
{
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(position);
    if (!isVisible())
        return;
    // A file may report two thousand resources; repainting for each costs
    // more than reading them. Repaint when the filled part grew by a pixel,
    // at most about sixty times a second, and always at the end.
    const int range = maximum - ProgressBar1->minimum();
    const int fill = range > 0 ? int(qint64(position - ProgressBar1->minimum()) * ProgressBar1->width() / range)
                               : 0;
    const bool last = position >= maximum;
    if (fill == PaintedFill && !last)
        return;
    if (!last && SincePaint.isValid() && SincePaint.elapsed() < 16)
        return;
    PaintedFill = fill;
    SincePaint.restart();
    repaint();
}

void TfrmProgress::closeEvent(QCloseEvent* event)
{
    // Only the command that showed the window hides it.
    event->ignore();
}
