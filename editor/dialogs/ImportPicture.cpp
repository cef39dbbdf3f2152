/*
 * Turns a picture, or the frames of an animation, into one bit pixels under the user's control and
 * previews the result. SetPicture must come first: it fills the controls and starts the first
 * drawing. From then on a change of fit or frame runs Refit, which scales the picture into Fitter
 * and ends in Redraw, while threshold, dithering and invert run Redraw alone on the picture
 * already fitted. The caller reads the outcome through Choices and Options, and the load and save
 * functions keep the choices in the settings file.
 */
#include "editor/dialogs/ImportPicture.h"
#include "widgets/WindowFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "platform/IniFile.h"
#include "platform/Settings.h"

// ---- Settings ---------------------------------------------------------------------

bool TPictureChoices::operator==(const TPictureChoices& o) const
{
    // A new field of TPictureChoices must be added to both ties, or two choices differing only in
    // it compare equal.
    return std::tie(Fit, Threshold, Dither, Invert, UseDelay) ==
           std::tie(o.Fit, o.Threshold, o.Dither, o.Invert, o.UseDelay);
}

// Starts from the defaults of the struct and passes each one as the fallback of its read, so a
// missing key changes nothing.
TPictureChoices LoadPictureChoices(const std::string& settingsFile)
{
    const TIniFile ini(settingsFile);
    TPictureChoices c;
    ParseFit(ini.ReadString(PictureImportSection, "Fit", FitName(c.Fit)), c.Fit);
    ParseDither(ini.ReadString(PictureImportSection, "Dither", DitherName(c.Dither)), c.Dither);
    const int threshold = ReadIntegerOption(ini, PictureImportSection, "Threshold", c.Threshold);
    // A number out of range is dropped, not clamped: 300 in the file gives the default 128, not
    // 255.
    if (threshold >= 0 && threshold <= 255)
        c.Threshold = threshold;
    c.Invert = ReadBoolOption(ini, PictureImportSection, "Invert", c.Invert);
    c.UseDelay = ReadBoolOption(ini, PictureImportSection, "UseDelay", c.UseDelay);
    return c;
}

void SavePictureChoices(const std::string& settingsFile, const TPictureChoices& c)
{
    // The fit and the dithering are written by name, the form the parsers in LoadPictureChoices
    // read back, so the order of the enums may change without spoiling old files.
    TIniFile(settingsFile)
        .WriteStrings(PictureImportSection, {{"Fit", FitName(c.Fit)},
                                             {"Threshold", std::to_string(c.Threshold)},
                                             {"Dither", DitherName(c.Dither)},
                                             {"Invert", c.Invert ? "1" : "0"},
                                             {"UseDelay", c.UseDelay ? "1" : "0"}});
}

// ---- The dialog -----------------------------------------------------------------

