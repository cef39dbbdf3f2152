#pragma once
// The dialog of Bitmap > Import picture and Bitmap > Import animation: the
// picture beside a live preview of the bitmap it becomes, at the canvas's
// zoom and in its colours, under the controls of the conversion (fit,
// threshold, dithering, invert). The picture is fitted once per fit (and
// frame); each move of a control converts the fitted picture again and
// redraws the preview. For an animation it steps through the frames, each
// in the size of the bitmap it goes into, and shows the GIF's frame delay
// with the offer to take it for the preview's delay.
//
// The choices are kept in a section of their own of the settings file.
#include <QDialog>
#include <QImage>
#include <QSize>
#include <string>
#include <vector>

#include "bitmapio/PictureImport.h"
#include "widgets/DialogHost.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;

struct TPictureChoices {
    TPictureFit Fit = TPictureFit::Contain;
    int Threshold = 128;
    TPictureDither Dither = TPictureDither::None;
    bool Invert = false;
    bool UseDelay = true;  // an animation's frame delay becomes the preview's

    bool operator==(const TPictureChoices& o) const;
};

constexpr const char* PictureImportSection = "PictureImport";

// The section's choices; a key missing or out of range keeps its default.
TPictureChoices LoadPictureChoices(const std::string& settingsFile);
// Raises EStoreError when the file cannot be written.
void SavePictureChoices(const std::string& settingsFile, const TPictureChoices& choices);

class TfrmImportPicture : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportPicture(QWidget* parent = nullptr);

    // What the dialog shows: the frames of the picture (one for Import
    // picture), the bitmaps' sizes in order (frame i goes into bitmap i;
    // frames beyond the last are previewed in its size), whether the bitmaps
    // take the picture's size, the canvas's zoom and its colours (0x00BBGGRR)
    // and the choices to start from. animation: the frame controls show.
    void SetPicture(const QString& name, const TPictureFrames& frames, const std::vector<QSize>& bitmaps,
                    bool takeSize, bool animation, int zoom, uint32_t colourOff, uint32_t colourOn,
                    const TPictureChoices& choices);

    TPictureChoices Choices() const;
    TPictureOptions Options() const;
    // The frame shown (0-based) and its converted pixels, as the preview
    // draws them; how often the preview was redrawn since SetPicture.
    int Frame() const;
    const QImage& Converted() const { return Mono; }
    const QImage& PreviewImage() const { return Preview; }
    int Redraws() const { return RedrawCount; }

    QLabel* mcPictureInfo;
    QLabel* mcPicture;
    QLabel* mcBitmapInfo;
    QScrollArea* mcPreviewArea;
    QLabel* mcPreview;
    QComboBox* cbFit;
    QSlider* slThreshold;
    QSpinBox* spThreshold;
    QComboBox* cbDither;
    QCheckBox* chInvert;
    QLabel* mcFrameLabel;
    QSpinBox* spFrame;
    QLabel* mcFrames;
    QLabel* mcDelay;
    QCheckBox* chUseDelay;
    QPushButton* mcOK;
    QPushButton* mcCancel;

private:
    void Refit();
    void Redraw();
    QSize TargetOf(int frame) const;

    const TPictureFrames* Frames = nullptr;
    std::vector<QSize> Bitmaps;
    bool TakeSize = false;
    int Zoom = 1;
    QRgb Off = qRgb(255, 255, 255);
    QRgb On = qRgb(0, 0, 0);
    TPictureFitter Fitter;
    QImage Mono;
    QImage Preview;
    int RedrawCount = 0;
    bool Filling = false;  // SetPicture is setting the controls
};

// The picture dialog of Import picture and Import animation: every format
// Qt reads, starting in the current directory.
TFileDialogSpec PicturesDialogSpec(bool animation);
