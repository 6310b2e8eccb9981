/*
 * Assembles the home screen by filling a HomeScreen::Sections value with functions and then
 * handing it to a new HomeScreen. No card is made here: each builder, keyed by its
 * HomeFeedSection, makes its card when it is called with a host widget. Prompts are coroutines
 * appended to one chain, and their order there matters. The prayer times controller and the
 * appearance settings are captured by reference and must outlive the screen, while the hadith and
 * Quran repositories are looked up when their builders run. Most taps leave through pushNamed; the
 * hadith's goes to the Router.
 */
#include "app/home_page.h"

#include "app/app_whats_new.h"

#include "core/notifications/alarm_announcement.h"
#include "core/notifications/alarm_service.h"
#include "core/notifications/missed_adhan_guide.h"
#include "core/notifications/permission_prompt.h"
#include "features/settings/notifications/alarm_announcement_sheet.h"
#include "features/settings/notifications/missed_adhan_guide_sheet.h"
#include "features/settings/notifications/settings_notifications_screen.h"
#include "platform/prefs/preferences.h"

#include "ui/guide/guide_service.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "data/quran/quran_repository.h"
#include "features/calendar/moon/moon_phase_card.h"
#include "features/home/ramadan/ramadan_card.h"
#include "features/home/cards/deeds/day_night_deeds_section.h"
#include "features/home/cards/hijama/hijama_card.h"
#include "features/home/cards/qibla/qibla_card.h"
#include "features/home/cards/quick_tools/quick_tools_section.h"
#include "features/home/daily_content/daily_content_cards.h"
#include "features/home/daily_content/hadith_of_day_card.h"
#include "features/home/home_module.h"
#include "app/router.h"
#include "data/hadith/hadith_repository.h"
#include "features/home/dates/date_settings_sheet.h"
#include "features/home/dates/hijri_calendar_card.h"
#include "features/home/dates/home_date_insight_card.h"
#include "features/home/guide/home_guide.h"
#include "features/home/monthly/monthly_prayer_sheet.h"
#include "features/home/screen/home_screen.h"
#include "features/prayer_times/adjustments/prayer_offset_sheet.h"
#include "features/prayer_times/prayer_times_controller.h"

#include <QPointer>

