#include "platform/compress/compression.h"
#include "tools/mushaf_pages/mushaf_page_set.h"
#include "tools/mushaf_pages/mushaf_print_layout.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const MushafSetter& setter() {
    static const auto s =
        std::make_unique<MushafSetter>(SABELUNE_QALUN_FONT, readQalunAyahs(SABELUNE_QALUN_TEXT),
                                       readMushafPrintLayout(SABELUNE_QALUN_LAYOUT), SABELUNE_NUMBER_FONT);
    return *s;
}

// Reading the text and placing all of it on the print's lines: the part
// of the tool's run that does not grow per page written.
void BM_MushafPagesBreakTheWholeText(benchmark::State& state) {
    const auto ayahs = readQalunAyahs(SABELUNE_QALUN_TEXT);
    const auto layout = readMushafPrintLayout(SABELUNE_QALUN_LAYOUT);
    for (auto _ : state) {
        MushafSetter s(SABELUNE_QALUN_FONT, ayahs, layout, SABELUNE_NUMBER_FONT);
        benchmark::DoNotOptimize(s.pageCount());
    }
}
BENCHMARK(BM_MushafPagesBreakTheWholeText)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ten pages set, drawn, checked and compressed as the tool writes them;
// the per-page time times 604 plus the line breaking above is the tool's run.
void BM_MushafPagesSetTenPages(benchmark::State& state) {
    const MushafSetter& s = setter();
    const QuranDivisions divisions = placeQuranDivisions(SABELUNE_QALUN_TEXT, SABELUNE_QALUN_LISTS);
    const QList<int> pages{3, 50, 100, 150, 200, 282, 350, 420, 500, 604};
    for (auto _ : state) {
        const MushafPageSetFiles files = makeMushafPageSet(s, divisions, pages);
        qsizetype bytes = 0;
        for (const QByteArray& svg : files.svg) bytes += Compression::gzip(svg).size();
        bytes += Compression::gzip(files.regionsJson).size() + Compression::brotliEncode(files.wordTable).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_MushafPagesSetTenPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
