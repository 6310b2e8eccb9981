#include "app/home_page.h"
#include "bench/home_bench_world.h"
#include "features/home/hero/hero_banner.h"
#include "features/home/screen/home_screen.h"

#include <benchmark/benchmark.h>

#include <memory>

using bench_home::HomeBenchWorld;

// The home screen as the shell builds it (the date, Hijri and moon cards
// among its sections) over a ready controller, laid out at the dashboard
// width and painted once.
static void BM_HomeFirstPaint(benchmark::State& state) {
    HomeBenchWorld world;
    QImage frame(QSize(1200, 1000), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<QWidget> screen(buildHomePage(nullptr, {}));
        screen->resize(1200, 1000);
        screen->show();
        screen->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_HomeFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One countdown tick: the controller's second, then the hero painted again
// (the region a tick dirties). The whole-screen form is measured too.
static void BM_HomeCountdownTick(benchmark::State& state) {
    HomeBenchWorld world;
    std::unique_ptr<QWidget> screen(buildHomePage(nullptr, {}));
    screen->resize(1200, 1000);
    screen->show();
    for (int i = 0; i < 80; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    auto* hero = screen->findChild<HeroBanner*>();
    const bool whole = state.range(0) == 1;
    QWidget* target = whole ? screen.get() : hero;
    QImage frame(target->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        world.clock.advanceSecs(1);
        world.controller->updateCountdown();
        target->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["budget_ms"] = 2.0;
}
BENCHMARK(BM_HomeCountdownTick)->Arg(0)->Arg(1)->ArgNames({"wholeScreen"})->Unit(benchmark::kMillisecond)->MinTime(2.0);
