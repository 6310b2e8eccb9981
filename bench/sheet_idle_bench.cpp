#include "app/home_page.h"
#include "bench/home_bench_world.h"
#include "ui/guide/guide_overlay.h"
#include "ui/guide/guide_service.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar/adhkar_reading_mode_sheet.h"
#include "features/home/dates/date_settings_sheet.h"
#include "features/home/dates/home_date_column.h"
#include "features/home/forbidden/forbidden_times_sheet.h"
#include "features/home/monthly/monthly_prayer_sheet.h"
#include "features/prayer_times/adjustments/pre_fajr_minutes_sheet.h"
#include "features/prayer_times/adjustments/prayer_offset_sheet.h"
#include "features/quran/hub/today_sheet.h"
#include "features/settings/accent/accent_color_picker.h"
#include "features/settings/notifications/notification_panel.h"
#include "features/settings/notifications/prayer_sound_picker.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// The interface thread left alone on home, and on home with one of the
// sheets a user opens from home or the main screens, open and settled: its
// wake-ups a second and the process's share of a core while nothing is
// touched. SABELUNE_IDLE_S sets the seconds measured (5);
// SABELUNE_IDLE_TRACE=1 also writes which objects took timer events and
// which widgets painted, to find what keeps waking; SABELUNE_IDLE_GRAB
// names a folder for a picture of each settled window.
namespace {

using bench_home::HomeBenchWorld;

struct Switches {
    qint64 voluntary = 0;
    qint64 involuntary = 0;
};

// The calling thread's context switches as the kernel counts them.
Switches threadSwitches() {
    const auto tid = static_cast<long>(syscall(SYS_gettid));
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    Switches s;
    if (!status.open(QIODevice::ReadOnly)) return s;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const auto value = [&line] { return line.mid(line.indexOf(':') + 1).trimmed().toLongLong(); };
        if (line.startsWith("voluntary_ctxt_switches"))
            s.voluntary = value();
        else if (line.startsWith("nonvoluntary_ctxt_switches"))
            s.involuntary = value();
    }
    return s;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Fixed days in the world, but the time moves on with the wall clock, so
// the countdown ticks and its text changes each second as in use. Installed
// for its lifetime; `previous` is put back after it.
class RunningClock : public Clock {
public:
    explicit RunningClock(Clock& previous) : m_previous(previous), m_start(previous.now()) {
        m_elapsed.start();
        Clock::install(this);
    }
    ~RunningClock() override { Clock::install(&m_previous); }
    QDateTime now() const override { return m_start.addMSecs(m_elapsed.elapsed()); }

private:
    Clock& m_previous;
    QDateTime m_start;
    QElapsedTimer m_elapsed;
};

// Counts, per receiver, the timer and paint events the interface thread
// delivers.
class EventTally : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (trace) ++painted[nameOf(watched)];
        } else if (event->type() == QEvent::Timer && trace) {
            if (++timers[nameOf(watched)] == 100 && !watched->parent()) writeOwner(watched);
        }
        return false;
    }
    static QString nameOf(const QObject* o) {
        QString name = QString::fromLatin1(o->metaObject()->className());
        if (!o->objectName().isEmpty()) name += QLatin1Char('#') + o->objectName();
        if (auto* timer = qobject_cast<const QTimer*>(o)) name += QStringLiteral(" every %1 ms").arg(timer->interval());
        if (const QObject* p = o->parent())
            name += QStringLiteral(" in ") + QString::fromLatin1(p->metaObject()->className());
        return name;
    }
    // A timer held as a member has no parent: the object it lies in is the
    // nearest one below it in memory.
    static void writeOwner(const QObject* timer) {
        QList<QObject*> all;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            all.append(w);
            all.append(w->findChildren<QObject*>());
        }
        all.append(qApp->findChildren<QObject*>());
        const QObject* owner = nullptr;
        for (const QObject* o : all)
            if (o < timer && (!owner || o > owner)) owner = o;
        if (owner)
            std::fprintf(
                stderr, "    a busy timer lies %lld bytes into %s\n",
                static_cast<long long>(reinterpret_cast<const char*>(timer) - reinterpret_cast<const char*>(owner)),
                qPrintable(nameOf(owner)));
    }
    static void write(const char* what, const QHash<QString, qint64>& counts) {
        std::vector<std::pair<qint64, QString>> rows;
        for (auto it = counts.begin(); it != counts.end(); ++it) rows.emplace_back(it.value(), it.key());
        std::sort(rows.rbegin(), rows.rend());
        for (size_t i = 0; i < std::min<size_t>(rows.size(), 8); ++i)
            std::fprintf(stderr, "    %s %6lld  %s\n", what, static_cast<long long>(rows[i].first),
                         qPrintable(rows[i].second));
    }

    bool trace = qEnvironmentVariableIntValue("SABELUNE_IDLE_TRACE") == 1;
    qint64 paints = 0;
    QHash<QString, qint64> timers;
    QHash<QString, qint64> painted;
};

