#pragma once
// The animation preview: the frame shown in the top bar, the buttons that
// step through and play the frames of a filter view, the delay between them,
// and View > Preview window, which shows the same frame larger. The frames
// are the bitmaps of the browser's view; a change of a frame's bytes shows
// at once.
#include <QImage>
#include <QObject>
#include <vector>

class QFrame;
class QLabel;
class QTimer;
class QToolButton;
class QWidget;
class TDocument;
class TfrmPreview;
class TGraphicResource;
class TResource;
class TViewModel;
class TShell;
class TUpDown;

class TPreviewPanel : public QObject {
    Q_OBJECT
public:
    // The largest frame the top bar shows; bigger bitmaps are cut.
    static constexpr int PreviewMaxWidth = 128;
    static constexpr int PreviewMaxHeight = 34;

    TPreviewPanel(TShell& shell, TDocument& document, const TViewModel& model, QWidget* client);

    QLabel* Label2;
    QFrame* Panel1;
    QLabel* mcPreview;
    QToolButton* mcPrev;
    QToolButton* mcPlay;
    QToolButton* mcNext;
    QLabel* mcDelay;
    TUpDown* mcUpDown;
    QTimer* Timer1;

    // The frames of the view shown, and the one in the preview.
    std::vector<TGraphicResource*> PreviewFrames;
    int PreviewIndex = 0;

    void ShowPreviewFrame();
    void Timer1Timer();
    void mcPlayClick();
    void mcPrevClick();
    void mcNextClick();
    void mcUpDownClick();
    // The delay between frames, brought into the up-down's range (an
    // animation's own delay, taken by Bitmap > Import animation).
    void SetDelay(int milliseconds);
    // View > Preview window, made on first use.
    TfrmPreview* PreviewWindow();
    void ShowPreviewWindow();

private:
    // The browser rebuilt its lines: the frames start again at the first.
    void TakeFrames();
    void Forget();

    TShell& Shell;
    TDocument& Document;
    const TViewModel& Model;
    TfrmPreview* frmPreview = nullptr;
};
