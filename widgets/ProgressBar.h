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
    // Takes the maximum, then the position, and brings the bar up to date
    // when its picture would change (at most about sixty times a second, and
    // always for the last position), repainting the window at once.
    void SetProgress(int position, int maximum);
    int Position() const { return FPosition; }
    int Maximum() const { return FMaximum; }

    QProgressBar* ProgressBar1;

signals:
    // Every report, painted or not.
    void Progressed(int position, int maximum);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int FPosition = 0;
    int FMaximum = 100;
    int PaintedFill = -1;
    QElapsedTimer SincePaint;
};
