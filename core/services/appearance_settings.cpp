/*
 * Keeps the appearance settings in value fields, fills them from the preferences in load(), and
 * writes each change back in its setter. Whether the theme is dark follows from the chosen mode
 * and, for "system", from the platform. The active mushaf palette is worked out from that and
 * handed to the appearance host. From the first load() on, an application event filter watches for
 * palette changes and repeats this when the brightness flips. The host and the replanner are
 * looked up at each use, and their step is skipped when they are absent.
 */
#include "core/services/appearance_settings.h"

#include "core/constants/mushaf_palette_ids.h"
#include "core/services/settings_controller_support.h"
#include "core/services/stored_preference_keys.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

using namespace settings_support;

// ----- lifecycle and loading

AppearanceSettings::AppearanceSettings(QObject* parent) : QObject(parent) {}

// Only load() installs the filter, and m_following records that it ran. qApp is null when the
// application object has gone first.
AppearanceSettings::~AppearanceSettings() {
    if (m_following && qApp) qApp->removeEventFilter(this);
}

// Taking the new source's answer as the baseline means the next palette event is compared with
// this source and not with the one before it. Setting a source does not itself notify anyone.
void AppearanceSettings::setPlatformBrightnessSource(std::function<bool()> isDark) {
    m_platformIsDark = std::move(isDark);
    m_lastPlatformDark = platformIsDark();
}

