/*
 * Selects a city, either one handed in or the one nearest to the current position. The user's
 * detection request and the timed recheck both search through autoDetectCity and end in
 * changeCity, which saves, updates the observables and reloads today, in that order. The
 * coroutines that change state hold a QPointer and test it after waiting, because the controller
 * can be destroyed while they are suspended.
 */
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/error_text.h"

#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "features/prayer_times/location_access.h"
#include "core/startup/detached_task.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {

const QString kLibya = QStringLiteral("LY");

}  // namespace

// Both saves come before any observable changes, so a save that throws leaves the shown city and
// mode as they were.
QCoro::Task<void> PrayerTimesController::changeCity(CityModel city, bool fromAutoLocation) {
    QPointer<PrayerTimesController> self(this);
    co_await m_source->saveSelectedCity(city);
    if (!self) co_return;
    co_await m_source->saveLocationAuto(fromAutoLocation);
    if (!self) co_return;
    isLocationAuto.set(fromAutoLocation);
    // A city the user picked; a found one ends the wait where it is asked for.
    if (!fromAutoLocation) alertsWaitForCity.set(false);
    savedCityNotFound.set(std::nullopt);
    selectedCity.set(city);
    selectedDate.set(Clock::get().now());
    co_await loadTodayData();
    if (!self) co_return;
    // Copied only after the load: the viewed date is now today, and an earlier copy would still
    // hold the previous city's times.
    selectedDayPrayers.set(todayPrayers.value());
}

// Inside Libya only cities with stored rows qualify; elsewhere the nearest
// city of any other country, whose times are computed.
QCoro::Task<std::optional<CityModel>> PrayerTimesController::autoDetectCity() {
    try {
        // Awaited into a local, not inside the condition: GCC 12 leaks a task
        // awaited in a condition, and crashes when that task has to wait.
        const bool granted = co_await LocationAccess::grantedQuietly();
        if (!granted) co_return std::nullopt;
        const std::optional<GeoPosition> position =
            co_await LocationAccess::provider().currentPosition(kLocationTimeoutMs);
        if (!position) co_return std::nullopt;
        if (isInLibya(position->latitude, position->longitude)) {
            co_return co_await m_source->findNearestCity(kLibya, true, position->latitude, position->longitude,
                                                         std::nullopt);
        }
        co_return co_await m_source->findNearestCity(std::nullopt, false, position->latitude, position->longitude,
                                                     kLibya);
    } catch (...) {
        // A failed permission check, position or search counts as no city found.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<CityModel>> PrayerTimesController::detectNormalizedCity() {
    const std::optional<CityModel> city = co_await autoDetectCity();
    if (!city) co_return std::nullopt;
    co_return co_await m_source->normalizeLibyanSelection(*city);
}

void PrayerTimesController::releaseAlertsForCity() {
    if (!alertsWaitForCity.value()) return;
    // Cleared before the request, because nothing is planned while the wait lasts; a second call
    // returns above.
    alertsWaitForCity.set(false);
    startDetached(rescheduleNotifications());
}

QCoro::Task<std::optional<CityModel>> PrayerTimesController::detectAndApplyNearestCity() {
    QPointer<PrayerTimesController> self(this);
    isDetectingLocation.set(true);
    std::optional<CityModel> result;
    try {
        const LocationPermission permission = co_await LocationAccess::request();
        if (permission != LocationPermission::denied && permission != LocationPermission::deniedForever && self) {
            const std::optional<CityModel> city = co_await autoDetectCity();
            if (city && self) {
                // Ended before changeCity so that the reload already runs with alerts allowed.
                alertsWaitForCity.set(false);
                co_await changeCity(*city, true);
                result = city;
            }
        }
    } catch (...) {
        if (self) isDetectingLocation.set(false);
        throw;
    }
    if (self) isDetectingLocation.set(false);
    co_return result;
}

QCoro::Task<std::optional<CityModel>> PrayerTimesController::recheckAutoCity(QDateTime now) {
    if (!isLocationAuto.value() || m_autoCityCheckRunning) co_return std::nullopt;
    // At least 900 seconds must have passed: 899 returns none, 900 detects again.
    if (m_lastAutoCityCheck.secsTo(now) < kAutoCityRecheckSecs) co_return std::nullopt;
    QPointer<PrayerTimesController> self(this);
    // Stamped before the search, so an attempt that fails or finds nothing also uses up the
    // interval.
    m_lastAutoCityCheck = now;
    m_autoCityCheckRunning = true;
    std::optional<CityModel> changed;
    try {
        const std::optional<CityModel> city = co_await detectNormalizedCity();
        // The mode is read again because the user may have picked a city by hand during the
        // search, and that choice must not be overwritten.
        if (self && city && isLocationAuto.value()) {
            const auto& current = selectedCity.value();
            if (!current || current->id != city->id) {
                co_await changeCity(*city, true);
                changed = city;
            }
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[PrayerTimesController] auto city recheck failed: ") + errorText(e);
        changed.reset();
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[PrayerTimesController] auto city recheck failed: unknown error");
        changed.reset();
    }
    // Reached after failures too, since both handlers swallow them; a flag left set would block
    // every later recheck.
    if (self) m_autoCityCheckRunning = false;
    co_return changed;
}
