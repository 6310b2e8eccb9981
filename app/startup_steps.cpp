#include "app/startup_steps.h"

#include "app/global_binding.h"
#include "app/sabelune_app.h"
#include "app/saved_city_notice.h"
#include "app/startup_marks.h"
#include "app/user_notice_toasts.h"
#include "core/startup/detached_task.h"
#include "app/time_zone_setup.h"
#include "app/uncaught_printer.h"
#include "app/watch_sync_lifecycle_observer.h"
#include "core/l10n/app_language.h"
#include "core/l10n/language_apply_effect.h"
#include "core/notifications/alarm_service.h"
#include "core/notifications/inert_services.h"
#include "core/notifications/notification_service.h"
#include "core/prayer/city_arabic_supplement.h"
#include "core/services/registry.h"
#include "core/services/settings_collaborators.h"
#include "core/services/reminder_settings.h"
#include "core/services/settings_controller.h"
#include "core/services/worship_log_cleanup.h"
#include "core/startup/app_files_gate.h"
#include "core/startup/smoke_error_log.h"
#include "core/startup/windows_app_paths.h"
#include "ui/theme/app_fonts.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/overlay_host.h"
#include "data/khatma/khatma_repository.h"
#include "data/quran/quran_notes_repository.h"
#include "data/quran/quran_repository.h"
#include "features/adhan/adhan_banner.h"
#include "features/adhan/adhan_voice_store.h"
#include "features/adhan/windows_desktop_bridge.h"
#include "features/tasbih_voice/tasmee_model_store.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"
#include "features/crash_reporter/app_crash_reports.h"
#include "features/support/app_support.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "features/home/daily_content/daily_content_update.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_now_playing.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/quran_audio_timing_chain.h"
#include "features/quran_audio/reciter_arrangement.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/quran_audio/reciter_portraits.h"
#include "features/share/card_files.h"
#include "platform/engine/engine.h"
#include "platform/frame_scheduler/frame_scheduler.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <qcoro/qcorosignal.h>
#include <QDateTime>
#include "features/study_cards/note_images.h"

#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <clocale>

namespace {

constexpr int kSecondSnapshotDelayMs = 3000;
// Note images are fetched well after start-up, so they never slow it.
constexpr int kNoteImagePrefetchDelayMs = 20000;
// The search's indexes are built beside the interface once home has settled,
// so the first search finds them ready instead of building them.
constexpr int kSearchPreparationDelayMs = 3000;

QCoro::Task<void> refreshDailyContentInBackground(qint64 version) {
    co_await refreshDailyContentFromNamedServer(version);
}

// A damaged or missing pool costs only the daily content: the rest of the
// program starts without it.
// The print's lettering is one store for the run, registered here because it
// starts loading before the registry's other bindings. Its load never fails:
// a missing asset leaves the labels empty and their text fallbacks draw.
QCoro::Task<void> loadPrintLabels() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<MushafPrintLabels>()) registry.put(std::make_shared<MushafPrintLabels>());
    co_await registry.find<MushafPrintLabels>().ensureLoaded();
}

QCoro::Task<void> loadDailyContent() {
    bool loaded = false;
    try {
        std::optional<QString> stored = co_await DailyContentUpdate::storedPool();
        co_await DailyContentPool::instance().load(stored);
        loaded = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[startup] daily content unavailable:" << e.what();
    }
    if (loaded) startDetached(refreshDailyContentInBackground(DailyContentPool::instance().version()));
}

// The root the host was handed; the language effect waits for it.
QPointer<SabeluneApp>& liveRoot() {
    static QPointer<SabeluneApp> root;
    return root;
}

QCoro::Task<void> untilRootUses(QString languageCode) {
    QPointer<SabeluneApp> root = liveRoot();
    while (root && AppLanguage::languageCodeOf(root->locale()) != languageCode) {
        co_await qCoro(root.data(), &SabeluneApp::rebuilt);
    }
}

QCoro::Task<void> loadLanguage() {
    co_await AppLanguage::load();
    LanguageApplySteps steps;
    steps.untilNavigationUses = untilRootUses;
    steps.startWidgetRefresh = [] {
        if (auto* prayer = Registry::instance().tryFind<PrayerTimesController>()) prayer->refreshWidgets();
    };
    // Every planned text, of every reminder kind, is built again in the new
    // language.
    steps.rescheduleNotifications = []() -> QCoro::Task<void> {
        if (auto* reminders = Registry::instance().tryFind<ReminderSettings>())
            co_await reminders->rescheduleAllCategories();
    };
    AppLanguage::onChanged(languageApplyEffect(std::move(steps)));
}

QCoro::Task<void> setUpTimeZone() {
    const QByteArray zone = co_await TimeZoneSetup::resolve(TimeZoneSetup::platformProvider());
    TimeZoneSetup::apply(zone);
    // The computer can move to another zone while the program runs.
    TimeZoneSetup::follow(TimeZoneSetup::platformProvider());
}

QCoro::Task<void> createSettings() {
    auto& settings = Registry::instance().put(std::make_shared<SettingsController>());
    // The rooms' groups load before the store reports ready, so every
    // reader that awaits ready() sees loaded values.
    GlobalBinding::bindSettingsGroups(Registry::instance());
    settings.onInit();
    co_await settings.ready();
}

