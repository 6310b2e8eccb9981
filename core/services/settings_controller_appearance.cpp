// The settings store's appearance preferences.

#include "core/services/settings_controller.h"

#include "core/constants/mushaf_palette_ids.h"
#include "core/services/settings_controller_support.h"
#include "platform/prefs/preferences.h"

using namespace settings_support;

namespace {

// Fetched anew at each use, because Preferences::setInstance can put another store in place, as
// the loading tests do. A reference kept from an earlier call would go on writing to the old
// store.
Preferences& preferences() { return Preferences::instance(); }

}  // namespace

// ----- queries

ThemeModeChoice SettingsController::effectiveThemeMode() const {
    // Any stored text other than "light" or "dark", unknown words included, counts as system.
    if (themeMode.value() == QLatin1String("light")) return ThemeModeChoice::light;
    if (themeMode.value() == QLatin1String("dark")) return ThemeModeChoice::dark;
    return ThemeModeChoice::system;
}

bool SettingsController::isDarkThemeActive() const {
    switch (effectiveThemeMode()) {
    case ThemeModeChoice::dark:
        return true;
    case ThemeModeChoice::light:
        return false;
    case ThemeModeChoice::system:
        break;
    }
    // Only the system mode reaches this line, so the answer can change while no setting does;
    // didChangePlatformBrightness covers that case.
    return platformIsDark();
}

// The stored id may name a family, which resolves to its dark or light member, or a single
// palette, which is returned whatever the brightness. Any other id falls back by brightness: with
// themeMode "dark" an unknown id gives "oled", with "light" it gives "default_light".
QString SettingsController::activeMushafPaletteId() const {
    const QString& id = mushafPaletteId.value();
    const bool dark = isDarkThemeActive();
    if (const auto family = MushafPaletteIds::family(id)) return dark ? family->dark : family->light;
    if (MushafPaletteIds::isPalette(id)) return id;
    return dark ? QStringLiteral("oled") : QStringLiteral("default_light");
}

// ----- effects

void SettingsController::syncDarkPalette() {
    // Both values are read from the fields at this moment, so a setter must change its field
    // before calling this. With no host registered nothing is sent and nothing is queued for
    // later.
    if (auto* host = service<SettingsAppearanceHost>()) {
        host->setTrueBlack(darkOled.value());
        host->setReaderChromePalette(activeMushafPaletteId());
    }
}

void SettingsController::rebuild() {
    if (auto* host = service<SettingsAppearanceHost>()) host->rebuildAll();
}

void SettingsController::markFeatureOpened(const QString& featureId) {
    if (auto* badges = service<NewFeatureMarker>()) badges->markNewFeatureOpened(featureId);
}

void SettingsController::didChangePlatformBrightness() {
    // The stored choices stay as they are, but what "system" stands for may have changed, so the
    // fields are refreshed instead of set.
    themeMode.refresh();
    mushafThemeMode.refresh();
    // The host needs the new colours before the rebuild, or the screens would be built with the
    // old ones.
    syncDarkPalette();
    rebuild();
}

// ----- setters

void SettingsController::setThemeMode(const QString& mode) {
    themeMode.set(mode);
    syncDarkPalette();
    // The host gets the resolved choice while the store keeps the raw text: an unknown mode
    // reaches the host as system but is saved as given.
    if (auto* host = service<SettingsAppearanceHost>()) host->setThemeMode(effectiveThemeMode());
    // A reader theme of "system" keeps its value here, yet its meaning depends on the mode just
    // set.
    if (mushafThemeMode.value() == QLatin1String("system")) mushafThemeMode.refresh();
    rebuild();
    preferences().setString(QStringLiteral("theme_mode"), mode);
}

void SettingsController::setDarkOled(bool on) {
    darkOled.set(on);
    syncDarkPalette();
    preferences().setBool(QStringLiteral("dark_oled"), on);
    rebuild();
}

