/*
 * Describes the settings area to the app as one module: a function that lists its routes and one
 * that registers the accent colour sheet. Pages receive callbacks for leaving themselves, so what
 * happens on a tap is decided here and not in the screens. Most taps end in a push on the
 * navigator that shows the page, while release notes, sharing and support are taken aside first.
 * Support goes through one function, which asks AppSupport before the chat route is pushed.
 */
#include "features/settings/settings_module.h"

#include "ui/guide/guide_service.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_rows.h"
#include "core/navigation/unavailable_page.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/native_sheet.h"
#include "features/prayer_times/adjustments/prayer_times_settings_screens.h"
#include "features/prayer_times/prayer_times_module.h"
#include "features/settings/about/app_about_screen.h"
#include "features/settings/accent/accent_color_picker.h"
#include "features/settings/help/app_help_screen.h"
#include "features/settings/notifications/alarm_screen.h"
#include "features/settings/notifications/custom_notifications_screen.h"
#include "features/settings/notifications/on_athan_screen.h"
#include "features/settings/notifications/prayer_silence_screen.h"
#include "features/settings/notifications/reminder_screens.h"
#include "features/settings/notifications/settings_notifications_screen.h"
#include "features/settings/notifications/timing_screens.h"
#include "features/settings/release_notes_archive.h"
#include "features/settings/screens/settings_appearance_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/screens/settings_widgets_screen.h"
#include "features/support/app_support.h"
#include "features/support/app_support_actions.h"
#include "features/support/app_support_screen.h"
#include "features/support/support_controller.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace {

// Every support entry opens the one chat page, or says why there is none.
void openSupport(QWidget* from) {
    // The callback may run after the page has been closed. QPointer turns null when the widget is
    // deleted, so in that case nothing is pushed.
    QPointer<QWidget> context(from);
    AppSupport::open(from, [context] {
        if (context) navigation::pushRoute(context, SettingsScreen::kSupportRoute);
    });
}

// Settings screens open their routes on the navigator that shows them; the
// release notes open as a sheet over the page that asks, the invitation
// goes to the share sheet.
void pushFromSettings(QWidget* from, const QString& route) {
    // These three names are handled before the navigator sees them, so their order among
    // themselves does not matter, but all of them must come before the general push.
    if (route == SettingsScreen::kWhatsNewRoute) {
        // If no archive is registered, the tap does nothing. The sheet's task is detached because
        // this function returns without waiting for it to close.
        if (auto* archive = Registry::instance().tryFind<ReleaseNotesArchive>()) startDetached(archive->show(from));
        return;
    }
    if (route == SettingsScreen::kSupportRoute) return openSupport(from);
    if (route == SettingsScreen::kShareRoute) return startDetached(AppSupportActions::shareApp(from));
    navigation::pushRoute(from, route);
}

// For screens that pass a value along to the page they open, where the callback needs a third
// parameter.
void pushWithArguments(QWidget* from, const QString& route, const QVariant& arguments) {
    navigation::pushRoute(from, route, arguments);
}

// A tour starts from the first route (the shell): every page above it goes.
Navigator* backToFirstRoute(QWidget* from) {
    // Returns null when the widget has no navigator. Popping may remove the very page that holds
    // this widget, so callers should go on with the returned navigator and not look it up again
    // from the widget.
    Navigator* navigator = Navigator::of(from);
    if (!navigator) return nullptr;
    while (navigator->canPop()) navigator->pop();
    return navigator;
}

// The help page's tour cards go to where each tour runs and ask its owner
// to play it.
QWidget* buildHelp() {
    AppHelpScreen::Actions actions;
    actions.homeTour = [](QWidget* from) {
        // The pages are cleared before the tour is requested, so the tour does not begin
        // underneath the help page.
        backToFirstRoute(from);
        GuideService::request(QStringLiteral("home"));
    };
    actions.mushafTour = [](QWidget* from) {
        // The mushaf is pushed on top of the first route, then its tour is requested. Without a
        // navigator the push is skipped, but the request is still made.
        if (Navigator* navigator = backToFirstRoute(from)) navigator->push(QStringLiteral("/quran/mushaf"));
        GuideService::request(QStringLiteral("reader"));
    };
    // The callback has to exist before the page it needs, because the page's constructor takes it.
    // The shared slot is empty at first and filled right after construction; capturing a plain
    // QPointer here would copy its null value for good. The QPointer inside empties itself when
    // the page is deleted, and the slot holds no ownership of the page.
    auto self = std::make_shared<QPointer<QWidget>>();
    actions.openSupport = [self] { openSupport(*self); };
    auto* help = new AppHelpScreen(std::move(actions));
    *self = help;
    return help;
}

// The contact card leads to the chat while a support server is named;
// otherwise it is shown faded with the reason, and a tap says it again.
QWidget* buildAbout() {
    // The same late-filled slot as in buildHelp, needed because the callback is passed to the
    // constructor whose result it refers to.
    auto self = std::make_shared<QPointer<QWidget>>();
    auto* about = new AppAboutScreen([self] { openSupport(*self); });
    *self = about;
    return about;
}

