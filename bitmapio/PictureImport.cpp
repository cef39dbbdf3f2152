/*
 * Turns picture files into one-bit images and writes those into bitmaps. File bytes come in
 * through ReadPicture or ReadPictureSeries, pass the size, frame and pixel limits of DecodePicture
 * and leave as premultiplied frames with their delays. ConvertPicture chooses a target size and
 * lets TPictureFitter reduce a frame to grey and opacity planes, from which Convert makes a mono
 * image; ApplyConverted then copies its bits into a TGraphicResource. Unreadable files and
 * exceeded limits are thrown as EStoreError.
 */
#include "bitmapio/PictureImport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "bitmapio/BitmapExchange.h"
#include "platform/FileNames.h"
#include "store/StoreError.h"
#include "store/WholeFile.h"

namespace {

// Never returns, which the switch in ReadPicture relies on: its error cases have no break and
// would otherwise fall into the next case.
[[noreturn]] void Raise(const QString& message, const QString& reason = QString())
{
    throw EStoreError(message.toStdString(), reason.toStdString());
}

QString ReadError(const QString& name)
{
    return QStringLiteral("Error reading picture ") + name;
}

void CheckSize(QSize size, const QString& name)
{
    if (!size.isValid() || size.isEmpty())
        return;  // told by the decoder, if at all
    // Widened to 64 bits before multiplying, since two large int sides would overflow an int. A
    // picture of exactly MaxPicturePixels still passes.
    if (int64_t(size.width()) * size.height() > MaxPicturePixels)
        Raise(QStringLiteral("Picture too large: %1 is %2 x %3 pixels (at most %4 million)")
                  .arg(name)
                  .arg(size.width())
                  .arg(size.height())
                  .arg(MaxPicturePixels / 1'000'000));
}

// Reads a little-endian number by starting at its last byte: 2C 01 gives 0x012C, which is 300. The
// caller must make sure that at + bytes lies within b.
uint32_t Little(const QByteArray& b, int at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

// The size the file's own header claims where Qt's reader tells another or
// none: a GIF's logical screen (every frame is decoded onto a canvas of that
// size, whatever the frames' own), a BMP's info header (Qt tells no size for
// one it would refuse only once it allocates).
QSize HeaderSize(const QByteArray& b)
{
    // Ten bytes are needed because the height ends at offset 10; the BMP test below asks for 26
    // for the same reason.
    if (b.size() >= 10 && (b.startsWith("GIF87a") || b.startsWith("GIF89a")))
        return {int(Little(b, 6, 2)), int(Little(b, 8, 2))};
    if (b.size() >= 26 && b.startsWith("BM") && Little(b, 14, 4) >= 40) {
        const auto h = int32_t(Little(b, 22, 4));
        const auto w = int32_t(Little(b, 18, 4));
        // A negative height means rows stored top-down, so its sign is dropped. INT32_MIN is left
        // out because its negation does not fit an int.
        if (w > 0 && h != 0 && h != INT32_MIN)
            return {w, h < 0 ? -h : h};
    }
    return {};
}

[[noreturn]] void RaiseFrames(const QString& name, int count)
{
    Raise(QStringLiteral("Too many frames: %1 holds %2 (at most %3)").arg(name).arg(count).arg(MaxAnimationFrames));
}

// The size a picture of size takes when it fits inside box, keeping its
// aspect ratio (cover: when it fills box), at least one pixel each way.
QSize ScaledSize(QSize picture, QSize box, bool cover)
{
    // Neither side of the picture may be zero here; the callers rule out empty and null pictures
    // first. For 300 x 200 in a box of 128 x 40, sx is 0.427 and sy is 0.2: fitting inside takes
    // 0.2 and gives 60 x 40, covering takes 0.427 and gives 128 x 85.
    const double sx = double(box.width()) / picture.width();
    const double sy = double(box.height()) / picture.height();
    const double s = cover ? std::max(sx, sy) : std::min(sx, sy);
    const auto side = [s](int n, int limit, bool exact) {
        if (exact)
            return limit;
        // A very flat picture would round to nothing: 4000 x 10 scaled to a width of 128 has a
        // height of 0.32, which becomes 1.
        return std::max(1, int(std::lround(n * s)));
    };
    // The side that decides the scale matches the box exactly, whatever the
    // rounding of the other.
    const bool xDecides = cover ? sx >= sy : sx <= sy;
    return {side(picture.width(), box.width(), xDecides), side(picture.height(), box.height(), !xDecides)};
}

QImage Premultiplied(const QImage& image)
{
    // A QImage shares its pixels, so handing back one that already has the format copies none of
    // them.
    return image.format() == QImage::Format_ARGB32_Premultiplied
               ? image
               : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

bool TPictureOptions::operator==(const TPictureOptions& o) const
{
    // A new option must be added to both lists, or two settings that differ only in it compare
    // equal.
    return std::tie(Fit, Threshold, Dither, Invert, TakeSize) ==
           std::tie(o.Fit, o.Threshold, o.Dither, o.Invert, o.TakeSize);
}

const char* FitName(TPictureFit fit)
{
    switch (fit) {
    case TPictureFit::Cover: return "cover";
    case TPictureFit::None: return "none";
    case TPictureFit::Contain: break;
    }
    // Contain arrives here by its break, as would a value outside the enum.
    return "contain";
}

const char* DitherName(TPictureDither dither)
{
    switch (dither) {
    case TPictureDither::Ordered: return "ordered";
    case TPictureDither::Diffusion: return "diffusion";
    case TPictureDither::None: break;
    }
    return "none";
}

bool ParseFit(const std::string& text, TPictureFit& fit)
{
    // Compares with the names FitName gives, so writing and parsing cannot drift apart. The match
    // is exact, case included, and fit keeps its value when no name matches.
    for (TPictureFit f : {TPictureFit::Contain, TPictureFit::Cover, TPictureFit::None})
        if (text == FitName(f)) {
            fit = f;
            return true;
        }
    return false;
}

bool ParseDither(const std::string& text, TPictureDither& dither)
{
    for (TPictureDither d : {TPictureDither::None, TPictureDither::Ordered, TPictureDither::Diffusion})
        if (text == DitherName(d)) {
            dither = d;
            return true;
        }
    return false;
}

// ---- Reading ---------------------------------------------------------------------

int TPictureFrames::Delay() const
{
    // The first positive delay speaks for the whole animation: 0, 0, 80, 100 gives 80. A series of
    // separate files has only zeros and so gives 0.
    for (int d : Delays)
        if (d > 0)
            return d;
    return 0;
}

TPictureFrames DecodePicture(const QByteArray& bytes, const QString& name, int maxFrames)
{
    // The buffer works on this array through a pointer, so it is declared first and outlives both
    // the buffer and the reader.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The buffer has no file name to go by, so the format is told from the bytes and a misleading
    // suffix does no harm.
    reader.setDecideFormatFromContent(true);
    // The header's size, before a pixel is decoded.
    CheckSize(HeaderSize(bytes), name);
    if (!reader.canRead())
        Raise(ReadError(name), reader.errorString());
    // The reader may tell no size at all; CheckSize lets that pass, and the decoded image is
    // measured again after the read.
    CheckSize(reader.size(), name);
    // Zero when the format handler cannot tell the count, so the claim is used only when positive
    // and the loop keeps its own count as well.
    const int claimed = reader.imageCount();
    // A caller who wants only the first frame can still have it from an animation that is too
    // long.
    if (maxFrames > 1 && claimed > MaxAnimationFrames)
        RaiseFrames(name, claimed);
    TPictureFrames frames;
    int64_t pixels = 0;
    QImage image;
    while (int(frames.Frames.size()) < maxFrames) {
        if (!frames.Frames.empty()) {
            if (!reader.canRead())
                break;
            // A frame of its own size (a series of files, a handler that
            // tells each frame's size) is checked before it is decoded too.
            CheckSize(reader.size(), name);
        }
        if (!reader.read(&image)) {
            // With no frame yet the failure is the caller's to know. So for a maxFrames of at
            // least 1 the result holds at least one frame, and ReadPictureSeries takes Frames[0]
            // without asking.
            if (frames.Frames.empty())
                Raise(ReadError(name), reader.errorString());
            break;  // the frames before a damaged one stay
        }
        CheckSize(image.size(), name);
        pixels += int64_t(image.width()) * image.height();
        // The total covers the frames decoded so far and stops the loop before many frames, each
        // within its own limit, fill the memory together.
        if (maxFrames > 1 && pixels > MaxAnimationPixels)
            Raise(QStringLiteral("Picture too large: the frames of %1 hold more than %2 million pixels")
                      .arg(name)
                      .arg(MaxAnimationPixels / 1'000'000));
        frames.Frames.push_back(Premultiplied(image));
        // The reader gives a negative delay on error, which is stored as 0, meaning none. Frames
        // and Delays grow together and share their index.
        frames.Delays.push_back(std::max(0, reader.nextImageDelay()));
        // Catches a file that claimed no count: being full while another frame is waiting means
        // too many, and the animation is refused instead of being cut short.
        if (maxFrames > 1 && int(frames.Frames.size()) == MaxAnimationFrames && reader.canRead())
            RaiseFrames(name, MaxAnimationFrames + 1);
        // Once the claimed frames are in, the loop ends without asking canRead again.
        if (claimed > 0 && int(frames.Frames.size()) >= claimed)
            break;
    }
    return frames;
}

TPictureFrames ReadPicture(const QString& fileName, int maxFrames)
{
    std::vector<uint8_t> data;
    std::string why;
    const QString name = QFileInfo(fileName).fileName();
    switch (ReadWholeFile(NativeFileName(fileName), MaxPictureFileBytes, data, why)) {
    case TWholeRead::Missing:
        Raise(ReadError(name), why.empty() ? QStringLiteral("No such file") : QString::fromStdString(why));
    case TWholeRead::Denied:
    case TWholeRead::Failed: Raise(ReadError(name), QString::fromStdString(why));
    case TWholeRead::TooLarge:
        Raise(QStringLiteral("Picture too large: %1 is larger than %2 MiB").arg(name).arg(MaxPictureFileBytes >> 20));
    case TWholeRead::Read: break;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    // The byte array holds its own copy, so the vector's memory is given back before decoding
    // needs room for the pixels.
    data.clear();
    data.shrink_to_fit();
    return DecodePicture(bytes, name, maxFrames);
}

TPictureFrames ReadPictureSeries(const QStringList& fileNames)
{
    if (fileNames.size() > MaxAnimationFrames)
        RaiseFrames(QFileInfo(fileNames.front()).fileName(), int(fileNames.size()));
    TPictureFrames frames;
    int64_t pixels = 0;
    for (const QString& fileName : fileNames) {
        // Only the first image of each file is taken, so an animated file adds one frame to the
        // series.
        TPictureFrames one = ReadPicture(fileName, 1);
        pixels += int64_t(one.Frames[0].width()) * one.Frames[0].height();
        if (pixels > MaxAnimationPixels)
            Raise(QStringLiteral("Picture too large: the frames of %1 hold more than %2 million pixels")
                      .arg(QFileInfo(fileNames.front()).fileName())
                      .arg(MaxAnimationPixels / 1'000'000));
        frames.Frames.push_back(std::move(one.Frames[0]));
        frames.Delays.push_back(0);
    }
    return frames;
}

QStringList NumberedSeries(const QString& fileName)
{
    const QFileInfo info(fileName);
    // The last run of digits before the suffix is the number: "a1b22.png" splits into "a1b", "22"
    // and ".png". The suffix may be absent.
    static const QRegularExpression numbered(QStringLiteral("^(.*?)(\\d+)(\\.[^.]*)?$"));
    const QRegularExpressionMatch m = numbered.match(info.fileName());
    if (!m.hasMatch())
        return {fileName};
    const QString stem = m.captured(1);
    const QString digits = m.captured(2);
    const QString suffix = m.captured(3);
    const QDir folder = info.dir();
    // The chosen file opens the series, and the loop adds names until the first number with no
    // file. It can reach one name more than MaxAnimationFrames, which makes ReadPictureSeries
    // refuse the series instead of quietly dropping its end.
    QStringList series{fileName};
    // A series never runs longer than an animation may.
    for (qulonglong n = digits.toULongLong() + 1; series.size() <= MaxAnimationFrames; ++n) {
        // The next number written as wide as the first (frame09, frame10),
        // or without leading zeros once it grows past them.
        const QString next = stem + QStringLiteral("%1").arg(n, int(digits.size()), 10, QLatin1Char('0')) + suffix;
        if (!folder.exists(next))
            break;
        series.append(folder.filePath(next));
    }
    return series;
}

// ---- Converting ------------------------------------------------------------------

QSize ImportedSize(QSize picture, QSize bitmap, bool takeSize)
{
    // An empty picture has no size to take, so the bitmap keeps its own even when takeSize is set.
    if (!takeSize || picture.isEmpty())
        return bitmap;
    const QSize largest(128, 40);
    // Pictures are only ever shrunk here, never enlarged: 100 x 30 stays as it is, while 256 x 100
    // is scaled by 0.4 to 102 x 40.
    if (picture.width() <= largest.width() && picture.height() <= largest.height())
        return picture;
    return ScaledSize(picture, largest, false);
}

TPictureFitter::TPictureFitter(const QImage& picture, QSize target, TPictureFit fit) : Target(target)
{
    // Luma and Opaque stay empty then, and Convert tests the same Target before it indexes them.
    if (target.isEmpty())
        return;
    Scaled = QImage(target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Whatever the picture does not reach must be
    // transparent, so that it counts as clear below.
    Scaled.fill(Qt::transparent);
    if (!picture.isNull()) {
        QImage source = Premultiplied(picture);
        QPoint at(0, 0);
        if (fit != TPictureFit::None) {
            // Covering can make the picture larger than the target and the offset below negative:
            // 100 x 100 over 128 x 40 becomes 128 x 128 placed at y = -44, and the canvas cuts the
            // rest. Without fitting, the picture keeps its size and sits at the top left corner.
            const QSize size = ScaledSize(source.size(), target, fit == TPictureFit::Cover);
            if (size != source.size())
                source = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Centred: the bands (or what is cut) are equal on both sides,
            // the odd pixel going to the right or the bottom.
            at = QPoint((target.width() - size.width()) / 2, (target.height() - size.height()) / 2);
        }
        // The painter ends with this block, so drawing is finished before the rows of Scaled are
        // read.
        QPainter painter(&Scaled);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(at, source);
    }
    const int w = target.width();
    const int h = target.height();
    Luma.resize(size_t(w) * size_t(h));
    Opaque.resize(Luma.size());
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(Scaled.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            // Premultiplied: laying the colour over white adds white's share.
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            // A premultiplied channel is at most its alpha, so each sum stays within 255. Black at
            // alpha 128 gives 0 + 255 - 128 = 127, a middle grey.
            Luma[i] = uint8_t(qGray(qRed(p) + 255 - a, qGreen(p) + 255 - a, qBlue(p) + 255 - a));
            Opaque[i] = a >= 128 ? 1 : 0;
        }
    }
}

// Works only from the planes made by the constructor and changes none of them, so one fitter can
// be converted repeatedly with different settings without scaling again.
QImage TPictureFitter::Convert(int threshold, TPictureDither dither, bool invert) const
{
    if (Target.isEmpty())
        return QImage();
    threshold = std::clamp(threshold, 0, 255);
    const int w = Target.width();
    const int h = Target.height();
    QImage mono(Target, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // The loop at the end only sets bits, so every bit has to start as 0, which is white in the
    // colour table above.
    std::memset(mono.bits(), 0, size_t(mono.sizeInBytes()));
    QImage dithered;
    bool darkIsOne = true;
    if (dither != TPictureDither::None) {
        QImage grey(Target, QImage::Format_Grayscale8);
        // Dithering decides around middle grey, so the greys are moved until the threshold lies at
        // 128: with a threshold of 100 the shift is 28 and grey 100 becomes 128. The clamp below
        // keeps the moved values within a byte.
        const int shift = 128 - threshold;
        for (int y = 0; y < h; ++y) {
            uchar* row = grey.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                // Clear pixels are white, so they pass no error on.
                row[x] = Opaque[i] != 0 ? uchar(std::clamp(Luma[i] + shift, 0, 255)) : uchar(255);
            }
        }
        dithered = grey.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | (dither == TPictureDither::Ordered
                                                                                ? Qt::OrderedDither
                                                                                : Qt::DiffuseDither));
        // Which bit value stands for dark is read from the converted image's colour table and not
        // assumed.
        darkIsOne = dithered.colorCount() == 2 && qGray(dithered.color(1)) < qGray(dithered.color(0));
    }
    for (int y = 0; y < h; ++y) {
        uchar* out = mono.scanLine(y);
        // Without a dithered image, the plain threshold decides each pixel.
        const uchar* in = dithered.isNull() ? nullptr : dithered.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            // Clear pixels are skipped before inversion is considered, so they stay unlit with
            // invert set too.
            if (Opaque[i] == 0)
                continue;
            bool lit;
            if (in == nullptr) {
                // Strictly darker than the threshold: 0 lights nothing, and 255 lights every
                // opaque pixel except pure white.
                lit = Luma[i] < threshold;
            } else {
                // Format_Mono keeps the leftmost pixel in the highest bit: x = 10 is bit 5 of byte
                // 1, the same place that 0x80 >> 2 sets below.
                const bool one = (in[x >> 3] >> (7 - (x & 7))) & 1;
                lit = one == darkIsOne;
            }
            if (lit != invert)
                out[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    return mono;
}

namespace {

QSize BitmapSize(const TGraphicResource& bitmap)
{
    if (bitmap.Width == 0 || bitmap.Height == 0 || bitmap.Width > MaxExchangeSide || bitmap.Height > MaxExchangeSide)
        Raise(QStringLiteral("Bitmap size out of range : %1 x %2").arg(bitmap.Width).arg(bitmap.Height));
    return {int(bitmap.Width), int(bitmap.Height)};
}

}  // namespace

QImage ConvertPicture(const QImage& picture, const TGraphicResource& bitmap, const TPictureOptions& options)
{
    // When the picture's size is taken, the bitmap's own is neither used nor checked, so a bitmap
    // without a valid size can still receive a picture. The 1 x 1 stands in only if the picture is
    // empty.
    const QSize own = options.TakeSize ? QSize(1, 1) : BitmapSize(bitmap);
    const QSize target = ImportedSize(picture.size(), own, options.TakeSize);
    return TPictureFitter(picture, target, options.Fit).Convert(options.Threshold, options.Dither, options.Invert);
}

void ApplyConverted(TGraphicResource* bitmap, const QImage& mono)
{
    if (bitmap == nullptr || mono.isNull())
        return;
    bitmap->Resize(uint32_t(mono.width()), uint32_t(mono.height()));
    // The size is read back after Resize, so the loops stay inside both the bitmap and the image
    // whatever size the bitmap ended up with.
    const auto w = std::min<uint32_t>(bitmap->Width, uint32_t(mono.width()));
    const auto h = std::min<uint32_t>(bitmap->Height, uint32_t(mono.height()));
    for (uint32_t y = 0; y < h; ++y) {
        const uchar* row = mono.constScanLine(int(y));
        for (uint32_t x = 0; x < w; ++x)
            bitmap->SetPixel(x, y, ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0);
    }
}

void ApplyPicture(TGraphicResource* bitmap, const QImage& picture, const TPictureOptions& options)
{
    // Tested before ConvertPicture, which takes the bitmap by reference.
    if (bitmap == nullptr)
        return;
    ApplyConverted(bitmap, ConvertPicture(picture, *bitmap, options));
}

// Pairs frames and bitmaps by position, as far as the shorter list goes. No pointer within that
// range may be null; SequenceBitmaps delivers such a list.
TAnimationCounts ApplyAnimation(const std::vector<TGraphicResource*>& bitmaps, const TPictureFrames& frames,
                                const TPictureOptions& options)
{
    TAnimationCounts counts;
    const size_t n = std::min(bitmaps.size(), frames.Frames.size());
    // Every frame is converted before any bitmap changes: a bitmap of a
    // size that cannot be refuses the whole import.
    std::vector<QImage> converted;
    converted.reserve(n);
    for (size_t i = 0; i < n; ++i)
        converted.push_back(ConvertPicture(frames.Frames[i], *bitmaps[i], options));
    for (size_t i = 0; i < n; ++i) {
        TGraphicResource* b = bitmaps[i];
        const uint32_t w = b->Width;
        const uint32_t h = b->Height;
        // The old pixels are kept row by row, because ApplyConverted overwrites the bitmap and the
        // comparison comes after it.
        std::vector<bool> before;
        before.reserve(size_t(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                before.push_back(b->GetPixel(x, y));
        ApplyConverted(b, converted[i]);
        ++counts.Imported;
        // A new size already counts as a change and keeps the loops below from running, so before
        // is indexed only with the dimensions it was filled with.
        bool changed = b->Width != w || b->Height != h;
        for (uint32_t y = 0; y < h && !changed; ++y)
            for (uint32_t x = 0; x < w && !changed; ++x)
                changed = b->GetPixel(x, y) != before[size_t(y) * w + x];
        if (changed)
            ++counts.Changed;
    }
    // Since n is the smaller count, at least one of the two remainders is zero: 10 frames for 8
    // bitmaps pass over 2 frames and leave no bitmap untouched.
    counts.PassedOver = int(frames.Frames.size() - n);
    counts.LeftAsTheyWere = int(bitmaps.size() - n);
    return counts;
}

std::vector<TGraphicResource*> SequenceBitmaps(const std::vector<TResource*>& entries)
{
    // The order of entries is kept, but null and other kinds drop out, so positions here can
    // differ from those in entries. The kind test is what permits the static_cast.
    std::vector<TGraphicResource*> bitmaps;
    for (TResource* r : entries)
        if (r != nullptr && r->GetKind() == KIND_IMAGE)
            bitmaps.push_back(static_cast<TGraphicResource*>(r));
    return bitmaps;
}

QString AnimationReport(const TAnimationCounts& counts)
{
    QString text = QStringLiteral("%1 frames imported, %2 bitmaps modified").arg(counts.Imported).arg(counts.Changed);
    // Frames are left over only when every bitmap got one, so Imported is also the number of
    // bitmaps: "2 frames more than the 8 bitmaps passed over".
    if (counts.PassedOver > 0)
        text += QStringLiteral("; %1 frames more than the %2 bitmaps passed over")
                    .arg(counts.PassedOver)
                    .arg(counts.Imported);
    if (counts.LeftAsTheyWere > 0)
        text += QStringLiteral("; %1 bitmaps left as they were").arg(counts.LeftAsTheyWere);
    return text;
}
