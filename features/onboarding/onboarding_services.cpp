#include "features/onboarding/onboarding_flow.h"

#include "core/constants/prayer_name.h"
#include "core/notifications/alarm_service.h"
#include "core/services/registry.h"
#include "core/services/prayer_alert_settings.h"
#include "core/startup/detached_task.h"
#include "features/prayer_times/city_picker/city_picker_screen.h"
#include "features/prayer_times/location_access.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/teardown.h"
#include "platform/desktop_notifications/desktop_notifications.h"
#include "platform/prefs/preferences.h"

#include <QPointer>

#include <chrono>
#include <memory>

OnboardingServices OnboardingServices::standard(std::function<QCoro::Task<void>()> writeMarker,
                                                std::function<void()> openHome,
                                                std::function<QWidget*()> openCityPicker) {
    OnboardingServices s;
    s.chooseCity = [openCityPicker = std::move(openCityPicker)]() -> QCoro::Task<std::optional<CityModel>> {
        auto* picker = qobject_cast<CityPickerScreen*>(openCityPicker ? openCityPicker() : nullptr);
        if (!picker) co_return std::nullopt;
        // The picker closes itself once a city is applied; going back
        // closes it without one.
        auto applied = std::make_shared<bool>(false);
        QObject::connect(&picker->flow(), &CityPickerFlow::closeRequested, [applied] { *applied = true; });
        co_await untilDestroyed(picker);
        auto* controller = Registry::instance().tryFind<PrayerTimesController>();
        if (!*applied || !controller) co_return std::nullopt;
        co_return controller->selectedCity.value();
    };
    s.locationServiceEnabled = [] { return LocationAccess::serviceEnabled(); };
    s.detectNearestCity = []() -> QCoro::Task<std::optional<CityModel>> {
        // Registry::find throws when start-up registered no controller; the
        // flow reports that as a city it could not find.
        co_return co_await Registry::instance().find<PrayerTimesController>().detectAndApplyNearestCity();
    };
    s.locationPermission = [] { return LocationAccess::provider().checkPermission(); };
    s.requestNotifications = []() -> QCoro::Task<bool> {
        // The desktop asks no permission: the answer is whether its notice
        // service is there. When it is, the prayer alerts are switched on,
        // so that the step's «تم تفعيل التنبيهات» is what happened.
        if (!DesktopNotifications::instance().isAvailable()) co_return false;
        if (auto* alerts = Registry::instance().tryFind<PrayerAlertSettings>())
            co_await alerts->setNotificationsEnabled(true);
        co_return true;
    };
    s.requestAlarm = [] { return AlarmService::requestPermission(); };
    s.enableFajrAlarm = []() -> QCoro::Task<void> {
        co_await Registry::instance().find<PrayerAlertSettings>().setPrayerAlarmEnabled(PrayerName::fajr, true);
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
    // The slow-search timer may still be waiting when the program ends; the
    // end wakes it, and the flow takes the throw for a timer that came to
    // nothing.
    s.delay = [](int ms) -> QCoro::Task<void> {
        const bool ranOut = co_await pauseFor(std::chrono::milliseconds(ms));
        if (!ranOut) throw WaitCancelled();
    };
    return s;
}
