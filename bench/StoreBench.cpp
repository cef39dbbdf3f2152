// Open and save of a ~16 MiB resource file and of the same data as a raw
// image, against a plain read and a plain (synced) write of the same bytes.
//
//   build/bench/bench_store                  timings (Google Benchmark)
//   build/bench/bench_store --peak-memory    peak memory of open + save in a fresh process
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/BenchFile.h"
#include "store/Transforms.h"

namespace {

// Kept in this order: the two file names are built from kFolder while the program starts, so it
// has to be initialised before them.
const std::string kFolder = "/tmp/orvek-bench";
const std::string kResourceFile = kFolder + "/bench.bin";
const std::string kImageFile = kFolder + "/bench.img";

void MakeFiles()
{
    // Files of an earlier run are used again if both are there. After a change to the bench tree
    // or to the way it is saved, the folder has to be deleted, or the timings still use the old
    // files.
    if (::access(kResourceFile.c_str(), F_OK) == 0 && ::access(kImageFile.c_str(), F_OK) == 0)
        return;
    (void)std::system(("mkdir -p " + kFolder).c_str());
    TFirmware fw;
    BuildBenchTree(fw);
    fw.SaveToFile(kResourceFile);
    // The same tree is saved a second time with only this flag changed, so both files carry the
    // same resources and differ in form alone.
    fw.FromImage = true;
    fw.SaveToFile(kImageFile);
}

std::vector<uint8_t> PlainRead(const std::string& name)
{
    std::vector<uint8_t> data;
    FILE* f = std::fopen(name.c_str(), "rb");
    // The size comes from seeking to the end; the position has to go back to the start before the
    // read.
    std::fseek(f, 0, SEEK_END);
    data.resize(static_cast<size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(data.data(), 1, data.size(), f) != data.size())
        std::abort();
    std::fclose(f);
    return data;
}

void PlainWrite(const std::string& name, const std::vector<uint8_t>& data)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The whole buffer goes in one call. A short count, or the -1 of a failed open or write, ends
    // the run instead of timing an incomplete file.
    if (::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
        std::abort();
    ::fsync(fd);
    ::close(fd);
}

void BM_PlainReadWrite(benchmark::State& state, const std::string& file)
{
    MakeFiles();
    for (auto _ : state) {
        auto data = PlainRead(file);
        PlainWrite(kFolder + "/plain.out", data);
        benchmark::DoNotOptimize(data.data());
    }
    // The file is read once more for its size after the loop has ended, so this read is not timed.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PlainRead(file).size()));
}

void BM_OpenSave(benchmark::State& state, const std::string& file)
{
    MakeFiles();
    for (auto _ : state) {
        // Made anew in each round, so the time includes building the tree on loading and freeing
        // it at the end of the round.
        TFirmware fw;
        fw.LoadFromFile(file);
        fw.SaveToFile(kFolder + "/saved.out");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PlainRead(file).size()));
}

void BM_Open(benchmark::State& state, const std::string& file)
{
    MakeFiles();
    for (auto _ : state) {
        TFirmware fw;
        fw.LoadFromFile(file);
        benchmark::DoNotOptimize(fw.ChildCount());
    }
}

// A transform of 2048 bitmaps of 128 x 40, the store's part alone.
void BM_Transform2048(benchmark::State& state, TTransform op)
{
    // Owns the bitmaps while the second vector holds plain pointers for the transform. The
    // pointers stay good when this vector grows, since only the unique_ptrs move and not the
    // bitmaps. Nothing resets the pixels between rounds: each round transforms the result of the
    // one before.
    std::vector<std::unique_ptr<TGraphicResource>> owned;
    std::vector<TResource*> bitmaps;
    for (uint32_t i = 0; i < 2048; ++i) {
        owned.push_back(BenchBitmap(i + 1, i));
        bitmaps.push_back(owned.back().get());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyTransformToEach(bitmaps, op));
}

BENCHMARK_CAPTURE(BM_Transform2048, invert, TTransform::Invert)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transform2048, flip_h, TTransform::FlipH)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transform2048, shift_down, TTransform::ShiftDown)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainReadWrite, resource_file, kResourceFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSave, resource_file, kResourceFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, resource_file, kResourceFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainReadWrite, image, kImageFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSave, image, kImageFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, image, kImageFile)->Unit(benchmark::kMillisecond);

// Open + save in a child process, reporting its peak resident memory.
int PeakMemory(const char* self)
{
    MakeFiles();
    for (const std::string& file : {kResourceFile, kImageFile}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(self, self, "--open-save", file.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child here, so it neither goes on with
            // the parent's loop nor flushes its copy of the parent's output buffers.
            _exit(127);
        }
        // The wait has to come before getrusage, because RUSAGE_CHILDREN counts only children that
        // have ended and been waited for.
        int status = 0;
        ::waitpid(pid, &status, 0);
        struct rusage usage {};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        const double size = static_cast<double>(PlainRead(file).size());
        // Linux gives ru_maxrss in KiB: dividing by 1024 makes MiB, multiplying by 1024 makes
        // bytes for the ratio. 40960 prints as 40.0 MiB.
        std::printf("%s: file %.1f MiB, peak memory of open + save %.1f MiB (%.2fx the file)\n", file.c_str(),
                    size / 1048576.0, usage.ru_maxrss / 1024.0, usage.ru_maxrss * 1024.0 / size);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The mode PeakMemory starts its child in: one open and one save, with no benchmark set up
    // that would add to the memory measured.
    if (argc == 3 && std::strcmp(argv[1], "--open-save") == 0) {
        TFirmware fw;
        fw.LoadFromFile(argv[2]);
        fw.SaveToFile(kFolder + "/saved.out");
        return 0;
    }
    // argv[0] is handed to execl, which does not search PATH, so the program has to be started by
    // a path, as in build/bench/bench_store.
    if (argc == 2 && std::strcmp(argv[1], "--peak-memory") == 0)
        return PeakMemory(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
