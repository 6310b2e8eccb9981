#include "bench/reader_bench_support.h"
#include "features/quran/reader/reader_chrome.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Watches the frames of one page view: each paint of it, stamped once the
// frame it belongs to has been handed on (the next turn of the event loop),
// with what it showed.
class FrameWatcher : public QObject {
public:
    struct Frame {
        qint64 atNs;
        MushafVectorPage::Shown shown;
    };

    explicit FrameWatcher(const QElapsedTimer& clock) : m_clock(clock) { qApp->installEventFilter(this); }
    ~FrameWatcher() override { qApp->removeEventFilter(this); }

    void watch(MushafVectorPage* page) {
        m_page = page;
        m_frames.clear();
    }
    const std::vector<Frame>& frames() const { return m_frames; }
    bool showsSnapshot() const {
        return std::any_of(m_frames.begin(), m_frames.end(),
                           [](const Frame& f) { return f.shown == MushafVectorPage::Shown::snapshot; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == m_page && m_page) {
            QPointer<MushafVectorPage> page = m_page;
            QMetaObject::invokeMethod(
                this,
                [this, page] {
                    if (page && page == m_page) m_frames.push_back({m_clock.nsecsElapsed(), page->lastShown()});
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QElapsedTimer& m_clock;
    QPointer<MushafVectorPage> m_page;
    std::vector<Frame> m_frames;
};

// The whole program in a window of the given size, the reader opened on a
// page in the book's middle, its bars hidden (the reading state) or shown
// (the reference), then 40 turns forward with the keyboard through pages not
// shown before, at a reader's pace (each turn waits for its page, then 300 ms).
// Timed: from the key to the end of the first frame that shows the new page
// drawn. Counted: the turns whose page came up in more than one change (a
// frame of bare paper first), and those whose first drawn frame was not yet
// the snapshot (the outlines drawn while the turn waited).
// Under QT_QPA_PLATFORM=offscreen (the default) or a display: the run says
// which in its label.
void BM_ReaderTurnFrames(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const bool barsHidden = state.range(2) != 0;
    constexpr int kTurns = 40;
    for (auto _ : state) {
        std::optional<AssembledApp> app;
        MushafReaderScreen* reader = openReaderForBench(app, QSize(width, height), state);
        if (!reader) return;
        auto& quran = Registry::instance().find<QuranController>();
        const int start = width > 1400 ? 300 : 200;
        testing_support::Running<bool> jump(quran.reader.requestPage(start, ReaderJumpOrigin::index));
        jump.wait(5000);
        AssembledApp::waitFor([&] { return reader->currentPage() == start && mushafPageDrawn(reader->page()); }, 10000);
        if (barsHidden) reader->chrome().hideBars();
        AssembledApp::pump(1500);
        if (reader->chrome().barsVisible() == barsHidden) {
            state.SkipWithError("the bars did not take the state asked for");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        FrameWatcher watcher(clock);
        std::vector<double> toDrawn;
        int twoChanges = 0, outlinesFirst = 0, missed = 0;
        for (int i = 0; i < kTurns; ++i) {
            const int before = reader->currentPage();
            const qint64 key = clock.nsecsElapsed();
            QTest::keyClick(reader, Qt::Key_Left);
            MushafPage* page = reader->page();
            if (!page || reader->currentPage() == before) {
                ++missed;
                continue;
            }
            watcher.watch(page->vectorPage());
            AssembledApp::waitFor([&] { return watcher.showsSnapshot(); }, 3000);
            const auto& frames = watcher.frames();
            const auto drawn = std::find_if(frames.begin(), frames.end(), [](const FrameWatcher::Frame& f) {
                return f.shown != MushafVectorPage::Shown::paper;
            });
            if (drawn == frames.end()) {
                ++missed;
                continue;
            }
            toDrawn.push_back(double(drawn->atNs - key) / 1e6);
            if (drawn != frames.begin()) ++twoChanges;
            if (drawn->shown != MushafVectorPage::Shown::snapshot) ++outlinesFirst;
            AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000);
            AssembledApp::pump(300);
        }
        state.counters["p50_ms"] = benchPercentile(toDrawn, 0.5);
        state.counters["p95_ms"] = benchPercentile(toDrawn, 0.95);
        state.counters["max_ms"] = benchPercentile(toDrawn, 1.0);
        state.counters["two_changes"] = twoChanges;
        state.counters["outlines_first"] = outlinesFirst;
        state.counters["missed"] = missed;
        state.SetLabel(
            QStringLiteral("%1, bars %2")
                .arg(QGuiApplication::platformName(), barsHidden ? QStringLiteral("hidden") : QStringLiteral("shown"))
                .toStdString());
    }
}
BENCHMARK(BM_ReaderTurnFrames)
    ->Args({1100, 800, 1})
    ->Args({1600, 1000, 1})
    ->Args({1100, 800, 0})
    ->Args({1600, 1000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
