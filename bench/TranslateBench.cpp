// The costs of translating a player:
// - the texts of a file with 5,000 text resources written as a PO file
//   (goal: under 50 ms), beside writing the same entries as plain text;
// - a PO file translating all 5,000 read, planned and applied (goal: under
//   50 ms), beside reading the same file's bytes;
// - the 5,000 texts exported with the translations of a 5,000-entry PO file
//   of an earlier version carried over, half of them from other id paths
//   (texts-export --from; goal: under 100 ms);
// - a font view of 191 glyphs of 8 x 16 filled from its BDF file through
//   FreeType (goal: under 20 ms), beside reading the file's bytes.
//
//   build/bench/bench_translate
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFont.h"
#include "codepage/CodePage.h"
#include "fontfile/Bdf.h"
#include "fontfile/FontImport.h"
#include "store/Firmware.h"
#include "translate/TextsCarry.h"
#include "translate/TextsPo.h"

namespace {

const TCodePage& Cyrillic()
{
    static const TCodePage page = TCodePage::Named("1251");
    return page;
}

// Returns the path, not the bytes, in the encoding of file names that ReadBytes decodes again. The
// file is closed on return, so a later reader finds it complete.
std::string Write(const QString& path, const std::string& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        std::abort();
    return QFile::encodeName(path).toStdString();
}

std::string ReadBytes(const std::string& path)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// 5,000 Cyrillic texts in three lists (a list holds at most 2,048), a filter
// naming them, and a PO file that translates every one.
struct TTexts {
    QTemporaryDir Dir;
    TFirmware Root;
    TResFilter Filters;
    std::vector<TTextResource*> Texts;
    std::vector<std::string> Originals;
    std::string Translated;  // the PO file
    std::string Earlier;     // a translation of an earlier version: every other text elsewhere

