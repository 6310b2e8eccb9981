#include "features/quran/quran_module.h"

#include "core/l10n/app_language.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_rows.h"
#include "core/notifications/reminders/khatma_reminder_scheduler.h"
#include "core/notifications/reminders/reminder_planner.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "data/khatma/khatma_repository.h"
#include "data/quran/quran_repository.h"
#include "data/quran/thumun_repository.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/khatma/khatma_reminder_plans.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/quran/hub/quran_hub_screen.h"
#include "features/quran/index/surah_list_screen.h"
#include "features/quran/reader/khatma_mushaf_source.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/quran_reader_settings.h"
#include "features/quran/reader/quran_search_screen.h"
#include "features/quran/reader/reading_stats_screen.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "features/study_browse/saved_content_screens.h"
#include "features/study_tools/open_study_place.h"
#include "features/tafsir/tafsir_navigation.h"
#include "platform/base/clock.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

void moveReadingPositionTo(int page) {
    if (auto* quran = Registry::instance().tryFind<QuranController>()) startDetached(quran->navigateToPage(page));
}

void pushReaderFrom(const QPointer<QWidget>& page) { navigation::pushRoute(page, QStringLiteral("/quran/mushaf")); }

QCoro::Task<void> showHubScreen(QWidget* from, QuranHubScreenKind kind) {
    Navigator* navigator = from ? Navigator::of(from) : nullptr;
    if (!navigator) co_return;
    if (kind == QuranHubScreenKind::khatma) {
        if (!navigator->push(QStringLiteral("/khatma"))) co_return;
        if (QWidget* page = navigator->currentPage()) co_await untilDestroyed(page);
        co_return;
    }
    QWidget* page = nullptr;
    QPointer<QWidget> hubPage(from);
    if (kind == QuranHubScreenKind::bookmarks) {
        // A saved page is kept to be read again: the row brings the reader
        // up on it once the list has closed.
        page = new BookmarksScreen([hubPage](int savedPage) {
            moveReadingPositionTo(savedPage);
            QTimer::singleShot(0, hubPage, [hubPage] { pushReaderFrom(hubPage); });
        });
    } else if (kind == QuranHubScreenKind::notes) {
        page = new NotesScreen({}, [hubPage] { pushReaderFrom(hubPage); });
    } else {
        page = new ReadingStatsScreen;
    }
    co_await navigation::showPageUntilClosed(from, page);
}

QWidget* buildSurahIndex(const QVariant& arguments) {
    auto self = std::make_shared<QPointer<QWidget>>();
    SurahListScreen::Options options;
    const QVariant tab = arguments.toMap().value(QStringLiteral("tab"));
    if (route_rows::isNumber(tab)) options.initialTab = tab.toInt();
    options.pushNamed = [self](const QString& route) { navigation::pushRoute(*self, route); };
    auto* screen = new SurahListScreen(std::move(options));
    *self = screen;
    return screen;
}

QWidget* buildMushafReader() {
    navigation::OwnRoutes own;
    auto* reader = own.bind(new MushafReaderScreen(own.push()));
    // The tray opens the translation packs over the reader.
    if (AyahTrayHost* tray = reader->trayHost()) tray->setPushNamed(own.push());
    // The saved pages, notes and reading statistics open over the reader; a
    // page or note chosen there moves the reading position, which the reader
    // follows.
    reader->setSavedScreenOpener([](QWidget* from, const QString& id) {
        QWidget* page = id == QLatin1String("notes") ? static_cast<QWidget*>(new NotesScreen(moveReadingPositionTo))
                        : id == QLatin1String("stats")
                            ? static_cast<QWidget*>(new ReadingStatsScreen)
                            : static_cast<QWidget*>(new BookmarksScreen(moveReadingPositionTo));
        startDetached(navigation::showPageUntilClosed(from, page));
    });
    return reader;
}

