#pragma once

#include "core/constants/adhan_sounds.h"
#include "core/constants/prayer_name.h"
#include "core/prayer/city_model.h"
#include "core/prayer/prayer_time_model.h"
#include "core/services/settings_collaborators.h"
#include "platform/base/observable.h"
#include "features/prayer_times/adhan_sounded_ledger.h"
#include "features/prayer_times/hero_display_state.h"
#include "features/prayer_times/neighbour_days.h"
#include "features/prayer_times/prayer_times_collaborators.h"
#include "features/prayer_times/prayer_times_source.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Preferences;
class PrayerAlertSettings;

// The one owner of the prayer day: the chosen city, today's times and the
// viewed date's, the next and previous prayer, and the countdown texts that
// a one-second tick keeps current (also while the window is hidden). The
// tick also notices a prayer that has begun and starts the in-app adhan:
// once per prayer and prayer day (also across reloads, offset and zone
// changes and restarts), only within ten minutes of its instant, and only
// when the application was not re-activated after it. After a sleep that
// passed several prayers only the last one can sound.
//
// Registered once at start-up under its own type and as the settings
// store's SettingsReplanner; UI thread only.
class PrayerTimesController : public QObject, public SettingsReplanner {
    Q_OBJECT

public:
    // The iqamah instant of a prayer whose adhan is at `adhan`: the adhan
    // plus the user's adhan-to-iqamah minutes for that prayer and day; none
    // below one minute. The home card and the adhan's notice both read it.
    static std::optional<QDateTime> iqamahTimeFor(const PrayerAlertSettings* store, PrayerName prayer,
                                                  const QDateTime& adhan);
    static constexpr int kRescheduleCoalesceMs = 400;
    static constexpr int kWidgetRefreshMs = 350;
    static constexpr int kAutoCityRecheckSecs = 15 * 60;
    static constexpr int kLocationTimeoutMs = 5000;
    static constexpr int kMaxAdhanLatenessMinutes = 10;

    // Without a source, the repository registered in the Registry; without
    // preferences, the process-wide store.
    explicit PrayerTimesController(std::shared_ptr<PrayerTimesSource> source = nullptr,
                                   Preferences* preferences = nullptr, QObject* parent = nullptr);
    ~PrayerTimesController() override;

    // Registers the controller under its own type and as SettingsReplanner,
    // then runs onInit.
    static PrayerTimesController& registerController(std::shared_ptr<PrayerTimesController> controller);

    // Binds to the settings store, then starts the initial load.
    void onInit();
    // Stops every timer and completes a pending coalesced planning request.
    void onClose();
    // Completes once the first initial load has ended, successfully or not;
    // throws WaitCancelled when the controller or the program ends first.
    QCoro::Task<void> ready();
    bool isReady() const { return m_ready; }
    // The initial load again (the retry of the home hero).
    QCoro::Task<void> reload();

    // ----- observable state
    Observable<bool> isLoading{true};
    Observable<std::optional<CityModel>> selectedCity;
    Observable<bool> isLocationAuto{false};
    Observable<QString> calculationMethod{QStringLiteral("auto")};
    Observable<bool> isDetectingLocation{false};
    Observable<std::optional<PrayerTimeModel>> todayPrayers;
    Observable<std::optional<PrayerTimeModel>> selectedDayPrayers;
    Observable<QDateTime> selectedDate;  // only its calendar date matters
    // The name of the city the user chose when it is no longer in the city
    // list: the choice is kept and the day's times come from a stand-in
    // until the user picks a city again.
    Observable<std::optional<QString>> savedCityNotFound;
    Observable<std::optional<PrayerName>> nextPrayer;
    Observable<std::optional<QDateTime>> nextPrayerTime;
    Observable<std::optional<PrayerName>> previousPrayer;
    Observable<std::optional<QDateTime>> previousPrayerTime;
    Observable<QString> countdown;
    Observable<QString> sincePrevious;
    Observable<QString> iqamahCountdown;
    Observable<int> hijriCorrection{0};
    Observable<bool> heroShowsElapsed{false};
    Observable<HeroCountdownPhase> heroPhase{HeroCountdownPhase::untilAdhan};
    Observable<std::optional<HeroDisplayState>> heroDisplay;
    Observable<std::optional<double>> firstFajrProgress;
    // True on a first start until the user has given a city (chosen it or
    // let the program find it): until then the times are a stand-in's, and
    // no adhan sounds and no alert or reminder is planned for them.
    Observable<bool> alertsWaitForCity{false};

