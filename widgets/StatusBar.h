#pragma once
#include <QString>
#include <QWidget>
#include <vector>

// The status bar mcStatus: a row of sunken panels, each as wide as it is told.
// A panel of width 0 is not drawn at all.
class TStatusBar : public QWidget {
    Q_OBJECT
public:
    // The six panels of the layout, then those the window adds after them
    // (editor/StatusPanels.h).
    static constexpr int PanelCount = 14;
    explicit TStatusBar(QWidget* parent);
    void SetPanel(int index, const QString& text, int width);
    // The panels from left to right, by index (each once); by default in the
    // order of their indexes. Panels left out are drawn after these.
    void SetOrder(const std::vector<int>& order);
    QString PanelText(int index) const;
    int PanelWidth(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString Texts[PanelCount];
    int Widths[PanelCount] = {};
    int Order[PanelCount];
};
