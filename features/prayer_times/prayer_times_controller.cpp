/*
 * Carries a chosen city through to the values the prayer screen shows: a load picks the city and
 * fetches today's record, applyToday() derives the next and previous prayer, and a timer aimed at
 * the wall clock's second refreshes the texts, notices a new day and starts the in-app adhan.
 * Loads are coroutines, so those that touch members after a wait hold a QPointer and test it
 * first. They share m_loadGeneration: a load of today raises it, and an answer carrying an older
 * number may not change today's state. Setup goes through registerController(), which runs
 * onInit() after registering the object.
 */
#include "features/prayer_times/prayer_times_controller.h"

#include "core/l10n/numerals.h"
#include "core/notifications/wall_clock_second.h"
#include "core/prayer/first_fajr.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/settings_controller.h"
#include "platform/base/clock.h"
#include "platform/base/error_text.h"
#include "platform/base/errors.h"
#include "platform/base/teardown.h"
#include "core/startup/detached_task.h"
#include "features/prayer_times/saved_city_restore.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <qcoro/qcorosignal.h>

#include <QDebug>
#include <QPointer>
#include <QTimeZone>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

const QString kNoCountdown = QStringLiteral("--:--:--");
const QString kEmptyHeroText = QStringLiteral("--:--");
const QString kSecondFajrCheckedKey = QStringLiteral("second_fajr_offset_checked");
const QString kOffsetFajrKey = QStringLiteral("offset_fajr");

void logFailure(const QString& what, const QString& error) {
    qDebug().noquote() << QStringLiteral("[PrayerTimesController] ") + what + error;
}

QString orEmptyHeroText(const QString& text) { return text.isEmpty() ? kEmptyHeroText : text; }

}  // namespace

// Only sets up state and timers; loading begins in onInit(). A null source is replaced by the
// repository-backed one.
PrayerTimesController::PrayerTimesController(std::shared_ptr<PrayerTimesSource> source, Preferences* preferences,
                                             QObject* parent)
    : QObject(parent), m_source(source ? std::move(source) : std::make_shared<RepositoryPrayerTimesSource>()),
      m_preferences(preferences), m_sounded(preferences) {
    const QDateTime now = Clock::get().now();
    selectedDate.set(now);
    // Prayers that began before this moment do not sound in the app, and the automatic city
    // recheck counts its interval from here.
    m_resumedAt = now;
    m_lastAutoCityCheck = now;

    // On each turn of the wall clock's second, where the alerts' re-check
    // also wakes: one wake of the interface thread for both, and the shown
    // second changes when the clock's does.
    m_countdownTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_countdownTimer, &QTimer::timeout, this, [this] {
        updateCountdown();
        // Aimed anew at each tick: a repeating timer keeps the running time's
        // beat, which drifts from the wall clock's. Unless the tick stopped it.
        if (m_countdownTimer.isActive()) m_countdownTimer.setInterval(msUntilNextWallSecond(Clock::get().now()));
    });
    m_rescheduleTimer.setSingleShot(true);
    m_rescheduleTimer.setInterval(kRescheduleCoalesceMs);
    connect(&m_rescheduleTimer, &QTimer::timeout, this, &PrayerTimesController::endRescheduleWindow);
    m_widgetTimer.setSingleShot(true);
    m_widgetTimer.setInterval(kWidgetRefreshMs);
    connect(&m_widgetTimer, &QTimer::timeout, this, &PrayerTimesController::updateWidget);
}

PrayerTimesController::~PrayerTimesController() { onClose(); }

// Both registrations share ownership of the one object, and both come before onInit() so that code
// reached during the first load can already find it under either type.
PrayerTimesController& PrayerTimesController::registerController(std::shared_ptr<PrayerTimesController> controller) {
    auto& registry = Registry::instance();
    registry.put<PrayerTimesController>(controller);
    registry.put<SettingsReplanner>(std::static_pointer_cast<SettingsReplanner>(controller));
    controller->onInit();
    return *controller;
}

PrayerAlertSettings* PrayerTimesController::alertSettings() const {
    return Registry::instance().tryFind<PrayerAlertSettings>();
}

void PrayerTimesController::onInit() {
    Preferences& store = m_preferences ? *m_preferences : Preferences::instance();
    // A missing or unreadable flag counts as onboarding not finished. While this value is true,
    // maybePlayForegroundAdhan() starts nothing.
    alertsWaitForCity.set(!prefs::readBool(store, QStringLiteral("onboarding_complete")).value_or(false));
    // Bound before the load starts, so a setting that changes while the load is waiting is not
    // missed.
    bindSettings();
    startDetached(loadInitialData());
}

// Also called by the destructor, so it may run twice: stopping a stopped timer does nothing, and
// the exchange leaves null behind, so the window is finished once.
void PrayerTimesController::onClose() {
    m_countdownTimer.stop();
    m_rescheduleTimer.stop();
    m_widgetTimer.stop();
    if (auto window = std::exchange(m_rescheduleWindow, nullptr)) window->finish();
}

