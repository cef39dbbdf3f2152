/*
 * Shows a copy of the preview's current frame, enlarged by a whole factor. ShowFrame and a change
 * of the scale box both lead to Redraw, which asks Shown for the scaled picture; the frame is kept
 * at 1:1, so changing the scale loses nothing.
 */
#include "editor/dialogs/PreviewWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

TfrmPreview::TfrmPreview(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmPreview");
    setWindowTitle("Preview");
    cbScale = new QComboBox(this);
    cbScale->setObjectName("cbScale");
    cbScale->addItems({"2x", "3x"});
    imFrame = new QLabel;
    imFrame->setObjectName("imFrame");
    imFrame->setAlignment(Qt::AlignCenter);
    Scroller = new QScrollArea(this);
    Scroller->setWidget(imFrame);
    Scroller->setWidgetResizable(true);
    Scroller->setAlignment(Qt::AlignCenter);

    auto* top = new QHBoxLayout;
    auto* label = new QLabel("Scale:", this);
    label->setBuddy(cbScale);
    top->addWidget(label);
    top->addWidget(cbScale);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Scroller, 1);
    resize(128 * 3 + 40, 34 * 3 + 80);
    // Connected last, so that filling the scale box does not call Redraw before the label exists.
    connect(cbScale, &QComboBox::currentIndexChanged, this, &TfrmPreview::Redraw);
}

// The factor comes from the position in the list: index 0 is 2, index 1 is 3. A new entry must
// keep that order.
int TfrmPreview::Scale() const
{
    return cbScale->currentIndex() + 2;
}

void TfrmPreview::ShowFrame(const QImage& frame)
{
    Frame = frame;
    Redraw();
}

QImage TfrmPreview::Shown() const
{
    if (Frame.isNull())
        return QImage();
    // Each pixel a sharp square.
    return Frame.scaled(Frame.size() * Scale(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void TfrmPreview::Redraw()
{
    imFrame->setPixmap(QPixmap::fromImage(Shown()));
}