QWidget* buildHomePage(QWidget* parent, std::function<void(const QString&, const QVariantMap&)> pushNamed) {
    // Without the prayer times and settings services (a route opened on its
    // own) the shell keeps its plain page.
    auto& registry = Registry::instance();
    auto* controllerService = registry.tryFind<PrayerTimesController>();
    auto* settingsService = registry.tryFind<AppearanceSettings>();
    if (!controllerService || !settingsService) return nullptr;
    // Both names refer to the registered objects themselves, so the closures below may capture
    // them by reference and still be valid after this function returns. A local copy captured that
    // way would dangle.
    auto& controller = *controllerService;
    auto& settings = *settingsService;
    // Works in two steps: open(route) only makes a callback, and calling that callback navigates.
    // For example, open("/qibla") returns a function that later runs pushNamed("/qibla", {}). It
    // holds its own copies of pushNamed and the route, and does nothing when pushNamed is empty.
    auto open = [pushNamed](const QString& route) {
        return [pushNamed, route] {
            if (pushNamed) pushNamed(route, {});
        };
    };

    HomeScreen::Sections sections;
    sections.pushNamed = pushNamed;
    // The sheets get their context widget at call time, so only the controller has to be captured
    // here.
    sections.openMonthlySheet = [&controller](QWidget* context, int month) {
        openMonthlyPrayerSheet(context, month, controller);
    };
    sections.openPrayerOffsetSheet = [](QWidget* context, PrayerName prayer) {
        openPrayerOffsetSheet(context, prayer);
    };
    sections.builders.insert(HomeFeedSection::dateRow, [&controller, &settings, open](QWidget* host) -> QWidget* {
        // The card's callback can be called long after this builder has returned. The QPointer
        // turns null if the host is destroyed, and the tap is then ignored.
        QPointer<QWidget> context = host;
        HomeDateInsightCard::Hooks hooks;
        hooks.openCityPicker = open(QStringLiteral("/city-picker"));
        return new HomeDateInsightCard(
            controller,
            [context, &settings] {
                if (context) openDateSettingsSheet(context, settings, pickConverterDate);
            },
            std::move(hooks), host);
    });
    sections.builders.insert(HomeFeedSection::hijriCalendar, [&settings, open](QWidget* host) -> QWidget* {
        return new HijriCalendarCard(settings.hijriCorrection, open(QStringLiteral("/calendar")), host);
    });
    sections.builders.insert(HomeFeedSection::dayNightDeeds, [&controller, pushNamed](QWidget* host) -> QWidget* {
        return new DayNightDeedsSection(controller, pushNamed, host);
    });
    sections.builders.insert(HomeFeedSection::hijama,
                             [&controller](QWidget* host) -> QWidget* { return new HijamaCard(&controller, host); });
    sections.builders.insert(HomeFeedSection::duaOfDay, [pushNamed](QWidget* host) -> QWidget* {
        return new DuaOfDayCard(
            [pushNamed](int index) {
                // The index travels as a named argument: a tap reporting 3 pushes /home/dua with
                // {"index": 3}.
                if (pushNamed) pushNamed(QStringLiteral("/home/dua"), {{QStringLiteral("index"), index}});
            },
            host);
    });
    // The hadith of the day comes from the hadith repository; its tap opens
    // the home's own page of it.
    sections.builders.insert(HomeFeedSection::hadithOfDay, [](QWidget* host) -> QWidget* {
        // Looked up when the section is built, not when the page is assembled, so a repository
        // registered in between is still found. Without one the builder returns null instead of a
        // card.
        auto* repository = Registry::instance().tryFind<HadithRepository>();
        if (!repository) return nullptr;
        QPointer<QWidget> context = host;
        return new HadithOfDayCard(
            *repository,
            [context](const HadithModel& hadith) {
                // The router is found from the host at the moment of the tap; with the host gone
                // or no router above it, nothing happens. The whole hadith is sent along as a
                // QVariant, where pushNamed would take a map of named arguments.
                if (Router* router = context ? Router::of(context) : nullptr)
                    router->push(QString::fromLatin1(kHomeHadithRoute), QVariant::fromValue(hadith));
            },
            host);
    });
    // The verse is quoted from the shipped Quran text; without its
    // repository the section stays out of the feed.
    sections.builders.insert(HomeFeedSection::verseOfDay, [open](QWidget* host) -> QWidget* {
        // The card takes the repository by reference, so the null case has to be settled before it
        // is made.
        auto* quran = Registry::instance().tryFind<QuranRepository>();
        if (!quran) return nullptr;
        return new VerseOfDayCard(open(QStringLiteral("/home/verse")), *quran, host);
    });
    sections.builders.insert(HomeFeedSection::quickTools, [pushNamed](QWidget* host) -> QWidget* {
        return new QuickToolsSection(
            [pushNamed](const QString& route) {
                if (pushNamed) pushNamed(route, {});
            },
            host);
    });
    sections.builders.insert(HomeFeedSection::qibla, [&controller, open](QWidget* host) -> QWidget* {
        return new QiblaCard(&controller, open(QStringLiteral("/qibla")), {}, host);
    });
    sections.builders.insert(HomeFeedSection::moonPhase, [open](QWidget* host) -> QWidget* {
        return new MoonPhaseCard(open(QStringLiteral("/home/moon")), host);
    });
    sections.builders.insert(HomeFeedSection::ramadan, [&controller, open](QWidget* host) -> QWidget* {
        return new RamadanCard(controller, open(QStringLiteral("/home/ramadan")), host);
    });
    // The home page's own prompts wait until no launch notice is in the way.
    sections.promptChain.append([](QWidget*) -> QCoro::Task<void> { return AppWhatsNew::whenClear(); });
    // Keep the appends in this order: the launch notices clear first, then the permission, the
    // alarm notice, the tour and last the missed adhan guide.
    sections.promptChain.append([](QWidget*) -> QCoro::Task<void> { return maybeRequestNotificationPermission(); });
    // Between the permission prompt and the tour: the full-screen alarm's
    // one-time notice, where the platform has such alarms.
    sections.promptChain.append([](QWidget* context) -> QCoro::Task<void> {
        // This lambda is not itself a coroutine: it returns the task, and its locals end with it.
        // The steps therefore capture the QPointer by value, and can tell after a wait whether the
        // screen still exists.
        QPointer<QWidget> alive(context);
        AlarmAnnouncementSteps steps;
        steps.isSupported = [] { return AlarmService::isSupported(); };
        steps.mounted = [alive] { return !alive.isNull(); };
        steps.present = [alive] { return presentAlarmAnnouncementSheet(alive); };
        return maybeShowAlarmAnnouncement(Preferences::instance(), std::move(steps));
    });
    // The home tour plays once, after the other first-frame prompts.
    sections.promptChain.append(
        [](QWidget* context) -> QCoro::Task<void> { return GuideService::showOnce(context, homeGuideTour(true)); });
    // The guard is the same as for the alarm notice: the first closure reports whether the screen
    // is still alive, and the second presents the sheet over it.
    sections.missedAdhanGuide = [](QWidget* context) -> QCoro::Task<void> {
        QPointer<QWidget> alive(context);
        return maybeShowOemGuideAfterMissedAdhan(
            Preferences::instance(), [alive] { return !alive.isNull(); },
            // Asked just before, while the screen is still there.
            [alive](const OemGuide& guide) { return presentMissedAdhanGuideSheet(alive, guide); });
    };
    // The chain gets a copy, and the function also stays in its own field, so the screen holds it
    // apart from the chain too.
    sections.promptChain.append(sections.missedAdhanGuide);
    sections.notificationsBlockedBanner = [](QWidget* host) -> QWidget* {
        return new NotificationsBlockedBanner(host);
    };
    // Sections is moved from here, so every builder and prompt must be in place before this line.
    // HomeGuide takes the screen and so can only be made after it.
    auto* screen = new HomeScreen(std::move(sections), parent);
    new HomeGuide(screen, &controller);
    return screen;
}
