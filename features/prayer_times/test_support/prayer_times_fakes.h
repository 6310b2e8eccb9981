/*
 * The fakes answer from public fields that a test sets and record the calls of interest in lists
 * and counters. Saves write to the same fields that the reads use, so a saved city, mode or method
 * is what the next read returns. Where a Gate is set, the coroutine suspends inside the call until
 * the test opens it, which lets a test act while a request is under way. Calls are recorded before
 * such a wait, so a pending one is already visible.
 */
#pragma once

// Fakes of what the prayer-times controller reaches: days and cities, the
// position, the planning pass, the in-app adhan and the widget push.

#include "features/prayer_times/location_provider.h"
#include "features/prayer_times/prayer_times_collaborators.h"
#include "features/prayer_times/prayer_times_source.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include "platform/base/clock.h"

#include <chrono>

#include <QFuture>
#include <QMap>
#include <QPromise>
#include <QSet>

#include <memory>
#include <stdexcept>

// Something a fake holds back until the test lets it go.
class Gate {
public:
    // A started but unfinished promise gives futures that keep their awaiters suspended.
    Gate() { m_promise->start(); }
    QFuture<void> future() const { return m_promise->future(); }
    void open() {
        // Only the first call finishes the promise; a second one changes nothing.
        if (!m_opened) m_promise->finish();
        m_opened = true;
    }
    bool opened() const { return m_opened; }

private:
    // QPromise cannot be copied, so it is held by pointer; a copied Gate shares the promise but
    // has its own m_opened.
    std::shared_ptr<QPromise<void>> m_promise = std::make_shared<QPromise<void>>();
    bool m_opened = false;
};

// Only month and day are taken from the date; the model gets no year.
inline PrayerTimeModel makeDay(const QDate& date, const QString& fajr, const QString& shurouq, const QString& dhuhr,
                               const QString& asr, const QString& maghrib, const QString& isha) {
    PrayerTimeModel day;
    day.month = date.month();
    day.day = date.day();
    day.fajr = fajr;
    day.shurouq = shurouq;
    day.dhuhr = dhuhr;
    day.asr = asr;
    day.maghrib = maghrib;
    day.isha = isha;
    return day;
}

inline CityModel makeCity(qint64 id, const QString& country, const QString& code, const QString& nameAr,
                          std::optional<double> lat = std::nullopt, std::optional<double> lng = std::nullopt) {
    CityModel city;
    city.id = id;
    city.countryCode = country;
    city.cityCode = code;
    city.nameAr = nameAr;
    city.lat = lat;
    city.lng = lng;
    return city;
}

class FakePrayerTimesSource : public PrayerTimesSource {
public:
    // The same times every day unless a date has its own; a date listed in
    // `missing` has none.
    std::optional<PrayerTimeModel> everyDay;
    QMap<QDate, PrayerTimeModel> days;
    QSet<QDate> missing;
    // Dates whose request throws, even if they are also listed as missing.
    QSet<QDate> failing;
    QList<QDate> dayRequests;
    // Dates whose answer waits for the gate.
    QSet<QDate> held;
    // One gate for all held dates: opening it frees each of them, and later requests no longer
    // wait.
    Gate gate;
    // Every answer comes from the event loop, as the database's does.
    bool asynchronous = false;

    std::optional<CityModel> saved;
    CityModel fallbackCity = CityModel::builtInDefault();
    bool automatic = false;
    QString method = QStringLiteral("auto");
    QList<CityModel> savedCities;
    QList<bool> savedAuto;

    std::optional<CityModel> nearestLibyan;
    std::optional<CityModel> nearestElsewhere;
    QStringList nearestRequests;         // "LY rows" or "!LY"
    QMap<qint64, CityModel> normalized;  // replacements by city id