namespace {

// The settings hold red in the lowest byte, QRgb holds blue there. So 0x800000 becomes qRgb(0, 0,
// 128), a dark blue, and not a dark red.
QRgb FromBgr(uint32_t c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

constexpr QSize ThumbnailBox(240, 180);
// The preview scrolls beyond this.
constexpr QSize PreviewBox(644, 324);

// The fits and ditherings in the order of their boxes.
constexpr TPictureFit Fits[] = {TPictureFit::Contain, TPictureFit::Cover, TPictureFit::None};
// The position in these arrays is the index in the combo box. The items added in the constructor
// must keep the same order, and the upper bound 2 in Choices must follow the length.
constexpr TPictureDither Dithers[] = {TPictureDither::None, TPictureDither::Ordered, TPictureDither::Diffusion};

// Returns N, one past the last index, for a value not in the array.
template <typename T, size_t N>
int IndexOf(const T (&values)[N], T value)
{
    return int(std::find(values, values + N, value) - values);
}

}  // namespace

// The widgets are made in the initializer list, then named, arranged and connected. They show no
// picture until SetPicture is called.
TfrmImportPicture::TfrmImportPicture(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mcPictureInfo(new QLabel(this)),
      mcPicture(new QLabel(this)),
      mcBitmapInfo(new QLabel(this)),
      mcPreviewArea(new QScrollArea(this)),
      mcPreview(new QLabel),
      cbFit(new QComboBox(this)),
      slThreshold(new QSlider(Qt::Horizontal, this)),
      spThreshold(new QSpinBox(this)),
      cbDither(new QComboBox(this)),
      chInvert(new QCheckBox(QStringLiteral("Invert"), this)),
      mcFrameLabel(new QLabel(QStringLiteral("Frame:"), this)),
      spFrame(new QSpinBox(this)),
      mcFrames(new QLabel(this)),
      mcDelay(new QLabel(this)),
      chUseDelay(new QCheckBox(QStringLiteral("Use it as the preview's delay"), this)),
      mcOK(new QPushButton(QStringLiteral("OK"), this)),
      mcCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setFont(WindowFont());
    setObjectName(QStringLiteral("frmImportPicture"));
    setWindowTitle(QStringLiteral("Import picture"));
    for (auto [w, name] : {std::pair<QWidget*, const char*>{mcPictureInfo, "mcPictureInfo"},
                           {mcPicture, "mcPicture"},
                           {mcBitmapInfo, "mcBitmapInfo"},
                           {mcPreviewArea, "mcPreviewArea"},
                           {mcPreview, "mcPreview"},
                           {cbFit, "cbFit"},
                           {slThreshold, "slThreshold"},
                           {spThreshold, "spThreshold"},
                           {cbDither, "cbDither"},
                           {chInvert, "chInvert"},
                           {mcFrameLabel, "mcFrameLabel"},
                           {spFrame, "spFrame"},
                           {mcFrames, "mcFrames"},
                           {mcDelay, "mcDelay"},
                           {chUseDelay, "chUseDelay"},
                           {mcOK, "mcOK"},
                           {mcCancel, "mcCancel"}})
        w->setObjectName(QString::fromLatin1(name));

    mcPicture->setFixedSize(ThumbnailBox);
    mcPicture->setAlignment(Qt::AlignCenter);
    mcPicture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    mcPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label was made without a parent; the scroll area takes ownership of it here.
    mcPreviewArea->setWidget(mcPreview);
    // The label must keep the size Redraw gives it. If the area resized it to the viewport, a
    // large preview would be cut off instead of scrolled.
    mcPreviewArea->setWidgetResizable(false);
    mcPreviewArea->setAlignment(Qt::AlignCenter);
    mcPreviewArea->setMinimumSize(ThumbnailBox.width() + 20, ThumbnailBox.height());
    mcPreviewArea->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    cbFit->addItems({QStringLiteral("Scale to fit"), QStringLiteral("Scale to fill (cut)"),
                     QStringLiteral("Actual size, top left")});
    cbDither->addItems({QStringLiteral("None"), QStringLiteral("Ordered"), QStringLiteral("Error diffusion")});
    slThreshold->setRange(0, 255);
    spThreshold->setRange(0, 255);
    slThreshold->setMinimumWidth(160);
    spFrame->setMinimum(1);

    auto* top = new QGridLayout;
    top->addWidget(mcPictureInfo, 0, 0);
    top->addWidget(mcBitmapInfo, 0, 1);
    top->addWidget(mcPicture, 1, 0, Qt::AlignTop);
    top->addWidget(mcPreviewArea, 1, 1);
    top->setColumnStretch(1, 1);
    top->setRowStretch(1, 1);

    auto* controls = new QHBoxLayout;
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    controls->addWidget(label("&Fit:", cbFit));
    controls->addWidget(cbFit);
    controls->addSpacing(12);
    controls->addWidget(label("&Threshold:", slThreshold));
    controls->addWidget(slThreshold, 1);
    controls->addWidget(spThreshold);
    controls->addSpacing(12);
    controls->addWidget(label("&Dithering:", cbDither));
    controls->addWidget(cbDither);
    controls->addSpacing(12);
    controls->addWidget(chInvert);
    chInvert->setText(QStringLiteral("&Invert"));

    auto* frames = new QHBoxLayout;
    frames->addWidget(mcFrameLabel);
    mcFrameLabel->setBuddy(spFrame);
    frames->addWidget(spFrame);
    frames->addWidget(mcFrames);
    frames->addSpacing(12);
    frames->addWidget(mcDelay);
    frames->addWidget(chUseDelay);
    frames->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mcOK);
    buttons->addWidget(mcCancel);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(controls);
    all->addLayout(frames);
    all->addLayout(buttons);

