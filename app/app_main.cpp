#include "app/doziv_app.h"
#include "app/start_detached.h"
#include "app/startup_sequence.h"
#include "app/time_zone_setup.h"
#include "app/uncaught_printer.h"
#include "core/content/asset_bundle.h"
#include "core/l10n/app_language.h"
#include "core/l10n/language_apply_effect.h"
#include "core/prayer/city_arabic_supplement.h"
#include "core/services/registry.h"
#include "core/services/settings_collaborators.h"
#include "core/services/settings_controller.h"
#include "core/startup/app_files_gate.h"
#include "core/startup/error_hooks.h"
#include "core/startup/smoke_error_log.h"
#include "core/startup/windows_app_paths.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/overlay_host.h"
#include "features/duviz/duviz_voice_store.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "features/home/daily_content/daily_content_update.h"
#include "platform/engine/engine.h"
#include "platform/paths/app_paths.h"
#include "platform/sqlite/sqlite.h"

#include <QCoroFuture>
#include <QDir>
#include <QPointer>

#include <exception>

namespace {

QCoro::Task<void> refreshDailyContentInBackground(qint64 version) {
    co_await refreshDailyContent(version, dailyContentAddress());
}

QCoro::Task<void> loadDailyContent() {
    std::optional<QString> stored = co_await DailyContentUpdate::storedPool();
    co_await DailyContentPool::instance().load(stored);
    startDetached(refreshDailyContentInBackground(DailyContentPool::instance().version()));
}

QCoro::Task<void> loadLanguage() {
    co_await AppLanguage::load();
    LanguageApplySteps steps;
    steps.rescheduleNotifications = []() -> QCoro::Task<void> {
        if (auto* replanner = Registry::instance().tryFind<SettingsReplanner>())
            co_await replanner->rescheduleNotifications();
    };
    AppLanguage::onChanged(languageApplyEffect(std::move(steps)));
}

QCoro::Task<void> setUpTimeZone() {
    const QByteArray zone = co_await TimeZoneSetup::resolve(TimeZoneSetup::platformProvider());
    TimeZoneSetup::apply(zone);
}

QCoro::Task<void> createSettings() {
    auto& settings = Registry::instance().put(std::make_shared<SettingsController>());
    settings.onInit();
    co_await settings.ready();
}

QCoro::Task<void> sweepExportedFiles() {
    QDir(AppPaths::temporary() + QStringLiteral("/mushaf_share_out")).removeRecursively();
    co_return;
}

StartupSteps realSteps(Engine* engine) {
    StartupSteps s;
    s.installUncaughtHandler = installUncaughtPrinter;
    s.installErrorLog = [] { SmokeErrorLog::installFromEnvironment(); };
    s.waitUntilFilesReadable = [] { return AppFilesGate::waitUntilReadable(); };
    s.installAppPaths = [] { WindowsAppPaths::install(); };
    s.initializeSqlite = [] { Sqlite::initialize(); };
    s.setDatabasesPath = []() -> QCoro::Task<void> {
        Sqlite::setDatabasesPath(AppPaths::documents() + QStringLiteral("/databases"));
        co_return;
    };
    s.loadCitySupplement = [] { return CityArabicSupplement::load(); };
    s.loadLanguage = loadLanguage;
    s.setUpTimeZone = setUpTimeZone;
    s.loadDailyContent = loadDailyContent;
    s.loadVoiceStore = [] { return DuvizVoiceStore::instance().load(); };
    s.createSettings = createSettings;
    s.runRootApplication = [engine] {
        AppFonts::install(engine->project().assetsPath);
        auto* root = new DozivApp;
        engine->setRootWidget(root);
        QPointer<DozivApp> app(root);
        engine->addNextFrameCallback([app] {
            if (app) OverlayHost::attach(app->window());
        });
    };
    s.sweepExportedFiles = sweepExportedFiles;
    s.addPostFrameCallback = [engine](StartupSteps::Action action) { engine->addNextFrameCallback(std::move(action)); };
    return s;
}

QCoro::Task<void> startUp(StartupSteps steps) {
    try {
        co_await runStartup(std::move(steps));
    } catch (const std::exception& e) {
        ErrorHooks::reportUncaught(QString::fromUtf8(e.what()), QString());
    } catch (...) {
        ErrorHooks::reportUncaught(QStringLiteral("start-up failed"), QString());
    }
}

}  // namespace

// The host calls this once after loading the library. Start-up goes on on the
// event loop; the root widget is handed over when it is ready.
extern "C" Q_DECL_EXPORT int sabelune_app_main(Engine* engine) {
    if (!engine) return 1;
    AssetBundle::useAssetsFolder(engine->project().assetsPath);
    startUp(realSteps(engine));
    return 0;
}