// Files a share left behind (the receiver may have been still reading them
// when the program closed) go at the next start.
QCoro::Task<void> sweepExportedFiles() {
    ShareExportFolder::sweep();
    co_return;
}

// Part files of a write that was cut short (a kill, a power cut) are never
// finished by anyone; those older than a minute cannot belong to a write of
// this process, which has only just begun.
void sweepStalePartFiles() {
    QStringList folders;
    for (const auto& folder : {&AppPaths::documents, &AppPaths::applicationSupport, &AppPaths::cache}) {
        try {
            folders << folder();
        } catch (const std::exception&) {
            // A folder that cannot be made has nothing to sweep.
        }
    }
    const int removed = AppPaths::sweepStalePartFiles(folders, QDateTime::currentDateTimeUtc().addSecs(-60));
    if (removed > 0) qDebug().noquote() << "[startup] removed" << removed << "left-over part files";
}

}  // namespace

QString preferencesNotice(Preferences::LoadProblem problem) {
    switch (problem) {
    case Preferences::LoadProblem::none:
        return {};
    case Preferences::LoadProblem::cannotSave:
        return QCoreApplication::translate(
            "StartupSteps",
            "تعذّرت قراءة ملف الإعدادات، فلن تُحفظ أي تغييرات. يعمل البرنامج الآن بالإعدادات الافتراضية.");
    case Preferences::LoadProblem::restoredFromBackup:
        return QCoreApplication::translate("StartupSteps", "كان ملف الإعدادات تالفًا، فاستُعيدت آخر نسخة سليمة منه.");
    case Preferences::LoadProblem::partlyRecovered:
        return QCoreApplication::translate(
            "StartupSteps", "كان ملف الإعدادات تالفًا، فاستُعيد منه ما أمكنت قراءته وعاد الباقي إلى قيمه الافتراضية.");
    case Preferences::LoadProblem::resetToDefaults:
        return QCoreApplication::translate(
            "StartupSteps", "كان ملف الإعدادات تالفًا ولا توجد نسخة سليمة منه، فعادت الإعدادات إلى قيمها الافتراضية.");
    }
    return {};
}

namespace {

void showPreferencesNotice(QWidget* window) {
    const QString message = preferencesNotice(Preferences::instance().loadProblem());
    if (message.isEmpty()) return;
    AppToastOptions options;
    options.duration = std::chrono::seconds(8);
    options.dismissOnTouch = true;
    options.maxLines = std::nullopt;
    AppToast::show(window, message, faSolid(0xF071), options);
}

void runRootApplication(Engine& engine) {
    AppFonts::install(engine.project().assetsPath);
    StartMarks::note("fonts");
    auto* root = new SabeluneApp;
    StartMarks::note("root made");
    liveRoot() = root;
    // The host deletes the root before its engine: the desktop channel must
    // not outlive the messenger it was installed on.
    QObject::connect(root, &QObject::destroyed, [] {
        WindowsDesktopBridge::uninstall();
        TasmeeDeviceCapability::useMessenger(nullptr);
    });
    StartMarks::watch(engine, root);
    engine.setRootWidget(root);
    // The host places the root in its window; by the first frame the
    // window is the one the overlays and the adhan banner belong to.
    QPointer<SabeluneApp> app(root);
    engine.addNextFrameCallback([app] {
        if (!app) return;
        OverlayHost::attach(app->window());
        AdhanForegroundBanner::setRootWindow(app->window());
        showPreferencesNotice(app->window());
        watchSavedCityNotFound(app);
        presentUserNotices(app);
        // Once the bindings are in place and a frame is up, the reminders
        // learn what the notification service can do.
        if (auto* reminders = Registry::instance().tryFind<ReminderSettings>()) {
            startDetached(reminders->refreshOsNotificationStatus());
            startDetached(reminders->onNotificationServiceReady());
        }
    });
}

// The recitation stack this build has: the disk cache, the source provider
// over it with the built-in recitations, the word timings and the chain of
// ayah-timing sources, the recitation service with what it plays described,
// the portrait cache, the catalogue refresh and the download controller,
// whose start (device catalogue, stored queue, then the servers) runs
// without holding up the window.
void registerQuranAudioServices() {
    auto& registry = Registry::instance();
    if (registry.isRegistered<QuranAudioSourceProvider>()) return;
    auto store = std::make_shared<LocalQuranAudioCacheStore>();
    registry.put(store);
    registry.put<QuranAudioCacheStore>(store);
    std::shared_ptr<QuranAudioSourceProvider> provider = QuranAudioSourceProvider::qaloonDefaults(store);
    registry.put(provider);
    auto words = std::make_shared<ServerWordTimingRepository>(provider);
    registry.put(words);
    std::shared_ptr<QuranAudioMetadataRepository> chain = quranAudioTimingChain(provider, words);
    registry.put<QuranAudioMetadataRepository>(chain);
    // The one recitation player, its point of resumption kept on disk, the
    // audio preferences applied to it.
    auto service =
        std::make_shared<QuranAudioService>(chain, provider, nullptr, QuranAudioDownloadController::storedReciterId());
    keepResumePointOnDevice(*service);
    registry.put(service);
    registry.put<RecitationAudioTarget>(service);
    registry.put(service->nowPlaying());
    if (auto* audio = registry.tryFind<RecitationAudioSettings>()) audio->applyAudioPreferencesTo(*service);
    // The portrait cache is one per process; the registry hands out that one.
    registry.put(std::shared_ptr<ReciterPortraits>(&ReciterPortraits::instance(), [](ReciterPortraits*) {}));
    auto refresh = std::make_shared<QuranAudioCatalogRefresh>(provider, store, QuranAudioCatalogRefresh::HostLookup{},
                                                              &ReciterPortraits::instance());
    registry.put(refresh);
    auto downloads = std::make_shared<QuranAudioDownloadController>(
        store, chain, provider, words, QuranAudioDownloadController::Options{.catalog = refresh});
    registry.put(downloads);
    downloads->onInit();
}

// Holds the repository for as long as the preparation runs: the registry
// may let it go meanwhile (at the end of the program).
QCoro::Task<void> prepareSearch(std::shared_ptr<QuranRepository> quran) { co_await quran->prepareSearch(); }

// Sync has no engine in this build; what it starts early are the stores its
// adapters would read: the notes, the khatma plans and the reciters'
// arrangement.
QCoro::Task<void> startAccountSync() {
    QuranNotesRepository::instance();
    Registry::instance().tryFind<KhatmaRepository>();
    ReciterArrangement::instance();
    qDebug().noquote() << QStringLiteral("[startup] not in this build: account sync engine");
    co_return;
}

}  // namespace