    mcOK->setDefault(true);
    // An auto default button becomes the default while it has the focus. With that off, OK stays
    // the default even when Cancel is focused.
    mcCancel->setAutoDefault(false);
    connect(mcOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(mcCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The slider and the number box move together; each move redraws.
    connect(slThreshold, &QSlider::valueChanged, spThreshold, &QSpinBox::setValue);
    // The two connections form a loop that ends by itself, because setValue emits nothing when the
    // value is unchanged.
    connect(spThreshold, qOverload<int>(&QSpinBox::valueChanged), slThreshold, &QSlider::setValue);
    // Only the slider is connected to Redraw. A change typed in the number box reaches it through
    // the slider, so either way one change gives one redraw.
    connect(slThreshold, &QSlider::valueChanged, this, [this] { Redraw(); });
    connect(cbDither, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Redraw(); });
    connect(chInvert, &QCheckBox::toggled, this, [this] { Redraw(); });
    // A new fit or frame is fitted again first.
    connect(cbFit, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Refit(); });
    connect(spFrame, qOverload<int>(&QSpinBox::valueChanged), this, [this] { Refit(); });
}

// Only a pointer to frames is kept, so the caller's object must stay alive and unchanged while the
// dialog is in use. The sizes of the bitmaps are copied.
void TfrmImportPicture::SetPicture(const QString& name, const TPictureFrames& frames, const std::vector<QSize>& bitmaps,
                                   bool takeSize, bool animation, int zoom, uint32_t colourOff, uint32_t colourOn,
                                   const TPictureChoices& choices)
{
    // The setters below fire the signals connected in the constructor. While this flag is set,
    // Refit and Redraw return at once, so no half filled state is drawn; the slider and its number
    // box still follow each other.
    Filling = true;
    Frames = &frames;
    Bitmaps = bitmaps;
    TakeSize = takeSize;
    Zoom = std::max(1, zoom);
    Off = FromBgr(colourOff);
    On = FromBgr(colourOn);
    setWindowTitle(animation ? QStringLiteral("Import animation") : QStringLiteral("Import picture"));

    const int count = int(frames.Frames.size());
    const QSize size = count > 0 ? frames.Frames[0].size() : QSize();
    mcPictureInfo->setText(animation ? QStringLiteral("%1: %2 x %3, %4 frames")
                                           .arg(name)
                                           .arg(size.width())
                                           .arg(size.height())
                                           .arg(count)
                                     : QStringLiteral("%1: %2 x %3").arg(name).arg(size.width()).arg(size.height()));
    for (QWidget* w : std::initializer_list<QWidget*>{mcFrameLabel, spFrame, mcFrames, mcDelay, chUseDelay})
        w->setVisible(animation);
    // The upper bound is kept at 1 or more so that the range stays valid when there are no frames.
    spFrame->setRange(1, std::max(1, count));
    spFrame->setValue(1);
    spFrame->setSuffix(QStringLiteral(" of %1").arg(count));
    const int bitmapCount = int(bitmaps.size());
    // Frames and bitmaps are paired by position and the surplus on either side is told to the
    // user: 12 frames for 8 bitmaps give "4 frames passed over", 8 frames for 12 bitmaps give "4
    // bitmaps left as they are".
    if (count > bitmapCount)
        mcFrames->setText(QStringLiteral("%1 frames, %2 bitmaps: %3 frames passed over")
                              .arg(count)
                              .arg(bitmapCount)
                              .arg(count - bitmapCount));
    else if (count < bitmapCount)
        mcFrames->setText(QStringLiteral("%1 frames, %2 bitmaps: %3 bitmaps left as they are")
                              .arg(count)
                              .arg(bitmapCount)
                              .arg(bitmapCount - count));
    else
        mcFrames->setText(QStringLiteral("one frame into each of the %1 bitmaps").arg(bitmapCount));
    const int delay = frames.Delay();
    mcDelay->setText(delay > 0 ? QStringLiteral("Frame delay: %1 ms").arg(delay)
                               : QStringLiteral("No frame delay"));
    // Without a delay the box is greyed but keeps its check mark, so Choices returns the user's
    // setting unchanged and an animation without a delay does not overwrite it.
    chUseDelay->setEnabled(delay > 0);
    chUseDelay->setChecked(choices.UseDelay);

    cbFit->setCurrentIndex(IndexOf(Fits, choices.Fit));
    cbDither->setCurrentIndex(IndexOf(Dithers, choices.Dither));
    slThreshold->setValue(std::clamp(choices.Threshold, 0, 255));
    chInvert->setChecked(choices.Invert);
    Filling = false;
    // Reset before Refit, so the first drawing counts as 1.
    RedrawCount = 0;
    Refit();
    // Comes last because Redraw sets the minimum size of the preview area, which the dialog's size
    // depends on.
    adjustSize();
}

