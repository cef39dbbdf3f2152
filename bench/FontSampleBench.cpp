// The font sample's costs:
// - setting a text of 1,000 characters in a font of 190 glyphs of 8 x 16
//   (layout and 1:1 picture; goal: under 2 ms), beside the bare fill of a
//   picture of the same size;
// - the window's redraw after a glyph change at zoom 8: the glyphs copied
//   again, the text set and the visible part painted (goal: under 16 ms, one
//   frame), beside a repaint of the same window without a change.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_fontsample
#include <QApplication>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchFont.h"
#include "editor/dialogs/FontSample.h"
#include "fontsample/SampleLayout.h"
#include "store/Resource.h"
#include "widgets/DialogHost.h"

namespace {

using namespace fontsample;

std::vector<int> Text1000()
{
    std::vector<int> codes;
    for (int i = 0; i < 1000; ++i)
        codes.push_back(i % 60 == 59 ? ' ' : 33 + (i * 13) % 94);
    return codes;
}

void BM_SetText1000(benchmark::State& state)
{
    const TBenchFont view(190);
    const TSampleFont font(view.Lines);
    const std::vector<int> codes = Text1000();
    for (auto _ : state) {
        const TPicture picture = RenderSample(font, LayoutSample(font, codes, TSampleOptions()));
        benchmark::DoNotOptimize(picture.Pixels.data());
    }
}
BENCHMARK(BM_SetText1000)->Unit(benchmark::kMicrosecond);

// Baseline: the same number of pixels filled and copied glyph by glyph with memcpy.
void BM_Baseline_FillSamePicture(benchmark::State& state)
{
    const TBenchFont view(190);
    const TSampleFont font(view.Lines);
    const TSampleLayout layout = LayoutSample(font, Text1000(), TSampleOptions());
    std::vector<uint8_t> glyph(8 * 16, 1);
    for (auto _ : state) {
        std::vector<uint8_t> pixels(size_t(layout.Width) * size_t(layout.Height), 0);
        for (const TPlacedGlyph& g : layout.Glyphs)
            for (int y = 0; y < 16; ++y)
                std::memcpy(&pixels[size_t(g.Y + y) * size_t(layout.Width) + size_t(g.X)], &glyph[size_t(y) * 8], 8);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_Baseline_FillSamePicture)->Unit(benchmark::kMicrosecond);

class TQuietDialogs : public TDialogHost {
public:
    bool OpenFile(const TFileDialogSpec&, QString&) override { return false; }
    bool SaveFile(const TFileDialogSpec&, QString&) override { return false; }
    bool BrowseFolder(const QString&, const QString&, QString&) override { return false; }
    bool ChooseColour(uint32_t&) override { return false; }
    void ErrorBox(const QString&, const QString&) override {}
    void NoticeBox(const QString&) override {}
    bool AskYesNo(const QString&) override { return false; }
    int ExecDialog(QDialog&) override { return 0; }
};

struct TSampleWindow {
    TQuietDialogs Dialogs;
    TBenchFont View{190};
    TfrmFontSample Window{Dialogs, "/tmp/orvek-bench-fontsample.ini", nullptr};

    TSampleWindow()
    {
        QString text;
        for (int code : Text1000())
            text += QChar(code);
        Window.edText->setPlainText(text);
        Window.udZoom->setValue(8);
        Window.resize(1100, 700);
        Window.show();
        Window.ShowFont(View.Lines, 0xFFFFA0, 0x800000);
        QApplication::processEvents();
    }
};

void BM_SampleRedrawAfterGlyphChangeZoom8(benchmark::State& state)
{
    TSampleWindow w;
    auto* glyph = static_cast<TGraphicResource*>(w.View.Lines[40]);
    bool on = false;
    for (auto _ : state) {
        glyph->SetPixel(0, 0, on = !on);
        w.Window.ShowFont(w.View.Lines, 0xFFFFA0, 0x800000);
        w.Window.View->repaint();
    }
}
BENCHMARK(BM_SampleRedrawAfterGlyphChangeZoom8)->Unit(benchmark::kMillisecond);

// Baseline: the same window repainted without a change.
void BM_Baseline_RepaintZoom8(benchmark::State& state)
{
    TSampleWindow w;
    for (auto _ : state)
        w.Window.View->repaint();
}
BENCHMARK(BM_Baseline_RepaintZoom8)->Unit(benchmark::kMillisecond);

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
