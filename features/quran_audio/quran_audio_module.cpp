#include "features/quran_audio/quran_audio_module.h"

#include "core/navigation/navigator.h"
#include "core/navigation/route_rows.h"
#include "core/navigation/unavailable_page.h"
#include "core/services/registry.h"
#include "core/services/settings_group.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "features/quran_audio/add_to_playlist_sheet.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_timing_chain.h"
#include "features/quran_audio/quran_reciters_screen.h"
#include "features/quran_audio/recitation_command_centre.h"
#include "features/quran_audio/recitation_tray_card.h"
#include "features/quran_audio/reciter_detail_screen.h"
#include "features/quran_audio/reciter_portraits.h"
#include "features/quran_audio/reciter_transport_bar.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/quran_base/controller/quran_controller.h"
#include "platform/base/errors.h"

#include <QCoreApplication>

namespace {

// Why the recitation pages cannot open: a start-up that did not build the
// recitation stack.
QString recitationNotStartedText() {
    return QCoreApplication::translate("QuranAudioModule", "خدمة التلاوة لم تبدأ في هذا التشغيل.");
}

// One recitation's page: {"id"} names it.
QWidget* buildReciterDetail(const QVariant& arguments) {
    Registry& registry = Registry::instance();
    auto* downloads = registry.tryFind<QuranAudioDownloadController>();
    if (!downloads)
        return new UnavailablePage(QCoreApplication::translate("QuranAudioModule", "القارئ"),
                                   recitationNotStartedText());
    auto* reading = registry.tryFind<QuranController>();
    ReciterDetailScreen::Hooks hooks;
    hooks.transportBar = [](QuranAudioService& service) -> QWidget* { return new ReciterTransportBar(service); };
    hooks.addToPlaylist = [](QWidget* from, QuranQueueItem item) { startDetached(showAddToPlaylistSheet(from, item)); };
    return new ReciterDetailScreen(arguments.toMap().value(QStringLiteral("id")).toString(), *downloads,
                                   reading ? &reading->surahs : nullptr, registry.tryFind<QuranAudioService>(),
                                   std::move(hooks));
}

// The catalogue of reciters: each opens its page.
QWidget* buildReciters() {
    Registry& registry = Registry::instance();
    auto* downloads = registry.tryFind<QuranAudioDownloadController>();
    if (!downloads)
        return new UnavailablePage(QCoreApplication::translate("QuranAudioModule", "القراء"),
                                   recitationNotStartedText());
    auto* reading = registry.tryFind<QuranController>();
    QuranRecitersScreen::Hooks hooks;
    hooks.open = [](QWidget* from, const Recitation& recitation) {
        startDetached(openReciterDetail(from, recitation));
    };
    hooks.transportBar = [](QuranAudioService& service) -> QWidget* { return new ReciterTransportBar(service); };
    return new QuranRecitersScreen(*downloads, reading ? &reading->surahs : nullptr,
                                   registry.tryFind<QuranAudioService>(), std::move(hooks));
}

// The command centre's row for the reciter's downloads opens the reciter's
// page.
class ReciterDetailOpener : public ReciterDownloadsPage {
public:
    QCoro::Task<void> open(QWidget* from, Recitation recitation) override {
        QCoro::Task<void> opened = openReciterDetail(QPointer<QWidget>(from), std::move(recitation));
        co_await std::move(opened);
    }
};

}  // namespace

QCoro::Task<void> openReciterDetail(QPointer<QWidget> from, Recitation recitation) {
    auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>();
    if (!downloads) co_return;
    // The page hook and the task are named, not temporaries of the awaited
    // expression: the compiler destroys such temporaries a second time when
    // the await resumes, and the hook's guard of `from` then let go of a
    // reference it did not hold (the reciters page died of it later).
    std::function<QWidget*(const QString&)> push = [from](const QString& id) -> QWidget* {
        // A sheet over the window stands on no page of its own: what it
        // opens goes on the window's navigator.
        Navigator* navigator = from ? Navigator::of(from) : nullptr;
        if (!navigator) navigator = Navigator::main();
        if (!navigator ||
            !navigator->push(QString::fromLatin1(ReciterDetailScreen::kRoute), QVariantMap{{QStringLiteral("id"), id}}))
            return nullptr;
        return navigator->currentPage();
    };
    try {
        QCoro::Task<void> opening = ReciterDetailScreen::open(recitation, std::move(push));
        co_await std::move(opening);
    } catch (const AppError& e) {
        if (from) AppToast::show(from, e.message(), faSolid(0xF05A));
    }
}

AppModule quranAudioModule() {
    AppModule module;
    module.name = "quran_audio";
    module.bindSettings = [](Registry& registry) { bindSettingsGroup<RecitationAudioSettings>(registry); };
    module.routes = [] {
        return std::vector<RouteDefinition>{
            route_rows::screen("/quran/reciters", [] { return buildReciters(); }),
            RouteDefinition{QString::fromLatin1(ReciterDetailScreen::kRoute), buildReciterDetail},
        };
    };
    module.bindServices = [](Registry& registry) {
        // The recitation start-up registers the timing chain and the word
        // timings; were it skipped, they are built from the registered
        // provider the first time they are asked for.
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
                                                                   r.findShared<QuranAudioSourceProvider>(), nullptr,
                                                                   QuranAudioDownloadController::storedReciterId());
                keepResumePointOnDevice(*service);
                return service;
            });
        if (!registry.isRegistered<ReciterPortraits>()) registry.put(Registry::unowned(ReciterPortraits::instance()));
        if (!registry.isRegistered<ReciterDownloadsPage>())
            registry.put<ReciterDownloadsPage>(std::make_shared<ReciterDetailOpener>());
        // The ayah tray's listening card.
        offerRecitationTrayCard(registry);
    };
    return module;
}