StartupSteps desktopStartupSteps(Engine& engine) {
    Engine* host = &engine;
    StartupSteps s;
    s.installUncaughtHandler = installUncaughtPrinter;
    s.installErrorLog = [] { SmokeErrorLog::installFromEnvironment(); };
    s.installCrashReporter = [] { AppCrashReports::install(); };
    s.waitUntilFilesReadable = [] { return AppFilesGate::waitUntilReadable(); };
    s.installAppPaths = [] { WindowsAppPaths::install(); };
    s.initializeSqlite = [] { Sqlite::initialize(); };
    s.setDatabasesPath = []() -> QCoro::Task<void> {
        Sqlite::setDatabasesPath(AppPaths::documents() + QStringLiteral("/databases"));
        sweepStalePartFiles();
        co_return;
    };
    // The audio back end reads numbers in the C locale only and refuses to
    // start under any other.
    s.initializeAudio = [] { std::setlocale(LC_NUMERIC, "C"); };
    s.installDesktopBridge = [host] {
        WindowsDesktopBridge::install(host->messenger());
        // The speech model's tier asks the host how much memory there is.
        TasmeeDeviceCapability::useMessenger(&host->messenger());
    };
    s.loadPrintLabels = loadPrintLabels;
    s.loadCitySupplement = [] { return CityArabicSupplement::load(); };
    s.loadLanguage = loadLanguage;
    s.setUpTimeZone = setUpTimeZone;
    s.initNotifications = [] { return NotificationService::instance().init(); };
    s.loadDailyContent = loadDailyContent;
    s.loadVoiceStore = [] { return AdhanVoiceStore::instance().load(); };
    s.createSettings = createSettings;
    s.addLifecycleObserver = [] { WatchSyncLifecycleObserver::install(); };
    s.registerRecitationServices = registerQuranAudioServices;
    s.runRootApplication = [host] { runRootApplication(*host); };
    s.sweepExportedFiles = sweepExportedFiles;
    s.addPostFrameCallback = [host](StartupSteps::Action action) { host->addNextFrameCallback(std::move(action)); };

    s.worshipLogCleanup = [] { return WorshipLogCleanup::run(); };
    s.startAccountSync = startAccountSync;
    s.supportWarmUp = []() -> QCoro::Task<void> {
        AppSupport::listenForAnswers();
        co_await AppSupport::warmUp();
    };
    s.scheduleNoteImagePrefetch = [] {
        QTimer::singleShot(kNoteImagePrefetchDelayMs, [] { startDetached(NoteImages::instance().prefetchAll()); });
    };
    s.scheduleSearchPreparation = [] {
        QTimer::singleShot(kSearchPreparationDelayMs, [] {
            FrameScheduler::instance().scheduleIdle([] {
                if (!Registry::instance().isRegistered<QuranRepository>()) return;
                startDetached(prepareSearch(Registry::instance().findShared<QuranRepository>()));
            });
        });
    };
    s.routeLaunchTap = [] { return NotificationService::instance().routeLaunchTap(); };
    s.initializeAlarms = [] { return AlarmService::initialize(); };
    s.pushCompanionSnapshot = [] { return WatchSyncService::pushFullSnapshot(); };
    s.schedulePushCompanionSnapshot = [] {
        QTimer::singleShot(kSecondSnapshotDelayMs, [] { startDetached(WatchSyncService::pushFullSnapshot()); });
    };
    return s;
}
