/*
 * Plays the frames of the current view in a small panel and mirrors each one into the separate
 * preview window. The model's LinesChanged replaces the list of frames, and ShowPreviewFrame draws
 * the one at PreviewIndex. The timer and the Previous and Next buttons move that index and draw
 * again. The list holds pointers into the document's resources, so it is emptied when the file
 * closes.
 */
#include "editor/preview/PreviewPanel.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "document/Document.h"
#include "editor/Layout.h"
#include "editor/Shell.h"
#include "document/ViewModel.h"
#include "editor/canvas/Canvas.h"
#include "editor/dialogs/PreviewWindow.h"
#include "widgets/PictureButton.h"
#include "widgets/UpDown.h"

namespace {

// Sized to its text once; a caller that changes the text later must call adjustSize again, as
// mcUpDownClick does.
QLabel* PlainLabel(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    return label;
}

}  // namespace

TPreviewPanel::TPreviewPanel(TShell& shell, TDocument& document, const TViewModel& model, QWidget* client)
    : Shell(shell),
      Document(document),
      Model(model)
{
    Label2 = PlainLabel(client, "Label2", "Preview:", layout::PreviewLabel);

    Panel1 = new QFrame(client);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(layout::PreviewPanel);
    mcPreview = new QLabel(Panel1);
    mcPreview->setObjectName("mcPreview");
    mcPreview->setGeometry(QRect(layout::PreviewPicture, QSize(0, 0)));

    mcPrev = PictureButton(client, "mcPrev", ":/editor/images/previous.png", layout::PreviousButton, "Previous");
    mcPlay = PictureButton(client, "mcPlay", ":/editor/images/play.png", layout::PlayButton, "Play");
    mcNext = PictureButton(client, "mcNext", ":/editor/images/next.png", layout::NextButton, "Next");
    // The buttons start disabled, and none of the panel's own handlers enables them.
    for (QToolButton* b : {mcPrev, mcPlay, mcNext})
        b->setEnabled(false);

    mcDelay = PlainLabel(client, "mcDelay", QString(), layout::Delay);

    mcUpDown = new TUpDown(client);
    mcUpDown->setObjectName("mcUpDown");
    mcUpDown->setGeometry(layout::DelayUpDown);
    mcUpDown->SetRange(50, 1000);
    mcUpDown->SetIncrement(10);
    mcUpDown->SetPosition(150);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(150);
    // Called directly to bring the timer and the delay label in line with the starting position.
    mcUpDownClick();

    // Wraps a handler so that it runs inside Shell.Guarded. A new slot that draws or can fail
    // should be connected through it too.
    auto guard = [this](void (TPreviewPanel::*handler)()) {
        return [this, handler] { Shell.Guarded([&] { (this->*handler)(); }); };
    };
    connect(Timer1, &QTimer::timeout, this, guard(&TPreviewPanel::Timer1Timer));
    connect(mcPlay, &QToolButton::clicked, this, guard(&TPreviewPanel::mcPlayClick));
    connect(mcPrev, &QToolButton::clicked, this, guard(&TPreviewPanel::mcPrevClick));
    connect(mcNext, &QToolButton::clicked, this, guard(&TPreviewPanel::mcNextClick));
    connect(mcUpDown, &TUpDown::Clicked, this, guard(&TPreviewPanel::mcUpDownClick));

    // Nothing may keep pointing into an old tree, not even the frames, whose
    // timer could tick during a box.
    connect(&Document, &TDocument::FileClosing, this, [this] { Forget(); });
    connect(&Model, &TViewModel::LinesChanged, this, [this] { TakeFrames(); });
    // The frame shown follows the selection and every change of bytes (a
    // Paste that changes a bitmap's size, its undo and redo).
    connect(&Document, &TDocument::SelectionChanged, this, guard(&TPreviewPanel::ShowPreviewFrame));
    connect(&Document, &TDocument::BodiesChanged, this, guard(&TPreviewPanel::ShowPreviewFrame));
}