// Returns at once after the first load has ended, whether that load succeeded or failed. Callers
// that need times must still look at todayPrayers.
QCoro::Task<void> PrayerTimesController::ready() {
    if (m_ready) co_return;
    // A controller that goes (or a program that ends) before its first load
    // was never ready: what waited for it must not go on as if it were.
    const bool loaded = co_await untilSignal(this, &PrayerTimesController::readyCompleted);
    if (!loaded) throw WaitCancelled();
}

QCoro::Task<void> PrayerTimesController::reload() { co_await loadInitialData(); }

// Looks each settings service up once; one that is not registered at this moment gets no
// subscription from this call.
void PrayerTimesController::bindSettings() {
    if (auto* appearance = Registry::instance().tryFind<AppearanceSettings>())
        m_subscriptions.push_back(
            appearance->hijriCorrection.subscribe([this](const int& days) { hijriCorrection.set(days); }));
    auto* store = alertSettings();
    if (!store) return;
    // The iqamah texts depend on these minutes, so a change is shown at once instead of at the
    // next tick.
    const auto retick = [this] {
        if (isToday()) updateCountdown();
    };
    m_subscriptions.push_back(store->iqamaTimeMinutesByPrayer.subscribe([retick](const auto&) { retick(); }));
    m_subscriptions.push_back(store->iqamaTimeMinutesJumuah.subscribe([retick](const int&) { retick(); }));
}

// ----- loading

QCoro::Task<void> PrayerTimesController::loadInitialData() {
    // Does not pass a failure on: exceptions are logged, and the lines after the try block still
    // end the loading state and release those waiting in ready().
    QPointer<PrayerTimesController> self(this);
    isLoading.set(true);
    try {
        if (auto* store = Registry::instance().tryFind<SettingsController>()) {
            co_await store->ready();
            if (!self) co_return;
        }
        if (auto* appearance = Registry::instance().tryFind<AppearanceSettings>())
            hijriCorrection.set(appearance->hijriCorrection.value());
        const bool automatic = co_await m_source->locationAuto();
        if (!self) co_return;
        // Has to be set before chooseStartCity(), which reads it to decide whether the position
        // goes ahead of the saved city.
        isLocationAuto.set(automatic);
        const QString method = co_await m_source->calculationMethod();
        if (!self) co_return;
        calculationMethod.set(method);

        std::optional<CityModel> city = co_await chooseStartCity();
        if (!self) co_return;
        if (city) {
            // May return another city for a selection that has no rows. When the id changes, say
            // from 40 to 11, the new one is stored so that the next start finds it directly.
            CityModel normalized = co_await m_source->normalizeLibyanSelection(*city);
            if (!self) co_return;
            // A stand-in for a city no longer listed is never stored over it.
            if (normalized.id != city->id && !savedCityNotFound.value()) {
                co_await m_source->saveSelectedCity(normalized);
                if (!self) co_return;
            }
            // Done before the day is loaded and planned, so neither step begins with the offset
            // counted twice.
            clearFajrOffsetDoubledBySecondFajr(normalized);
            selectedCity.set(normalized);
            co_await loadTodayData();
            if (!self) co_return;
            selectedDayPrayers.set(todayPrayers.value());
        }
    } catch (const std::exception& e) {
        if (self) logFailure(QStringLiteral("load failed: "), errorText(e));
    } catch (...) {
        if (self) logFailure(QStringLiteral("load failed: "), QStringLiteral("unknown error"));
    }
    if (!self) co_return;
    isLoading.set(false);
    // Happens on the first load only. A later reload() finds m_ready set and emits nothing.
    if (!m_ready) {
        m_ready = true;
        emit readyCompleted();
    }
}

QCoro::Task<std::optional<CityModel>> PrayerTimesController::chooseStartCity() {
    QPointer<PrayerTimesController> self(this);
    std::optional<CityModel> city = co_await m_source->savedCity();
    if (!self) co_return std::nullopt;
    if (isLocationAuto.value()) {
        // Following the position: this run uses where the computer is now,
        // without replacing the stored choice.
        // Awaited into a local, not inside the condition: GCC 12 leaks a task
        // awaited in a condition, and crashes when that task has to wait.
        auto detected = co_await autoDetectCity();
        // A failed detection leaves the saved city in place, so automatic mode still starts with
        // times when no position can be had.
        if (detected) city = detected;
        if (!self) co_return std::nullopt;
    }
    if (city) co_return city;

    Preferences& store = m_preferences ? *m_preferences : Preferences::instance();
    // Reached when the source gave no saved city although the preferences may still describe one.
    // Its coordinates are optional, so the nearest-city search runs only with both of them.
    if (const auto lost = StoredCityChoice::read(store)) {
        // The user's choice is not replaced: this run's times come from the
        // listed city nearest to it (else the default), and the user is told.
        std::optional<CityModel> standIn;
        if (lost->lat && lost->lng)
            standIn = co_await m_source->findNearestCity(std::nullopt, false, *lost->lat, *lost->lng, std::nullopt);
        if (!self) co_return std::nullopt;
        if (!standIn) standIn = co_await m_source->defaultCity();
        if (!self) co_return std::nullopt;
        savedCityNotFound.set(lost->label());
        co_return standIn;
    }

    std::optional<CityModel> detected = co_await autoDetectCity();
    if (!self) co_return std::nullopt;
    CityModel chosen;
    if (detected) {
        chosen = *detected;
    } else {
        chosen = co_await m_source->defaultCity();
        if (!self) co_return std::nullopt;
    }
    // The mode follows the outcome: a detected city turns automatic on, the default city turns it
    // off.
    isLocationAuto.set(detected.has_value());
    // The choice is remembered when it can be; a folder that cannot be
    // written still gets the day's times for the city chosen now.
    QString unsaved;
    try {
        co_await m_source->saveLocationAuto(detected.has_value());
        if (!self) co_return std::nullopt;
        co_await m_source->saveSelectedCity(chosen);
    } catch (const std::exception& e) {
        unsaved = errorText(e);
    }
    if (!self) co_return std::nullopt;
    if (!unsaved.isEmpty()) logFailure(QStringLiteral("cannot store the start city: "), unsaved);
    co_return chosen;
}