void SettingsController::setMushafPalette(const QString& id) {
    // The id is not checked here; activeMushafPaletteId supplies the fallback when it is unknown.
    mushafPaletteId.set(id);
    syncDarkPalette();
    rebuild();
    preferences().setString(QStringLiteral("mushaf_palette_id"), id);
}

void SettingsController::setUseEasternNumerals(bool on) {
    useEasternNumerals.set(on);
    preferences().setBool(QStringLiteral("use_eastern_numerals"), on);
    rebuild();
    // The home-screen widget has no counterpart on the desktop.
}

void SettingsController::setUse24HourFormat(bool on) {
    use24HourFormat.set(on);
    preferences().setBool(QStringLiteral("use_24_hour_format"), on);
    // Not awaited, so the rebuild below does not wait for the days to be re-read.
    if (auto* replanner = service<SettingsReplanner>()) startDetached(replanner->refreshAfterOffsetChange());
    rebuild();
}

void SettingsController::setDateFormat(int index) {
    dateFormat.set(index);
    preferences().setInt(QStringLiteral("date_format"), index);
}

QCoro::Task<void> SettingsController::setHijriCorrection(int days) {
    hijriCorrection.set(days);
    preferences().setInt(QStringLiteral("hijri_correction"), days);
    // The choice is set and handed to the store before this wait, so it does not depend on how the
    // correction ends.
    if (auto* replanner = service<SettingsReplanner>()) co_await replanner->applyHijriCorrection(days);
}

void SettingsController::setHeroBackgroundMode(const QString& mode) {
    heroBackgroundMode.set(mode);
    preferences().setString(QStringLiteral("hero_background_mode"), mode);
}

void SettingsController::setHeroRotateDaily(bool on) {
    heroRotateDaily.set(on);
    preferences().setBool(QStringLiteral("hero_rotate_daily"), on);
}

void SettingsController::setWidgetPrayerStyle(const QString& style) {
    widgetPrayerStyle.set(style);
    preferences().setString(QStringLiteral("widget_prayer_style"), style);
}

namespace {

// Called by the setters below after their field and store writes, so a refresh finds the new
// values. Without a registered replanner the choice is still saved.
void refreshWidgets() {
    if (auto* replanner = service<SettingsReplanner>()) replanner->refreshWidgets();
}

}  // namespace

void SettingsController::setPrayerLiveActivityEnabled(bool on) {
    prayerLiveActivityEnabled.set(on);
    preferences().setBool(QStringLiteral("prayer_live_activity_enabled"), on);
    refreshWidgets();
}

void SettingsController::setPrayerLaShowLockScreen(bool on) {
    prayerLaShowLockScreen.set(on);
    preferences().setBool(QStringLiteral("prayer_la_show_lock_screen"), on);
    refreshWidgets();
}

void SettingsController::setPrayerLaShowDynamicIsland(bool on) {
    prayerLaShowDynamicIsland.set(on);
    preferences().setBool(QStringLiteral("prayer_la_show_dynamic_island"), on);
    refreshWidgets();
}

// Opaque colours do not fit a signed 32-bit int: 0xFF000000 is 4278190080, above the limit of
// 2147483647, hence qint64.
void SettingsController::setPrayerLaAccentColor(qint64 argb) {
    prayerLaAccentColor.set(argb);
    preferences().setInt(QStringLiteral("prayer_la_accent_color"), argb);
    refreshWidgets();
}

void SettingsController::setPrayerLaBackgroundStyle(const QString& style) {
    prayerLaBackgroundStyle.set(style);
    preferences().setString(QStringLiteral("prayer_la_background_style"), style);
    refreshWidgets();
}

void SettingsController::setPrayerLaCustomBackgroundColor(qint64 argb) {
    prayerLaCustomBackgroundColor.set(argb);
    preferences().setInt(QStringLiteral("prayer_la_custom_background_color"), argb);
    refreshWidgets();
}
