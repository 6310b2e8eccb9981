/*
 * Measures one scroll frame of the reflow reader, with and without the recited word's glow. The
 * view opens page 300 through a ReflowSource placed in the registry, and the event loop is turned
 * by hand until the surah is there. Only then is a word chosen, its glow given time to appear, and
 * the timed loop started, which moves the list and paints it into an image.
 */
#include "bench/home_bench_world.h"
#include "bench/shipped_data.h"
#include "core/services/registry.h"
#include "features/quran/reflow/reflow_reader_view.h"
#include "features/quran_base/reflow/reflow_source.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/assets/asset_bundle.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>

namespace {

// One frame of scrolling the reflowed text of a shipped surah at 1400 px,
// with the recited word's glow on screen: the list moves, the frame steps
// and the view paints its rows from their pictures.
void BM_ReflowScrollFrameWithGlow(benchmark::State& state) {
    AssetBundle::setRootFolder(shippedDataFolder());
    AssetBundle& bundle = AssetBundle::root();
    if (!bundle.contains(MushafPageSource::assetPath(300))) {
        state.SkipWithError("the shipped pages are not installed: build the program first");
        return;
    }
    // Clearing first leaves this source as the only entry, whatever ran earlier in the process. It
    // goes in before the view is built, as the inputs filled below carry no source.
    Registry::instance().clear();
    Registry::instance().put<ReflowSource>(
        std::make_shared<ReflowSource>(std::make_shared<MushafGeometryRepository>(&bundle),
                                       std::make_shared<MushafWordRepository>(&bundle), &bundle, false));
    ReflowReaderView::Inputs in;
    in.page = 300;
    in.zoom = 1.5;
    in.maxColumnWidth = 820;
    in.palette = MushafPalettes::defaultLight();
    ReflowReaderView view(std::move(in));
    view.resize(1400, 900);
    view.show();
    // Opening goes on while events are processed, so the wait ends when the surah is open or after
    // two minutes.
    const QDeadlineTimer deadline(120000);
    while ((!view.centreSurah() || view.opening()) && !deadline.hasExpired()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (!view.centreSurah()) {
        state.SkipWithError("page 300 did not open");
        return;
    }
    std::optional<ReflowReaderView::WordHit> word;
    // Probes down the middle of the window, from y = 200 to 590, until a point hits a word, since
    // a point may fall between rows. With argument 0 nothing is probed and no glow is set.
    for (int y = 200; y < 600 && !word && state.range(0); y += 10)
        word = view.wordAt(view.mapToGlobal(QPointF(700, y)));
    if (word) view.setRecitedWord(word->key);
    // Let the frame fade in, then paint only what a frame paints.
    const QDeadlineTimer settle(1000);
    while (!settle.hasExpired()) QCoreApplication::processEvents();
    if (state.range(0) && !word) state.SkipWithError("no word to frame");
    QImage frame(1400, 900, QImage::Format_ARGB32_Premultiplied);
    double direction = 2;
    for (auto _ : state) {
        // The next offset is tested before the move: at 999 with a maximum of 1000, the step turns
        // to -2 and the list goes to 997.
        if (view.offset() + direction > view.maxOffset() || view.offset() + direction < view.minOffset())
            direction = -direction;
        view.jumpToOffset(view.offset() + direction);
        QPainter painter(&frame);
        view.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    // Read from the view after the loop, so the report shows whether a glow was really current.
    state.counters["glow"] = view.glide().current ? 1 : 0;
    Registry::instance().clear();
}
BENCHMARK(BM_ReflowScrollFrameWithGlow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