// An earlier release added the first-fajr lead to the fajr offset in the
// cities whose listed fajr is the second one, which then counted it twice.
void PrayerTimesController::clearFajrOffsetDoubledBySecondFajr(const CityModel& city) {
    Preferences& store = m_preferences ? *m_preferences : Preferences::instance();
    // An absent flag compares unequal to true, so it counts as not yet checked.
    if (prefs::readBool(store, kSecondFajrCheckedKey) == true) return;
    try {
        // Bookkeeping only: a folder that cannot be written must not cost
        // the user the day's times.
        store.setBool(kSecondFajrCheckedKey, true);
        // The flag is stored by now for any city, so the check is spent even where nothing needs
        // clearing. For a second-fajr city an offset of 12 becomes 0, while 9 is left as it is.
        if (!FirstFajr::isSecondFajrCity(city.cityCode)) return;
        if (prefs::readInt(store, kOffsetFajrKey).value_or(0) < 10) return;
        store.setInt(kOffsetFajrKey, 0);
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("cannot store the fajr offset check: "), errorText(e));
        return;
    }
    // The live setting has to follow the stored value, or it would go on holding the old offset.
    // It is left alone when a write failed, because the handler above returns first.
    if (auto* s = alertSettings()) s->offsetFajr.set(0);
}

QCoro::Task<void> PrayerTimesController::loadTodayData() {
    if (!selectedCity.value()) co_return;
    QPointer<PrayerTimesController> self(this);
    const qint64 cityId = selectedCity.value()->id;
    // Marks this load as the newest. If one load takes 5 and a change of city then takes 6, the
    // answer to 5 arrives with a number that no longer matches and is dropped, however late it
    // comes.
    const int generation = ++m_loadGeneration;
    const QDateTime now = Clock::get().now();
    const std::optional<PrayerTimeModel> day = co_await m_source->dayFor(cityId, now.date());
    // A newer load (another city, a rollover) has the last word.
    if (!self || generation != m_loadGeneration) co_return;
    applyToday(day, now);
    // Without a record there is nothing to plan; applyToday() has already cleared the next and
    // previous prayer.
    if (!day) co_return;
    // Forgets the earlier pass, so a resume before the new one has finished does not take the plan
    // for fresh.
    m_lastPlannedAt.reset();
    startPlanningAfterTodayLoad(generation);
    updateWidget();
}

// Detached, so the load returns and the times are shown without waiting for the planning pass.
void PrayerTimesController::startPlanningAfterTodayLoad(int generation) { startDetached(planAndStamp(generation)); }

QCoro::Task<void> PrayerTimesController::planAndStamp(int generation) {
    QPointer<PrayerTimesController> self(this);
    co_await runScheduleSerialized();
    // If a newer load began during the pass, the plan may describe the old city or day, so the
    // stamp is left to that load's own pass.
    if (self && generation == m_loadGeneration) m_lastPlannedAt = Clock::get().now();
}

QCoro::Task<void> PrayerTimesController::loadSelectedDatePrayers() {
    if (!selectedCity.value()) co_return;
    QPointer<PrayerTimesController> self(this);
    const qint64 cityId = selectedCity.value()->id;
    const QDateTime viewed = selectedDate.value();
    const bool viewingToday = isToday();
    // Only a view of today competes with other loads of today. Browsing another date must leave
    // the number alone, or it would discard a load of today that is still waiting.
    const int generation = viewingToday ? ++m_loadGeneration : m_loadGeneration;
    const std::optional<PrayerTimeModel> day = co_await m_source->dayFor(cityId, viewed.date());
    if (!self) co_return;
    // Stepping quickly through dates: only the date still viewed counts.
    if (selectedDate.value().date() != viewed.date() || !selectedCity.value() || selectedCity.value()->id != cityId)
        co_return;
    selectedDayPrayers.set(day);
    // The viewed record is shown either way, but today's state belongs to the newest load and is
    // not touched from another date or from an overtaken answer.
    if (!viewingToday || generation != m_loadGeneration) co_return;
    applyToday(day, viewed);
    if (day) startDetached(runScheduleSerialized());
}

