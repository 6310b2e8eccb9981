#include "app/global_binding.h"

#include "features/adhkar_collections/adhkar_v2_controller.h"

#include "app/app_pages.h"
#include "app/app_notices.h"
#include "app/app_whats_new.h"
#include "app/router.h"
#include "app/study_content_binding.h"

#include "core/notifications/inert_services.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/reminders/reminder_planner.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "core/startup/detached_task.h"
#include "core/study_marks/new_badges.h"
#include "core/study_marks/study_marks.h"
#include "data/adhkar/adhkar_repository.h"
#include "data/adhkar/adhkar_v2_day_counts.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "data/adhkar/adhkar_v2_user_state_repository.h"
#include "data/database/database_helper.h"
#include "data/khatma/khatma_repository.h"
#include "data/prayer/prayer_times_repository.h"
#include "data/quran/mushaf_bookmarks.h"
#include "data/quran/quran_repository.h"
#include "data/quran/reading_stats_repository.h"
#include "data/quran/thumun_repository.h"
#include "data/hadith/hadith_repository.h"
#include "data/library/library_json_data_source.h"
#include "data/library/library_packs.h"
#include "data/library/library_repository.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/study_extras_db.h"
#include "data/study/study_extras_repository.h"
#include "data/study/irab_classic_repository.h"
#include "data/study/irab_repository.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/hadith/hadith_controller.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "features/home/ramadan/ramadan_hadith.h"
#include "features/calendar/calendar_controller.h"
#include "features/adhan/adhan_voice_store.h"
#include "features/adhan/in_app_adhan.h"
#include "features/adhan/next_prayer_tray_tip.h"
#include "features/home/daily_content/daily_content_reminder_source.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/prayer_times/prayer_alert_planning_pass.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/khatma/khatma_reminder_plans.h"
#include "core/notifications/reminders/khatma_reminder_scheduler.h"
#include "core/l10n/app_language.h"
#include "platform/base/clock.h"
#include "features/quran/reader/khatma_mushaf_source.h"
#include "features/quran_base/services/ink/mushaf_ink_repository.h"
#include "features/quran_base/reflow/reflow_source.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/prayer_times/prayer_times_source.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/quran_audio/quran_audio_timing_chain.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/reciter_portraits.h"
#include "features/settings/accent/accent_color_picker.h"
#include "features/study_tools/open_study_place.h"
#include "features/support/app_support.h"
#include "features/support/support_controller.h"
#include "features/tasbih_voice/tasbih_voice_engine.h"
#include "features/tasbih_voice/tasmee_model_store.h"
#include "platform/speech/process_audio_capture.h"
#include "features/tasbih/tasbih_feedback.h"
#include "platform/paths/app_paths.h"
#include "features/zakat/zakat_controller.h"
#include "features/share/mushaf_export_service.h"
#include "ui/widgets/native_sheet.h"

#include <QDir>
#include <QPointer>

#include <memory>

