// The main window's own costs, offscreen:
// - RefreshList of the "All" view of a root of 2048 entries and of a filter
//   view of 2048 entries (goal: under 20 ms each);
// - one painting step on a 128 x 40 bitmap, the mouse handling from the cell
//   test to the "*" mark, the canvas shown at once (goal: under 2 ms);
// - the same step at zoom 32, against drawing the whole canvas; a change of
//   zoom and a scroll at zoom 32 (goal: under 16 ms each); a transform of
//   every bitmap of a filter view of 2048 (goal: under 50 ms);
// - File > Open of the 16 MiB file through the window, progress reports
//   included, against LoadFromFile alone (goal: within 1.2 times).
//
//   build/bench/bench_window
#include <QApplication>
#include <QListWidget>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "editor/MainForm.h"
#include "editor/canvas/Canvas.h"
#include "editor/canvas/CanvasController.h"
#include "editor/commands/CommandTable.h"
#include "store/Transforms.h"
#include "widgets/ProgressBar.h"
#include "bench/BenchFile.h"

namespace {

const std::string kFolder = "/tmp/orvek-bench-window";
const std::string kResourceFile = kFolder + "/bench.bin";
const std::string kSettingsFile = kFolder + "/OrvekResEdit.ini";
const std::string kNoFilterSettingsFile = kFolder + "/NoFilters.ini";

class TBenchDialogs : public TDialogHost {
public:
    QString FileToOpen;
    bool OpenFile(const TFileDialogSpec&, QString& fileName) override
    {
        fileName = FileToOpen;
        return true;
    }
    bool SaveFile(const TFileDialogSpec&, QString&) override { return false; }
    bool BrowseFolder(const QString&, const QString&, QString&) override { return false; }
    bool ChooseColour(uint32_t&) override { return false; }
    void ErrorBox(const QString& text, const QString&) override
    {
        std::fprintf(stderr, "error box: %s\n", text.toLocal8Bit().constData());
        std::abort();
    }
    void NoticeBox(const QString&) override {}
    bool AskYesNo(const QString&) override { return true; }
    int ExecDialog(QDialog&) override { return 0; }
};

// The benchmark file, and settings with and without a filter section.
void MakeFiles()
{
    if (::access(kResourceFile.c_str(), F_OK) != 0) {
        (void)std::system(("mkdir -p " + kFolder).c_str());
        TFirmware fw;
        BuildBenchTree(fw);
        fw.SaveToFile(kResourceFile);
    }
    // One filter of 2048 bitmaps: the lists of 15 bitmaps expanded with a
    // star (136 of them) and 8 top-level bitmaps; star entries keep the value
    // under the 2047 characters the settings reader takes.
    std::ofstream ini(kSettingsFile, std::ios::trunc);
    ini << "[1.002-3.004]\r\nBig=Frames: 4,8,12,16,20,24,28,32";
    int lists = 0;
    for (int i = 2; lists < 136; ++i)
        if (i % 4 == 2 || i % 4 == 3) {
            ini << "," << i << "-*";
            ++lists;
        }
    ini << "\r\n";
    std::ofstream none(kNoFilterSettingsFile, std::ios::trunc);
    none << "[General]\r\n";
}

struct TOpenedWindow {
    TBenchDialogs Dialogs;
    TfrmMainForm Form;
    explicit TOpenedWindow(const std::string& settings = kSettingsFile)
        : Form(&Dialogs, QString::fromStdString(settings))
    {
        MakeFiles();
        Form.show();
        Dialogs.FileToOpen = QString::fromStdString(kResourceFile);
        Form.Ouvrir1Click();
    }
};

void BM_RefreshList_All2048(benchmark::State& state)
{
    TOpenedWindow w;
    for (auto _ : state) {
        w.Form.RefreshList(true);
        benchmark::DoNotOptimize(w.Form.mcListe()->count());
    }
    if (w.Form.mcListe()->count() != 2048)
        state.SkipWithError("the view does not hold 2048 lines");
}

void BM_RefreshList_Filter2048(benchmark::State& state)
{
    TOpenedWindow w;
    w.Form.mcFilter()->setCurrentIndex(1);
    w.Form.Browser().mcFilterChange();
    for (auto _ : state) {
        w.Form.RefreshList(true);
        benchmark::DoNotOptimize(w.Form.mcListe()->count());
    }
    if (w.Form.mcListe()->count() != 2048 || w.Form.PreviewFrames.size() != 2048)
        state.SkipWithError("the filter view does not hold 2048 bitmaps");
}

// Every step enters a new cell, so each one does the whole work: the pixel,
// the whole bitmap onto the canvas and onto the screen, the mark.
void BM_PaintStep_128x40(benchmark::State& state)
{
    TOpenedWindow w;
    w.Form.mcListe()->setCurrentRow(3);  // entry 004, a 128 x 40 bitmap
    if (w.Form.CurrentGraphic == nullptr || w.Form.CurrentGraphic->Width != 128) {
        state.SkipWithError("no 128 x 40 bitmap selected");
        return;
    }
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        const int x = (step % 128) * 5 + 2;
        const int y = ((step / 128) % 34) * 5 + 2;
        const Qt::MouseButtons button = (step / (128 * 34)) % 2 ? Qt::RightButton : Qt::LeftButton;
        w.Form.Canvas().mcPaintMouseMove(button, Qt::NoModifier, x, y);
        ++step;
    }
}

