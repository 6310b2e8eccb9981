#include "app/test_support/mushaf_reader_app.h"
#include "bench/shipped_data.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>

namespace {

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The whole program, offscreen, as a reader uses it: home, the reader opened
// where it was left (page 1), 100 pages turned one at a time with the
// keyboard, each waited for until it is drawn, then back to home. Reported:
// resident memory on home before, the highest seen in the reader, on home
// 3 s after leaving it; the pages that were not drawn within a second of
// coming to rest; and what the page caches hold at the end.
void BM_ReaderMemoryOverAHundredPages(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("SABELUNE_DATA_DIR")) qputenv("SABELUNE_DATA_DIR", shippedDataFolder().toUtf8());
    for (auto _ : state) {
        AssembledApp app;
        app.firstFrame();
        if (!app.untilHome()) {
            state.SkipWithError("home did not come up");
            return;
        }
        AssembledApp::pump(2000);
        const double home = residentMiB();
        MushafReaderScreen* reader = openMushafReader(app);
        if (!reader || !AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000)) {
            state.SkipWithError("the reader did not show its page");
            return;
        }
        double peak = residentMiB();
        int blank = 0;
        QElapsedTimer turns;
        turns.start();
        for (int i = 0; i < 100; ++i) {
            QTest::keyClick(reader, Qt::Key_Left);
            AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000);
            if (!AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 1000)) ++blank;
            peak = std::max(peak, residentMiB());
        }
        const double turnSeconds = turns.elapsed() / 1000.0;
        const int lastPage = reader->currentPage();
        backToHome(app);
        auto& pictures = Registry::instance().find<MushafPagePictures>();
        AssembledApp::waitFor([&] { return pictures.releases() > 0; }, 10000);
        AssembledApp::pump(3000);
        state.counters["home_MiB"] = home;
        state.counters["reader_peak_MiB"] = peak;
        state.counters["home_after_100_MiB"] = residentMiB();
        state.counters["blank_pages"] = blank;
        state.counters["last_page"] = lastPage;
        state.counters["turn_s"] = turnSeconds;
        state.counters["pictures_left"] = pictures.residentKeys().size();
        state.counters["snapshot_MiB_left"] = MushafRasterBudget::bytes() / 1048576.0;
        state.counters["compiled_MiB_left"] = Registry::instance().find<MushafSvg>().compiledBytes() / 1048576.0;
    }
}
BENCHMARK(BM_ReaderMemoryOverAHundredPages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
