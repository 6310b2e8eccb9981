#include "app/app_pages.h"

#include "app/app_notices.h"
#include "app/app_whats_new.h"
#include "app/home_page.h"
#include "app/unavailable_page.h"
#include "app/splash_screen.h"
#include "features/asma_husna/asma_husna_detail.h"
#include "features/asma_husna/asma_husna_screen.h"
#include "features/asma_husna/asma_husna_viewer.h"
#include "ui/guide/guide_service.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "platform/base/errors.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "features/calendar/calendar_screen.h"
#include "features/adhan/adhan_player.h"
#include "features/hadith/hadith_collections_screen.h"
#include "features/quran/hub/quran_hub_screen.h"
#include "features/quran/cards/card_pages.h"
#include "features/quran/index/surah_list_screen.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reading_stats_screen.h"
#include "features/quran/reader/quran_reader_settings.h"
#include "features/quran/reader/quran_search_screen.h"
#include "features/quran_audio/add_to_playlist_sheet.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/reciter_transport_bar.h"
#include "features/quran_audio/reciter_detail_screen.h"
#include "features/khatma/khatma_screen.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_audio/recitation_command_centre.h"
#include "features/quran_audio/quran_reciters_screen.h"
#include "features/quran_audio/recitation_views.h"
#include "features/hadith/hadith_controller.h"
#include "features/hadith/hadith_detail_screen.h"
#include "features/hadith/hadith_favorites_screen.h"
#include "features/hadith/hadith_list_screen.h"
#include "features/home/daily_content/daily_content_detail.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "features/calendar/moon/moon_detail_screen.h"
#include "features/home/ramadan/ramadan_card.h"
#include "data/quran/quran_repository.h"
#include "platform/base/clock.h"
#include "features/prayer_times/adjustments/prayer_times_settings_screens.h"
#include "features/prayer_times/city_picker/city_picker_screen.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/mosques/mosques_screen.h"
#include "features/library_packs/library_packs_screen.h"
#include "features/library/book_reader_screen.h"
#include "features/tafsir/tafsir_books_screen.h"
#include "features/tafsir/tafsir_navigation.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "data/library/library_repository.h"
#include "features/onboarding/onboarding_screen.h"
#include "features/qibla/qibla_screen.h"
#include "features/settings/about/app_about_screen.h"
#include "features/settings/help/app_help_screen.h"
#include "features/settings/notifications/alarm_screen.h"
#include "features/settings/notifications/custom_notifications_screen.h"
#include "features/settings/notifications/on_athan_screen.h"
#include "features/settings/notifications/prayer_silence_screen.h"
#include "features/settings/notifications/reminder_screens.h"
#include "features/settings/notifications/settings_notifications_screen.h"
#include "features/settings/notifications/timing_screens.h"
#include "features/settings/screens/settings_appearance_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/screens/settings_widgets_screen.h"
#include "features/shell/shell_screen.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar/adhkar_detail_screen.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_home_screen.h"
#include "features/adhkar_collections/adhkar_v2_my_collections_screen.h"
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"
#include "features/adhkar_home/adhkar_categories_screen.h"
#include "features/tasbih/tasbih_feedback.h"
#include "features/tasbih/tasbih_screen.h"
#include "features/tasbih_voice/tasbih_voice_engine.h"
#include "features/study_browse/feature_browse_screen.h"
#include "features/study_browse/saved_content_screens.h"
#include "features/study_tools/corpus_screens.h"
#include "features/study_tools/open_study_place.h"
#include "features/study_tools/qa_screens.h"
#include "features/study_tools/study_navigation.h"
#include "features/study_tools/word_quiz_screens.h"
#include "features/study_tools/study_saved_screen.h"
#include "features/study_tools/study_tools_screen.h"
#include "core/study_marks/browse_feature.h"
#include "features/support/app_support.h"
#include "features/support/app_support_actions.h"
#include "features/support/app_support_screen.h"
#include "features/support/support_controller.h"
#include "features/zakat/zakat_controller.h"
#include "features/zakat/zakat_screen.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

#include <cmath>