    // ----- the viewed date
    void goToToday();
    // One calendar day on, keeping the time of day (so a daylight-saving
    // day is never skipped or repeated).
    void goToNextDay();
    void goToPreviousDay();
    bool isToday() const;
    QCoro::Task<QList<PrayerTimeModel>> getMonthPrayers(int month, int year);
    QCoro::Task<void> setCalculationMethod(QString id);

    // ----- what the settings store asks
    QCoro::Task<void> applyHijriCorrection(int days) override;
    QCoro::Task<void> refreshAfterOffsetChange() override;
    void refreshFirstFajr() override;
    // Requests within 400 ms of each other make one planning pass; every
    // caller's task completes when that pass has finished.
    QCoro::Task<void> rescheduleNotifications() override;
    // A window is open: requests are still being gathered for its pass.
    bool rescheduleWindowOpen() const { return m_rescheduleTimer.isActive(); }
    // Closes the open window now, as its timer does when it runs out, so a
    // test that has made its last request need not wait the window out.
    void endRescheduleWindowForTesting();
    // A home-screen refresh 350 ms after the last call.
    void refreshWidgets() override;
    std::optional<QDateTime> todayPrayerInstant(PrayerName prayer) const override;
    // Completes once the first load has ended and no planning pass runs; a
    // pass asked for while waiting is waited for too.
    QCoro::Task<void> untilPlanningIdle() override;

    // ----- the hero and the adhan
    void toggleHeroView();
    // The first fajr of that day for the selected city, or none when first
    // fajr is off for it.
    std::optional<QDateTime> firstFajrFor(const PrayerTimeModel& day, const QDate& date) const;
    static HeroLeg heroLeg(PrayerName next, const QDateTime& nextTime, const QDateTime& now,
                           std::optional<PrayerName> previous, const QDateTime& previousTime,
                           const std::optional<QDateTime>& shurouq);
    // Whether the application was last activated at or before the instant.
    bool wasOpenAcross(const QDateTime& instant) const;
    // The sound the application plays for the prayer at that instant (the
    // Friday adhan for dhuhr on Fridays), or none when nothing playable is
    // chosen.
    static std::optional<AdhanSoundOption> inAppAdhanSound(const AdhanSoundOption& sound, const QDateTime& instant,
                                                           PrayerName prayer);
    void noteLifecycle(Qt::ApplicationState state);
    // What the application does when it becomes active again.
    QCoro::Task<void> refreshForResume();

    // ----- the city
    // Ends the wait for a city (the first-start flow is done) and plans
    // the alerts.
    void releaseAlertsForCity();
    // Stores the city and the location mode, views today and reloads it.
    QCoro::Task<void> changeCity(CityModel city, bool fromAutoLocation = false);
    // Asks for location access if needed, then selects the nearest city as
    // automatic. None when access is refused or nothing was found.
    QCoro::Task<std::optional<CityModel>> detectAndApplyNearestCity();
    // Re-detects the automatic city at most every 15 minutes; the new city
    // when the selection changed, else none.
    QCoro::Task<std::optional<CityModel>> recheckAutoCity(QDateTime now);

