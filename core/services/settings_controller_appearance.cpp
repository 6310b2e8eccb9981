// The settings store's appearance, reader and recitation preferences.

#include "core/services/settings_controller.h"

#include "core/constants/mushaf_palette_ids.h"
#include "core/services/settings_controller_support.h"
#include "platform/prefs/preferences.h"

#include <cmath>

using namespace settings_support;

namespace {

Preferences& preferences() { return Preferences::instance(); }

}  // namespace

// ----- queries

ThemeModeChoice SettingsController::effectiveThemeMode() const {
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
    return platformIsDark();
}

QString SettingsController::activeMushafPaletteId() const {
    const QString& id = mushafPaletteId.value();
    const bool dark = isDarkThemeActive();
    if (const auto family = MushafPaletteIds::family(id)) return dark ? family->dark : family->light;
    if (MushafPaletteIds::isPalette(id)) return id;
    return dark ? QStringLiteral("oled") : QStringLiteral("default_light");
}

// ----- effects

void SettingsController::syncDarkPalette() {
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

void SettingsController::applyAudioContinue() {
    if (auto* recitation = service<RecitationAudioTarget>())
        recitation->setContinueToNextSurah(audioContinueToNextSurah.value());
}

void SettingsController::applyAudioPreferencesTo(RecitationAudioTarget& service) {
    service.setContinueToNextSurah(audioContinueToNextSurah.value());
    const double wanted = audioPlaybackSpeed.value();
    const double current = service.playbackSpeed();
    if (std::isnan(wanted) || std::isnan(current) || wanted != current) {
        // A refused speed change is applied again next time.
        startIgnoringFailure(service.setPlaybackSpeed(wanted));
    }
}

void SettingsController::didChangePlatformBrightness() {
    themeMode.refresh();
    mushafThemeMode.refresh();
    syncDarkPalette();
    rebuild();
}

// ----- setters

void SettingsController::setThemeMode(const QString& mode) {
    themeMode.set(mode);
    syncDarkPalette();
    if (auto* host = service<SettingsAppearanceHost>()) host->setThemeMode(effectiveThemeMode());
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

void SettingsController::setReaderAutoHideControls(bool on) {
    readerAutoHideControls.set(on);
    preferences().setBool(QStringLiteral("reader_auto_hide_controls"), on);
    rebuild();
}

void SettingsController::setReaderPageChrome(bool on) {
    readerPageChrome.set(on);
    preferences().setBool(QStringLiteral("reader_page_chrome"), on);
    rebuild();
}

void SettingsController::setReaderPrayerPill(bool on) {
    readerPrayerPill.set(on);
    preferences().setBool(QStringLiteral("reader_prayer_pill"), on);
    rebuild();
}

void SettingsController::setReaderAudioAyahHighlight(bool on) {
    readerAudioAyahHighlight.set(on);
    preferences().setBool(QStringLiteral("reader_audio_ayah_highlight"), on);
    rebuild();
}

void SettingsController::setReaderSinglePage(bool on) {
    readerSinglePage.set(on);
    preferences().setBool(QStringLiteral("reader_single_page"), on);
    rebuild();
}

void SettingsController::setReaderReturnCard(bool on) {
    readerReturnCard.set(on);
    markFeatureOpened(QStringLiteral("reader.returnCard"));
    preferences().setBool(QStringLiteral("reader_return_card"), on);
}

void SettingsController::setReaderFullPageFrame(bool on) {
    readerFullPageFrame.set(on);
    markFeatureOpened(QStringLiteral("reader.fullPageFrame"));
    preferences().setBool(QStringLiteral("reader_full_page_frame"), on);
}

void SettingsController::setReaderPageFold(bool on) {
    readerPageFold.set(on);
    preferences().setBool(QStringLiteral("reader_page_fold"), on);
}

void SettingsController::setReaderDivisionCue(bool on) {
    readerDivisionCue.set(on);
    preferences().setBool(QStringLiteral("reader_division_cue"), on);
}

void SettingsController::setReaderSajdaCue(bool on) {
    readerSajdaCue.set(on);
    preferences().setBool(QStringLiteral("reader_sajda_cue"), on);
}

void SettingsController::setReaderKeepAwake(bool on) {
    readerKeepAwake.set(on);
    preferences().setBool(QStringLiteral("reader_keep_awake"), on);
}

void SettingsController::setAdhkarReadingMode(const QString& mode) {
    adhkarReadingMode.set(mode);
    preferences().setString(QStringLiteral("adhkar_reading_mode"), mode);
}

void SettingsController::setAudioContinueToNextSurah(bool on) {
    audioContinueToNextSurah.set(on);
    applyAudioContinue();
    preferences().setBool(QStringLiteral("audio_continue_next_surah"), on);
}

void SettingsController::setAudioPlaybackSpeed(double speed) {
    audioPlaybackSpeed.set(speed);
    if (auto* recitation = service<RecitationAudioTarget>()) applyAudioPreferencesTo(*recitation);
    preferences().setDouble(QStringLiteral("audio_playback_speed"), speed);
}

void SettingsController::setAudioRepeatCount(int count) {
    audioRepeatCount.set(count);
    preferences().setInt(QStringLiteral("audio_repeat_count"), count);
}

void SettingsController::setAudioPassageRepeatCount(int count) {
    audioPassageRepeatCount.set(count);
    preferences().setInt(QStringLiteral("audio_passage_repeat_count"), count);
}

void SettingsController::setAudioTalqeenTurn(int turn) {
    audioTalqeenTurn.set(turn);
    preferences().setInt(QStringLiteral("audio_talqeen_turn"), turn);
}

void SettingsController::setAudioTalqeen(bool on) {
    audioTalqeen.set(on);
    markFeatureOpened(QStringLiteral("reader.talqeen"));
    preferences().setBool(QStringLiteral("audio_talqeen"), on);
}

void SettingsController::setAudioAyahRepeatGap(QuranRepeatGap gap) {
    audioAyahRepeatGap.set(gap.code());
    preferences().setInt(QStringLiteral("audio_ayah_repeat_gap"), gap.code());
}

void SettingsController::setAudioPassageRepeatGap(QuranRepeatGap gap) {
    audioPassageRepeatGap.set(gap.code());
    preferences().setInt(QStringLiteral("audio_passage_repeat_gap"), gap.code());
}