// Runs the event loop for `ms` without touching anything, or until `done`
// holds (looked at every 20 ms).
void runLoop(int ms, const std::function<bool()>& done = {}) {
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    end.start(ms);
    QTimer poll;
    if (done) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done()) loop.quit();
        });
        poll.start(20);
    }
    loop.exec();
}

bool settled(const SheetRoute* route) {
    auto& motion = const_cast<SheetRoute*>(route)->motion();
    if (motion.isAnimating() || motion.status() != AnimationController::Status::completed) return false;
    const SpringDraggableScrollableSheet* sheet = route->sheet();
    return !sheet || (!sheet->isSettling() && !sheet->isFlingingContent());
}

struct SheetCase {
    const char* name;
    // Opens the sheet over the home page; none measures home alone.
    std::function<void(QWidget* home, HomeBenchWorld& world)> open;
    // Home's tour left unseen, so that it plays first; a sheet is opened
    // from this step of it (0 is the welcome).
    int tourStep = -1;
};

void sendClick(QWidget* target) {
    const QPointF local = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(local);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
}

// The step of home's tour on the day card is live: the pointer reaches the
// card through the spotlight, and a click on the date opens its sheet.
void clickTheDate(QWidget* home, HomeBenchWorld&) {
    if (auto* date = home->findChild<HomeDateColumn*>()) sendClick(date);
}