    TTexts()
    {
        const char* const words[] = {"Музыка", "Настройки", "Громкость", "Подсветка", "Запись", "Назад"};
        for (uint32_t l = 1; l <= 3; ++l) {
            auto* list = static_cast<TListResource*>(Root.AppendChild(CreateResourceForType(l, TYPE_LIST)));
            const uint32_t count = l < 3 ? 1667 : 1666;
            for (uint32_t i = 1; i <= count; ++i) {
                auto* text = static_cast<TTextResource*>(list->AppendChild(CreateResourceForType(i, TYPE_TEXT)));
                text->SetText(Cyrillic().Encode(QString::fromUtf8(words[i % 6]) + " " + QString::number(i)).Bytes);
                Texts.push_back(text);
                Originals.push_back(text->GetText());
            }
        }
        const std::string ini = Write(Dir.filePath("OrvekResEdit.ini"), "[Error]\nMenu=001-*\nMore=002-*, 003-*\n");
        Filters.LoadForVersion(ini, Root.GetVersionText(), &Root);
        std::vector<TPoEntry> entries = TextEntries(Texts, Filters, Cyrillic(), false);
        for (TPoEntry& e : entries)
            e.Str = "Перевод " + e.Context;
        Translated = Write(Dir.filePath("translated.po"), WritePo(TextsHeader("bench", Cyrillic()), entries));
        for (size_t i = 0; i < entries.size(); ++i) {
            entries[i].Str = "Перевод " + entries[i].Id;
            if (i % 2 == 1)
                entries[i].Context = entries[i].References[0] = "009-" + std::to_string(i);
        }
        Earlier = Write(Dir.filePath("earlier.po"), WritePo(TextsHeader("bench", Cyrillic()), entries));
    }
    void Restore()
    {
        for (size_t i = 0; i < Texts.size(); ++i)
            Texts[i]->SetText(Originals[i]);
    }
};

// Built on the first call and shared by the benchmarks of texts, which call it before their timed
// loops so that the building is not measured.
TTexts& Texts()
{
    static TTexts texts;
    return texts;
}

void BM_TextsExport5000(benchmark::State& state)
{
    TTexts& t = Texts();
    for (auto _ : state) {
        const std::string po = ExportTexts(t.Texts, t.Filters, Cyrillic(), "bench", false);
        benchmark::DoNotOptimize(po.data());
    }
}
BENCHMARK(BM_TextsExport5000)->Unit(benchmark::kMillisecond);

// Joins the same id paths and decoded texts as they are, with no escaping, header or filter, to
// show what the decoding and the string building cost by themselves.
void BM_PlainEntriesWrite5000(benchmark::State& state)
{
    TTexts& t = Texts();
    for (auto _ : state) {
        std::string out;
        for (const TTextResource* text : t.Texts)
            out += "msgctxt \"" + text->GetIdPath() + "\"\nmsgid \"" +
                   Cyrillic().Decode(text->GetText()).toStdString() + "\"\nmsgstr \"\"\n\n";
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainEntriesWrite5000)->Unit(benchmark::kMillisecond);

void BM_TextsImport5000(benchmark::State& state)
{
    TTexts& t = Texts();
    for (auto _ : state) {
        state.PauseTiming();
        // Undoes the import of the round before, untimed, so that all 5,000 texts differ from the
        // file again. Nothing restores them after the last round: a benchmark added later that
        // needs the original texts has to call Restore itself.
        t.Restore();
        state.ResumeTiming();
        const TTextImportPlan plan = PlanTextImport(t.Root, t.Translated, Cyrillic());
        if (plan.Changes.size() != t.Texts.size())
            state.SkipWithError("the translation did not plan every text");
        ApplyTextImport(plan);
    }
}
BENCHMARK(BM_TextsImport5000)->Unit(benchmark::kMillisecond);

// As texts-export NEXT --from OLD.po runs.
void BM_TextsCarry5000(benchmark::State& state)
{
    TTexts& t = Texts();
    t.Restore();
    for (auto _ : state) {
        const TPoFile old = ReadPoFile(t.Earlier);
        const TCarriedEntries carried =
            CarryTranslations(TextEntries(t.Texts, t.Filters, Cyrillic(), false), old.Entries);
        if (carried.SamePlace + carried.Moved != int(t.Texts.size()))
            state.SkipWithError("the translation was not carried to every text");
        const std::string po = WritePo(TextsHeader("bench", Cyrillic()), carried.Entries);
        benchmark::DoNotOptimize(po.data());
    }
}
BENCHMARK(BM_TextsCarry5000)->Unit(benchmark::kMillisecond);

void BM_PoFileRead(benchmark::State& state)
{
    TTexts& t = Texts();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBytes(t.Translated).data());
}
BENCHMARK(BM_PoFileRead)->Unit(benchmark::kMillisecond);

// A font view of 191 glyphs of 8 x 16 and its BDF file.
struct TFont {
    QTemporaryDir Dir;
    TBenchFont View{191};
    // Refers to the vector inside View, so View has to be declared first, and a copy of this
    // struct would still point into the original.
    std::vector<TResource*>& Lines = View.Lines;
    std::string Bdf;

    TFont() { Bdf = Write(Dir.filePath("font.bdf"), WriteBdf(Lines, Cyrillic(), "Font")); }
    // Turns every pixel over. Once an import has made the view equal to the file, this makes all
    // 191 glyphs differ from it again, so each round has the same work.
    void Invert()
    {
        for (auto& g : View.Owned)
            for (uint32_t y = 0; y < 16; ++y)
                for (uint32_t x = 0; x < 8; ++x)
                    g->SetPixel(x, y, !g->GetPixel(x, y));
    }
};

void BM_FontImport191(benchmark::State& state)
{
    TFont font;
    for (auto _ : state) {
        state.PauseTiming();
        font.Invert();
        state.ResumeTiming();
        // Opened inside the timed part, as the goal covers reading the font as well as planning
        // and applying it.
        TFontFile file(font.Bdf);
        const TFontImportPlan plan = PlanFontImport(font.Lines, file, Cyrillic(), true);
        if (plan.Changes.size() != 191)
            state.SkipWithError("the font did not plan every glyph");
        ApplyFontImport(plan);
    }
}
BENCHMARK(BM_FontImport191)->Unit(benchmark::kMillisecond);

void BM_BdfFileRead(benchmark::State& state)
{
    // Unlike the texts, the font is made anew for each call of the benchmark, and its temporary
    // folder goes when the function returns.
    TFont font;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBytes(font.Bdf).data());
}
BENCHMARK(BM_BdfFileRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
