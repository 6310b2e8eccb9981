#include "features/quran_base/services/ink/mushaf_ink_builder.h"
#include "features/quran_base/services/ink/mushaf_ink_workers.h"
#include "platform/compress/compression.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QString>

namespace {

constexpr int kLines = 15;
constexpr int kWordsPerLine = 40;
constexpr int kContoursPerWord = 5;  // 15 × 40 × 5 = 3,000 text contours
constexpr double kWidth = 3904, kHeight = 5504, kTop = 180, kPitch = 353;

// A body page as the pages are written: whole units, glyph contours of
// relative quadratic steps, a path per word in the text layer, and a gold
// ring with a numeral at the end of every fifth word.
struct SyntheticPage {
    QByteArray stored;
    std::vector<double> runs;
    QStringList keys;
};

SyntheticPage syntheticPage() {
    QRandomGenerator rng(48);
    auto n = [&rng](int lo, int hi) { return QString::number(rng.bounded(lo, hi + 1)); };
    QString text, rings, marks;
    SyntheticPage page;
    // Every fifth slot of a line holds an ayah's roundel instead of a word.
    constexpr int kSlots = kWordsPerLine * 5 / 4;
    const double slotWidth = (kWidth - 400) / kSlots;
    for (int line = 0; line < kLines; ++line) {
        const double centre = kTop + kPitch / 2 + line * kPitch;
        double ayahRight = kWidth - 200;
        for (int slot = 0; slot < kSlots; ++slot) {
            const double right = kWidth - 200 - slot * slotWidth;
            if (slot % 5 == 4) {
                const int x = int(right - 50), y = int(centre - 40);
                rings += QStringLiteral("M%1 %2h30v80h-30zM%3 %4h20v70h-20z").arg(x).arg(y).arg(x + 5).arg(y + 5);
                marks += QStringLiteral("M%1 %2h10v30h-10z").arg(x + 10).arg(y + 25);
                const int ayah = int(page.keys.size());
                page.keys << QStringLiteral("2:%1").arg(ayah + 1);
                page.runs.insert(page.runs.end(), {double(ayah), 0, right / kWidth, (centre - kPitch / 2) / kHeight,
                                                   ayahRight / kWidth, (centre + kPitch / 2) / kHeight});
                page.runs.insert(page.runs.end(), {double(ayah), 1, double(x) / kWidth, double(y) / kHeight,
                                                   double(x + 30) / kWidth, double(y + 80) / kHeight});
                ayahRight = right - slotWidth;
                continue;
            }
            text += QStringLiteral("<path d=\"");
            for (int c = 0; c < kContoursPerWord; ++c) {
                const int x = int(right - 8 - c * (slotWidth - 16) / kContoursPerWord);
                const int y = int(centre - 60 + rng.bounded(0, 40));
                text += QStringLiteral("M%1 %2").arg(x).arg(y);
                for (int step = 0; step < 8; ++step)
                    text += QStringLiteral("q") + n(-4, 4) + QLatin1Char(' ') + n(-6, 14) + QLatin1Char(' ') +
                            n(-4, 4) + QLatin1Char(' ') + n(-4, 16);
                text += QLatin1Char('z');
            }
            text += QStringLiteral("\"/>");
        }
    }
    const QString svg = QStringLiteral("<svg viewBox=\"0 0 3904 5504\">"
                                       "<path fill=\"var(--mushaf-bg,#FBF6E9)\" d=\"M0 0H3904V5504H0Z\"/>"
                                       "<path fill=\"var(--mushaf-gold,#B8912F)\" d=\"%1\"/>"
                                       "<g fill=\"var(--mushaf-text,#101010)\">%2</g>"
                                       "<path fill=\"var(--mushaf-mark,var(--mushaf-text,#101010))\" d=\"%3\"/>"
                                       "</svg>")
                            .arg(rings, text, marks);
    page.stored = Compression::gzip(svg.toUtf8());
    return page;
}

// A page's ink map as the repository gets it: the request goes to a pool
// worker, which inflates, reads and classifies the page, and the payload
// comes back to this thread and is turned into the map. One worker, so the
// figure is one core's.
void BM_InkMapOnThePool(benchmark::State& state) {
    static const SyntheticPage page = syntheticPage();
    MushafInkWorkers pool(1);
    MushafInkRequest request{9, QStringLiteral("synthetic"), page.stored, page.runs, page.keys};
    size_t contours = 0, numerals = 0, lines = 0;
    for (auto _ : state) {
        QFuture<MushafInkResult> built = pool.build(request, 9);
        // Asleep until the worker's answer arrives, as the UI thread is.
        if (!built.isFinished()) {
            QEventLoop loop;
            QFutureWatcher<MushafInkResult> watcher;
            QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
            watcher.setFuture(built);
            if (!built.isFinished()) loop.exec();
        }
        const MushafPageInkMap map = built.result()->toMap();
        contours = map.contours.size();
        lines = map.lines.size();
        numerals = size_t(std::count_if(map.contours.begin(), map.contours.end(),
                                        [](const MushafInkContour& c) { return c.kind == MushafInkKind::numeral; }));
        benchmark::DoNotOptimize(contours);
    }
    // The page is the one it claims to be: every text contour classified,
    // every numeral found, every line fitted.
    if (contours != kLines * kWordsPerLine * kContoursPerWord + size_t(page.keys.size()) || lines != kLines ||
        numerals != size_t(page.keys.size()))
        state.SkipWithError(
            QStringLiteral("the synthetic page did not classify as built: %1 contours, %2 numerals, %3 lines")
                .arg(contours)
                .arg(numerals)
                .arg(lines)
                .toUtf8()
                .constData());
    state.counters["contours"] = double(contours);
    state.counters["lines"] = double(lines);
    state.counters["stored_kib"] = double(page.stored.size()) / 1024;
}
BENCHMARK(BM_InkMapOnThePool)->Unit(benchmark::kMillisecond)->UseRealTime();

// The builder alone on this thread, to tell its share from the hand-over.
void BM_InkPayloadBuild(benchmark::State& state) {
    static const SyntheticPage page = syntheticPage();
    const MushafInkRequest request{9, QStringLiteral("synthetic"), page.stored, page.runs, page.keys};
    for (auto _ : state) {
        auto payload = buildInkPayload(request);
        benchmark::DoNotOptimize(payload);
    }
}
BENCHMARK(BM_InkPayloadBuild)->Unit(benchmark::kMillisecond);

}  // namespace