    // The date is recorded first, then come the waits, then the answer: failing wins over missing,
    // missing over days, and days over everyDay.
    QCoro::Task<std::optional<PrayerTimeModel>> dayFor(qint64, QDate date) override {
        dayRequests.append(date);
        // Even a zero sleep suspends until the timer fires, so the caller goes on before the
        // answer exists.
        if (asynchronous) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (held.contains(date) && !gate.opened()) co_await gate.future();
        if (failing.contains(date)) throw std::runtime_error("table unreadable");
        if (missing.contains(date)) co_return std::nullopt;
        if (days.contains(date)) co_return days.value(date);
        if (!everyDay) co_return std::nullopt;
        // The copy is stamped with the requested date: a template made for 10 March answers for 13
        // March with day 13.
        PrayerTimeModel day = *everyDay;
        day.month = date.month();
        day.day = date.day();
        co_return day;
    }
    QCoro::Task<QList<PrayerTimeModel>> monthFor(qint64, int, int) override { co_return QList<PrayerTimeModel>(); }
    QCoro::Task<std::optional<CityModel>> savedCity() override { co_return saved; }
    QCoro::Task<void> saveSelectedCity(CityModel city) override {
        savedCities.append(city);
        saved = city;
        co_return;
    }
    QCoro::Task<CityModel> defaultCity() override { co_return fallbackCity; }
    QCoro::Task<bool> locationAuto() override { co_return automatic; }
    QCoro::Task<void> saveLocationAuto(bool value) override {
        savedAuto.append(value);
        automatic = value;
        co_return;
    }
    QCoro::Task<QString> calculationMethod() override { co_return method; }
    QCoro::Task<void> saveCalculationMethod(QString id) override {
        method = id;
        co_return;
    }
    QCoro::Task<std::optional<CityModel>> findNearestCity(std::optional<QString> country, bool rows, double, double,
                                                          std::optional<QString> exclude) override {
        // Only two argument patterns have an answer, and the coordinates play no part. Anything
        // else is noted as other and finds nothing, so an unexpected query shows up in
        // nearestRequests.
        if (country == QStringLiteral("LY") && rows) {
            nearestRequests.append(QStringLiteral("LY rows"));
            co_return nearestLibyan;
        }
        if (!country && !rows && exclude == QStringLiteral("LY")) {
            nearestRequests.append(QStringLiteral("!LY"));
            co_return nearestElsewhere;
        }
        nearestRequests.append(QStringLiteral("other"));
        co_return std::nullopt;
    }
    QCoro::Task<CityModel> normalizeLibyanSelection(CityModel city) override {
        // A city without a replacement comes back unchanged.
        co_return normalized.value(city.id, city);
    }
};

class FakeLocationProvider : public LocationProvider {
public:
    LocationPermission permission = LocationPermission::whileInUse;
    LocationPermission answerToRequest = LocationPermission::whileInUse;
    std::optional<GeoPosition> position;
    std::optional<GeoPosition> lastKnown;
    bool serviceOn = true;
    int prompts = 0;
    int positionRequests = 0;
    std::shared_ptr<Gate> holdPosition;  // the fix waits for it while set

    QCoro::Task<LocationPermission> checkPermission() override { co_return permission; }
    QCoro::Task<LocationPermission> requestPermission() override {
        ++prompts;
        // The answer sticks, so a later checkPermission returns it too.
        permission = answerToRequest;
        co_return permission;
    }
    QCoro::Task<bool> isServiceEnabled() override { co_return serviceOn; }
    QCoro::Task<std::optional<GeoPosition>> currentPosition(int) override {
        ++positionRequests;
        // The position is read after the wait, so a test may still set it before opening the gate.
        if (holdPosition && !holdPosition->opened()) co_await holdPosition->future();
        co_return position;
    }
    QCoro::Task<std::optional<GeoPosition>> lastKnownPosition() override { co_return lastKnown; }
};

class RecordingPlanningPass : public PrayerPlanningPass {
public:
    int passes = 0;
    QList<std::optional<PrayerTimeModel>> todays;
    bool enableAll = true;
    bool firstFajr = false;
    bool intact = true;
    bool fail = false;
    std::shared_ptr<Gate> hold;  // each pass waits for it while set

    QCoro::Task<void> run(std::optional<PrayerTimeModel> today, std::shared_ptr<InAppAdhanPlan> plan) override {
        ++passes;
        todays.append(today);
        // The plan is filled before the wait and the failure, so the caller's shared plan holds
        // these entries even when the pass throws.
        for (PrayerName prayer : kFivePrayerNames) plan->prayers.insert(prayer, enableAll);
        plan->firstFajr = firstFajr;
        if (hold && !hold->opened()) co_await hold->future();
        if (fail) throw std::runtime_error("planner down");
    }
    QCoro::Task<bool> plannedAlertsIntact() override { co_return intact; }
};

class RecordingAdhanStarter : public InAppAdhanStarter {
public:
    QList<InAppAdhanRequest> started;
    // "<prayer> <instant with the offset it had> @<local time it started>".
    QStringList heard;
    void startInAppAdhan(const InAppAdhanRequest& request) override {
        started.append(request);
        // A fixed offset makes the ISO text carry it, so an entry could read: first_fajr
        // 2026-03-10T05:10:00+02:00 @05:10:00.
        const QDateTime instant = request.instant.toOffsetFromUtc(request.instant.offsetFromUtc());
        heard.append((request.firstFajr ? QStringLiteral("first_fajr") : prayerNameKey(request.prayer)) + u' ' +
                     instant.toString(Qt::ISODate) + QStringLiteral(" @") +
                     Clock::get().now().time().toString(QStringLiteral("HH:mm:ss")));
    }
};