// Draws nothing, so the last picture stays visible until the next ShowPreviewFrame.
void TPreviewPanel::Forget()
{
    Timer1->stop();
    PreviewFrames.clear();
    PreviewIndex = 0;
}

// Stops the playback and goes back to the first frame, as the old index means nothing in the new
// list. It does not draw either.
void TPreviewPanel::TakeFrames()
{
    Timer1->stop();
    PreviewFrames = Model.Frames();
    PreviewIndex = 0;
}

// With no frame at the index, or one without width or height, the picture stays null, which clears
// the label and the preview window.
void TPreviewPanel::ShowPreviewFrame()
{
    QImage picture;
    if (PreviewIndex >= 0 && PreviewIndex < int(PreviewFrames.size())) {
        const TGraphicResource* frame = PreviewFrames[size_t(PreviewIndex)];
        // A frame beyond the maximum is cut at the right and bottom, not scaled down.
        const int w = int(std::min<uint32_t>(frame->Width, PreviewMaxWidth));
        const int h = int(std::min<uint32_t>(frame->Height, PreviewMaxHeight));
        if (w > 0 && h > 0) {
            picture = QImage(w, h, QImage::Format_RGB32);
            picture.fill(Qt::white);
            TImageSurface surface(picture);
            frame->DrawTo(surface, 0, 0, 1, false, Shell.Preferences().ColorPOff, Shell.Preferences().ColorPOn);
        }
    }
    mcPreview->setPixmap(QPixmap::fromImage(picture));
    mcPreview->resize(picture.size());
    if (frmPreview != nullptr)
        frmPreview->ShowFrame(picture);
}

// Playback runs once through. With 3 frames started from -1, the ticks show 0, 1 and 2, and the
// fourth tick stops the timer. With no frames the first tick stops it.
void TPreviewPanel::Timer1Timer()
{
    const int n = int(PreviewFrames.size());
    if (PreviewIndex >= n - 1) {
        Timer1->stop();
        return;
    }
    ++PreviewIndex;
    ShowPreviewFrame();
}

// From the last frame Play starts over, otherwise it goes on from the current one. The index
// becomes -1 because the tick advances before it draws, so frame 0 is the first shown.
void TPreviewPanel::mcPlayClick()
{
    const int n = int(PreviewFrames.size());
    if (PreviewIndex >= n - 1)
        PreviewIndex = -1;
    if (!Timer1->isActive())  // a second Play does not restart the interval
        Timer1->start();
}

void TPreviewPanel::mcPrevClick()
{
    // Also false for -1, the state between Play and its first tick.
    if (PreviewIndex > 0) {
        --PreviewIndex;
        ShowPreviewFrame();
    }
}

void TPreviewPanel::mcNextClick()
{
    // The cast comes before the subtraction: size() is unsigned, and for an empty list size() - 1
    // would wrap to a huge number.
    if (PreviewIndex < int(PreviewFrames.size()) - 1) {
        ++PreviewIndex;
        ShowPreviewFrame();
    }
}

// Also works during playback, since setting the interval of a running timer restarts it with the
// new one.
void TPreviewPanel::mcUpDownClick()
{
    Timer1->setInterval(mcUpDown->Position());
    mcDelay->setText(QString("Delay: %1 ms").arg(Timer1->interval()));
    mcDelay->adjustSize();
}

// The delay goes through the up-down control and is read back from it, so control, timer and label
// agree.
void TPreviewPanel::SetDelay(int milliseconds)
{
    mcUpDown->SetPosition(milliseconds);
    mcUpDownClick();
}

// Made on first use and then kept; the shell's main window is its parent and so owns it.
TfrmPreview* TPreviewPanel::PreviewWindow()
{
    if (frmPreview == nullptr)
        frmPreview = new TfrmPreview(Shell.Window());
    return frmPreview;
}

void TPreviewPanel::ShowPreviewWindow()
{
    TfrmPreview* window = PreviewWindow();
    window->show();
    window->raise();
    window->activateWindow();
    // The window may be new and have received no frame yet, so the current one is drawn once more
    // for it.
    ShowPreviewFrame();
}
