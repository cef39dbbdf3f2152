// The recovery copy of a ~16 MiB file against a plain synced write of the
// same bytes, in one run:
//   BM_RecoveryCopyWindowPart  what the window's thread spends: the tree into memory
//   BM_RecoveryCopyWhole       that plus the writer thread's safe write (temporary
//                              file, fsync, rename) of copy and description
//   BM_PlainWrite              open, write, fsync, close of the same bytes
//
//   build/bench/bench_recovery
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "bench/BenchFile.h"
#include "document/Document.h"
#include "document/Recovery.h"
#include "store/stream.h"

namespace {

const QString kFolder = "/tmp/orvek-bench-recovery";

struct TSetup {
    TDocument Document;
    std::unique_ptr<TRecoverySession> Session;
    std::vector<uint8_t> Bytes;

    TSetup()
    {
        QDir().mkpath(kFolder);
        const QString file = kFolder + "/bench.bin";
        {
            TFirmware fw;
            BuildBenchTree(fw);
            fw.SaveToFile(file.toStdString());
        }
        Document.Open(file, (kFolder + "/none.ini").toStdString());
        Session = std::make_unique<TRecoverySession>(Document, kFolder + "/recovery");
        Session->SetTimerEnabled(false);
        TMemoryStream out;
        Document.File().WriteInForm(out, "write");
        Bytes = out.Bytes();
        Document.File().Modified = true;  // as after an edit (writing cleared the flags)
    }
};

TSetup& Setup()
{
    static TSetup setup;
    return setup;
}

void BM_RecoveryCopyWindowPart(benchmark::State& state)
{
    TSetup& s = Setup();
    for (auto _ : state) {
        if (!s.Session->WriteNow()) {
            state.SkipWithError("no copy");
            break;
        }
        state.PauseTiming();
        s.Session->WaitForWrites();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.Bytes.size()));
}

void BM_RecoveryCopyWhole(benchmark::State& state)
{
    TSetup& s = Setup();
    for (auto _ : state) {
        if (!s.Session->WriteNow()) {
            state.SkipWithError("no copy");
            break;
        }
        s.Session->WaitForWrites();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.Bytes.size()));
}

void BM_PlainWrite(benchmark::State& state)
{
    TSetup& s = Setup();
    const std::string name = (kFolder + "/plain.bin").toStdString();
    for (auto _ : state) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, s.Bytes.data(), s.Bytes.size()) != static_cast<ssize_t>(s.Bytes.size()))
            std::abort();
        ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.Bytes.size()));
}

}  // namespace

BENCHMARK(BM_RecoveryCopyWindowPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryCopyWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Setup().Session.reset();
    QDir(kFolder).removeRecursively();
    return 0;
}
