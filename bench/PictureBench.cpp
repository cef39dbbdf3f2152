// Pictures in:
// - the picture dialog's preview of a 128 x 40 bitmap from a 4,000 x 3,000
//   photo, redrawn as the threshold moves (the picture fitted once, then
//   converted and drawn at the canvas's zoom per move; goal: under 16 ms a
//   redraw, one frame), for each dithering, beside the first showing, which
//   fits the photo;
// - Import animation's work on an 8-frame GIF of 32 x 32 read from its file:
//   decoded, converted and put into the 8 bitmaps of a sequence (goal: under
//   50 ms), beside the decoding alone.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_picture
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bitmapio/PictureImport.h"
#include "editor/dialogs/ImportPicture.h"
#include "store/ListResource.h"
#include "tests/exchange/GifBytes.h"

namespace {

// A photo's worth of detail: gradients, shapes and noise in colour.
const TPictureFrames& Photo()
{
    static const TPictureFrames photo = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < 3000; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < 4000; ++x)
                row[x] = qRgb(x * 255 / 3999, y * 255 / 2999, (x ^ y) & 0xFF);
        }
        QPainter p(&image);
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(2000, 1500), 900, 900);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(2000, 1500), 500, 500);
        p.end();
        std::mt19937 random(7);
        for (int i = 0; i < 200000; ++i)
            image.setPixel(int(random() % 4000), int(random() % 3000), qRgb(int(random() % 256), 0, 0));
        TPictureFrames frames;
        frames.Frames.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        frames.Delays.push_back(0);
        return frames;
    }();
    return photo;
}

void Show(TfrmImportPicture& dialog, TPictureDither dither)
{
    TPictureChoices choices;
    choices.Dither = dither;
    dialog.SetPicture("photo.jpg", Photo(), {QSize(128, 40)}, false, false, 5, 0xFFFFA0, 0x800000, choices);
}

void BM_PreviewFirstShowing(benchmark::State& state)
{
    Photo();
    TfrmImportPicture dialog;
    for (auto _ : state)
        Show(dialog, TPictureDither::None);
}
BENCHMARK(BM_PreviewFirstShowing)->Unit(benchmark::kMillisecond);

void BM_PreviewRedrawAsThresholdMoves(benchmark::State& state)
{
    const auto dither = TPictureDither(state.range(0));
    TfrmImportPicture dialog;
    Show(dialog, dither);
    int threshold = 0;
    for (auto _ : state) {
        threshold = (threshold + 7) % 256;
        dialog.slThreshold->setValue(threshold);
    }
    state.SetLabel(DitherName(dither));
    if (dialog.Redraws() < int(state.iterations()))
        state.SkipWithError("the preview was not redrawn each time");
}
BENCHMARK(BM_PreviewRedrawAsThresholdMoves)
    ->Arg(int(TPictureDither::None))
    ->Arg(int(TPictureDither::Ordered))
    ->Arg(int(TPictureDither::Diffusion))
    ->Unit(benchmark::kMillisecond);

class TSequence : public TListResource {
public:
    TSequence() : TListResource(4, TYPE_LIST)
    {
        for (uint32_t i = 0; i < 8; ++i) {
            auto bitmap = std::make_unique<TGraphicResource>(i + 1, TYPE_IMAGE);
            bitmap->Resize(32, 32);
            bitmap->Parent = this;
            Bitmaps.push_back(bitmap.get());
            Children.push_back(std::move(bitmap));
        }
    }
    std::vector<TGraphicResource*> Bitmaps;
};

QString GifFile(QTemporaryDir& dir)
{
    const QString name = dir.filePath("spin.gif");
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(gifbytes::AnimatedGif(32, 32, 8, 10, [](int f, int x, int y) { return (x + y + f) % 5 == 0; }));
    return name;
}

void BM_ImportEightFrameGif(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString gif = GifFile(dir);
    TSequence sequence;
    TPictureOptions options;
    options.Dither = TPictureDither::Diffusion;
    for (auto _ : state) {
        const TPictureFrames frames = ReadPicture(gif, MaxAnimationFrames);
        benchmark::DoNotOptimize(ApplyAnimation(sequence.Bitmaps, frames, options));
    }
}
BENCHMARK(BM_ImportEightFrameGif)->Unit(benchmark::kMillisecond);

void BM_Baseline_DecodeEightFrameGif(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString gif = GifFile(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPicture(gif, MaxAnimationFrames));
}
BENCHMARK(BM_Baseline_DecodeEightFrameGif)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