// Sets today's record and everything that follows from it.
void PrayerTimesController::applyToday(const std::optional<PrayerTimeModel>& day, const QDateTime& loadedAt) {
    todayPrayers.set(day);
    // With no record the old countdown would go on counting towards a prayer of another city or
    // day, so the texts are cleared and the ticking ends until a later load brings a record.
    if (!day) {
        clearNextAndPrevious();
        countdown.set(kNoCountdown);
        sincePrevious.set(QString());
        m_countdownTimer.stop();
        return;
    }
    // These three values are what maybeRollOverDay() compares with the clock. They are set before
    // startCountdown(), because its immediate first tick makes that comparison and old values
    // would start another reload.
    m_loadedDay = loadedAt;
    m_loadedUtcOffset = Clock::get().now().offsetFromUtc();
    m_loadedZoneId = QTimeZone::systemTimeZoneId();
    computeNextPrayer(*day, Clock::get().now());
    startCountdown();
}

void PrayerTimesController::clearNextAndPrevious() {
    nextPrayer.set(std::nullopt);
    nextPrayerTime.set(std::nullopt);
    previousPrayer.set(std::nullopt);
    previousPrayerTime.set(std::nullopt);
}

// ----- next and previous prayer

void PrayerTimesController::computeNextPrayer(const PrayerTimeModel& day, const QDateTime& now) {
    // The days around today may not be known yet. The callback only collects the requests for
    // them, and the reads start at the end of this method.
    QList<std::pair<int, QDate>> reads;
    const NeighbourDays::Nearest nearest =
        m_neighbours.around(day, now, m_loadGeneration, [&reads](int generation, QDate date) {
            reads.append({generation, date});
        });
    const auto& previous = nearest.previous;
    // The day whose list the prayer belongs to is kept beside its instant, because the record of
    // sounded prayers is looked up by day and not by clock time.
    m_previousPrayerDay = previous ? previous->day : now.date();
    previousPrayer.set(previous ? std::optional<PrayerName>(previous->prayer) : std::nullopt);
    previousPrayerTime.set(previous ? std::optional<QDateTime>(previous->at) : std::nullopt);
    // Until tomorrow's fajr is read, the passed isha stays the next prayer.
    if (const auto& next = nearest.next) {
        m_nextPrayerDay = next->day;
        nextPrayerTime.set(next->at);
        nextPrayer.set(next->prayer);
    }
    // Read once the above is set: a source that answers at once looks
    // again from inside, and its answer is the newer one.
    const qint64 cityId = selectedCity.value() ? selectedCity.value()->id : 0;
    for (const auto& [generation, date] : reads) startDetached(loadNeighbourDay(generation, cityId, date));
}

QCoro::Task<void> PrayerTimesController::loadNeighbourDay(int generation, qint64 cityId, QDate date) {
    QPointer<PrayerTimesController> self(this);
    const std::optional<PrayerTimeModel> day = co_await m_source->dayFor(cityId, date);
    // The neighbour was read for the city and day of an older load, so it must not be mixed with
    // the newer one's record.
    if (!self || generation != m_loadGeneration) co_return;
    m_neighbours.keep(generation, date, day, Clock::get().now().date());
    if (!todayPrayers.value()) co_return;
    const QDateTime now = Clock::get().now();
    // Works the neighbours out again with the day just kept, which is how the passed isha gives
    // way to tomorrow's fajr. The hero is refreshed here too, without waiting for a tick.
    computeNextPrayer(*todayPrayers.value(), now);
    updateHeroDisplay(now);
}

// ----- the tick

void PrayerTimesController::startCountdown() {
    m_countdownTimer.stop();
    // One tick runs at once, so the texts are filled in without waiting for the next second.
    updateCountdown();
    m_countdownTimer.start(msUntilNextWallSecond(Clock::get().now()));
}

// Whole seconds, rounded down, with hours only when there are some: 3725000 ms is 3725 s, so 1
// hour, 62 - 60 = 2 minutes and 3725 - 3720 = 5 seconds, giving "1:02:05". 59999 ms gives "00:59",
// and a negative span gives "00:00". The digits then go through formatNumerals().
QString PrayerTimesController::clockText(qint64 milliseconds) {
    const qint64 totalSeconds = std::max<qint64>(0, milliseconds) / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = totalSeconds / 60 - hours * 60;
    const qint64 seconds = totalSeconds - (totalSeconds / 60) * 60;
    const QString mm = QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
    const QString ss = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
    const QString text = hours == 0 ? mm + u':' + ss : QString::number(hours) + u':' + mm + u':' + ss;
    return formatNumerals(text);
}

