// Feeds arbitrary bytes to the picture import (ReadPicture, as Bitmap >
// Import picture, Import animation and orvekres import-picture read a
// file): Qt decodes, our code checks the sizes and frames, fits and
// converts. The first byte picks the fit, the dithering, invert, take-size
// and picture or animation; the second the threshold; the third the
// bitmaps' size; the rest is the file. A refused file changes nothing;
// keep size keeps the size and take-size stays within the largest bitmap;
// the bitmap holds exactly the converted pixels; invert without dithering
// swaps exactly the opaque pixels; an animation fills min(frames, bitmaps)
// bitmaps and counts the rest.
#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "bitmapio/PictureImport.h"
#include "store/StoreError.h"

using fuzz::Take;
using fuzz::TSnapshot;

namespace {

bool Lit(const QImage& mono, int x, int y)
{
    return ((mono.constScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1) != 0;
}

uint32_t Little16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // The image plugins (GIF, JPEG) are found through the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const std::string fileName = fuzz::ScratchName("picture");
    TPictureOptions options;
    options.Fit = TPictureFit(data[0] % 3);
    options.Dither = TPictureDither((data[0] >> 2) % 3);
    options.Invert = (data[0] & 0x10) != 0;
    options.TakeSize = (data[0] & 0x20) != 0;
    const bool animation = (data[0] & 0x40) != 0;
    options.Threshold = data[1];
    const uint8_t* file = data + 3;
    const size_t fileSize = size - 3;

    // A picture of millions of pixels costs Qt's decoder a hundred runs'
    // time: headers claiming one are passed over here; the limits
    // themselves are tried by the unit tests.
    {
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file), qsizetype(fileSize));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize claimed = reader.size();
        if (claimed.isValid() && int64_t(claimed.width()) * claimed.height() > (int64_t(1) << 20))
            return 0;
        if (fileSize >= 10 && std::equal(file, file + 3, "GIF") &&
            int64_t(Little16(file + 6)) * Little16(file + 8) > (int64_t(1) << 20))
            return 0;
    }

    std::vector<std::unique_ptr<TGraphicResource>> store;
    std::vector<TGraphicResource*> bitmaps;
    for (uint32_t i = 0; i < (animation ? 3u : 1u); ++i) {
        store.push_back(std::make_unique<TGraphicResource>(i + 1, TYPE_IMAGE));
        TGraphicResource* b = store.back().get();
        b->Resize(1u + data[2] % 128u, 1u + (data[2] >> 1) % 40u);
        b->SetPixel(0, 0, true);
        b->Modified = false;
        bitmaps.push_back(b);
    }
    std::vector<TSnapshot> before;
    for (TGraphicResource* b : bitmaps)
        before.push_back(Take(*b));

    fuzz::WriteScratch(fileName, file, fileSize);
    TPictureFrames frames;
    try {
        frames = ReadPicture(QString::fromStdString(fileName), animation ? MaxAnimationFrames : 1);
    } catch (const EStoreError&) {
        for (size_t i = 0; i < bitmaps.size(); ++i)
            fuzz::Check(Take(*bitmaps[i]) == before[i], "a refused file changes nothing");
        return 0;
    }
    fuzz::Check(!frames.Frames.empty(), "a picture read has a frame");
    fuzz::Check(frames.Frames.size() == frames.Delays.size(), "each frame has its delay");
    fuzz::Check(int(frames.Frames.size()) <= (animation ? MaxAnimationFrames : 1), "the frames are bounded");

    if (animation) {
        const TAnimationCounts counts = ApplyAnimation(bitmaps, frames, options);
        const int n = int(std::min(bitmaps.size(), frames.Frames.size()));
        fuzz::Check(counts.Imported == n, "min(frames, bitmaps) frames imported");
        fuzz::Check(counts.Imported + counts.PassedOver == int(frames.Frames.size()), "the other frames counted");
        fuzz::Check(counts.Imported + counts.LeftAsTheyWere == int(bitmaps.size()), "the other bitmaps counted");
        for (int i = n; i < int(bitmaps.size()); ++i)
            fuzz::Check(Take(*bitmaps[size_t(i)]) == before[size_t(i)], "bitmaps beyond the frames stay");
        return 0;
    }

    TGraphicResource& bitmap = *bitmaps[0];
    const QImage& picture = frames.Frames[0];
    const QImage mono = ConvertPicture(picture, bitmap, options);
    fuzz::Check(mono == ConvertPicture(picture, bitmap, options), "the conversion is the same each time");
    ApplyPicture(&bitmap, picture, options);
    if (options.TakeSize)
        fuzz::Check(bitmap.Width <= 128 && bitmap.Height <= 40 && bitmap.Width >= 1 && bitmap.Height >= 1,
                    "take-size stays within the largest bitmap");
    else
        fuzz::Check(bitmap.Width == before[0].Width && bitmap.Height == before[0].Height, "keep size keeps the size");
    fuzz::Check(uint32_t(mono.width()) == bitmap.Width && uint32_t(mono.height()) == bitmap.Height,
                "the bitmap has the converted size");
    for (uint32_t y = 0; y < bitmap.Height; ++y)
        for (uint32_t x = 0; x < bitmap.Width; ++x)
            fuzz::Check(bitmap.GetPixel(x, y) == Lit(mono, int(x), int(y)), "the bitmap holds the converted pixels");
    fuzz::Check(bitmap.Modified == !(Take(bitmap) == before[0]), "Modified tells whether pixels changed");

    // Without dithering, invert swaps the opaque pixels and leaves the rest clear.
    const QSize target = ImportedSize(picture.size(), QSize(int(before[0].Width), int(before[0].Height)),
                                      options.TakeSize);
    const TPictureFitter fitter(picture, target, options.Fit);
    const QImage plain = fitter.Convert(options.Threshold, TPictureDither::None, false);
    const QImage inverted = fitter.Convert(options.Threshold, TPictureDither::None, true);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const bool opaque = qAlpha(fitter.Fitted().pixel(x, y)) >= 128;
            fuzz::Check(Lit(inverted, x, y) == (opaque && !Lit(plain, x, y)), "invert swaps the opaque pixels");
        }
    return 0;
}
