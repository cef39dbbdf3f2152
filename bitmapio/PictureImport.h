#pragma once
// Any picture Qt's image readers take (PNG, JPEG, GIF, BMP of any depth ...)
// into the player's monochrome bitmaps: fitted to the bitmap's size, then
// turned into lit and clear pixels by a threshold on its luminance, with or
// without dithering. An animated GIF, or a numbered series of pictures, into
// a sequence of bitmaps, frame by frame. Shared by Bitmap > Import picture,
// Bitmap > Import animation and orvekres import-picture / import-animation;
// no window.
//
// The rules of the conversion:
// - luminance is Qt's qGray of the colour laid over white, so a half
//   transparent black is a mid grey;
// - a pixel less than half opaque (alpha below 128), and the bands a fit
//   leaves outside the picture, are clear whatever else is chosen (invert
//   included);
// - without dithering a pixel is lit when its luminance is below the
//   threshold (0 lights nothing, 255 all but pure white); with dithering the
//   threshold shifts the luminance by 128 - threshold and Qt's own
//   conversion to one bit (QImage::convertToFormat with OrderedDither or
//   DiffuseDither) decides;
// - invert swaps lit and clear of the picture's own pixels.
//
// Failures raise EStoreError with the text the error box shows.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "store/Resource.h"

enum class TPictureFit : uint8_t {
    Contain,  // scaled to fit inside, keeping the aspect ratio, centred
    Cover,    // scaled to fill, keeping the aspect ratio, centred and cut
    None,     // 1:1 at the top left
};
enum class TPictureDither : uint8_t { None, Ordered, Diffusion };

struct TPictureOptions {
    TPictureFit Fit = TPictureFit::Contain;
    int Threshold = 128;  // 0-255
    TPictureDither Dither = TPictureDither::None;
    bool Invert = false;
    // The bitmap takes the picture's size (as far as a bitmap may be that
    // large: a larger picture is fitted inside the largest bitmap, keeping
    // its aspect ratio) instead of keeping its own.
    bool TakeSize = false;

    bool operator==(const TPictureOptions& o) const;
};

// The names of the choices as orvekres and the settings file spell them
// ("contain", "cover", "none"; "none", "ordered", "diffusion"); false when
// the text names none.
const char* FitName(TPictureFit fit);
const char* DitherName(TPictureDither dither);
bool ParseFit(const std::string& text, TPictureFit& fit);
bool ParseDither(const std::string& text, TPictureDither& dither);

// ---- Reading ---------------------------------------------------------------------

// The limits on what is decoded, checked from the file's header before any
// pixel is: a picture of more pixels, or an animation of more frames, is
// refused, and so is a file larger than a picture of that size can be.
inline constexpr int64_t MaxPicturePixels = 50'000'000;
inline constexpr int MaxAnimationFrames = 1000;
// All frames of an animation together: they are kept whole while the
// dialog lets the fit change.
inline constexpr int64_t MaxAnimationPixels = 50'000'000;
inline constexpr int64_t MaxPictureFileBytes = int64_t(256) << 20;

struct TPictureFrames {
    // Each frame whole, as the picture shows it (a GIF's frames composed),
    // in ARGB32_Premultiplied.
    std::vector<QImage> Frames;
    // The delay of each frame in milliseconds, 0 where the file gives none.
    std::vector<int> Delays;
    // The delay the preview is offered: the first frame's that is not 0.
    int Delay() const;
};

// Decodes the picture held in bytes; name is the file's name for the
// messages. With maxFrames 1 only the first frame is read. Raises
// "Error reading picture <name>" when Qt cannot read it (with Qt's reason),
// "Picture too large: <name> is <w> x <h> pixels (at most <n> million)" and
// "Too many frames: <name> holds <n> (at most <m>)".
TPictureFrames DecodePicture(const QByteArray& bytes, const QString& name, int maxFrames);
// The same of a file, read through the file layer; raises "Error reading
// picture <name>" with the system's reason when it cannot be read.
TPictureFrames ReadPicture(const QString& fileName, int maxFrames);
// The first frame of each file, in order: a series of pictures as one
// animation.
TPictureFrames ReadPictureSeries(const QStringList& fileNames);

// The numbered series a picture file starts: "frame01.png" gives every
// "frame<digits>.png" beside it from number 01 on, in the order of the
// numbers, until the first number missing. A name without a number, or one
// whose next number is missing, gives the file alone.
QStringList NumberedSeries(const QString& fileName);

// ---- Converting ------------------------------------------------------------------

// The size the bitmap has after the import: its own, or with TakeSize the
// picture's (fitted inside the largest bitmap when larger).
QSize ImportedSize(QSize picture, QSize bitmap, bool takeSize);

// The picture fitted to a bitmap's size once, then turned into pixels as
// often as the threshold, the dithering or invert change.
class TPictureFitter {
public:
    TPictureFitter() = default;
    TPictureFitter(const QImage& picture, QSize target, TPictureFit fit);

    QSize Size() const { return Target; }
    // The fitted picture: the target's size, transparent outside the picture.
    const QImage& Fitted() const { return Scaled; }
    // Format_Mono of the target's size: index 0 (white) clear, 1 (black) lit.
    QImage Convert(int threshold, TPictureDither dither, bool invert) const;

private:
    QSize Target;
    QImage Scaled;
    std::vector<uint8_t> Luma;    // over white
    std::vector<uint8_t> Opaque;  // alpha >= 128
};

// The bitmap's new pixels (Format_Mono, index 1 lit) for the options;
// raises "Bitmap size out of range : <w> x <h>" for a bitmap of a size that
// cannot be (a damaged file's).
QImage ConvertPicture(const QImage& picture, const TGraphicResource& bitmap, const TPictureOptions& options);

// Puts the picture into the bitmap: with TakeSize it first takes the
// ImportedSize. Pixels that do not change leave Modified alone.
void ApplyPicture(TGraphicResource* bitmap, const QImage& picture, const TPictureOptions& options);
// The converted pixels (ConvertPicture's) into the bitmap.
void ApplyConverted(TGraphicResource* bitmap, const QImage& mono);

struct TAnimationCounts {
    int Imported = 0;    // frames put into bitmaps
    int Changed = 0;     // of those, bitmaps whose size or pixels changed
    int PassedOver = 0;  // frames beyond the last bitmap
    int LeftAsTheyWere = 0;  // bitmaps beyond the last frame
};

// Frame i into bitmap i of the sequence (entries that are no bitmap are
// passed over, as the preview passes them over).
TAnimationCounts ApplyAnimation(const std::vector<TGraphicResource*>& bitmaps, const TPictureFrames& frames,
                                const TPictureOptions& options);
// The bitmaps of a view's entries, in order: the sequence the preview plays.
std::vector<TGraphicResource*> SequenceBitmaps(const std::vector<TResource*>& entries);

// "8 frames imported, 8 bitmaps modified" and, when so, "; 3 frames more than
// the 8 bitmaps passed over" or "; 2 bitmaps left as they were".
QString AnimationReport(const TAnimationCounts& counts);