void PrayerTimesController::updateCountdown() {
    // One reading of the clock serves the whole tick, so the texts set below agree with each
    // other. While a rollover is still waiting for its data, the tick goes on with the old record.
    const QDateTime now = Clock::get().now();
    // A rollover that finished at once has already run a whole tick.
    if (maybeRollOverDay(now) && !m_rollingOver) return;
    updateFirstFajr(now);

    const auto previousTime = previousPrayerTime.value();
    sincePrevious.set(previousTime ? clockText(previousTime->msecsTo(now)) : QString());

    QString iqamahText;
    if (previousPrayer.value() && previousTime) {
        const auto iqamah = iqamahTimeFor(alertSettings(), *previousPrayer.value(), *previousTime);
        // With an adhan at 12:30 and 15 minutes to the iqamah, 12:40 shows "05:00"; from 12:45 on
        // the text is empty.
        if (iqamah && now < *iqamah) iqamahText = clockText(now.msecsTo(*iqamah));
    }
    iqamahCountdown.set(iqamahText);

    if (!nextPrayerTime.value()) {
        countdown.set(kNoCountdown);
    } else {
        // Strictly later: at the exact instant the prayer is still the next one and the countdown
        // reads "00:00".
        if (now > *nextPrayerTime.value()) {
            // Copied first, because computeNextPrayer() overwrites all three with those of the
            // following prayer.
            const std::optional<PrayerName> passed = nextPrayer.value();
            const QDateTime passedAt = *nextPrayerTime.value();
            const QDate passedDay = m_nextPrayerDay;
            if (todayPrayers.value()) computeNextPrayer(*todayPrayers.value(), now);
            // Without a newer begun prayer to sound (below), the one that
            // just passed is it.
            const auto latest = previousPrayerTime.value();
            // When the new previous prayer is as late as the passed one or later, the check near
            // the end of the tick deals with it and this one is left out.
            if (!previousPrayer.value() || !latest || *latest < passedAt)
                maybePlayForegroundAdhan(passed, passedDay, passedAt, now);
        }
        // After a passed prayer the new next one is usually known at once (a
        // sleeping computer may have skipped several); only tomorrow's fajr
        // arrives later, and until then the last text stays.
        const auto nextTime = nextPrayerTime.value();
        if (nextTime && *nextTime >= now) {
            const qint64 left = now.msecsTo(*nextTime);
            countdown.set(clockText(left));
            // Pushes about once a minute, when the remaining whole seconds divide by 60: 120400 ms
            // left is 120 s and qualifies, 119400 ms is 119 s and does not.
            if ((left / 1000) % 60 == 0) updateWidget();
        }
    }
    // The latest prayer that has begun. Checked on every tick, because a
    // reload (the new day after a sleep across midnight, an offset or zone
    // change) can move the next prayer past one that has not sounded yet;
    // after a sleep past several prayers only this last one sounds.
    if (previousPrayer.value() && previousPrayerTime.value())
        maybePlayForegroundAdhan(previousPrayer.value(), m_previousPrayerDay, *previousPrayerTime.value(), now);
    updateHeroDisplay(now);
}

// A new calendar date, a new offset from UTC (a daylight-saving change) or
// another zone of the computer reloads today.
bool PrayerTimesController::maybeRollOverDay(const QDateTime& now) {
    // Nothing can roll over before a first record has been applied, and one rollover at a time is
    // enough.
    if (!m_loadedDay || m_rollingOver) return false;
    // The zone is compared as well as the offset, since two zones can share an offset today and
    // differ on another date.
    if (now.date() == m_loadedDay->date() && now.offsetFromUtc() == m_loadedUtcOffset &&
        QTimeZone::systemTimeZoneId() == m_loadedZoneId)
        return false;
    m_rollingOver = true;
    const QDateTime previousLoadedDay = *m_loadedDay;
    const int previousOffset = m_loadedUtcOffset;
    // Compared with the day loaded before, because the clock is already on the new date and
    // isToday() would answer false for someone still viewing the old one.
    const bool viewedWasToday = selectedDate.value().date() == previousLoadedDay.date();
    m_loadedDay = now;
    m_loadedUtcOffset = now.offsetFromUtc();
    m_loadedZoneId = QTimeZone::systemTimeZoneId();
    // The task may finish before this call returns and clear m_rollingOver. updateCountdown()
    // relies on that to tell a finished rollover from a waiting one.
    startDetached(rollOverDay(now, previousLoadedDay, previousOffset, viewedWasToday));
    return true;
}

QCoro::Task<void> PrayerTimesController::rollOverDay(QDateTime now, QDateTime previousLoadedDay, int previousOffset,
                                                     bool viewedWasToday) {
    QPointer<PrayerTimesController> self(this);
    bool failed = false;
    try {
        // Moves the view along with the clock only if it was on today; a date the user picked
        // stays where it is.
        if (viewedWasToday) selectedDate.set(now);
        co_await loadTodayData();
        if (!self) co_return;
        if (viewedWasToday) selectedDayPrayers.set(todayPrayers.value());
    } catch (const std::exception& e) {
        failed = true;
        if (self) logFailure(QStringLiteral("day rollover failed: "), errorText(e));
    } catch (...) {
        failed = true;
        if (self) logFailure(QStringLiteral("day rollover failed: "), QStringLiteral("unknown error"));
    }
    if (!self) co_return;
    // A failed rollover is tried again by the next tick.
    if (failed && m_loadedDay == now) {
        // Restored only while m_loadedDay is still the value this rollover set, so a newer load's
        // value is kept. After a failure at midnight, the old date differs from the clock again
        // and the next tick retries.
        m_loadedDay = previousLoadedDay;
        m_loadedUtcOffset = previousOffset;
    }
    m_rollingOver = false;
}