// The same steps at zoom 32 (a canvas of 4096 x 1280): only the cells that
// changed are drawn and brought on screen (goal: under 2 ms a step).
void BM_PaintStep_128x40_Zoom32(benchmark::State& state)
{
    TOpenedWindow w;
    w.Form.mcListe()->setCurrentRow(3);
    if (w.Form.CurrentGraphic == nullptr || w.Form.CurrentGraphic->Width != 128) {
        state.SkipWithError("no 128 x 40 bitmap selected");
        return;
    }
    w.Form.Canvas().SetZoom(32);
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        const int x = (step % 128) * 32 + 16;
        const int y = ((step / 128) % 40) * 32 + 16;
        const Qt::MouseButtons button = (step / (128 * 40)) % 2 ? Qt::RightButton : Qt::LeftButton;
        w.Form.Canvas().mcPaintMouseMove(button, Qt::NoModifier, x, y);
        ++step;
    }
}

// The baseline of the step above: the whole bitmap onto the canvas and the
// canvas onto the screen, as a step did when the canvas was 640 x 170.
void BM_WholeCanvas_128x40_Zoom32(benchmark::State& state)
{
    TOpenedWindow w;
    w.Form.mcListe()->setCurrentRow(3);
    w.Form.Canvas().SetZoom(32);
    QApplication::processEvents();
    for (auto _ : state)
        w.Form.Canvas().DrawCanvasNow();
}

// A zoom change (new canvas size, the bitmap drawn anew, the visible part on
// screen) and a scroll of the canvas at zoom 32 (goal: under 16 ms each).
void BM_Zoom_128x40(benchmark::State& state)
{
    TOpenedWindow w;
    w.Form.mcListe()->setCurrentRow(3);
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        w.Form.Canvas().SetZoom(step++ % 2 ? 32 : 24);
        w.Form.Canvas().mcScroll->viewport()->repaint();
    }
}

void BM_Scroll_128x40_Zoom32(benchmark::State& state)
{
    TOpenedWindow w;
    w.Form.mcListe()->setCurrentRow(3);
    w.Form.Canvas().SetZoom(32);
    QApplication::processEvents();
    int step = 0;
    QScrollBar* bar = w.Form.Canvas().mcScroll->horizontalScrollBar();
    for (auto _ : state) {
        bar->setValue((step++ * 97) % (bar->maximum() + 1));
        w.Form.Canvas().mcScroll->viewport()->repaint();
    }
}

// Invert on every bitmap of the filter view of 2048 bitmaps, as one edit of
// the history, progress window and the list's marks included (goal: under 50 ms).
void BM_TransformView2048(benchmark::State& state)
{
    TOpenedWindow w;
    w.Form.mcFilter()->setCurrentIndex(1);
    w.Form.Browser().mcFilterChange();
    w.Form.mcListe()->setCurrentRow(0);
    w.Form.Menus().Action("ApplyToView1")->setChecked(true);
    w.Form.Shell().UpdateActions();
    for (auto _ : state) {
        w.Form.Canvas().Transform(TTransform::Invert, "Invert");
        state.PauseTiming();
        w.Form.Document.History().clear();
        state.ResumeTiming();
    }
    if (w.Form.mcListe()->count() != 2048)
        state.SkipWithError("the filter view does not hold 2048 bitmaps");
}

// Open as the user runs it: the dialog's answer, the progress window, the
// tree, the filters of the version, the list of the top level.
void BM_Open_Window(benchmark::State& state, const std::string& settings)
{
    TOpenedWindow w(settings);
    for (auto _ : state) {
        w.Form.Ouvrir1Click();
        benchmark::DoNotOptimize(w.Form.mcListe()->count());
    }
    if (w.Form.mcListe()->count() != 2048)
        state.SkipWithError("the file did not open");
}

// The same reuse of one TFirmware as the window: each load first discards
// the tree of the one before.
void BM_LoadFromFile(benchmark::State& state)
{
    MakeFiles();
    TFirmware fw;
    for (auto _ : state) {
        fw.LoadFromFile(kResourceFile);
        benchmark::DoNotOptimize(fw.ChildCount());
    }
}

BENCHMARK(BM_RefreshList_All2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshList_Filter2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintStep_128x40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintStep_128x40_Zoom32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeCanvas_128x40_Zoom32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Zoom_128x40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll_128x40_Zoom32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformView2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open_Window, no_filters, kNoFilterSettingsFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open_Window, filter_of_2048, kSettingsFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvek Resource Editor");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
