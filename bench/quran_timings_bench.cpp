#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/server_word_timing_repository.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using std::chrono::microseconds;

// The longest surah's shape: 286 ayahs of 4 to 40 words, each word 0.3 to
// 0.9 s, with a short pause between ayahs; looked up at random positions
// over the whole surah, as the position tick does during seeks and plays.
struct SurahFixture {
    QList<AyahTiming> ayahs;
    SurahWordAlignment alignment;
    std::vector<microseconds> positions;

    SurahFixture() {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> words(4, 40), length(300'000, 900'000);
        qint64 at = 0;
        for (int ayah = 1; ayah <= 286; ++ayah) {
            const qint64 start = at;
            const int count = words(random);
            for (int position = 1; position <= count; ++position) {
                const qint64 end = at + length(random);
                alignment.words.append({QString(), ayah, position, microseconds(at), microseconds(end)});
                at = end;
            }
            ayahs.append({ayah, microseconds(start), microseconds(at)});
            at += 400'000;
        }
        alignment.ayahs = ayahs;
        std::uniform_int_distribution<qint64> where(0, at);
        for (int i = 0; i < 4096; ++i) positions.push_back(microseconds(where(random)));
    }
};

const SurahFixture& fixture() {
    static const SurahFixture f;
    return f;
}

void BM_AyahAtPosition(benchmark::State& state) {
    const SurahFixture& f = fixture();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ayahIndexAt(f.ayahs, f.positions[i++ & 4095]));
    }
}
BENCHMARK(BM_AyahAtPosition);

void BM_WordAtPosition(benchmark::State& state) {
    const SurahFixture& f = fixture();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.alignment.wordIndexAt(f.positions[i++ & 4095]));
    }
}
BENCHMARK(BM_WordAtPosition);

}  // namespace