namespace {

// A process-wide object handed to the registry, which must never delete it.
template <typename T>
std::shared_ptr<T> unowned(T& object) {
    return std::shared_ptr<T>(&object, [](T*) {});
}

// The watch push reaches the prayer day through the registered controller.
class ControllerWatchSync : public PrayerWatchSync {
public:
    QCoro::Task<void> syncWidgetToWatch() override {
        if (auto* controller = Registry::instance().tryFind<PrayerTimesController>())
            co_await controller->syncWidgetToWatch();
    }
};

// The settings store's once-per-update upkeep runs on the notification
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

// A home-screen panel's tasbih button counts on the classic controller.
class ControllerTasbihTarget : public WidgetTasbihTarget {
public:
    void incrementTasbih() override { Registry::instance().find<AdhkarController>().incrementTasbih(); }
};

// The day's other content the hadith of the day prefers: the Ramadan table
// and the curated hadiths of the daily content.
HadithRepository::DailyHooks hadithDailyHooks() {
    HadithRepository::DailyHooks hooks;
    hooks.ramadan = [](qint64 dayIndex, int correction) -> QCoro::Task<std::optional<HadithRepository::RamadanDay>> {
        const auto entry = co_await RamadanHadith::forDayIndex(int(dayIndex), correction);
        if (!entry) co_return std::nullopt;
        co_return HadithRepository::RamadanDay{entry->day, entry->source, entry->text};
    };
    hooks.curated = []() -> std::optional<QList<QPair<QString, QString>>> {
        DailyContentPool& pool = DailyContentPool::instance();
        if (pool.origin() == DailyContentOrigin::none) return std::nullopt;
        QList<QPair<QString, QString>> items;
        for (const DailyContentItem& item : pool.collection(QStringLiteral("hadith")))
            items.append({item.text, item.source});
        return items;
    };
    return hooks;
}

// The reader opens over the navigator that shows `context`; the wait ends
// when its page leaves the stack (and is deleted).
QCoro::Task<void> openHadithReader(QWidget* context, const HadithModel& hadith) {
    Router* router = context ? Router::of(context) : nullptr;
    if (!router || !router->push(QString::fromLatin1(kHadithDetailRoute), QVariant::fromValue(hadith))) co_return;
    co_await untilDestroyed(router->currentPage());
}

// The selected city's prayer times of a date for the reading reminders:
// today's from the controller, other days from the city's month.
QCoro::Task<std::optional<PrayerTimeModel>> khatmaPrayerDay(QDate day) {
    auto* controller = Registry::instance().tryFind<PrayerTimesController>();
    if (!controller || !controller->selectedCity.value()) co_return std::nullopt;
    if (day == Clock::get().now().toLocalTime().date()) co_return controller->todayPrayers.value();
    const QList<PrayerTimeModel> month = co_await controller->getMonthPrayers(day.month(), day.year());
    for (const PrayerTimeModel& m : month)
        if (m.month == day.month() && m.day == day.day()) co_return m;
    co_return std::nullopt;
}

void registerPrayerTimesController(Registry& registry) {
    auto source = std::make_shared<RepositoryPrayerTimesSource>(registry.findShared<PrayerTimesRepository>());
    auto controller = std::make_shared<PrayerTimesController>(source);
    // The planning pass and the adhan are in place before the controller
    // starts, so its first pass already finds them.
    registry.put<PrayerPlanningPass>(PrayerAlertPlanningPass::forController(
        *controller, source, registry.find<NotificationService>(), registry.findShared<ReminderPlanner>()));
    registry.put<PrayerWatchSync>(std::make_shared<ControllerWatchSync>());
    PrayerTimesController::registerController(controller);
}

}  // namespace

