#include "app/app_services_module.h"

#include "app/study_content_binding.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/reminders/reminder_planner.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "core/services/settings_controller.h"
#include "core/services/settings_group.h"
#include "core/study_marks/new_badges.h"
#include "core/study_marks/study_marks.h"
#include "data/database/database_helper.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/irab_classic_repository.h"
#include "data/study/irab_repository.h"
#include "data/study/study_extras_db.h"
#include "data/study/study_extras_repository.h"
#include "features/home/daily_content/daily_content_reminder_source.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/support/app_support.h"

namespace {

// The reminders' once-per-update upkeep runs on the notification
// service.
class NotificationServiceUpkeep : public SettingsNotificationUpkeep {
public:
    explicit NotificationServiceUpkeep(NotificationService& service) : m_service(service) {}
    QCoro::Task<void> cancelAll() override { co_await m_service.cancelAll(); }
    QCoro::Task<void> sweepLegacyNotificationIds() override { co_await m_service.sweepLegacyNotificationIds(); }
    QCoro::Task<int> deleteSupersededChannels() override { co_return co_await m_service.deleteSupersededChannels(); }
    QCoro::Task<std::optional<bool>> osNotificationsEnabled() override {
        co_return co_await m_service.osNotificationsEnabled();
    }

private:
    NotificationService& m_service;
};

void bindNotifications(Registry& registry) {
    if (!registry.isRegistered<DatabaseHelper>()) registry.put(Registry::unowned(DatabaseHelper::instance()));
    if (!registry.isRegistered<NotificationService>()) registry.put(Registry::unowned(NotificationService::instance()));
    // One reminder planner serves the settings store's setters and the
    // planning pass, reading the day's texts from the daily content.
    if (!registry.isRegistered<ReminderPlanner>()) {
        auto reminders = std::make_shared<ReminderPlanner>(registry.find<NotificationService>(),
                                                           std::make_shared<DailyContentReminderSource>());
        registry.put(reminders);
        registry.put<SettingsNotificationPlanner>(reminders);
        registry.put<SettingsReminderPlanner>(reminders);
    }
    if (!registry.isRegistered<SettingsNotificationUpkeep>())
        registry.put<SettingsNotificationUpkeep>(
            std::make_shared<NotificationServiceUpkeep>(registry.find<NotificationService>()));
    // The start-up makes the store's loading before anything is bound; a
    // binding without it (a test) makes it here, before the services that
    // await it.
    if (!registry.isRegistered<SettingsController>()) {
        auto& settings = registry.put(std::make_shared<SettingsController>());
        settings.onInit();
    }
}

void bindStudy(Registry& registry) {
    // The study marks and the new-feature badges, each read from the
    // preferences on first use. The settings store and the notification
    // pages mark features opened through the badges.
    if (!registry.isRegistered<StudyMarks>())
        registry.lazyPut<StudyMarks>([] { return std::make_shared<StudyMarks>(); });
    if (!registry.isRegistered<NewBadges>()) registry.lazyPut<NewBadges>([] { return std::make_shared<NewBadges>(); });
    if (!registry.isRegistered<NewFeatureMarker>())
        registry.lazyPut<NewFeatureMarker>([] { return Registry::instance().findShared<NewBadges>(); });
    registerStudyContent(registry);

    // The study database and the stores over it, opened on first demand:
    // one open shared by every store, none retried after a failure, which
    // the holder keeps as its problem (what is not installed, or why not).
    if (!registry.isRegistered<StudyExtrasDb>())
        registry.lazyPut<StudyExtrasDb>([] { return std::make_shared<StudyExtrasDb>(); });
    if (!registry.isRegistered<StudyExtrasRepository>())
        registry.lazyPut<StudyExtrasRepository>([] { return std::make_shared<StudyExtrasRepository>(); });
    if (!registry.isRegistered<IrabRepository>())
        registry.lazyPut<IrabRepository>([] { return std::make_shared<IrabRepository>(); });
    if (!registry.isRegistered<IrabClassicRepository>())
        registry.lazyPut<IrabClassicRepository>([] { return std::make_shared<IrabClassicRepository>(); });
    if (!registry.isRegistered<BalaghaRepository>())
        registry.lazyPut<BalaghaRepository>([] { return std::make_shared<BalaghaRepository>(); });
    if (!registry.isRegistered<WaqafatRepository>())
        registry.lazyPut<WaqafatRepository>([] { return std::make_shared<WaqafatRepository>(); });
    if (!registry.isRegistered<AyahTopicsRepository>())
        registry.lazyPut<AyahTopicsRepository>([] { return std::make_shared<AyahTopicsRepository>(); });
    if (!registry.isRegistered<WordMeaningsRepository>())
        registry.lazyPut<WordMeaningsRepository>([] { return std::make_shared<WordMeaningsRepository>(); });
}

// The support description names the chosen reciter, which the recitation
// room keeps and support cannot reach.
void bindSupportFacts(Registry& registry) {
    if (registry.isRegistered<SupportReciterSource>()) return;
    auto facts = std::make_shared<SupportReciterSource>();
    facts->selectedReciterId = []() -> std::optional<QString> {
        Registry& r = Registry::instance();
        if (!r.isRegistered<QuranAudioDownloadController>()) return std::nullopt;
        return r.find<QuranAudioDownloadController>().selectedReciterId.value();
    };
    registry.put(facts);
}

}  // namespace

AppModule appServicesModule() {
    AppModule module;
    module.name = "app_services";
    // The look of every screen, the prayer alerts and the reminders, read by
    // core as well as by the rooms.
    module.bindSettings = [](Registry& registry) {
        bindSettingsGroup<AppearanceSettings>(registry);
        bindSettingsGroup<PrayerAlertSettings>(registry);
        bindSettingsGroup<ReminderSettings>(registry);
    };
    module.bindServices = [](Registry& registry) {
        bindNotifications(registry);
        bindStudy(registry);
        bindSupportFacts(registry);
    };
    return module;
}