// Plays home's tour from the welcome to `step`, each card settled; false
// when the tour does not come.
bool playTourTo(QWidget* window, int step) {
    GuideOverlay* tour = nullptr;
    runLoop(8000, [&] { return (tour = window->findChild<GuideOverlay*>()) && !tour->isBusy(); });
    if (!tour || tour->isBusy()) return false;
    while (tour->currentIndex() < step) {
        const int from = tour->currentIndex();
        QKeyEvent next(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(tour, &next);
        runLoop(3000, [&] { return tour->currentIndex() != from && !tour->isBusy(); });
        if (tour->currentIndex() == from) return false;
    }
    // The card's own entrance ends.
    runLoop(1500);
    return true;
}

template <typename T>
QCoro::Task<void> dropResult(QCoro::Task<T> task) {
    co_await std::move(task);
}

const std::vector<SheetCase>& sheetCases() {
    static const std::vector<SheetCase> cases = {
        {"home_alone", {}},
        {"tour", {}, 0},
        {"tour_layout_step", {}, 1},
        {"tour_city_step", {}, 2},
        {"tour_settings_step", {}, 3},
        {"tour_day_step", {}, 4},
        {"tour_next_prayer_step", {}, 5},
        {"tour_tabs_step", {}, 6},
        {"tour_then_date_settings", clickTheDate, 4},
        // The header's layout button, as the user presses it.
        {"home_layout",
         [](QWidget* home, HomeBenchWorld&) {
             if (auto* button = home->findChild<QAbstractButton*>(QStringLiteral("home.layout"))) button->click();
         }},
        {"monthly_prayers",
         [](QWidget* home, HomeBenchWorld& world) { openMonthlyPrayerSheet(home, 3, *world.controller); }},
        {"prayer_offset", [](QWidget* home, HomeBenchWorld&) { openPrayerOffsetSheet(home, PrayerName::dhuhr); }},
        {"date_settings",
         [](QWidget* home, HomeBenchWorld& world) {
             openDateSettingsSheet(home, *world.appearance, pickConverterDate);
         }},
        {"forbidden_times", [](QWidget* home, HomeBenchWorld&) { openForbiddenTimesSheet(home); }},
        {"adhan_sound",
         [](QWidget* home, HomeBenchWorld& world) {
             PrayerSoundPickerRequest request;
             request.title = QStringLiteral("صوت الظهر");
             request.options = world.alerts->adhanSoundOptionsForPrayer(PrayerName::dhuhr);
             request.current = world.alerts->adhanSoundForPrayer(PrayerName::dhuhr);
             startDetached(showPrayerSoundPicker(home, std::move(request)));
         }},
        {"pre_fajr_minutes", [](QWidget* home, HomeBenchWorld&) { openPreFajrMinutesSheet(home, 20); }},
        {"reminder_minutes",
         [](QWidget* home, HomeBenchWorld&) {
             startDetached(dropResult(notification_kit::pickMinutesSheet(home, 0.58, QStringLiteral("قبل الأذان"),
                                                                         {5, 10, 15, 20, 30}, 10,
                                                                         [](int m) { return QString::number(m); })));
         }},
        {"accent_colour",
         [](QWidget* home, HomeBenchWorld&) {
             startDetached(dropResult(showAccentColorPickerSheet(home, 0xFFC5A059)));
         }},
        {"quran_today", [](QWidget* home, HomeBenchWorld&) { startDetached(showTodaySheet(home)); }},
        {"adhkar_reading_mode", [](QWidget* home, HomeBenchWorld&) { openAdhkarReadingModeSheet(home); }},
    };
    return cases;
}

void BM_IdleWithSheet(benchmark::State& state, const SheetCase& sheetCase) {
    const int idleMs = std::max(1, qEnvironmentVariableIntValue("SABELUNE_IDLE_S") ?: 5) * 1000;
    HomeBenchWorld world;
    // A returning user has seen home's tour.
    if (sheetCase.tourStep < 0) world.prefs->setInt(GuideService::seenKey(QStringLiteral("home")), 1);
    RunningClock clock(world.clock);
    // The world stops the controller's tick; a load starts it again, on the
    // running clock.
    testing_support::awaitTask(world.controller->reload());

    auto window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    QWidget* home = buildHomePage(window.get(), {});
    home->setGeometry(window->rect());
    window->show();
    // The window's overlay, where sheets and the tour go, as the program
    // attaches it by the first frame.
    OverlayHost::attach(window.get());
    // Home's own entrance and first prompts go by before anything opens.
    runLoop(3000);
    if (sheetCase.tourStep >= 0 && !playTourTo(window.get(), sheetCase.tourStep)) {
        state.SkipWithError("home's tour did not come or did not go on");
        return;
    }

    QPointer<SheetRoute> route;
    if (sheetCase.open) {
        sheetCase.open(home, world);
        runLoop(3000, [&] {
            if (!route) route = window->findChild<SheetRoute*>();
            return route && settled(route);
        });
        if (!route || !settled(route)) {
            state.SkipWithError("the sheet did not open and settle in 3 s");
            return;
        }
        // What the content starts as it appears (fades, first loads) ends too.
        runLoop(1000);
    }

    if (const QString folder = qEnvironmentVariable("SABELUNE_IDLE_GRAB"); !folder.isEmpty())
        window->grab().save(QStringLiteral("%1/%2.png").arg(folder, QString::fromLatin1(sheetCase.name)));

    EventTally tally;
    qApp->installEventFilter(&tally);
    qint64 awake = 0;
    const auto counting =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&awake] { ++awake; });
    double seconds = 0;
    Switches before, after;
    double cpu = 0;
    for (auto _ : state) {
        before = threadSwitches();
        const double cpu0 = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runLoop(idleMs);
        seconds = wall.nsecsElapsed() / 1e9;
        cpu = processCpuSeconds() - cpu0;
        after = threadSwitches();
    }
    QObject::disconnect(counting);
    qApp->removeEventFilter(&tally);

    state.counters["wakeups_per_s"] = awake / seconds;
    state.counters["voluntary_per_s"] = (after.voluntary - before.voluntary) / seconds;
    state.counters["switches_per_s"] =
        (after.voluntary + after.involuntary - before.voluntary - before.involuntary) / seconds;
    state.counters["core_pct"] = 100 * cpu / seconds;
    state.counters["paints_per_s"] = tally.paints / seconds;
    if (tally.trace) {
        std::fprintf(stderr, "  %s over %.1f s:\n", sheetCase.name, seconds);
        EventTally::write("timer", tally.timers);
        EventTally::write("paint", tally.painted);
    }

    // The sheet still closes and goes.
    if (route) {
        route->close();
        runLoop(2000, [&] { return route.isNull(); });
        if (route) state.SkipWithError("the sheet did not close in 2 s");
    }
}

const bool registered = [] {
    for (const SheetCase& c : sheetCases())
        benchmark::RegisterBenchmark((std::string("BM_IdleWithSheet/") + c.name).c_str(),
                                     [&c](benchmark::State& state) { BM_IdleWithSheet(state, c); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace
