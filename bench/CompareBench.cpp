// Comparing two files and applying a theme, each beside the work it is
// measured against:
//   diff of two ~16 MiB files of 2048 resources   vs   opening both files
//   theme apply of 2048 bitmaps                    vs   bulk import of the same folder
// and the comparison of two open trees alone.
//
//   build/bench/bench_compare
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchFile.h"
#include "compare/Theme.h"
#include "compare/TreeDiff.h"

namespace {

const TCodePage& WesternCodePage()
{
    static const TCodePage page;
    return page;
}

const std::string kFolder = "/tmp/orvek-bench-compare";
const std::string kStock = kFolder + "/stock.bin";
const std::string kModded = kFolder + "/modded.bin";
const QString kThemeFolder = QString::fromStdString(kFolder + "/theme");

// The bench tree, and the same with one pixel changed in every 64th bitmap.
void MakeFiles()
{
    static bool made = false;
    if (made)
        return;
    QDir().mkpath(QString::fromStdString(kFolder));
    TFirmware stock;
    BuildBenchTree(stock);
    stock.SaveToFile(kStock);
    TFirmware modded;
    BuildBenchTree(modded);
    for (uint32_t i = 4; i <= 2048; i += 64) {
        auto* g = static_cast<TGraphicResource*>(modded.GetChild(i - 1));
        g->SetPixel(1, 1, !g->GetPixel(1, 1));
    }
    modded.SaveToFile(kModded);
    made = true;
}

void BM_OpenBoth(benchmark::State& state)
{
    MakeFiles();
    for (auto _ : state) {
        TFirmware a, b;
        a.LoadFromFile(kStock);
        b.LoadFromFile(kModded);
        benchmark::DoNotOptimize(b.ChildCount());
    }
}

void BM_Diff(benchmark::State& state)
{
    MakeFiles();
    size_t differences = 0;
    for (auto _ : state) {
        TFirmware a, b;
        a.LoadFromFile(kStock);
        b.LoadFromFile(kModded);
        differences = CompareTrees(a, b).Entries.size();
    }
    if (differences != 32)
        state.SkipWithError("the diff does not find the 32 changed bitmaps");
}

// The comparison alone, on trees already open: what the editor redoes after
// each edit to keep its marks.
void BM_CompareOpenTrees(benchmark::State& state)
{
    MakeFiles();
    TFirmware a, b;
    a.LoadFromFile(kStock);
    b.LoadFromFile(kModded);
    for (auto _ : state)
        benchmark::DoNotOptimize(CompareTrees(a, b).Entries.size());
}

// 2048 named bitmaps of 128 x 40, the most a list holds.
void BuildThemeTree(TFirmware& f, bool modded)
{
    for (uint32_t i = 1; i <= 2048; ++i) {
        auto g = BenchBitmap(i, i + (modded ? 1 : 0));
        g->DisplayName = "Bench_" + std::to_string(i);
        f.AppendChild(std::move(g));
    }
    const char trailer[] = "Version\x01\x00\x02\x00\x03\x00\x04\x00";
    for (int k = 0; k < 15; ++k)
        f.Trailer.AppendByte(static_cast<uint8_t>(trailer[k]));
}

// A theme folder of 2048 pictures: every bitmap of the modded tree differs.
void MakeTheme()
{
    static bool made = false;
    if (made)
        return;
    QDir().mkpath(kThemeFolder);
    TFirmware stock, modded;
    BuildThemeTree(stock, false);
    BuildThemeTree(modded, true);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(kThemeFolder);
    ExportTheme(modded, stock, nullptr);
    QDir::setCurrent(previous);
    made = true;
}

void BM_BulkImport2048(benchmark::State& state)
{
    MakeTheme();
    TFirmware f;
    BuildThemeTree(f, false);
    std::vector<TResource*> entries;
    for (uint32_t i = 0; i < f.ChildCount(); ++i)
        entries.push_back(f.GetChild(i));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(kThemeFolder);
    int imported = 0;
    for (auto _ : state)
        imported = ImportBitmaps(entries, true, true, nullptr).Imported;
    QDir::setCurrent(previous);
    if (imported != 2048)
        state.SkipWithError("not every bitmap was imported");
}

// Plan and apply, as theme-apply and the editor's command do; the bitmaps
// are put back between rounds so that every round changes all of them.
void BM_ThemeApply2048(benchmark::State& state)
{
    MakeTheme();
    TFirmware f;
    BuildThemeTree(f, false);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(kThemeFolder);
    size_t applied = 0;
    for (auto _ : state) {
        const TThemePlan plan = PlanTheme(f, false, WesternCodePage, nullptr);
        ApplyThemeChanges(plan.Changes);
        applied = plan.Changes.size();
        state.PauseTiming();
        RevertThemeChanges(plan.Changes);
        state.ResumeTiming();
    }
    QDir::setCurrent(previous);
    if (applied != 2048)
        state.SkipWithError("not every bitmap was applied");
}

}  // namespace

BENCHMARK(BM_OpenBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareOpenTrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkImport2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeApply2048)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