// A verse opened from a search that did not come from the reader's bar
// takes the search's place with the reader; when a reader lies just below
// (the pull from the page, the reader's menu), the search goes back to it
// instead, so that one reader stays open.
QWidget* buildSearch(const QVariant& arguments) {
    auto self = std::make_shared<QPointer<QWidget>>();
    auto* screen = new QuranSearchScreen(arguments, [self] {
        Navigator* navigator = *self ? Navigator::of(*self) : nullptr;
        if (!navigator || navigator->currentPath() == QLatin1String("/quran/mushaf")) return;
        const QStringList stack = navigator->stackPaths();
        if (stack.size() >= 2 && stack.at(stack.size() - 2) == QLatin1String("/quran/mushaf"))
            navigator->pop();
        else
            navigator->replace(QStringLiteral("/quran/mushaf"));
    });
    *self = screen;
    return screen;
}

QWidget* buildReaderSettings() {
    auto* screen = new QuranReaderSettingsScreen;
    QPointer<QWidget> self(screen);
    screen->panel()->setPushNamed([self](const QString& route, const QVariantMap& arguments) {
        if (self) navigation::pushRoute(self, route, arguments);
    });
    return screen;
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

void bindReadingPlans(Registry& registry) {
    // Where reading plans meet the print: the reader credits the pages read
    // to it. The mushaf it reckons with is described from the Quran text and
    // the print's regions at its first crediting. Every plan change it saves
    // plans the reading reminders anew.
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
}

}  // namespace

QWidget* buildQuranHub(bool showBackButton, QWidget* parent) {
    auto self = std::make_shared<QPointer<QWidget>>();
    QuranHubHooks hooks;
    hooks.openRoute = [self](const QString& route) { navigation::pushRoute(*self, route); };
    hooks.moveReaderTo = moveReadingPositionTo;
    hooks.showScreen = showHubScreen;
    auto* hub = new QuranHubScreen(std::move(hooks), showBackButton, parent);
    *self = hub;
    return hub;
}

AppModule quranModule() {
    AppModule module;
    module.name = "quran";
    module.routes = [] {
        std::vector<RouteDefinition> routes;
        routes.push_back(
            RouteDefinition{QStringLiteral("/quran"), [](const QVariant&) { return buildQuranHub(true); }});
        RouteDefinition index = route_rows::unavailable("/quran/index", QT_TRANSLATE_NOOP("RouteTitles", "فهرس السور"),
                                                        RouteTransition::slideFromLeft, 240);
        index.builder = buildSurahIndex;
        routes.push_back(std::move(index));
        routes.push_back(
            RouteDefinition{QStringLiteral("/quran/mushaf"), [](const QVariant&) { return buildMushafReader(); }});
        RouteDefinition search = route_rows::unavailable(
            "/quran/search", QT_TRANSLATE_NOOP("RouteTitles", "البحث في القرآن"), RouteTransition::none, 0);
        search.builder = buildSearch;
        routes.push_back(std::move(search));
        RouteDefinition readerSettings =
            route_rows::unavailable("/quran/reader-settings", QT_TRANSLATE_NOOP("RouteTitles", "إعدادات القراءة"));
        readerSettings.builder = [](const QVariant&) { return buildReaderSettings(); };
        routes.push_back(std::move(readerSettings));
        return routes;
    };
    module.bindServices = bindReadingPlans;
    // A stored tafsir place reopens its book at its ayah over what the
    // window shows.
    module.startServices = [](Registry&) {
        StudyPlaceOpeners::instance().tafsir = [](QString bookId, std::optional<int> surah,
                                                  std::optional<int> ayah) -> QCoro::Task<bool> {
            Navigator* navigator = Navigator::main();
            if (!navigator || !navigator->currentPage()) co_return false;
            co_return co_await tafsir_navigation::openTafsirBookById(navigator->currentPage(), bookId, surah, ayah);
        };
    };
    return module;
}
