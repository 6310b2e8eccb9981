#include "features/onboarding/onboarding_flow.h"

#include "core/constants/prayer_name.h"
#include "core/notifications/alarm_service.h"
#include "core/notifications/notification_service.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "features/prayer_times/location_access.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/prefs/preferences.h"

#include <QCoroTimer>

#include <chrono>

OnboardingServices OnboardingServices::standard(std::function<QCoro::Task<void>()> writeMarker,
                                                std::function<void()> openHome) {
    OnboardingServices s;
    s.locationServiceEnabled = [] { return LocationAccess::serviceEnabled(); };
    s.detectNearestCity = []() -> QCoro::Task<std::optional<CityModel>> {
        // Registry::find throws when start-up registered no controller; the
        // flow reports that as a city it could not find.
        co_return co_await Registry::instance().find<PrayerTimesController>().detectAndApplyNearestCity();
    };
    s.locationPermission = [] { return LocationAccess::provider().checkPermission(); };
    s.requestNotifications = []() -> QCoro::Task<bool> {
        co_return co_await Registry::instance().find<NotificationService>().requestPermissionsAndReport();
    };
    s.requestAlarm = [] { return AlarmService::requestPermission(); };
    s.enableFajrAlarm = []() -> QCoro::Task<void> {
        co_await Registry::instance().find<SettingsController>().setPrayerAlarmEnabled(PrayerName::fajr, true);
    };
    s.persistCompletion = [writeMarker = std::move(writeMarker)]() -> QCoro::Task<void> {
        Preferences& prefs = Preferences::instance();
        prefs.setBool(OnboardingFlow::kCompleteKey, true);
        try {
            co_await writeMarker();
        } catch (...) {
            // The preference alone records completion; the marker only
            // guards against losing the preferences.
        }
        prefs.setBool(OnboardingFlow::kAlarmAnnouncementKey, true);
    };
    s.openHome = std::move(openHome);
    s.delay = [](int ms) -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::milliseconds(ms)); };
    return s;
}