    // ----- planning
    // Starts the pass loop, or asks the running loop for one more pass.
    QCoro::Task<void> runScheduleSerialized();
    bool isScheduleInFlight() const { return m_scheduleInFlight.has_value(); }
    std::optional<QFuture<void>> scheduleInFlight() const { return m_scheduleInFlight; }
    // The home-screen and watch push, awaited, when today, the next prayer
    // and the city are known.
    QCoro::Task<void> syncWidgetToWatch();

    // What the one-second timer runs; public so tests can drive time.
    void updateCountdown();
    bool isCountdownRunning() const { return m_countdownTimer.isActive(); }

    // "m:ss" below an hour, else "h:mm:ss", in the chosen digits.
    static QString clockText(qint64 milliseconds);

signals:
    void readyCompleted();

private:
    PrayerAlertSettings* alertSettings() const;
    QCoro::Task<void> loadInitialData();
    QCoro::Task<std::optional<CityModel>> chooseStartCity();
    void clearFajrOffsetDoubledBySecondFajr(const CityModel& city);
    QCoro::Task<void> loadTodayData();
    QCoro::Task<void> loadSelectedDatePrayers();
    void applyToday(const std::optional<PrayerTimeModel>& day, const QDateTime& loadedAt);
    void clearNextAndPrevious();
    void computeNextPrayer(const PrayerTimeModel& day, const QDateTime& now);
    // Reads yesterday's or tomorrow's record, keeps it and looks again for
    // the next and the previous prayer.
    QCoro::Task<void> loadNeighbourDay(int generation, qint64 cityId, QDate date);
    void startCountdown();
    bool maybeRollOverDay(const QDateTime& now);
    QCoro::Task<void> rollOverDay(QDateTime now, QDateTime previousLoadedDay, int previousOffset, bool viewedWasToday);
    void updateFirstFajr(const QDateTime& now);
    bool isInIqamahWindow(const QDateTime& now) const;
    void updateHeroDisplay(const QDateTime& now);
    // `day` is the calendar date of the day record the prayer belongs to.
    void maybePlayForegroundAdhan(std::optional<PrayerName> prayer, const QDate& day, const QDateTime& instant,
                                  const QDateTime& now, bool firstFajr = false);
    void bindSettings();
    void startPlanningAfterTodayLoad(int generation);
    QCoro::Task<void> planAndStamp(int generation);

    QCoro::Task<std::optional<CityModel>> autoDetectCity();
    QCoro::Task<std::optional<CityModel>> detectNormalizedCity();

    QCoro::Task<void> scheduleLoop();
    void endRescheduleWindow();
    QCoro::Task<void> finishRescheduleWindow(std::shared_ptr<QPromise<void>> window);
    void updateWidget();

    std::shared_ptr<PrayerTimesSource> m_source;
    Preferences* m_preferences;

    QTimer m_countdownTimer;
    std::optional<QDateTime> m_loadedDay;
    int m_loadedUtcOffset = 0;  // seconds east of UTC when today was loaded
    QByteArray m_loadedZoneId;  // the computer's zone when today was loaded
    int m_loadGeneration = 0;   // counts loads of today; late answers of older ones are dropped
    bool m_rollingOver = false;
    std::optional<QDateTime> m_lastPlannedAt;
    bool m_lastIqamahWindow = false;
    std::shared_ptr<InAppAdhanPlan> m_inAppPlan = std::make_shared<InAppAdhanPlan>();
    AdhanSoundedLedger m_sounded;
    // The day records the next and the previous prayer were read from.
    QDate m_nextPrayerDay;
    QDate m_previousPrayerDay;
    QDateTime m_resumedAt;
    NeighbourDays m_neighbours;

    QDateTime m_lastAutoCityCheck;
    bool m_autoCityCheckRunning = false;

    std::optional<QFuture<void>> m_scheduleInFlight;
    bool m_planAgain = false;
    QTimer m_rescheduleTimer;
    std::shared_ptr<QPromise<void>> m_rescheduleWindow;
    QTimer m_widgetTimer;

    bool m_ready = false;
    std::vector<Subscription> m_subscriptions;
};
