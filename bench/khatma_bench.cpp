#include "core/khatma/khatma_planner.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A made-up mushaf of the real mushaf's size: 6,214 ayahs in 114 surahs that
// shorten from the front to the back (the second one long enough to be cut
// at its thumns), heavier ayahs in the first surahs, and 480 thumns spread
// evenly over it.
KhatmaAyahIndex syntheticMushaf() {
    constexpr int kAyahs = 6214;
    constexpr int kThumns = 480;
    QList<int> counts;
    int total = 0;
    for (int s = 1; s <= 114; ++s) {
        const int n = std::max(3, int(std::lround(200.0 * std::pow(0.965, s - 1))));
        counts.append(n);
        total += n;
    }
    counts[1] += kAyahs - total;
    QList<KhatmaAyah> ayahs;
    QList<int> pages, weights;
    for (int s = 1; s <= 114; ++s)
        for (int a = 1; a <= counts.at(s - 1); ++a) {
            const int i = int(ayahs.size());
            ayahs.append({s, a});
            weights.append(12 + (i * 37) % 90 + (s < 10 ? 40 : 0));
            pages.append(1 + i * 602 / kAyahs);
        }
    QList<KhatmaAyah> thumns;
    for (int t = 0; t < kThumns; ++t) thumns.append(ayahs.at(qsizetype(t) * kAyahs / kThumns));
    return KhatmaAyahIndex(ayahs, pages, thumns, weights);
}

// The live preview of a thirty-day plan of whole surahs: the exact division
// over the whole mushaf, long surahs split at their thumns.
void BM_KhatmaWholeSurahDivision30(benchmark::State& state) {
    const KhatmaAyahIndex index = syntheticMushaf();
    for (auto _ : state) {
        auto starts = khatmaWholeSurahDivision(index, 0, index.size() - 1, 30, true);
        benchmark::DoNotOptimize(starts);
        if (!starts || starts->size() != 30) state.SkipWithError("no division of 30 wards");
    }
}
BENCHMARK(BM_KhatmaWholeSurahDivision30)->Unit(benchmark::kMillisecond);

}  // namespace
