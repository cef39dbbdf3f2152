#pragma once
#include <QString>
#include <QWidget>

// The status bar mcStatus: a row of sunken panels, each as wide as it is told.
// A panel of width 0 is not drawn at all.
class TStatusBar : public QWidget {
    Q_OBJECT
public:
    // The six panels of the layout, then those the window adds after them
    // (see TfrmMainForm's ...Panel constants).
    static constexpr int PanelCount = 12;
    explicit TStatusBar(QWidget* parent);
    void SetPanel(int index, const QString& text, int width);
    QString PanelText(int index) const;
    int PanelWidth(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString Texts[PanelCount];
    int Widths[PanelCount] = {};
};