void PrayerTimesController::updateFirstFajr(const QDateTime& now) {
    std::optional<double> progress;
    if (const auto& today = todayPrayers.value()) {
        const auto first = firstFajrFor(*today, now.date());
        const QDateTime listed = today->timeForPrayer(PrayerName::fajr, now.date());
        // The window includes the first fajr and excludes the listed one. With 04:00 and 04:30,
        // 04:15 gives a progress of 0.5; outside the window the progress is empty.
        if (first && *first < listed && now >= *first && now < listed) {
            maybePlayForegroundAdhan(PrayerName::fajr, now.date(), *first, now, true);
            progress = double(first->msecsTo(now)) / double(first->msecsTo(listed));
        }
    }
    firstFajrProgress.set(progress);
}

std::optional<QDateTime> PrayerTimesController::firstFajrFor(const PrayerTimeModel& day, const QDate& date) const {
    const auto& city = selectedCity.value();
    if (!city) return std::nullopt;
    const auto* store = alertSettings();
    // An empty value means there is no stored choice, and enabledFor() then has only the city to
    // go by. That differs from a stored false.
    const std::optional<bool> stored = store ? store->firstFajrEnabled.value() : std::nullopt;
    const bool enabled = FirstFajr::enabledFor(stored, city->cityCode);
    const std::optional<int> minutes = store ? std::optional<int>(store->firstFajrMinutes.value()) : std::nullopt;
    return FirstFajr::time(city->cityCode, enabled, day.timeForPrayer(PrayerName::fajr, date), minutes, city->lat);
}

void PrayerTimesController::refreshFirstFajr() { updateFirstFajr(Clock::get().now()); }

// ----- iqamah and the hero

std::optional<QDateTime> PrayerTimesController::iqamahTimeFor(const PrayerAlertSettings* store, PrayerName prayer,
                                                              const QDateTime& adhan) {
    if (!store) return std::nullopt;
    const int minutes = store->effectiveIqamaTimeMinutesForPrayer(prayer, adhan.date());
    // Zero or fewer minutes means there is no iqamah to count to, so callers get an empty time and
    // show no window.
    if (minutes < 1) return std::nullopt;
    return adhan.addSecs(qint64(minutes) * 60);
}

// True from the adhan itself up to, but not including, the iqamah. Updating the hero relies on a
// true answer meaning that both the previous prayer and its iqamah time exist.
bool PrayerTimesController::isInIqamahWindow(const QDateTime& now) const {
    const auto prayer = previousPrayer.value();
    const auto adhan = previousPrayerTime.value();
    if (!prayer || !adhan) return false;
    const auto iqamah = iqamahTimeFor(alertSettings(), *prayer, *adhan);
    return iqamah && now >= *adhan && now < *iqamah;
}

// Splits the stretch from fajr to dhuhr at shurouq, which is not a next or previous prayer in its
// own right. With fajr at 05:00, shurouq at 06:30 and dhuhr at 12:15, 06:00 lies in fajr to
// shurouq, and 06:30 or 08:00 in shurouq to dhuhr. Any other pair is returned unchanged.
HeroLeg PrayerTimesController::heroLeg(PrayerName next, const QDateTime& nextTime, const QDateTime& now,
                                       std::optional<PrayerName> previous, const QDateTime& previousTime,
                                       const std::optional<QDateTime>& shurouq) {
    if (previous == PrayerName::fajr && next == PrayerName::dhuhr && shurouq && previousTime < *shurouq &&
        *shurouq < nextTime) {
        if (now < *shurouq) return {PrayerName::fajr, previousTime, PrayerName::shurouq, *shurouq};
        return {PrayerName::shurouq, *shurouq, PrayerName::dhuhr, nextTime};
    }
    return {previous, previousTime, next, nextTime};
}

void PrayerTimesController::toggleHeroView() {
    // Lasts until the next press or until the iqamah window opens or closes, whichever comes
    // first.
    heroShowsElapsed.set(!heroShowsElapsed.value());
    updateHeroDisplay(Clock::get().now());
}