// The spin box counts from 1 for the user, the frames from 0.
int TfrmImportPicture::Frame() const
{
    return spFrame->value() - 1;
}

// A combo box without a selection has index -1; the clamp turns that into the first entry, so the
// arrays are never read out of bounds.
TPictureChoices TfrmImportPicture::Choices() const
{
    TPictureChoices c;
    c.Fit = Fits[std::clamp(cbFit->currentIndex(), 0, 2)];
    c.Dither = Dithers[std::clamp(cbDither->currentIndex(), 0, 2)];
    c.Threshold = slThreshold->value();
    c.Invert = chInvert->isChecked();
    c.UseDelay = chUseDelay->isChecked();
    return c;
}

// UseDelay is left out, as it does not affect the conversion; TakeSize is added, which comes from
// SetPicture and not from a control.
TPictureOptions TfrmImportPicture::Options() const
{
    const TPictureChoices c = Choices();
    TPictureOptions o;
    o.Fit = c.Fit;
    o.Threshold = c.Threshold;
    o.Dither = c.Dither;
    o.Invert = c.Invert;
    o.TakeSize = TakeSize;
    return o;
}

// The size of the bitmap that the frame goes into, or an empty size when there are no bitmaps or
// no such frame. Frames beyond the last bitmap use the last one's size: with 8 bitmaps, frame 10
// takes that of bitmap 7. ImportedSize then settles it between the picture's size and the bitmap's
// own.
QSize TfrmImportPicture::TargetOf(int frame) const
{
    if (Bitmaps.empty() || Frames == nullptr || frame >= int(Frames->Frames.size()))
        return {};
    const QSize own = Bitmaps[size_t(std::min(frame, int(Bitmaps.size()) - 1))];
    return ImportedSize(Frames->Frames[size_t(frame)].size(), own, TakeSize);
}

// Does the work that depends on the frame and the fit: it fills Fitter, the thumbnail and the size
// text, then ends in Redraw. Whatever alters the frame, the target size or the fit must come
// through here, since Redraw reuses Fitter as it stands.
void TfrmImportPicture::Refit()
{
    if (Filling || Frames == nullptr || Frames->Frames.empty())
        return;
    const int frame = std::clamp(Frame(), 0, int(Frames->Frames.size()) - 1);
    const QImage& picture = Frames->Frames[size_t(frame)];
    Fitter = TPictureFitter(picture, TargetOf(frame), Choices().Fit);
    // The picture as it is, over white, within its box.
    QImage shown = picture.size().boundedTo(ThumbnailBox) == picture.size()
                       ? picture
                       : picture.scaled(ThumbnailBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Transparent parts of the picture come out white, because it is painted over a filled opaque
    // image. A picture larger than the box was scaled down first, 480 x 180 to 240 x 90; a smaller
    // one is not enlarged.
    QImage over(shown.size(), QImage::Format_RGB32);
    over.fill(Qt::white);
    // The temporary painter ends with this statement, so the image is finished before it is turned
    // into a pixmap.
    QPainter(&over).drawImage(0, 0, shown);
    mcPicture->setPixmap(QPixmap::fromImage(over));
    const QSize target = Fitter.Size();
    const QString sizes = QStringLiteral("%1 x %2").arg(target.width()).arg(target.height());
    mcBitmapInfo->setText(TakeSize ? QStringLiteral("Bitmap: %1, the picture's size").arg(sizes)
                                   : QStringLiteral("Bitmap: %1, keeps its size").arg(sizes));
    Redraw();
}

// Converts the fitted picture with the current choices and paints the preview from the resulting
// bits. An empty fitted size leaves the previous preview in place and is not counted as a redraw.
void TfrmImportPicture::Redraw()
{
    if (Filling || Fitter.Size().isEmpty())
        return;
    const TPictureChoices c = Choices();
    Mono = Fitter.Convert(c.Threshold, c.Dither, c.Invert);
    // One cell a pixel at the canvas's zoom, in its colours.
    const int w = Mono.width();
    const int h = Mono.height();
    Preview = QImage(w * Zoom, h * Zoom, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const uchar* bits = Mono.constScanLine(y);
        for (int dy = 0; dy < Zoom; ++dy) {
            // Each row of the bitmap is written Zoom times, straight into the scan lines; a 32 bit
            // format lets a line be addressed as QRgb values.
            auto* out = reinterpret_cast<QRgb*>(Preview.scanLine(y * Zoom + dy));
            for (int x = 0; x < w; ++x) {
                // Eight pixels share a byte, the leftmost in the highest bit. For x = 10 that is
                // byte 1, shifted right by 7 - 2 = 5. A set bit takes the On colour.
                const QRgb colour = ((bits[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? On : Off;
                std::fill(out + x * Zoom, out + (x + 1) * Zoom, colour);
            }
        }
    }
    mcPreview->setPixmap(QPixmap::fromImage(Preview));
    mcPreview->resize(Preview.size());
    // A small preview is shown whole, a large one is capped and scrolls: 512 x 256 asks for at
    // least 516 x 260, while 768 x 384 asks for 648 x 328. The 4 pixels leave room for the frame.
    mcPreviewArea->setMinimumSize(std::min(Preview.width(), PreviewBox.width()) + 4,
                                  std::min(Preview.height(), PreviewBox.height()) + 4);
    ++RedrawCount;
}

// The patterns are built from the formats the installed Qt plugins can read, so the list may
// differ between systems. For an animation the GIF filter is put in front, where it is the first
// choice; the other filters stay available.
TFileDialogSpec PicturesDialogSpec(bool animation)
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    TFileDialogSpec spec;
    spec.DefaultExt = animation ? QStringLiteral("gif") : QStringLiteral("png");
    spec.Filter = (animation ? QStringLiteral("Animations (*.gif);;") : QString()) + QStringLiteral("Pictures (") +
                  patterns.join(QLatin1Char(' ')) + QStringLiteral(");;All files (*)");
    spec.Directory = QDir::currentPath();
    spec.FileMustExist = true;
    spec.PicturePreview = true;
    return spec;
}