namespace {

// Why a page cannot open, for the routes whose screen rests on a service
// that this run did not start.
const QString kServiceNotStarted = QStringLiteral("الخدمة التي تعرض هذه الصفحة لم تبدأ في هذا التشغيل.");
const QString kRecitationNotStarted = QStringLiteral("خدمة التلاوة لم تبدأ في هذا التشغيل.");

RouteDefinition page(const char* path, const char* title, RouteTransition transition = RouteTransition::platformDefault,
                     int durationMs = 350, QEasingCurve curve = QEasingCurve::OutCubic) {
    const QString name = QString::fromUtf8(title);
    return RouteDefinition{
        QString::fromLatin1(path),
        [name](const QVariant&) -> QWidget* { return new UnavailablePage(name, kServiceNotStarted); }, transition,
        durationMs, curve};
}

// A shell page made the first time it is shown, so that its controller
// starts with the user's first visit rather than with the program. Without
// the prayer-times controller (a start-up that did not register it) it
// stays empty.
class LazyPage : public QWidget {
public:
    LazyPage(std::function<QWidget*()> build, QWidget* parent) : QWidget(parent), m_build(std::move(build)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    QWidget* content() const { return m_content; }

protected:
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        if (m_content || !m_build || !Registry::instance().isRegistered<PrayerTimesController>()) return;
        m_content = m_build();
        layout()->addWidget(m_content);
    }

private:
    std::function<QWidget*()> m_build;
    QWidget* m_content = nullptr;
};

// The collections' screens open named routes and their own pages on the
// router that shows them.
AdhkarV2Routes adhkarV2Routes() {
    AdhkarV2Routes routes;
    routes.pushNamed = [](QWidget* from, const QString& route, const QVariantMap& arguments) {
        if (Router* router = Router::of(from)) router->push(route, arguments);
    };
    routes.pushPage = [](QWidget* from, QWidget* page) {
        if (Router* router = Router::of(from))
            router->pushPage(page);
        else
            delete page;
    };
    routes.openReader = [push = routes.pushPage](QWidget* from, const AdhkarV2ReaderRequest& request) {
        push(from, makeAdhkarV2Reader(request, Registry::instance().tryFind<AdhkarV2Controller>(), adhkarV2Routes()));
    };
    routes.openMyCollections = [push = routes.pushPage](QWidget* from) {
        if (auto* controller = Registry::instance().tryFind<AdhkarV2Controller>())
            push(from, new AdhkarV2MyCollectionsScreen(*controller, adhkarV2Routes()));
    };
    return routes;
}

// The what's-new gate decides first; the other notices start right behind
// it and wait for its outcome themselves.
QCoro::Task<void> showLaunchNotices(QPointer<QWidget> shell) {
    QCoro::Task<bool> gate = AppWhatsNew::showIfNeeded(shell);
    AppNotices::start(shell);
    co_await std::move(gate);
}

// Pushes a page onto the navigator that shows `from` and waits until it
// leaves the stack.
QCoro::Task<void> showPageUntilClosed(QWidget* from, QWidget* page) {
    Router* router = from ? Router::of(from) : nullptr;
    if (!router) {
        delete page;
        co_return;
    }
    QWidget* shown = page;
    router->pushPage(page);
    co_await untilDestroyed(shown);
}

// The Quran page: its ways on are routes; the reading plans open on their
// own route and the hub reloads its ward when they close; the saved pages
// and the notes open as pages without the reader's actions (a note brings
// the reader up at its ayah), and so do the reading figures.
QWidget* buildQuranHub(bool showBackButton, QWidget* parent = nullptr) {
    auto self = std::make_shared<QPointer<QWidget>>();
    QuranHubHooks hooks;
    hooks.openRoute = [self](const QString& route) {
        if (Router* router = *self ? Router::of(*self) : nullptr) router->push(route);
    };
    hooks.moveReaderTo = [](int page) {
        if (auto* quran = Registry::instance().tryFind<QuranController>()) startDetached(quran->navigateToPage(page));
    };
    hooks.showScreen = [](QWidget* from, QuranHubScreenKind kind) -> QCoro::Task<void> {
        Router* router = from ? Router::of(from) : nullptr;
        if (!router) co_return;
        if (kind == QuranHubScreenKind::khatma) {
            if (!router->push(QStringLiteral("/khatma"))) co_return;
            if (QWidget* page = router->currentPage()) co_await untilDestroyed(page);
            co_return;
        }
        QWidget* page = nullptr;
        if (kind == QuranHubScreenKind::bookmarks) {
            // A saved page is kept to be read again: the row brings the
            // reader up on it once the list has closed.
            QPointer<QWidget> hubPage(from);
            page = new BookmarksScreen([hubPage](int savedPage) {
                if (auto* quran = Registry::instance().tryFind<QuranController>())
                    startDetached(quran->navigateToPage(savedPage));
                QTimer::singleShot(0, hubPage, [hubPage] {
                    if (Router* r = hubPage ? Router::of(hubPage) : nullptr) r->push(QStringLiteral("/quran/mushaf"));
                });
            });
        } else if (kind == QuranHubScreenKind::notes) {
            QPointer<QWidget> hubPage(from);
            page = new NotesScreen({}, [hubPage] {
                if (Router* r = hubPage ? Router::of(hubPage) : nullptr) r->push(QStringLiteral("/quran/mushaf"));
            });
        } else {
            page = new ReadingStatsScreen;
        }
        co_await showPageUntilClosed(from, page);
    };
    auto* hub = new QuranHubScreen(std::move(hooks), showBackButton, parent);
    *self = hub;
    return hub;
}

// The library home, over the registered library and hadith controller; the
// pages it opens go onto the navigator that shows it, and each wait ends
// when that page leaves the stack.
QWidget* buildLibraryHome(bool showBackButton) {
    auto openPage = [](QWidget* from, QWidget* page) -> QCoro::Task<void> { co_await showPageUntilClosed(from, page); };
    return new HadithCollectionsScreen(Registry::instance().find<HadithController>(),
                                       Registry::instance().findShared<LibraryRepository>(), openPage, showBackButton);
}

// The tafsir books chooser opens a book in the tafsir reader at its surah
// index; the reader opens its own pages on the same navigator.
QWidget* buildTafsirBooks() {
    auto repository = Registry::instance().findShared<LibraryRepository>();
    return new TafsirBooksScreen(repository, [](QWidget* from, const LibraryBook& book) {
        startDetached(tafsir_navigation::openTafsirReader(from, book));
    });
}

// The shell opens routes on the navigator that shows it and stops the adhan
// through the shared player.
QWidget* buildShell() {
    // The shell comes after the first-start flow: the alerts wait no longer.
    if (auto* prayer = Registry::instance().tryFind<PrayerTimesController>()) prayer->releaseAlertsForCity();
    auto self = std::make_shared<QPointer<QWidget>>();
    ShellScreen::Hooks hooks;
    hooks.pushNamed = [self](const QString& route, const QVariantMap& arguments) {
        if (Router* router = *self ? Router::of(*self) : nullptr) router->push(route, arguments);
    };
    hooks.stopAdhan = [] { startDetached(AdhanPlayer::instance().stopAdhan()); };
    hooks.buildPage = [push = hooks.pushNamed](int index, QWidget* parent) -> QWidget* {
        if (index == 0) return buildHomePage(parent, push);
        if (index == 1) return buildQuranHub(false, parent);
        if (index == 2 && Registry::instance().isRegistered<AdhkarV2Controller>())
            return new AdhkarV2HomeScreen(Registry::instance().find<AdhkarV2Controller>(), adhkarV2Routes(), parent);
        if (index == 3) return new LazyPage([] { return new CalendarScreen(false); }, parent);
        if (index == 4) return new LazyPage([] { return buildLibraryHome(false); }, parent);
        return nullptr;
    };
    // The notices of the launch start once the shell is on screen; the
    // what's-new gate goes first and tells the others what it did.
    hooks.afterFirstFrame = [](QWidget* shell) { startDetached(showLaunchNotices(shell)); };
    auto* shell = new ShellScreen(std::move(hooks));
    *self = shell;
    // A request for the home tour brings the home page forward; the home
    // screen takes the request itself.
    auto requests =
        std::make_shared<Subscription>(GuideService::requested().subscribe([self](const std::optional<QString>& id) {
            if (id == QStringLiteral("home"))
                if (auto* s = qobject_cast<ShellScreen*>(self->data())) s->applyPageIndex(0);
        }));
    QObject::connect(shell, &QObject::destroyed, [requests]() mutable { requests.reset(); });
    return shell;
}

// The prayer pages need the prayer-times controller (and the manual page the
// settings store); a route opened before they are registered keeps its
// plain page.
RouteDefinition prayerPage(const char* path, const char* title, std::function<QWidget*()> build) {
    RouteDefinition route = page(path, title);
    route.builder = [build = std::move(build), fallback = route.builder](const QVariant& arguments) -> QWidget* {
        auto& registry = Registry::instance();
        if (!registry.isRegistered<PrayerTimesController>() || !registry.isRegistered<SettingsController>())
            return fallback(arguments);
        return build();
    };
    return route;
}

// The first-run flow records completion with the splash's marker file and
// then replaces every route by the shell.
QWidget* buildOnboarding(const QVariant& argument) {
    auto self = std::make_shared<QPointer<QWidget>>();
    auto services = OnboardingServices::standard([] { return OnboardingMarker::write(); },
                                                 [self] {
                                                     if (Router* router = *self ? Router::of(*self) : nullptr)
                                                         router->replaceAll(QStringLiteral("/home"));
                                                 },
                                                 [self]() -> QWidget* {
                                                     Router* router = *self ? Router::of(*self) : nullptr;
                                                     if (!router || !router->push(QStringLiteral("/city-picker")))
                                                         return nullptr;
                                                     return router->currentPage();
                                                 });
    auto* screen = new OnboardingScreen(std::move(services), argument);
    *self = screen;
    return screen;
}

bool isNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Every support entry opens the one chat page, or says why there is none.
void openSupport(QWidget* from) {
    QPointer<QWidget> context(from);
    AppSupport::open(from, [context] {
        if (!context) return;
        if (Router* router = Router::of(context)) router->push(SettingsScreen::kSupportRoute);
    });
}

// Settings screens open their routes on the navigator that shows them;
// the release notes open as a sheet over the page that asks, the invitation
// goes to the share sheet.
void pushFromSettings(QWidget* from, const QString& route) {
    if (route == SettingsScreen::kWhatsNewRoute) return startDetached(AppWhatsNew::showArchive(from));
    if (route == SettingsScreen::kSupportRoute) return openSupport(from);
    if (route == SettingsScreen::kShareRoute) return startDetached(AppSupportActions::shareApp(from));
    if (Router* router = Router::of(from)) router->push(route);
}

void pushWithArguments(QWidget* from, const QString& route, const QVariant& arguments) {
    if (Router* router = Router::of(from)) router->push(route, arguments);
}

RouteDefinition screen(const char* path, std::function<QWidget*()> build) {
    return RouteDefinition{QString::fromLatin1(path), [build](const QVariant&) { return build(); }};
}

// The adhkar entry pages open named routes and their own plain pages on the
// router that holds them.
AdhkarHomeNavigation adhkarHomeNavigation() {
    return AdhkarHomeNavigation{[](QWidget* from, const QString& route, const QVariantMap& arguments) {
                                    pushWithArguments(from, route, arguments);
                                },
                                [](QWidget* from, QWidget* page) {
                                    if (Router* router = Router::of(from))
                                        router->pushPage(page);
                                    else
                                        delete page;
                                }};
}

// The reading plans open their own pages on the router that holds them, and
// send the reader to a ward: the reading position moves to its page, the
// plan pages close down to the reader (opened from its menu) or to the
// Quran page or the first route, and the reader opens where it is not
// open already.
// The study tools open their own pages on the navigator that shows them,
// the next stage of the word quiz in the place of the one just finished,
// and the reader by its route.
// Pushes a page of a screen's own onto the navigator that shows `from`.
void pushPageOver(QWidget* from, QWidget* page) {
    if (Router* router = Router::of(from))
        router->pushPage(page);
    else
        delete page;
}

StudyNavigation studyNavigation() {
    StudyNavigation navigation;
    navigation.pushPage = pushPageOver;
    navigation.replacePage = [](QWidget* from, QWidget* page) {
        Router* router = Router::of(from);
        if (!router) {
            delete page;
            return;
        }
        if (router->canPop()) router->pop();
        router->pushPage(page);
    };
    navigation.pushRoute = [](QWidget* from, const QString& route) {
        if (Router* router = Router::of(from)) router->push(route);
    };
    return navigation;
}

KhatmaNavigation khatmaNavigation() {
    KhatmaNavigation navigation;
    navigation.pushPage = pushPageOver;
    navigation.openPage = [](int page) {
        if (auto* quran = Registry::instance().tryFind<QuranController>()) startDetached(quran->navigateToPage(page));
    };
    navigation.showReader = [](QWidget* from) {
        Router* router = Router::of(from);
        if (!router) return;
        const QString reader = QStringLiteral("/quran/mushaf");
        while (router->canPop() && router->currentPath() != reader && router->currentPath() != QStringLiteral("/quran"))
            router->pop();
        if (router->currentPath() != reader) router->push(reader);
    };
    return navigation;
}

// A tour starts from the first route (the shell): every page above it goes.
Router* backToFirstRoute(QWidget* from) {
    Router* router = Router::of(from);
    if (!router) return nullptr;
    while (router->canPop()) router->pop();
    return router;
}

// The help page's tour cards go to where each tour runs and ask its owner
// to play it.
QWidget* buildHelp() {
    AppHelpScreen::Actions actions;
    actions.homeTour = [](QWidget* from) {
        backToFirstRoute(from);
        GuideService::request(QStringLiteral("home"));
    };
    actions.mushafTour = [](QWidget* from) {
        if (Router* router = backToFirstRoute(from)) router->push(QStringLiteral("/quran/mushaf"));
        GuideService::request(QStringLiteral("reader"));
    };
    auto self = std::make_shared<QPointer<QWidget>>();
    actions.openSupport = [self] { openSupport(*self); };
    auto* help = new AppHelpScreen(std::move(actions));
    *self = help;
    return help;
}

// The contact row answers from the support glue: the chat when there is one,
// otherwise why there is none.
QWidget* buildAbout() {
    auto self = std::make_shared<QPointer<QWidget>>();
    auto* about = new AppAboutScreen([self] { openSupport(*self); });
    *self = about;
    return about;
}

// One recitation's page: {"id"} names it. Without the download controller
// (a start-up that did not build the recitation stack) it says why.
QWidget* buildReciterDetail(const QVariant& arguments) {
    Registry& registry = Registry::instance();
    auto* downloads = registry.tryFind<QuranAudioDownloadController>();
    if (!downloads) return new UnavailablePage(QStringLiteral("القارئ"), kRecitationNotStarted);
    auto* reading = registry.tryFind<QuranController>();
    ReciterDetailScreen::Hooks hooks;
    hooks.transportBar = [](QuranAudioService& service) -> QWidget* { return new ReciterTransportBar(service); };
    hooks.addToPlaylist = [](QWidget* from, QuranQueueItem item) { startDetached(showAddToPlaylistSheet(from, item)); };
    return new ReciterDetailScreen(arguments.toMap().value(QStringLiteral("id")).toString(), *downloads,
                                   reading ? &reading->surahs : nullptr, registry.tryFind<QuranAudioService>(),
                                   std::move(hooks));
}

// Opens a recitation's page over `from`: selects it, then pushes its route.
QCoro::Task<void> openReciterDetail(QPointer<QWidget> from, Recitation recitation) {
    auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>();
    if (!downloads) co_return;
    // The page hook and the task are named, not temporaries of the awaited
    // expression: the compiler destroys such temporaries a second time when
    // the await resumes, and the hook's guard of `from` then let go of a
    // reference it did not hold (the reciters page died of it later).
    std::function<QWidget*(const QString&)> push = [from](const QString& id) -> QWidget* {
        Router* router = from ? Router::of(from) : nullptr;
        if (!router ||
            !router->push(QString::fromLatin1(ReciterDetailScreen::kRoute), QVariantMap{{QStringLiteral("id"), id}}))
            return nullptr;
        return router->currentPage();
    };
    try {
        QCoro::Task<void> opening = ReciterDetailScreen::open(*downloads, recitation, std::move(push));
        co_await std::move(opening);
    } catch (const AppError& e) {
        if (from) AppToast::show(from, e.message(), faSolid(0xF05A));
    }
}

// The catalogue of reciters: each opens its page. Without the download
// controller it says why.
QWidget* buildReciters() {
    Registry& registry = Registry::instance();
    auto* downloads = registry.tryFind<QuranAudioDownloadController>();
    if (!downloads) return new UnavailablePage(QStringLiteral("القراء"), kRecitationNotStarted);
    auto* reading = registry.tryFind<QuranController>();
    QuranRecitersScreen::Hooks hooks;
    hooks.open = [](QWidget* from, const Recitation& recitation) {
        startDetached(openReciterDetail(from, recitation));
    };
    hooks.transportBar = [](QuranAudioService& service) -> QWidget* { return new ReciterTransportBar(service); };
    return new QuranRecitersScreen(*downloads, reading ? &reading->surahs : nullptr,
                                   registry.tryFind<QuranAudioService>(), std::move(hooks));
}

}  // namespace