void PrayerTimesController::updateHeroDisplay(const QDateTime& now) {
    const auto next = nextPrayer.value();
    const auto nextTime = nextPrayerTime.value();
    const auto previousTime = previousPrayerTime.value();
    // A leg needs both ends, so nothing is shown while either neighbour is unknown.
    if (!next || !nextTime || !previousTime) {
        heroDisplay.set(std::nullopt);
        return;
    }
    std::optional<QDateTime> shurouq;
    if (const auto& today = todayPrayers.value()) shurouq = today->timeForPrayer(PrayerName::shurouq, now.date());
    const HeroLeg leg = heroLeg(*next, *nextTime, now, previousPrayer.value(), *previousTime, shurouq);

    QString remaining = countdown.value();
    // The shared countdown runs to the next prayer. When the leg ends at shurouq instead, that
    // text would be hours too long, so it is worked out anew; the elapsed text below has the same
    // need after shurouq.
    if (leg.next != *next) remaining = clockText(now.msecsTo(leg.end));
    QString elapsed = sincePrevious.value();
    if (leg.previous != previousPrayer.value()) elapsed = clockText(leg.start.msecsTo(now));
    const PrayerName legPrevious = leg.previous.value_or(leg.next);

    const bool inWindow = isInIqamahWindow(now);
    // Opening or closing the iqamah window undoes the user's toggle.
    if (inWindow != m_lastIqamahWindow) heroShowsElapsed.set(false);
    // Remembered on each refresh, so only a change of the window resets the toggle and the user's
    // choice lasts in between.
    m_lastIqamahWindow = inWindow;

    // The user's toggle outranks the window, so the elapsed view can be opened during the wait for
    // the iqamah as well.
    const HeroCountdownPhase phase = heroShowsElapsed.value() ? HeroCountdownPhase::passed
                                     : inWindow               ? HeroCountdownPhase::untilIqamah
                                                              : HeroCountdownPhase::untilAdhan;
    heroPhase.set(phase);

    const QDate today = now.date();
    const auto label = [&today](PrayerName prayer) { return notificationLabel(prayer, today); };
    HeroDisplayState state;
    state.phase = phase;
    if (phase == HeroCountdownPhase::untilIqamah) {
        // Both dereferences depend on this phase being chosen only when isInIqamahWindow() has
        // found the prayer and its iqamah.
        const PrayerName prayer = *previousPrayer.value();
        const QDateTime iqamah = *iqamahTimeFor(alertSettings(), prayer, *previousTime);
        state.headline = QStringLiteral("بقي على الإقامة");
        state.countdown = orEmptyHeroText(iqamahCountdown.value());
        state.spanStart = *previousTime;
        state.spanEnd = iqamah;
        state.prayer = prayer;
        state.startLabel = QStringLiteral("أذان ") + label(prayer);
        state.startTime = *previousTime;
        state.endLabel = QStringLiteral("الإقامة");
        state.endTime = iqamah;
    } else {
        const bool passed = phase == HeroCountdownPhase::passed;
        state.headline =
            passed ? QStringLiteral("مضى على ") + label(legPrevious) : QStringLiteral("بقي على ") + label(leg.next);
        // An empty text, as before the first tick has filled it, is shown as dashes so the hero is
        // never blank.
        state.countdown = orEmptyHeroText(passed ? elapsed : remaining);
        state.spanStart = leg.start;
        state.spanEnd = leg.end;
        state.prayer = passed ? legPrevious : leg.next;
        state.startLabel = label(legPrevious);
        state.startTime = leg.start;
        state.endLabel = label(leg.next);
        state.endTime = leg.end;
    }
    heroDisplay.set(state);
}

// ----- the in-app adhan

bool PrayerTimesController::wasOpenAcross(const QDateTime& instant) const { return !(m_resumedAt > instant); }

// Answers empty when there is nothing to play inside the application: a silent choice, the
// system's own notification sound, or an option without an asset or file. The slot is resolved
// first, because prayer and date may change which sound applies.
std::optional<AdhanSoundOption> PrayerTimesController::inAppAdhanSound(const AdhanSoundOption& sound,
                                                                       const QDateTime& instant, PrayerName prayer) {
    const AdhanSoundOption slot = AdhanSounds::adhanSoundForScheduledSlot(prayer, instant.date(), sound);
    if (slot.isSilent() || slot.id == QStringLiteral("system_notification")) return std::nullopt;
    if (!slot.assetPath && !slot.filePath) return std::nullopt;
    return slot;
}

void PrayerTimesController::maybePlayForegroundAdhan(std::optional<PrayerName> prayer, const QDate& day,
                                                     const QDateTime& instant, const QDateTime& now, bool firstFajr) {
    if (!prayer || alertsWaitForCity.value()) return;
    const qint64 lateMs = instant.msecsTo(now);
    // Skips a prayer that has not begun, and one that began before the application last became
    // active.
    if (lateMs < 0 || !wasOpenAcross(instant)) return;
    // Whole minutes are compared, so a lateness under one minute past the limit still counts as
    // within it.
    if (lateMs / 60000 > kMaxAdhanLatenessMinutes) return;
    if (m_sounded.hasSounded(*prayer, day, firstFajr)) return;

    auto* store = alertSettings();
    if (!store) return;
    std::optional<AdhanSoundOption> sound;
    if (firstFajr) {
        if (m_inAppPlan->firstFajr)
            sound = inAppAdhanSound(store->playableAdhanSoundForPrayer(PrayerName::fajr), instant, PrayerName::fajr);
    } else if (m_inAppPlan->prayers.value(*prayer, false)) {
        sound = inAppAdhanSound(store->playableAdhanSoundForPrayer(*prayer), instant, *prayer);
    }
    // Returns without noting the prayer as sounded. A tick that comes before the planning pass has
    // filled the plan therefore leaves it open for a later tick.
    if (!sound) return;

    // Noted before starting, since this method is reached every second and would otherwise start
    // the same adhan again. It stays noted even when no starter is registered.
    m_sounded.noteSounded(*prayer, day, firstFajr, instant);
    auto* starter = Registry::instance().tryFind<InAppAdhanStarter>();
    if (!starter) return;
    InAppAdhanRequest request;
    request.prayer = *prayer;
    request.instant = instant;
    request.label = firstFajr ? QStringLiteral("الفجر الأول") : prayerArabicName(*prayer);
    request.sound = *sound;
    request.firstFajr = firstFajr;
    starter->startInAppAdhan(request);
}

