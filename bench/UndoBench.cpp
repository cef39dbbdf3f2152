// The history's cost: undo and redo of the edits that change many bitmaps at
// once (a font maker Apply over 191 glyphs, a bulk import of 2048 bitmaps),
// the bytes the history keeps for them against the bytes of the bodies they
// changed, and a painting stroke with and without the history around it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <vector>

#include "bench/BenchFile.h"
#include "document/Document.h"

namespace {

// 191 glyphs of 8 x 16, as a font view holds them.
void BuildFont(TFirmware& fw)
{
    auto list = std::make_unique<TListResource>(1, TYPE_LIST);
    for (uint32_t k = 1; k <= 191; ++k) {
        auto g = std::make_unique<TGraphicResource>(k, TYPE_IMAGE);
        g->Resize(8, 16);
        list->AppendChild(std::move(g));
    }
    fw.AppendChild(std::move(list));
}

// Every bitmap below root, in tree order.
void Bitmaps(TListResource& list, std::vector<TResource*>& out)
{
    for (uint32_t i = 0; i < list.ChildCount(); ++i) {
        TResource* r = list.GetChild(i);
        if (r->GetKind() == KIND_IMAGE)
            out.push_back(r);
        else if (r->GetKind() == KIND_LIST)
            Bitmaps(static_cast<TListResource&>(*r), out);
    }
}

// Records one edit that inverts every bitmap of the tree, as Apply or a bulk
// import records theirs, and reports the history's bytes per changed byte.
std::vector<TResource*> RecordInvertAll(TDocument& document, benchmark::State& state)
{
    std::vector<TResource*> bitmaps;
    Bitmaps(document.File(), bitmaps);
    TDocument::TRecorder recorder(document, bitmaps);
    int64_t changed = 0;
    for (TResource* r : bitmaps) {
        auto* g = static_cast<TGraphicResource*>(r);
        for (uint32_t y = 0; y < g->Height; ++y)
            for (uint32_t x = 0; x < g->Width; ++x)
                g->SetPixel(x, y, !g->GetPixel(x, y));
        changed += g->Body.Length();
    }
    recorder.Commit("Import bitmaps");
    const auto* command =
        static_cast<const TBodyEditCommand*>(document.History().command(document.History().count() - 1));
    int64_t kept = 0;
    for (const TBodyEditCommand::TChange& c : command->Changes())
        kept += c.Before.Body.Length() + c.After.Body.Length();
    state.counters["bitmaps"] = double(bitmaps.size());
    state.counters["history_per_changed_byte"] = double(kept) / double(changed);
    return bitmaps;
}

void UndoRedo(benchmark::State& state, void (*build)(TFirmware&))
{
    TDocument document;
    build(document.File());
    RecordInvertAll(document, state);
    for (auto _ : state) {
        document.Undo();
        document.Redo();
    }
    state.SetLabel("one undo and one redo");
}

void BM_UndoRedoFontMakerApply(benchmark::State& state)
{
    UndoRedo(state, BuildFont);
}
BENCHMARK(BM_UndoRedoFontMakerApply)->Unit(benchmark::kMillisecond);

void BM_UndoRedoBulkImport2048(benchmark::State& state)
{
    // 2048 bitmaps of 128 x 40, the largest view a file can have.
    UndoRedo(state, [](TFirmware& fw) {
        for (uint32_t i = 1; i <= 2048; ++i)
            fw.AppendChild(BenchBitmap(i, i));
    });
}
BENCHMARK(BM_UndoRedoBulkImport2048)->Unit(benchmark::kMillisecond);

// A stroke of 64 steps over a 128 x 40 bitmap: each step sets a pixel; with
// the history the stroke is recorded at its end.
void Stroke(benchmark::State& state, bool history)
{
    TDocument document;
    document.File().AppendChild(BenchBitmap(1, 1));
    auto* g = static_cast<TGraphicResource*>(document.File().GetChild(0));
    bool on = true;
    for (auto _ : state) {
        if (history)
            document.BeginStroke(g);
        for (uint32_t k = 0; k < 64; ++k)
            g->SetPixel(k * 2 % 128, k % 40, on);
        if (history)
            document.EndStroke();
        on = !on;
        if (document.History().count() > 1000)
            document.History().clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 64);
}

void BM_StrokeWithoutHistory(benchmark::State& state)
{
    Stroke(state, false);
}
BENCHMARK(BM_StrokeWithoutHistory);

void BM_StrokeWithHistory(benchmark::State& state)
{
    Stroke(state, true);
}
BENCHMARK(BM_StrokeWithHistory);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