void GlobalBinding::dependencies() {
    auto& registry = Registry::instance();
    // The what's-new gate, shared by the launch notices and settings.
    AppWhatsNew::bind();
    // The update and broadcast notices and the feedback prompt.
    AppNotices::bind();

    // A separately hosted sheet asks for the colour picker by key.
    NativeSheetRegistry::add(QString::fromLatin1(NativeSheetRegistry::kAccentColorPicker),
                             [](QWidget*, const QVariantMap& args, NativeSheetRegistry::Close close) {
                                 return buildAccentColorPickerContent(
                                     static_cast<quint32>(NativeSheetRegistry::accentColorPickerInitialArgb(args)),
                                     [close](quint32 argb) { close(QVariant::fromValue(static_cast<qint64>(argb))); });
                             });

    if (!registry.isRegistered<DatabaseHelper>()) registry.put(unowned(DatabaseHelper::instance()));
    if (!registry.isRegistered<NotificationService>()) registry.put(unowned(NotificationService::instance()));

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

    if (!registry.isRegistered<PrayerTimesRepository>())
        registry.lazyPut<PrayerTimesRepository>([] {
            return std::make_shared<PrayerTimesRepository>(
                [] { return Registry::instance().find<DatabaseHelper>().database(); });
        });

    // The packs of tafsir and translations: one store, also the one the
    // translation store reads. The library over it is built when first asked.
    if (!registry.isRegistered<LibraryPacks>()) registry.put(LibraryPacks::shared());
    if (!registry.isRegistered<LibraryRepository>())
        registry.lazyPut<LibraryRepository>([] {
            return std::make_shared<LibraryRepository>(
                std::make_shared<LibraryJsonDataSource>(Registry::instance().findShared<LibraryPacks>()));
        });

    // The Quran text and its divisions are built on first look-up.
    if (!registry.isRegistered<QuranRepository>())
        registry.lazyPut<QuranRepository>([] { return std::make_shared<QuranRepository>(); });
    if (!registry.isRegistered<ThumunRepository>())
        registry.lazyPut<ThumunRepository>([] { return std::make_shared<ThumunRepository>(); });
    // The reading plans: one store for every caller, its file opened at the
    // first question asked of it.
    if (!registry.isRegistered<KhatmaRepository>())
        registry.lazyPut<KhatmaRepository>([] { return std::make_shared<KhatmaRepository>(); });
    // Where reading plans meet the print: the reader credits the pages read
    // to it. The mushaf it reckons with is described from the Quran text and
    // the print's regions at its first crediting.
    // Every plan change it saves plans the reading reminders anew.
    if (!registry.isRegistered<KhatmaPlanService>())
        registry.lazyPut<KhatmaPlanService>([] {
            auto& r = Registry::instance();
            auto service = std::make_shared<KhatmaPlanService>(r.findShared<KhatmaRepository>(), [] {
                auto& r = Registry::instance();
                return loadKhatmaMushaf(r.findShared<QuranRepository>(), r.findShared<MushafGeometryRepository>(),
                                        r.findShared<ThumunRepository>());
            });
            service->setOnPlansChanged([]() -> QCoro::Task<void> {
                if (auto* reminders = Registry::instance().tryFind<KhatmaReminderPlanner>())
                    co_await reminders->rescheduleKhatmaReminders();
            });
            return service;
        });
    // The reading reminders: today's and the next two days' of every plan
    // that asks for one, planned on the one reminder planner.
    if (!registry.isRegistered<KhatmaReminderPlanner>())
        registry.lazyPut<KhatmaReminderPlanner>([] {
            auto& r = Registry::instance();
            auto plans = std::make_shared<KhatmaReminderPlans>(
                r.findShared<KhatmaRepository>(), r.findShared<KhatmaPlanService>(), khatmaPrayerDay,
                [] { return AppLanguage::notifier().value() == AppLanguage::english; });
            return std::make_shared<KhatmaReminderScheduler>(r.find<ReminderPlanner>(), std::move(plans));
        });
    // Where the ayahs lie on the printed pages; the region file is read at
    // the first question asked of it.
    if (!registry.isRegistered<MushafGeometryRepository>())
        registry.lazyPut<MushafGeometryRepository>([] { return std::make_shared<MushafGeometryRepository>(); });
    // The pages read each day, counted in a file of their own opened at the
    // first page counted; and the saved ayahs every page view shares.
    ReadingStatsRepository::instance();
    if (!registry.isRegistered<AyahBookmarkStore>()) registry.put(unowned(AyahBookmarkStore::instance()));
    // The one reading position, made at its first look-up, which also
    // restores the saved page; the pages it rests on count as read.
    if (!registry.isRegistered<QuranController>())
        registry.lazyPut<QuranController>([] {
            auto& r = Registry::instance();
            auto controller = std::make_shared<QuranController>(
                r.findShared<QuranRepository>(), r.findShared<ThumunRepository>(),
                r.findShared<MushafGeometryRepository>(), r.findShared<ReadingStatsRepository>());
            controller->onInit();
            return controller;
        });

    // The printed pages: their installed drawings and the one compile
    // service, whose worker starts with the first page asked for.
    if (!registry.isRegistered<MushafPageSource>()) registry.put(std::make_shared<MushafPageSource>());
    if (!registry.isRegistered<MushafSvg>()) registry.lazyPut<MushafSvg>([] { return std::make_shared<MushafSvg>(); });
    // Pages recoloured for a palette and kept resident for the page views,
    // which pin what they draw.
    if (!registry.isRegistered<MushafPagePictures>())
        registry.lazyPut<MushafPagePictures>(
            [] { return std::make_shared<MushafPagePictures>(Registry::instance().findShared<MushafSvg>()); });

    // The recitation start-up registers the timing chain and the word
    // timings; were it skipped, they are built from the registered provider
    // the first time they are asked for.
    if (!registry.isRegistered<ServerWordTimingRepository>())
        registry.lazyPut<ServerWordTimingRepository>([] {
            return std::make_shared<ServerWordTimingRepository>(
                Registry::instance().findShared<QuranAudioSourceProvider>());
        });
    if (!registry.isRegistered<QuranAudioMetadataRepository>())
        registry.lazyPut<QuranAudioMetadataRepository>([]() -> std::shared_ptr<QuranAudioMetadataRepository> {
            auto& r = Registry::instance();
            return quranAudioTimingChain(r.findShared<QuranAudioSourceProvider>(),
                                         r.findShared<ServerWordTimingRepository>());
        });
    if (!registry.isRegistered<QuranAudioService>())
        registry.lazyPut<QuranAudioService>([] {
            auto& r = Registry::instance();
            auto service = std::make_shared<QuranAudioService>(r.findShared<QuranAudioMetadataRepository>(),
                                                               r.findShared<QuranAudioSourceProvider>());
            keepResumePointOnDevice(*service);
            return service;
        });
    if (!registry.isRegistered<ReciterPortraits>()) registry.put(unowned(ReciterPortraits::instance()));

    // The word table is read at the first question asked of it; the ink
    // maps are built on the shared ink worker pool, whose threads start with
    // the first map asked for.
    if (!registry.isRegistered<MushafWordRepository>())
        registry.lazyPut<MushafWordRepository>([] { return std::make_shared<MushafWordRepository>(); });
    if (!registry.isRegistered<MushafInkRepository>())
        registry.lazyPut<MushafInkRepository>([] {
            return std::make_shared<MushafInkRepository>(Registry::instance().findShared<MushafWordRepository>());
        });
    // Cards and surah exports cut from the print, with their heading cache.
    if (!registry.isRegistered<MushafExportService>())
        registry.lazyPut<MushafExportService>([] {
            auto& r = Registry::instance();
            return std::make_shared<MushafExportService>(
                MushafExportSources::of(r.findShared<MushafGeometryRepository>(), r.findShared<MushafInkRepository>(),
                                        r.findShared<QuranRepository>()));
        });
    // The reflowed text: pages cut into words, roundels, headers and basmala
    // lines the first time a reflowed view asks, shared by every such view.
    if (!registry.isRegistered<ReflowSource>())
        registry.lazyPut<ReflowSource>([] {
            auto& r = Registry::instance();
            return std::make_shared<ReflowSource>(r.findShared<MushafGeometryRepository>(),
                                                  r.findShared<MushafWordRepository>());
        });

    // The adhkar collections' stores open their databases on first use.
    if (!registry.isRegistered<AdhkarV2Repository>())
        registry.lazyPut<AdhkarV2Repository>([] { return std::make_shared<AdhkarV2Repository>(); });
    if (!registry.isRegistered<AdhkarV2UserStateRepository>())
        registry.lazyPut<AdhkarV2UserStateRepository>([] { return std::make_shared<AdhkarV2UserStateRepository>(); });
    if (!registry.isRegistered<AdhkarV2DayCounts>())
        registry.lazyPut<AdhkarV2DayCounts>([] {
            return std::make_shared<AdhkarV2DayCounts>(Registry::instance().findShared<AdhkarV2UserStateRepository>());
        });
    // The collections controller starts its home load when first found; the
    // desktop sidebar finds it as its daily adhkar.
    if (!registry.isRegistered<AdhkarV2Controller>())
        registry.lazyPut<AdhkarV2Controller>([] {
            auto& r = Registry::instance();
            auto controller = std::make_shared<AdhkarV2Controller>(r.findShared<AdhkarV2Repository>(),
                                                                   r.findShared<AdhkarV2UserStateRepository>(),
                                                                   r.findShared<AdhkarV2DayCounts>());
            controller->onInit();
            return controller;
        });
    if (!registry.isRegistered<DailyAdhkarProgress>())
        registry.lazyPut<DailyAdhkarProgress>([] { return Registry::instance().findShared<AdhkarV2Controller>(); });

    if (!registry.isRegistered<SettingsController>()) {
        auto& settings = registry.put(std::make_shared<SettingsController>());
        settings.onInit();
    }

    // The settings store finds the installed adhan voices through the store.
    if (!registry.isRegistered<AdhanVoiceStore>()) {
        auto voices = AdhanVoiceStore::forProgram();
        registry.put(voices);
        registry.put<AdhanVoiceInstaller>(voices);
        // More voices come from the server the user set, if any.
        voices->followServerAddress(registry.find<SettingsController>().adhanVoiceServer);
    }
    if (!registry.isRegistered<InAppAdhanStarter>()) registry.put<InAppAdhanStarter>(std::make_shared<InAppAdhan>());

    if (!registry.isRegistered<PrayerTimesController>()) registerPrayerTimesController(registry);
    if (!registry.isRegistered<NextPrayerTrayTip>())
        registry.put(std::make_shared<NextPrayerTrayTip>(registry.find<PrayerTimesController>()));

    // The classic adhkar: the store opens its file on first use; the
    // controller, made at its first look-up, starts loading at once and
    // finds the prayer times registered above for its fajr day.
    if (!registry.isRegistered<AdhkarRepository>())
        registry.lazyPut<AdhkarRepository>([] { return std::make_shared<AdhkarRepository>(); });
    if (!registry.isRegistered<AdhkarController>())
        registry.lazyPut<AdhkarController>([] {
            auto controller = std::make_shared<AdhkarController>(Registry::instance().findShared<AdhkarRepository>());
            controller->onInit();
            return controller;
        });
    // Voice counting for the tasbih screen: the one speech model store, and
    // the engine that loads the speech library the first time it is asked.
    if (!registry.isRegistered<TasmeeModelStore>()) registry.put(TasmeeModelStore::sharedInstance());
    // The microphone is the sound server's default input, read through the
    // system's ffmpeg; each recogniser gets a capture of its own.
    if (!registry.isRegistered<TasbihVoiceEngine>())
        registry.lazyPut<TasbihVoiceEngine>([] {
            TasbihVoiceEngine::Parts parts;
            parts.store = TasmeeModelStore::sharedInstance();
            parts.capture = [] { return std::make_shared<ProcessAudioCapture>(); };
            parts.decoders = [] { return makeThreadedTasmeeDecoder(sherpaTasmeeEngineFactory()); };
            parts.speechLibrary = [] { return SherpaOnnxLibrary::state(); };
            return std::make_shared<TasbihVoiceEngine>(std::move(parts));
        });
    // The tasbih's click and touch: the desktop's own click clip, no vibration.
    if (!registry.isRegistered<TasbihFeedback>())
        registry.lazyPut<TasbihFeedback>([] {
            return std::make_shared<DesktopTasbihFeedback>(QDir(AppPaths::cache()).filePath(QStringLiteral("tasbih")));
        });
    // The hadith data and its controller, made by the first screen that
    // looks them up; the controller then restores its state and loads the
    // collections.
    if (!registry.isRegistered<HadithRepository>())
        registry.lazyPut<HadithRepository>(
            [] { return std::make_shared<HadithRepository>(HadithRepository::buildSources(), hadithDailyHooks()); });
    if (!registry.isRegistered<HadithController>())
        registry.lazyPut<HadithController>([] {
            auto controller = std::make_shared<HadithController>(Registry::instance().findShared<HadithRepository>(),
                                                                 openHadithReader);
            controller->onInit();
            return controller;
        });
    if (!registry.isRegistered<WidgetTasbihTarget>())
        registry.put<WidgetTasbihTarget>(std::make_shared<ControllerTasbihTarget>());

    // The calendar and zakat controllers are made by their screens' first
    // look-up, which also starts them.
    // Built on first need, only once an API host is configured; it then
    // lives for the run.
    if (!registry.isRegistered<SupportController>())
        registry.lazyPut<SupportController>([] { return AppSupport::makeController(); });
    if (!registry.isRegistered<CalendarController>())
        registry.lazyPut<CalendarController>([] {
            auto calendar = std::make_shared<CalendarController>(
                CalendarController::sourceOf(Registry::instance().find<PrayerTimesController>()));
            calendar->onInit();
            return calendar;
        });
    if (!registry.isRegistered<ZakatController>())
        registry.lazyPut<ZakatController>([] {
            auto zakat = std::make_shared<ZakatController>();
            zakat->onInit();
            return zakat;
        });

    // The page palette follows the settings store from now on.
    if (!registry.isRegistered<MushafTheme>())
        registry.put(std::make_shared<MushafTheme>(&registry.find<SettingsController>()));
    // The print's lettering (loaded during start-up when that step ran) and
    // the printed-page placements, read on first demand.
    if (!registry.isRegistered<MushafPrintLabels>()) registry.put(std::make_shared<MushafPrintLabels>());
    if (!registry.isRegistered<PrintFullPageArt>()) registry.put(std::make_shared<PrintFullPageArt>());
    // The printed frame art, compiled off the interface thread when a page
    // first reveals its frame (or when the reader warms it).
    if (!registry.isRegistered<PrintFrameArt>())
        registry.lazyPut<PrintFrameArt>(
            [] { return std::make_shared<PrintFrameArt>(&Registry::instance().find<PrintFullPageArt>()); });

    // The study marks and the new-feature badges, each read from the
    // preferences on first use. The settings store and the notification
    // pages mark features opened through the badges.
    if (!registry.isRegistered<StudyMarks>())
        registry.lazyPut<StudyMarks>([] { return std::make_shared<StudyMarks>(); });
    if (!registry.isRegistered<NewBadges>()) registry.lazyPut<NewBadges>([] { return std::make_shared<NewBadges>(); });
    if (!registry.isRegistered<NewFeatureMarker>())
        registry.lazyPut<NewFeatureMarker>([] { return Registry::instance().findShared<NewBadges>(); });
    // The study screens that reopen stored places fill their slot; until a
    // screen is there its places say they cannot be opened.
    if (!registry.isRegistered<StudyPlaceOpeners>())
        registry.lazyPut<StudyPlaceOpeners>([] { return std::make_shared<StudyPlaceOpeners>(); });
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

    HomeLayoutController::ensureRegistered();
}
