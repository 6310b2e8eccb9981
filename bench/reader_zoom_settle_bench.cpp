#include "bench/reader_bench_support.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/view/page/mushaf_zoom_settle.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// What one zoom of the page in view cost: each paint of its drawing stamped
// once its frame was handed on, whether that frame was sharp at the settled
// zoom, and the longest the interface thread went without turning its event
// loop (a 1 ms timer's late ticks).
class ZoomWatcher : public QObject {
public:
    ZoomWatcher(const QElapsedTimer& clock, MushafPage* page) : m_clock(clock), m_page(page) {
        qApp->installEventFilter(this);
        m_tick.setInterval(1);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_lastTick > 0 && m_settledAt > 0 && m_sharpAt == 0)
                m_longestStall = std::max(m_longestStall, double(now - m_lastTick) / 1e6);
            m_lastTick = now;
        });
        m_tick.start();
    }
    ~ZoomWatcher() override { qApp->removeEventFilter(this); }

    void arm(double zoom) {
        m_zoom = zoom;
        m_generation = m_page->settledView().generation;
        m_settledAt = m_sharpAt = 0;
        m_longestStall = 0;
        m_vectorFrames = 0;
    }
    bool sharp() const { return m_sharpAt > 0; }
    qint64 settledAt() const { return m_settledAt; }
    qint64 sharpAt() const { return m_sharpAt; }
    double longestStall() const { return m_longestStall; }
    int vectorFrames() const { return m_vectorFrames; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        MushafVectorPage* view = m_page ? m_page->vectorPage() : nullptr;
        if (event->type() != QEvent::Paint || !view || watched != view) return false;
        if (m_settledAt == 0 && m_page->settledView().generation != m_generation) m_settledAt = m_clock.nsecsElapsed();
        if (m_settledAt == 0 || m_sharpAt > 0) return false;
        QMetaObject::invokeMethod(
            this,
            [this, page = QPointer<MushafPage>(m_page)] {
                if (!page || m_sharpAt > 0) return;
                MushafVectorPage* v = page->vectorPage();
                if (v->lastShown() == MushafVectorPage::Shown::vectors) ++m_vectorFrames;
                if (v->lastShown() != MushafVectorPage::Shown::snapshot) return;
                // Sharp: a verified snapshot at the settled zoom is what the
                // frame showed, the whole page's or the visible part's.
                const double want = v->devicePixelRatioF() * m_zoom;
                auto at = [&](MushafPageRasterSlot& s) { return s.verified() && std::abs(s.scale() - want) < 1e-6; };
                if (at(v->baseSlot()) || at(v->detailSlot())) m_sharpAt = m_clock.nsecsElapsed();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    const QElapsedTimer& m_clock;
    QPointer<MushafPage> m_page;
    QTimer m_tick;
    double m_zoom = 1;
    int m_generation = 0;
    qint64 m_settledAt = 0, m_sharpAt = 0, m_lastTick = 0;
    double m_longestStall = 0;
    int m_vectorFrames = 0;
};

// The whole program, the reader open on a single page with its bars hidden
// (the reading state), zoomed to 2 about the centre as the zoom keys do, then
// back to fit; ten times, each on a page of its own. Timed: from the zoom to
// the end of the first frame that shows the page sharp at zoom 2, and from
// the settle (the zoom standing still for MushafZoomSettle::kSettleMs) to
// that frame, with the longest the interface thread was held meanwhile and
// the frames that drew the outlines on it.
void BM_ReaderZoomSettle(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    constexpr int kZooms = 10;
    constexpr double kZoom = 2;
    for (auto _ : state) {
        std::optional<AssembledApp> app;
        MushafReaderScreen* reader = openReaderForBench(app, QSize(width, height), state);
        if (!reader) return;
        reader->chrome().hideBars();
        AssembledApp::pump(1500);
        auto& quran = Registry::instance().find<QuranController>();
        QElapsedTimer clock;
        clock.start();
        std::vector<double> toSharp, settleToSharp, stalls;
        int vectorFrames = 0, missed = 0;
        for (int i = 0; i < kZooms; ++i) {
            const int pageNo = 250 + 7 * i;
            testing_support::Running<bool> jump(quran.reader.requestPage(pageNo, ReaderJumpOrigin::index));
            jump.wait(5000);
            AssembledApp::waitFor([&] { return reader->currentPage() == pageNo && mushafPageDrawn(reader->page()); },
                                  10000);
            AssembledApp::pump(400);
            MushafPage* page = reader->page();
            if (!page || page->inputs().sharedZoom) {
                state.SkipWithError("the reader did not show a single page");
                return;
            }
            ZoomWatcher watcher(clock, page);
            watcher.arm(kZoom);
            const qint64 zoomAt = clock.nsecsElapsed();
            MushafZoom::zoomAtCentre(page->zoomCtrl(), kZoom);
            if (!AssembledApp::waitFor([&] { return watcher.sharp(); }, 3000)) {
                ++missed;
            } else {
                toSharp.push_back(double(watcher.sharpAt() - zoomAt) / 1e6);
                settleToSharp.push_back(double(watcher.sharpAt() - watcher.settledAt()) / 1e6);
                stalls.push_back(watcher.longestStall());
                vectorFrames += watcher.vectorFrames();
            }
            MushafZoom::zoomAtCentre(page->zoomCtrl(), 1 / kZoom);
            AssembledApp::pump(MushafZoomSettle::kSettleMs + 300);
        }
        state.counters["key_to_sharp_p50_ms"] = benchPercentile(toSharp, 0.5);
        state.counters["settle_to_sharp_p50_ms"] = benchPercentile(settleToSharp, 0.5);
        state.counters["settle_to_sharp_max_ms"] = benchPercentile(settleToSharp, 1.0);
        state.counters["ui_held_p50_ms"] = benchPercentile(stalls, 0.5);
        state.counters["ui_held_max_ms"] = benchPercentile(stalls, 1.0);
        state.counters["outline_frames"] = vectorFrames;
        state.counters["missed"] = missed;
        state.SetLabel(QGuiApplication::platformName().toStdString());
    }
}
BENCHMARK(BM_ReaderZoomSettle)->Args({800, 1000})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
