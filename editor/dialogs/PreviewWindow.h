#pragma once
// The window "Preview" of View > Preview window: the frame the preview of
// the main window shows, at twice or three times its size, in a window of
// its own the user can size. It follows the playback: the main window hands
// it each frame it shows.
#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;

class TfrmPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget* parent);

    // The frame at 1:1 (a null image: none).
    void ShowFrame(const QImage& frame);
    int Scale() const;
    // The enlarged frame as shown.
    QImage Shown() const;

    QComboBox* cbScale;  // "2x", "3x"
    QScrollArea* Scroller;
    QLabel* imFrame;

private:
    void Redraw();

    QImage Frame;
};