// A source that has been set takes precedence over the palette.
bool AppearanceSettings::platformIsDark() const {
    if (m_platformIsDark) return m_platformIsDark();
    // The palette belongs to QGuiApplication, so without an application, or with a console one,
    // the answer is light.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    // Lightness runs from 0 to 255: a white window gives 255 and counts as light, while a grey of
    // 32 counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool AppearanceSettings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = platformIsDark();
        // The palette can change without crossing between light and dark, and such changes are
        // ignored. The new state is stored before the handler runs, so a further palette event
        // during the rebuild does not start it again.
        if (dark != m_lastPlatformDark) {
            m_lastPlatformDark = dark;
            didChangePlatformBrightness();
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppearanceSettings::load(Preferences& store) {
    // Loading again rereads the values but must not install the filter a second time.
    if (!m_following) {
        m_following = true;
        m_lastPlatformDark = platformIsDark();
        if (qApp) qApp->installEventFilter(this);
    }
    const auto str = [&](const char* key, const QString& fallback) {
        return readString(store, QString::fromLatin1(key)).value_or(fallback);
    };
    const auto boolean = [&](const char* key, bool fallback) {
        return readBool(store, QString::fromLatin1(key)).value_or(fallback);
    };
    themeMode.set(str("theme_mode", QStringLiteral("system")));
    darkOled.set(boolean("dark_oled", true));
    hijriCorrection.set(static_cast<int>(prefs::readIntInRange(store, QStringLiteral("hijri_correction"),
                                                               -stored_preference_keys::kHijriCorrectionLimit,
                                                               stored_preference_keys::kHijriCorrectionLimit)
                                             .value_or(0)));
    dateFormat.set(static_cast<int>(prefs::readInt(store, QStringLiteral("date_format")).value_or(0)));
    useEasternNumerals.set(boolean("use_eastern_numerals", false));
    use24HourFormat.set(boolean("use_24_hour_format", true));
    widgetPrayerStyle.set(str("widget_prayer_style", QStringLiteral("next")));
    prayerLiveActivityEnabled.set(boolean("prayer_live_activity_enabled", true));
    prayerLaShowLockScreen.set(boolean("prayer_la_show_lock_screen", true));
    prayerLaShowDynamicIsland.set(boolean("prayer_la_show_dynamic_island", true));
    // An opaque ARGB value does not fit a signed 32-bit int: 0xFFD4B46A is 4292129898. The colours
    // therefore stay in 64 bits, without the cast to int used for the date format.
    prayerLaAccentColor.set(prefs::readInt(store, QStringLiteral("prayer_la_accent_color")).value_or(0xFFD4B46A));
    // Without a stored style the default follows the platform's brightness at load time, not the
    // chosen theme mode. It is not written back, and a later brightness change does not alter it
    // until the next load.
    prayerLaBackgroundStyle.set(
        str("prayer_la_background_style", platformIsDark() ? QStringLiteral("black") : QStringLiteral("white")));
    prayerLaCustomBackgroundColor.set(
        prefs::readInt(store, QStringLiteral("prayer_la_custom_background_color")).value_or(0xFF1A1A1A));
    heroBackgroundMode.set(str("hero_background_mode", QStringLiteral("photos")));
    heroRotateDaily.set(boolean("hero_rotate_daily", true));
    mushafThemeMode.set(str("mushaf_theme_mode", QStringLiteral("system")));
    // The theme mode must be set before this line, since the migration reads it and may reset it
    // to "system".
    mushafPaletteId.set(migratedPaletteId(store, mushafThemeMode.value()));
    // Runs last because it reads the theme mode, the true-black switch and the palette id set
    // above.
    syncDarkPalette();
}

// Folds a fixed mushaf theme mode into the palette id. A stored "system" id with mode "dark"
// becomes "default_dark", and with mode "light" "default_light". An id that is neither a palette
// nor a family becomes "system". Any replacement also resets the mode to "system", in the store
// and in the field, so the old mode is not applied again on the next load.
QString AppearanceSettings::migratedPaletteId(Preferences& store, const QString& themeModeValue) {
    const QString stored = readString(store, QStringLiteral("mushaf_palette_id")).value_or(QStringLiteral("system"));
    std::optional<QString> replacement;
    if (stored == QLatin1String("system")) {
        if (themeModeValue == QLatin1String("light"))
            replacement = QStringLiteral("default_light");
        else if (themeModeValue == QLatin1String("dark"))
            replacement = QStringLiteral("default_dark");
    } else if (!MushafPaletteIds::isPalette(stored) && !MushafPaletteIds::family(stored)) {
        replacement = QStringLiteral("system");
    }
    if (!replacement) return stored;
    store.setString(QStringLiteral("mushaf_palette_id"), *replacement);
    store.setString(QStringLiteral("mushaf_theme_mode"), QStringLiteral("system"));
    // themeModeValue may refer to this field's own value, so it must not be read after this point.
    mushafThemeMode.set(QStringLiteral("system"));
    return *replacement;
}

// ----- queries

ThemeModeChoice AppearanceSettings::effectiveThemeMode() const {
    if (themeMode.value() == QLatin1String("light")) return ThemeModeChoice::light;
    if (themeMode.value() == QLatin1String("dark")) return ThemeModeChoice::dark;
    // Any other stored text, not only "system", follows the platform.
    return ThemeModeChoice::system;
}

bool AppearanceSettings::isDarkThemeActive() const {
    switch (effectiveThemeMode()) {
    case ThemeModeChoice::dark:
        return true;
    case ThemeModeChoice::light:
        return false;
    case ThemeModeChoice::system:
        break;
    }
    return platformIsDark();
}

// A family id follows the theme and gives its dark or light member, while a single palette stays
// the same in both. Anything else falls back to "oled" or "default_light". Darkness comes from the
// application's theme mode; mushafThemeMode is not consulted.
QString AppearanceSettings::activeMushafPaletteId() const {
    const QString& id = mushafPaletteId.value();
    const bool dark = isDarkThemeActive();
    if (const auto family = MushafPaletteIds::family(id)) return dark ? family->dark : family->light;
    if (MushafPaletteIds::isPalette(id)) return id;
    return dark ? QStringLiteral("oled") : QStringLiteral("default_light");
}

// ----- effects

void AppearanceSettings::syncDarkPalette() {
    // The host receives what the fields hold now, so callers must set their field before calling
    // this.
    if (auto* host = service<SettingsAppearanceHost>()) {
        host->setTrueBlack(darkOled.value());
        host->setReaderChromePalette(activeMushafPaletteId());
    }
}

void AppearanceSettings::rebuild() {
    if (auto* host = service<SettingsAppearanceHost>()) host->rebuildAll();
}

void AppearanceSettings::didChangePlatformBrightness() {
    // The stored modes are unchanged and only the meaning of "system" has moved, hence refresh()
    // and not set(). The palette is pushed before the rebuild, so that what is rebuilt finds the
    // new one.
    themeMode.refresh();
    mushafThemeMode.refresh();
    syncDarkPalette();
    rebuild();
}

// ----- setters

void AppearanceSettings::setThemeMode(const QString& mode) {
    themeMode.set(mode);
    syncDarkPalette();
    if (auto* host = service<SettingsAppearanceHost>()) host->setThemeMode(effectiveThemeMode());
    // The mushaf mode keeps its value here, but when it is "system" its outcome may have changed
    // with the application's theme.
    if (mushafThemeMode.value() == QLatin1String("system")) mushafThemeMode.refresh();
    rebuild();
    Preferences::instance().setString(QStringLiteral("theme_mode"), mode);
}

void AppearanceSettings::setDarkOled(bool on) {
    darkOled.set(on);
    syncDarkPalette();
    Preferences::instance().setBool(QStringLiteral("dark_oled"), on);
    rebuild();
}

void AppearanceSettings::setMushafPalette(const QString& id) {
    mushafPaletteId.set(id);
    syncDarkPalette();
    rebuild();
    // The id is stored as chosen, not as resolved, so a family goes on following the theme after a
    // restart.
    Preferences::instance().setString(QStringLiteral("mushaf_palette_id"), id);
}

void AppearanceSettings::setUseEasternNumerals(bool on) {
    useEasternNumerals.set(on);
    Preferences::instance().setBool(QStringLiteral("use_eastern_numerals"), on);
    // The planned notices carry their times and counts as written when
    // planned: they are written again, as for a change of the dial.
    if (auto* replanner = service<SettingsReplanner>()) startDetached(replanner->refreshAfterOffsetChange());
    rebuild();
    // The home-screen widget has no counterpart on the desktop.
}

void AppearanceSettings::setUse24HourFormat(bool on) {
    use24HourFormat.set(on);
    Preferences::instance().setBool(QStringLiteral("use_24_hour_format"), on);
    // The refresh starts once the field and the preference hold the new format, and the setter
    // returns without waiting for it to finish.
    if (auto* replanner = service<SettingsReplanner>()) startDetached(replanner->refreshAfterOffsetChange());
    rebuild();
}

void AppearanceSettings::setDateFormat(int index) {
    dateFormat.set(index);
    Preferences::instance().setInt(QStringLiteral("date_format"), index);
}

// The field and the preference are updated before the first suspension, so they hold the new value
// while the replanner is still at work. The days are stored as given, and callers must keep within
// kHijriCorrectionLimit either way, the range load() reads the key with. Without a replanner the
// task ends after storing.
QCoro::Task<void> AppearanceSettings::setHijriCorrection(int days) {
    hijriCorrection.set(days);
    Preferences::instance().setInt(QStringLiteral("hijri_correction"), days);
    if (auto* replanner = service<SettingsReplanner>()) co_await replanner->applyHijriCorrection(days);
}

void AppearanceSettings::setHeroBackgroundMode(const QString& mode) {
    heroBackgroundMode.set(mode);
    Preferences::instance().setString(QStringLiteral("hero_background_mode"), mode);
}

void AppearanceSettings::setHeroRotateDaily(bool on) {
    heroRotateDaily.set(on);
    Preferences::instance().setBool(QStringLiteral("hero_rotate_daily"), on);
}

void AppearanceSettings::setWidgetPrayerStyle(const QString& style) {
    widgetPrayerStyle.set(style);
    Preferences::instance().setString(QStringLiteral("widget_prayer_style"), style);
}

namespace {

// The live activity setters below call this after storing their value, so a refresh that reads the
// preferences finds the new one. They do not rebuild the application's own interface.
void refreshWidgets() {
    if (auto* replanner = service<SettingsReplanner>()) replanner->refreshWidgets();
}

}  // namespace

void AppearanceSettings::setPrayerLiveActivityEnabled(bool on) {
    prayerLiveActivityEnabled.set(on);
    Preferences::instance().setBool(QStringLiteral("prayer_live_activity_enabled"), on);
    refreshWidgets();
}

void AppearanceSettings::setPrayerLaShowLockScreen(bool on) {
    prayerLaShowLockScreen.set(on);
    Preferences::instance().setBool(QStringLiteral("prayer_la_show_lock_screen"), on);
    refreshWidgets();
}

void AppearanceSettings::setPrayerLaShowDynamicIsland(bool on) {
    prayerLaShowDynamicIsland.set(on);
    Preferences::instance().setBool(QStringLiteral("prayer_la_show_dynamic_island"), on);
    refreshWidgets();
}

void AppearanceSettings::setPrayerLaAccentColor(qint64 argb) {
    prayerLaAccentColor.set(argb);
    Preferences::instance().setInt(QStringLiteral("prayer_la_accent_color"), argb);
    refreshWidgets();
}

// Once a style is stored, load() uses it in place of the default taken from the platform's
// brightness.
void AppearanceSettings::setPrayerLaBackgroundStyle(const QString& style) {
    prayerLaBackgroundStyle.set(style);
    Preferences::instance().setString(QStringLiteral("prayer_la_background_style"), style);
    refreshWidgets();
}

// The colour is stored whichever background style is chosen, so it survives a switch to another
// style and back.
void AppearanceSettings::setPrayerLaCustomBackgroundColor(qint64 argb) {
    prayerLaCustomBackgroundColor.set(argb);
    Preferences::instance().setInt(QStringLiteral("prayer_la_custom_background_color"), argb);
    refreshWidgets();
}
