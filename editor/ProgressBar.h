#pragma once
// TfrmProgress: the small window that shows the advance of Open, Save and the
// bulk bitmap commands. It is shown without blocking and hidden again by the
// command that showed it; the user cannot close it.
#include <QElapsedTimer>
#include <QWidget>

class QProgressBar;

class TfrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    // Shows the window centred on the screen and paints it at once (the
    // command that follows keeps the thread until it ends).
    void ShowCentred();
    // Sets the bar's maximum, then its position, and repaints when the bar's
    // picture changed.
    void SetProgress(int position, int maximum);

    QProgressBar* ProgressBar1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int PaintedFill = -1;
    QElapsedTimer SincePaint;
};
