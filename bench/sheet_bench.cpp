#include "app/home_page.h"
#include "bench/home_bench_world.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/home/layout/home_feed_layout_panel.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>

namespace {

// The sheet's content: the home layout editor, which the home screen opens
// in a sheet.
QWidget* sheetContent(QWidget* parent) { return new HomeFeedLayoutPanel(parent); }

void sendMove(QWidget* viewport, QPointF global, Qt::MouseButtons buttons, QEvent::Type type, quint64 ms) {
    QMouseEvent e(type, viewport->mapFromGlobal(global), global,
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    e.setTimestamp(ms);
    QApplication::sendEvent(viewport, &e);
}

}  // namespace

// One frame of a sheet drag over the home screen with its real feed: a
// pointer move that resizes the sheet, then the whole window painted
// (barrier, shadow, surface, content and the page below) at a device pixel
// ratio of 1.
static void BM_SheetDragFrame(benchmark::State& state) {
    bench_home::HomeBenchWorld world;
    QWidget window;
    window.resize(1280, 800);
    // The page below is the real home feed at the dashboard width.
    QWidget* home = buildHomePage(&window, {});
    home->setGeometry(window.rect());
    window.show();
    AdaptiveSheetOptions options;
    options.builder = sheetContent;
    SheetRoute* route = openAdaptiveSheet(&window, 0.62, options);
    for (int i = 0; i < 60; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    route->motion().setValue(1);

    QWidget* viewport = route->sheet()->controller()->view()->viewport();
    QPointF global = window.mapToGlobal(QPointF(640, 600));
    quint64 ms = 1;
    sendMove(viewport, global, Qt::LeftButton, QEvent::MouseButtonPress, ms);
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    int step = -3;
    for (auto _ : state) {
        // Back and forth between about 0.4 and 0.9 of the height.
        const int h = route->sheet()->boxGeometry().height();
        if (h > 700) step = 3;
        if (h < 350) step = -3;
        global.ry() += step;
        sendMove(viewport, global, Qt::LeftButton, QEvent::MouseMove, ms += 16);
        window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    sendMove(viewport, global, Qt::NoButton, QEvent::MouseButtonRelease, ms += 200);
    route->close();
    state.counters["budget_ms"] = 8.0;
}
BENCHMARK(BM_SheetDragFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
