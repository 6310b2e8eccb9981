#include "features/adhan/adhan_module.h"

#include "core/services/registry.h"
#include "core/services/prayer_alert_settings.h"
#include "features/adhan/adhan_voice_store.h"
#include "features/adhan/in_app_adhan.h"
#include "features/adhan/next_prayer_tray_tip.h"
#include "features/prayer_times/prayer_times_controller.h"

AppModule adhanModule() {
    AppModule module;
    module.name = "adhan";
    module.bindServices = [](Registry& registry) {
        // The settings store finds the installed adhan voices through the store.
        if (!registry.isRegistered<AdhanVoiceStore>()) {
            auto voices = AdhanVoiceStore::forProgram();
            registry.put(voices);
            registry.put<AdhanVoiceInstaller>(voices);
            // More voices come from the server the user set, if any.
            voices->followServerAddress(registry.find<PrayerAlertSettings>().adhanVoiceServer);
        }
        // In place before the prayer-times controller starts, so that its
        // first pass already finds it.
        if (!registry.isRegistered<InAppAdhanStarter>())
            registry.put<InAppAdhanStarter>(std::make_shared<InAppAdhan>());
    };
    module.startServices = [](Registry& registry) {
        if (!registry.isRegistered<NextPrayerTrayTip>())
            registry.put(std::make_shared<NextPrayerTrayTip>(registry.find<PrayerTimesController>()));
    };
    return module;
}
