// The safe save (temporary file, flush to disk, replace of the old file)
// against writing the same bytes straight over the old file, with and
// without the flush, side by side in one run. A file of about 1 MiB, as a
// player's resource file.
//
// On Linux it runs under Google Benchmark (build/bench_save). The Windows
// cross build has no Google Benchmark, so there the same cases run under a
// small timer of this file (build-windows/bench_save.exe, under Wine or on
// Windows) that prints the median of its rounds.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "store/Firmware.h"

#ifdef ORVEK_GOOGLE_BENCHMARK
#include <benchmark/benchmark.h>
#endif

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / "orvek-bench-save";
        std::filesystem::create_directories(path);
        return path.u8string();
    }();
    return folder;
}

TFirmware& Tree()
{
    static TFirmware* fw = [] {
        auto* f = new TFirmware;
        for (uint32_t id = 1; id <= 200; ++id) {
            auto item = std::make_unique<TSingleResource>(id, TYPE_DATA);
            for (int i = 0; i < 5000; ++i)
                item->Body.AppendByte(static_cast<uint8_t>(i * id));
            f->AppendChild(std::move(item));
        }
        const uint8_t trailer[] = {'V', 'e', 'r', 's', 'i', 'o', 'n', 1, 0, 2, 0, 3, 0, 4, 0};
        for (uint8_t b : trailer)
            f->Trailer.AppendByte(b);
        return f;
    }();
    return *fw;
}

// Straight over the old file: what a save without the temporary file does.
void PlainWrite(bool flush)
{
    TFileStream file(Folder() + "/plain.bin", TFileStream::TMode::Create);
    Tree().WriteInForm(file, "Error writing file");
    if (flush)
        file.Sync();
    file.Close();
}

void SafeSave()
{
    Tree().SaveToFile(Folder() + "/safe.bin");
}

struct TCase {
    const char* Name;
    void (*Run)();
};
const TCase Cases[] = {
    {"PlainWrite", [] { PlainWrite(false); }},
    {"PlainWriteFlushed", [] { PlainWrite(true); }},
    {"SafeSave", SafeSave},
};

}  // namespace

#ifdef ORVEK_GOOGLE_BENCHMARK
static void BM_Save(benchmark::State& state)
{
    const TCase& c = Cases[state.range(0)];
    c.Run();  // the file exists before the first timed round
    for (auto _ : state)
        c.Run();
    state.SetLabel(c.Name);
}
BENCHMARK(BM_Save)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
#else
int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::vector<std::vector<double>> times(std::size(Cases));
    for (const TCase& c : Cases)
        c.Run();
    // Rounds alternate between the cases so that a slow moment of the
    // system falls on all of them alike.
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < std::size(Cases); ++k) {
            const auto start = std::chrono::steady_clock::now();
            Cases[k].Run();
            times[k].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    std::printf("%-20s %12s %12s %12s   (%d rounds, %.2f MiB file)\n", "case", "median ms", "min ms", "max ms", rounds,
                static_cast<double>(std::filesystem::file_size(std::filesystem::u8path(Folder() + "/safe.bin"))) /
                    1048576.0);
    for (size_t k = 0; k < std::size(Cases); ++k) {
        std::vector<double>& t = times[k];
        std::sort(t.begin(), t.end());
        std::printf("%-20s %12.2f %12.2f %12.2f\n", Cases[k].Name, t[t.size() / 2], t.front(), t.back());
    }
    return 0;
}
#endif
