#include "app/global_binding.h"

#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "data/database/database_helper.h"
#include "data/prayer/prayer_times_repository.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/prayer_times/prayer_times_source.h"

#include <memory>

namespace {

// The helper is a process-wide object the registry must never delete.
std::shared_ptr<DatabaseHelper> sharedDatabaseHelper() {
    return std::shared_ptr<DatabaseHelper>(&DatabaseHelper::instance(), [](DatabaseHelper*) {});
}

}  // namespace

void GlobalBinding::dependencies() {
    auto& registry = Registry::instance();

    if (!registry.isRegistered<DatabaseHelper>()) registry.put<DatabaseHelper>(sharedDatabaseHelper());

    if (!registry.isRegistered<PrayerTimesRepository>()) registry.lazyPut<PrayerTimesRepository>([] {
        return std::make_shared<PrayerTimesRepository>(
            [] { return Registry::instance().find<DatabaseHelper>().database(); });
    });

    if (!registry.isRegistered<SettingsController>()) {
        auto& settings = registry.put(std::make_shared<SettingsController>());
        settings.onInit();
    }

    if (!registry.isRegistered<PrayerTimesController>()) {
        auto source = std::make_shared<RepositoryPrayerTimesSource>(registry.findShared<PrayerTimesRepository>());
        PrayerTimesController::registerController(std::make_shared<PrayerTimesController>(source));
    }

    HomeLayoutController::ensureRegistered();
}