std::optional<int> adhkarCategoryIdArgument(const QVariant& arguments) {
    const QVariantMap map = arguments.toMap();
    const auto it = map.constFind(QStringLiteral("categoryId"));
    if (it == map.constEnd() || !isNumber(*it)) return std::nullopt;
    const double value = it->toDouble();
    if (!std::isfinite(value)) return std::nullopt;
    return static_cast<int>(std::trunc(value));
}

std::vector<RouteDefinition> appPages() {
    // The recitation screens open their pages (playlists) on the router.
    setRecitationPagePusher([](QWidget* from, QWidget* page) { startDetached(showPageUntilClosed(from, page)); });
    // The command centre's row for the reciter's downloads opens its page.
    QuranAudioDownloadsSheet::setReciterDownloadsOpener([](QWidget* from, Recitation recitation) -> QCoro::Task<void> {
        QCoro::Task<void> opened = openReciterDetail(QPointer<QWidget>(from), std::move(recitation));
        co_await std::move(opened);
    });
    // The Quran's full-screen study pages (a tray card read full screen,
    // the surah information) open on the navigator of the page they come
    // from.
    QuranCardPages::setOpener([](QWidget* from, QWidget* page) {
        Router* router = from ? Router::of(from) : nullptr;
        if (!router) return false;
        router->pushPage(page);
        return true;
    });
    std::vector<RouteDefinition> routes;
    routes.push_back(RouteDefinition{QStringLiteral("/"), [](const QVariant&) -> QWidget* { return new SplashScreen; },
                                     RouteTransition::fade, 350});
    routes.push_back(RouteDefinition{QStringLiteral("/onboarding"), buildOnboarding, RouteTransition::fade, 800});
    routes.push_back(RouteDefinition{QStringLiteral("/home"), [](const QVariant&) { return buildShell(); },
                                     RouteTransition::fade, 800});
    routes.push_back(RouteDefinition{QStringLiteral("/quran"), [](const QVariant&) { return buildQuranHub(true); }});
    {
        RouteDefinition index = page("/quran/index", "فهرس السور", RouteTransition::slideFromLeft, 240);
        index.builder = [](const QVariant& arguments) -> QWidget* {
            auto self = std::make_shared<QPointer<QWidget>>();
            SurahListScreen::Options options;
            const QVariant tab = arguments.toMap().value(QStringLiteral("tab"));
            if (isNumber(tab)) options.initialTab = tab.toInt();
            options.pushNamed = [self](const QString& route) { pushWithArguments(*self, route, {}); };
            auto* screen = new SurahListScreen(std::move(options));
            *self = screen;
            return screen;
        };
        routes.push_back(std::move(index));
    }
    routes.push_back(RouteDefinition{
        QStringLiteral("/quran/mushaf"), [](const QVariant&) -> QWidget* {
            auto self = std::make_shared<QPointer<QWidget>>();
            auto* reader = new MushafReaderScreen([self](const QString& route, const QVariantMap& arguments) {
                pushWithArguments(*self, route, arguments);
            });
            // The tray opens the translation packs over the reader.
            if (AyahTrayHost* tray = reader->trayHost())
                tray->setPushNamed([self](const QString& route, const QVariantMap& arguments) {
                    pushWithArguments(*self, route, arguments);
                });
            // The saved pages, notes and reading statistics open over the reader;
            // a page or note chosen there moves the reading position, which the
            // reader follows.
            reader->setSavedScreenOpener([](QWidget* from, const QString& id) {
                auto jump = [](int page) {
                    if (auto* quran = Registry::instance().tryFind<QuranController>())
                        startDetached(quran->navigateToPage(page));
                };
                QWidget* page = id == QLatin1String("notes")   ? static_cast<QWidget*>(new NotesScreen(jump))
                                : id == QLatin1String("stats") ? static_cast<QWidget*>(new ReadingStatsScreen)
                                                               : static_cast<QWidget*>(new BookmarksScreen(jump));
                startDetached(showPageUntilClosed(from, page));
            });
            *self = reader;
            return reader;
        }});
    routes.push_back(RouteDefinition{QStringLiteral("/khatma"),
                                     [](const QVariant&) -> QWidget* { return new KhatmaScreen(khatmaNavigation()); }});
    {
        RouteDefinition search = page("/quran/search", "البحث في القرآن", RouteTransition::none, 0);
        // A verse opened from a search that did not come from the reader's
        // bar takes the search's place with the reader; when a reader lies
        // just below (the pull from the page, the reader's menu), the search
        // goes back to it instead, so that one reader stays open.
        search.builder = [](const QVariant& arguments) -> QWidget* {
            auto self = std::make_shared<QPointer<QWidget>>();
            auto* screen = new QuranSearchScreen(arguments, [self] {
                Router* router = *self ? Router::of(*self) : nullptr;
                if (!router || router->currentPath() == QLatin1String("/quran/mushaf")) return;
                const QStringList stack = router->stackPaths();
                if (stack.size() >= 2 && stack.at(stack.size() - 2) == QLatin1String("/quran/mushaf"))
                    router->pop();
                else
                    router->replace(QStringLiteral("/quran/mushaf"));
            });
            *self = screen;
            return screen;
        };
        routes.push_back(std::move(search));
    }
    routes.push_back(screen("/quran/reciters", [] { return buildReciters(); }));
    routes.push_back(RouteDefinition{QString::fromLatin1(ReciterDetailScreen::kRoute), buildReciterDetail});
    {
        RouteDefinition readerSettings = page("/quran/reader-settings", "إعدادات القراءة");
        readerSettings.builder = [](const QVariant&) -> QWidget* {
            auto* screen = new QuranReaderSettingsScreen;
            QPointer<QWidget> self(screen);
            screen->panel()->setPushNamed([self](const QString& route, const QVariantMap& arguments) {
                if (self) pushWithArguments(self, route, arguments);
            });
            return screen;
        };
        routes.push_back(std::move(readerSettings));
    }
    routes.push_back(screen("/quran/tafsir-books", [] { return buildTafsirBooks(); }));
    routes.push_back(RouteDefinition{QStringLiteral("/study-tools"), [](const QVariant&) -> QWidget* {
                                         auto self = std::make_shared<QPointer<QWidget>>();
                                         auto* page = new StudyToolsScreen(
                                             [self](const QString& route, const QVariantMap& arguments) {
                                                 pushWithArguments(*self, route, arguments);
                                             });
                                         *self = page;
                                         return page;
                                     }});
    routes.push_back(RouteDefinition{QStringLiteral("/study-tools/saved"), [](const QVariant& arguments) -> QWidget* {
                                         return new StudySavedScreen(
                                             arguments.toMap().value(QStringLiteral("tab")).toInt());
                                     }});
    // Browsing one study feature: {"feature"} names it, optional {"surah"}
    // and {"ayah"} open that surah's ayahs at that ayah. A name that is no
    // feature says so.
    {
        RouteDefinition browse = page("/quran/browse", "تصفح الآيات");
        browse.builder = [](const QVariant& arguments) -> QWidget* {
            const QVariantMap map = arguments.toMap();
            const auto feature = browseFeatureNamed(map.value(QStringLiteral("feature")).toString());
            if (!feature)
                return new UnavailablePage(QStringLiteral("تصفح الآيات"),
                                           QStringLiteral("لا توجد ميزة دراسة بهذا الاسم."));
            auto whole = [&map](const char* key) -> std::optional<int> {
                const QVariant v = map.value(QString::fromLatin1(key));
                if (!isNumber(v) || !std::isfinite(v.toDouble())) return std::nullopt;
                return static_cast<int>(std::trunc(v.toDouble()));
            };
            return new FeatureBrowseScreen(*feature, whole("surah"), whole("ayah"));
        };
        routes.push_back(std::move(browse));
    }
    routes.push_back(screen("/study/roots", [] { return new CorpusRootsScreen(studyNavigation()); }));
    routes.push_back(screen("/study/names", [] { return new CorpusNamesScreen(studyNavigation()); }));
    routes.push_back(screen("/study/nahw", [] { return new NahwChaptersScreen(studyNavigation()); }));
    routes.push_back(screen("/study/qa", [] { return new QaSetsScreen(studyNavigation()); }));
    routes.push_back(screen("/study/word-quiz", [] { return new WordQuizSurahsScreen(studyNavigation()); }));
    {
        RouteDefinition packs = page("/library/packs", "مكتبة التفاسير");
        packs.builder = [](const QVariant& arguments) -> QWidget* {
            const bool translations =
                arguments.toMap().value(QStringLiteral("kind")).toString() == QLatin1String("translation");
            return new LibraryPacksScreen(translations ? LibraryPackKind::translation : LibraryPackKind::tafsir,
                                          Registry::instance().find<LibraryPacks>());
        };
        routes.push_back(std::move(packs));
    }
    routes.push_back(RouteDefinition{QStringLiteral("/adhkar"), [](const QVariant&) -> QWidget* {
                                         return new AdhkarCategoriesScreen(
                                             Registry::instance().find<AdhkarController>(), adhkarHomeNavigation());
                                     }});
    {
        // The reader takes the category from its arguments; a wrong type
        // yields no category rather than a failed route.
        RouteDefinition detail = page("/adhkar/detail", "الأذكار");
        detail.builder = [](const QVariant& arguments) -> QWidget* {
            const auto id = adhkarCategoryIdArgument(arguments);
            return new AdhkarDetailScreen(
                Registry::instance().find<AdhkarController>(), id ? std::optional<qint64>(*id) : std::nullopt,
                arguments.toMap().value(QStringLiteral("title")).toString(), adhkarHomeNavigation().pushPage);
        };
        routes.push_back(std::move(detail));
    }
    {
        RouteDefinition tasbih = page("/tasbih", "التسبيح", RouteTransition::custom, 480, QEasingCurve::OutCubic);
        tasbih.builder = [](const QVariant&) -> QWidget* {
            Registry& registry = Registry::instance();
            TasbihScreen::Services services;
            services.controller = &registry.find<AdhkarController>();
            auto& voice = registry.find<TasbihVoiceEngine>();
            services.voice = voice.makeService();
            services.store = &voice.store();
            services.feedback = registry.findShared<TasbihFeedback>();
            return new TasbihScreen(std::move(services));
        };
        routes.push_back(std::move(tasbih));
    }
    {
        RouteDefinition category = page("/adhkar/v2/category", "الأذكار");
        category.builder = [](const QVariant& arguments) -> QWidget* {
            return new AdhkarV2CategoryReaderScreen(arguments, Registry::instance().tryFind<AdhkarV2Controller>(),
                                                    adhkarV2Routes());
        };
        routes.push_back(std::move(category));
    }
    routes.push_back(screen("/qibla", [] { return new QiblaScreen; }));
    // The duas open at {"index"} (the dua of the day without one); the verse
    // of the day takes no arguments.
    routes.push_back(RouteDefinition{QStringLiteral("/home/dua"), [](const QVariant& arguments) -> QWidget* {
                                         const QList<DailyContentItem> duas = kDuaItems();
                                         int index = 0;
                                         const QVariant given = arguments.toMap().value(QStringLiteral("index"));
                                         if (isNumber(given) && std::isfinite(given.toDouble())) {
                                             index = static_cast<int>(std::trunc(given.toDouble()));
                                         } else if (!duas.isEmpty()) {
                                             index = dailyDuaIndexFor(Clock::get().today());
                                         }
                                         return new DuaDetailScreen(duas, index);
                                     }});
    routes.push_back(RouteDefinition{QStringLiteral("/home/verse"), [](const QVariant&) -> QWidget* {
                                         auto* quran = Registry::instance().tryFind<QuranRepository>();
                                         if (!quran)
                                             return new UnavailablePage(
                                                 QStringLiteral("آية اليوم"),
                                                 QStringLiteral("نص القرآن غير متاح في هذا التشغيل."));
                                         return verseOfDayPage(*quran);
                                     }});
    routes.push_back(prayerPage("/home/ramadan", "رمضان", [] {
        return new RamadanDetailScreen(Registry::instance().find<PrayerTimesController>());
    }));
    routes.push_back(screen("/home/moon", [] { return new MoonDetailScreen; }));
    routes.push_back(screen("/settings", [] { return new SettingsScreen(pushFromSettings); }));
    // The support chat; reached only through openSupport, which checks that
    // support is configured.
    routes.push_back(RouteDefinition{SettingsScreen::kSupportRoute, [](const QVariant&) -> QWidget* {
                                         SupportController* controller = AppSupport::controller();
                                         if (!controller)
                                             return new UnavailablePage(QStringLiteral("الدعم"),
                                                                        AppSupport::notConfiguredText());
                                         return new AppSupportScreen(*controller);
                                     }});
    routes.push_back(
        screen("/settings/notifications", [] { return new SettingsNotificationsScreen(pushFromSettings); }));
    routes.push_back(screen("/settings/notifications/before-athan",
                            [] { return new SettingsBeforeAthanScreen(pushWithArguments); }));
    routes.push_back(screen("/settings/notifications/on-athan", [] { return new SettingsOnAthanScreen; }));
    routes.push_back(
        screen("/settings/notifications/after-athan", [] { return new SettingsAfterAthanScreen(pushWithArguments); }));
    routes.push_back(
        screen("/settings/notifications/iqama-time", [] { return new SettingsIqamaTimeScreen(pushWithArguments); }));
    routes.push_back(RouteDefinition{kTimingWheelRoute, [](const QVariant& arguments) -> QWidget* {
                                         return TimingWheelPickerPage::fromArguments(arguments);
                                     }});
    routes.push_back(screen("/settings/notifications/other",
                            [] { return new SettingsOtherNotificationsScreen(pushWithArguments); }));
    routes.push_back(screen("/settings/notifications/occasions", [] { return new SettingsIslamicOccasionsScreen; }));
    routes.push_back(screen("/settings/notifications/rawatib", [] { return new SettingsRawatibScreen; }));
    routes.push_back(screen("/settings/notifications/adhkar",
                            [] { return new SettingsAdhkarNotificationsScreen(pushWithArguments); }));
    routes.push_back(RouteDefinition{
        QStringLiteral("/settings/notifications/adhkar/frequency"),
        [](const QVariant& argument) -> QWidget* { return new SettingsDhikrReminderFrequencyScreen(argument); }});
    routes.push_back(screen("/settings/notifications/custom", [] { return new SettingsCustomNotificationsScreen; }));
    routes.push_back(RouteDefinition{QStringLiteral("/settings/prayer-times"), [](const QVariant&) -> QWidget* {
                                         return new SettingsPrayerTimesScreen([](QWidget* context) {
                                             if (Router* router = Router::of(context))
                                                 router->push(QStringLiteral("/settings/prayer-times/manual"));
                                         });
                                     }});
    routes.push_back(prayerPage("/settings/prayer-times/manual", "التعديل اليدوي",
                                [] { return new SettingsManualCorrectionScreen; }));
    routes.push_back(screen("/settings/date", [] { return new SettingsDateScreen; }));
    routes.push_back(screen("/settings/language", [] { return new SettingsLanguageScreen; }));
    routes.push_back(screen("/settings/appearance", [] { return new SettingsAppearanceScreen; }));
    routes.push_back(screen("/settings/home-layout", [] { return new SettingsHomeLayoutScreen; }));
    routes.push_back(screen("/settings/widgets", [] { return new SettingsWidgetsScreen; }));
    routes.push_back(screen("/settings/alarms", [] { return new SettingsAlarmScreen; }));
    routes.push_back(screen("/settings/prayer-silence", [] { return new SettingsPrayerSilenceScreen; }));
    routes.push_back(screen("/settings/about", buildAbout));
    routes.push_back(screen("/settings/help", buildHelp));
    routes.push_back(prayerPage("/city-picker", "اختيار المدينة", [] { return new CityPickerScreen; }));
    routes.push_back(prayerPage("/calendar", "التقويم", [] { return new CalendarScreen(true); }));
    RouteDefinition zakat = page("/zakat", "الزكاة");
    zakat.builder = [fallback = zakat.builder](const QVariant& arguments) -> QWidget* {
        if (!Registry::instance().isRegistered<ZakatController>()) return fallback(arguments);
        return new ZakatScreen;
    };
    routes.push_back(zakat);
    routes.push_back(screen("/mosques", [] { return new MosquesScreen(pushFromSettings); }));
    // The hadith screens share the registered controller, made (and started)
    // by the first of them that opens.
    {
        RouteDefinition hadith = page("/hadith", "المكتبة");
        hadith.builder = [](const QVariant&) -> QWidget* { return buildLibraryHome(true); };
        routes.push_back(std::move(hadith));
    }
    routes.push_back(screen(HadithCollectionsScreen::kListRoute,
                            [] { return new HadithListScreen(Registry::instance().find<HadithController>()); }));
    routes.push_back(screen(HadithCollectionsScreen::kFavoritesRoute,
                            [] { return new HadithFavoritesScreen(Registry::instance().find<HadithController>()); }));
    routes.push_back(RouteDefinition{
        QString::fromLatin1(kHadithDetailRoute), [](const QVariant& argument) -> QWidget* {
            // Only a hadith opens the reader; anything else says so.
            if (!argument.canConvert<HadithModel>())
                return new UnavailablePage(QStringLiteral("الحديث"), QStringLiteral("لم يُحدَّد حديث لعرضه."));
            return new HadithDetailScreen(Registry::instance().find<HadithController>(), argument.value<HadithModel>());
        }});
    routes.push_back(RouteDefinition{QStringLiteral("/asma-husna"), [](const QVariant&) -> QWidget* {
                                         auto self = std::make_shared<QPointer<QWidget>>();
                                         auto* page = new AsmaHusnaScreen(
                                             [self](const QString& route, const QVariant& arguments) {
                                                 pushWithArguments(*self, route, arguments);
                                             });
                                         *self = page;
                                         return page;
                                     }});
    routes.push_back(RouteDefinition{QString::fromLatin1(kAsmaDetailRoute), [](const QVariant& arguments) -> QWidget* {
                                         return new AsmaHusnaDetailScreen(arguments.toInt());
                                     }});
    routes.push_back(RouteDefinition{
        QString::fromLatin1(kAsmaViewerRoute),
        [](const QVariant& arguments) -> QWidget* { return new AsmaHusnaViewerScreen(arguments.toInt()); },
        RouteTransition::fade, 280});
    return routes;
}

