#include "app/home_page.h"

#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "features/calendar/moon/moon_phase_card.h"
#include "features/home/dates/date_settings_sheet.h"
#include "features/home/dates/hijri_calendar_card.h"
#include "features/home/dates/home_date_insight_card.h"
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
    auto* settingsService = registry.tryFind<SettingsController>();
    if (!controllerService || !settingsService) return nullptr;
    auto& controller = *controllerService;
    auto& settings = *settingsService;
    auto open = [pushNamed](const QString& route) {
        return [pushNamed, route] {
            if (pushNamed) pushNamed(route, {});
        };
    };

    HomeScreen::Sections sections;
    sections.pushNamed = pushNamed;
    sections.openMonthlySheet = [&controller](QWidget* context, int month) {
        openMonthlyPrayerSheet(context, month, controller);
    };
    sections.openPrayerOffsetSheet = [](QWidget* context, PrayerName prayer) {
        openPrayerOffsetSheet(context, prayer);
    };
    sections.builders.insert(HomeFeedSection::dateRow, [&controller, &settings, open](QWidget* host) -> QWidget* {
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
    // The moon's detail page is not built yet, so the card only shows.
    sections.builders.insert(HomeFeedSection::moonPhase,
                             [](QWidget* host) -> QWidget* { return new MoonPhaseCard({}, host); });
    return new HomeScreen(std::move(sections), parent);
}