void PrayerTimesController::noteLifecycle(Qt::ApplicationState state) {
    // Only becoming active moves this time. Leaving the foreground does not, so a prayer that
    // falls while the window is merely inactive can still sound.
    if (state == Qt::ApplicationActive) m_resumedAt = Clock::get().now();
}

QCoro::Task<void> PrayerTimesController::refreshForResume() {
    QPointer<PrayerTimesController> self(this);
    const QDateTime now = Clock::get().now();
    // The recheck waits for a position, so it runs beside the refresh. The controller and time are
    // passed as parameters and not captured: a coroutine keeps its parameters, but the captures
    // would go with the temporary lambda.
    startDetached([](QPointer<PrayerTimesController> controller, QDateTime at) -> QCoro::Task<void> {
        if (controller) co_await controller->recheckAutoCity(at);
    }(self, now));
    if (!self) co_return;
    // Coming back returns the view to today, even if another date was open before.
    if (!isToday()) {
        selectedDate.set(now);
        co_await loadSelectedDatePrayers();
        if (!self) co_return;
    }
    // A plan made on an earlier date does not count, nor does one whose pass has not finished,
    // since the stamp is empty until then.
    const bool fresh = m_lastPlannedAt && m_lastPlannedAt->date() == now.date();
    // Stays true when notifications are off or no planning pass is registered, so missing alerts
    // alone do not force a reload there.
    bool intact = true;
    auto* store = alertSettings();
    if (store && store->notificationsEnabled.value()) {
        if (auto* pass = Registry::instance().tryFind<PrayerPlanningPass>()) {
            intact = co_await pass->plannedAlertsIntact();
            if (!self) co_return;
        }
    }
    if (fresh && intact) {
        updateWidget();
    } else {
        // Loads today again, which also starts a new planning pass and updates the widget.
        co_await loadTodayData();
    }
}

// ----- the viewed date

bool PrayerTimesController::isToday() const { return selectedDate.value().date() == Clock::get().now().date(); }

void PrayerTimesController::goToToday() {
    selectedDate.set(Clock::get().now());
    startDetached(loadSelectedDatePrayers());
}

void PrayerTimesController::goToNextDay() {
    const QDateTime viewed = selectedDate.value();
    // Moves by calendar day and keeps the time of day. Adding 86400 seconds could land on the
    // wrong date around a daylight-saving change.
    selectedDate.set(QDateTime(viewed.date().addDays(1), viewed.time(), viewed.timeSpec()));
    startDetached(loadSelectedDatePrayers());
}

void PrayerTimesController::goToPreviousDay() {
    const QDateTime viewed = selectedDate.value();
    selectedDate.set(QDateTime(viewed.date().addDays(-1), viewed.time(), viewed.timeSpec()));
    startDetached(loadSelectedDatePrayers());
}

QCoro::Task<QList<PrayerTimeModel>> PrayerTimesController::getMonthPrayers(int month, int year) {
    if (!selectedCity.value()) co_return QList<PrayerTimeModel>();
    co_return co_await m_source->monthFor(selectedCity.value()->id, month, year);
}

QCoro::Task<void> PrayerTimesController::setCalculationMethod(QString id) {
    QPointer<PrayerTimesController> self(this);
    // The choice is visible at once, but it is saved before the reload so that the source can read
    // the day with the new method.
    calculationMethod.set(id);
    co_await m_source->saveCalculationMethod(id);
    if (!self) co_return;
    co_await loadSelectedDatePrayers();
}

QCoro::Task<void> PrayerTimesController::applyHijriCorrection(int days) {
    hijriCorrection.set(days);
    co_return;
}

QCoro::Task<void> PrayerTimesController::refreshAfterOffsetChange() {
    QPointer<PrayerTimesController> self(this);
    co_await loadSelectedDatePrayers();
    if (!self) co_return;
    // When today is viewed, the load above has already applied and planned it, and only the
    // widgets remain. For another date, today's record and alerts still carry the old offsets and
    // need a load of their own.
    if (isToday()) {
        refreshWidgets();
    } else {
        co_await loadTodayData();
    }
}

std::optional<QDateTime> PrayerTimesController::todayPrayerInstant(PrayerName prayer) const {
    const auto& today = todayPrayers.value();
    // Empty until a record for today is loaded, and again after a load that found none.
    if (!today) return std::nullopt;
    return today->timeForPrayer(prayer, Clock::get().now().date());
}