// Appends to the caller's list. Pages that need no arguments go through screen(), while those that
// read the route's argument are written out as a RouteDefinition.
void addNotificationRoutes(std::vector<RouteDefinition>& routes) {
    using route_rows::screen;
    routes.push_back(
        screen("/settings/notifications", [] { return new SettingsNotificationsScreen(pushFromSettings); }));
    routes.push_back(screen("/settings/notifications/before-athan",
                            [] { return new SettingsBeforeAthanScreen(pushWithArguments); }));
    routes.push_back(screen("/settings/notifications/on-athan", [] { return new SettingsOnAthanScreen; }));
    routes.push_back(
        screen("/settings/notifications/after-athan", [] { return new SettingsAfterAthanScreen(pushWithArguments); }));
    routes.push_back(
        screen("/settings/notifications/iqama-time", [] { return new SettingsIqamaTimeScreen(pushWithArguments); }));
    // The page is built from the pushed arguments, so a push to this route has to supply what
    // fromArguments expects.
    routes.push_back(RouteDefinition{kTimingWheelRoute, [](const QVariant& arguments) -> QWidget* {
                                         return TimingWheelPickerPage::fromArguments(arguments);
                                     }});
    routes.push_back(screen("/settings/notifications/other",
                            [] { return new SettingsOtherNotificationsScreen(pushWithArguments); }));
    routes.push_back(screen("/settings/notifications/occasions", [] { return new SettingsIslamicOccasionsScreen; }));
    routes.push_back(screen("/settings/notifications/rawatib", [] { return new SettingsRawatibScreen; }));
    routes.push_back(screen("/settings/notifications/adhkar",
                            [] { return new SettingsAdhkarNotificationsScreen(pushWithArguments); }));
    // The argument goes straight to the constructor, which has to interpret the QVariant itself.
    routes.push_back(RouteDefinition{
        QStringLiteral("/settings/notifications/adhkar/frequency"),
        [](const QVariant& argument) -> QWidget* { return new SettingsDhikrReminderFrequencyScreen(argument); }});
    routes.push_back(screen("/settings/notifications/custom", [] { return new SettingsCustomNotificationsScreen; }));
}

}  // namespace

// Only stores the functions in the module; the routes and the sheet come into being when those
// functions are called.
AppModule settingsModule() {
    AppModule module;
    module.name = "settings";
    module.routes = [] {
        using route_rows::screen;
        std::vector<RouteDefinition> routes;
        routes.push_back(screen("/settings", [] { return new SettingsScreen(pushFromSettings); }));
        // The support chat; reached only through openSupport, which checks
        // that support is configured.
        routes.push_back(RouteDefinition{SettingsScreen::kSupportRoute, [](const QVariant&) -> QWidget* {
                                             // Asked for each time the page is built, so the
                                             // answer reflects the present state. A null
                                             // controller leads to a page giving the reason, which
                                             // also protects the dereference below. The lambda
                                             // names QWidget* as its return type because the two
                                             // returns have different types.
                                             SupportController* controller = AppSupport::controller();
                                             if (!controller)
                                                 return new UnavailablePage(
                                                     QCoreApplication::translate("SettingsModule", "الدعم"),
                                                     AppSupport::notConfiguredText());
                                             return new AppSupportScreen(*controller);
                                         }});
        addNotificationRoutes(routes);
        routes.push_back(RouteDefinition{QStringLiteral("/settings/prayer-times"), [](const QVariant&) -> QWidget* {
                                             // The screen hands back a widget to navigate from,
                                             // and the route for manual correction stays here.
                                             return new SettingsPrayerTimesScreen([](QWidget* context) {
                                                 navigation::pushRoute(context,
                                                                       QStringLiteral("/settings/prayer-times/manual"));
                                             });
                                         }});
        // QT_TRANSLATE_NOOP only marks the title for the translation tools and leaves the string
        // as it is, so it must be translated later under the same "RouteTitles" context.
        routes.push_back(prayerRoute("/settings/prayer-times/manual",
                                     QT_TRANSLATE_NOOP("RouteTitles", "التعديل اليدوي"),
                                     [] { return new SettingsManualCorrectionScreen; }));
        routes.push_back(screen("/settings/date", [] { return new SettingsDateScreen; }));
        routes.push_back(screen("/settings/language", [] { return new SettingsLanguageScreen; }));
        routes.push_back(screen("/settings/appearance", [] { return new SettingsAppearanceScreen; }));
        routes.push_back(screen("/settings/home-layout", [] { return new SettingsHomeLayoutScreen; }));
        routes.push_back(screen("/settings/widgets", [] { return new SettingsWidgetsScreen; }));
        routes.push_back(screen("/settings/alarms", [] { return new SettingsAlarmScreen; }));
        routes.push_back(screen("/settings/prayer-silence", [] { return new SettingsPrayerSilenceScreen; }));
        // The builder functions are passed, not called, so the page and its callback slot are made
        // anew whenever the route is built.
        routes.push_back(screen("/settings/about", buildAbout));
        routes.push_back(screen("/settings/help", buildHelp));
        return routes;
    };
    // A separately hosted sheet asks for the colour picker by key.
    module.bindServices = [](Registry&) {
        // The sheet goes into NativeSheetRegistry, and the Registry parameter is left unused.
        // Whoever opens the sheet must use the same key.
        NativeSheetRegistry::add(
            QString::fromLatin1(NativeSheetRegistry::kAccentColorPicker),
            [](QWidget*, const QVariantMap& args, NativeSheetRegistry::Close close) {
                // The colour is a 32-bit ARGB value but is sent back as a 64-bit integer. An
                // opaque colour such as 0xFF2D8CF0 is 4281175280, too large for a signed 32-bit
                // number, and would turn negative there. The close function is captured by value
                // because the choice comes after this builder has returned.
                return buildAccentColorPickerContent(
                    static_cast<quint32>(NativeSheetRegistry::accentColorPickerInitialArgb(args)),
                    [close](quint32 argb) { close(QVariant::fromValue(static_cast<qint64>(argb))); });
            });
    };
    return module;
}