void installStudyPlaceOpeners(Router& router) {
    QPointer<Router> navigator(&router);
    // The tafsir views open their pages (readers, packs) on this navigator,
    // and a stored tafsir place reopens its book at its ayah.
    tafsir_navigation::setPageOpener(
        [](QWidget* from, QWidget* page) -> QCoro::Task<void> { co_await showPageUntilClosed(from, page); });
    StudyPlaceOpeners::instance().tafsir = [navigator](QString bookId, std::optional<int> surah,
                                                       std::optional<int> ayah) -> QCoro::Task<bool> {
        if (!navigator || !navigator->currentPage()) co_return false;
        co_return co_await tafsir_navigation::openTafsirBookById(navigator->currentPage(), bookId, surah, ayah);
    };
    StudyPlaceOpeners::instance().browse = [navigator](BrowseFeature feature, std::optional<int> surah,
                                                       std::optional<int> ayah) {
        if (!navigator) return;
        QVariantMap arguments{{QStringLiteral("feature"), browseFeatureName(feature)}};
        if (surah) arguments.insert(QStringLiteral("surah"), *surah);
        if (ayah) arguments.insert(QStringLiteral("ayah"), *ayah);
        navigator->push(QStringLiteral("/quran/browse"), arguments);
    };
    // The corpus and question places open their pages over whatever shows.
    auto push = [navigator](QWidget* page) {
        if (navigator)
            navigator->pushPage(page);
        else
            delete page;
    };
    StudyPlaceOpeners::instance().root = [push](const QString& root) {
        push(new CorpusRootScreen(root, studyNavigation()));
    };
    StudyPlaceOpeners::instance().name = [push](int id) { push(new CorpusNameByIdScreen(id, studyNavigation())); };
    StudyPlaceOpeners::instance().nahw = [push](int id) { push(new NahwChapterScreen(id, studyNavigation())); };
    StudyPlaceOpeners::instance().qaList = [push](int setId, const QString& title, int count, std::optional<int> item) {
        push(new QaListScreen(QaSet{setId, title, std::nullopt, count},
                              item ? std::optional<qint64>(*item) : std::nullopt));
    };
}
