/*
 * Fills the reader's switches from the preferences and writes each change back. load() sets the
 * observables directly, while a setter announces the new value to subscribers and then stores it
 * under the same key that load() reads. Some setters also rebuild the screens or retire a
 * new-feature badge, through collaborators looked up in the registry at the moment of the call.
 */
#include "features/quran_base/reader_settings.h"

#include "core/services/registry.h"
#include "core/services/settings_collaborators.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

namespace {

// With no host registered this does nothing, and the switch is still set and stored.
void rebuildScreens() {
    if (auto* host = Registry::instance().tryFind<SettingsAppearanceHost>()) host->rebuildAll();
}

void markOpened(const QString& featureId) {
    if (auto* badges = Registry::instance().tryFind<NewFeatureMarker>()) badges->markNewFeatureOpened(featureId);
}

// Stores a switch of the reader under its key.
void storeSwitch(Observable<bool>& value, const char* key, bool on) {
    // Subscribers hear of the change before the key is written, so one that reads the preferences
    // from its callback still finds the old value.
    value.set(on);
    Preferences::instance().setBool(QString::fromLatin1(key), on);
}

// A switch that changes the layout of every screen rebuilds them once stored.
void storeLayoutSwitch(Observable<bool>& value, const char* key, bool on) {
    // The rebuild comes last so that screens built anew find the new value both in the observable
    // and in the store.
    storeSwitch(value, key, on);
    rebuildScreens();
}

}  // namespace

void ReaderSettings::load(Preferences& store) {
    // A missing key, or one holding a value of another type, gives the fallback.
    const auto boolean = [&](const char* key, bool fallback) {
        return prefs::readBool(store, QString::fromLatin1(key)).value_or(fallback);
    };
    // Setting the observables here instead of calling the setters keeps loading from writing keys,
    // rebuilding screens or retiring badges. The fallbacks repeat the initial values in the class,
    // and the two must agree.
    readerAutoHideControls.set(boolean("reader_auto_hide_controls", true));
    readerReturnCard.set(boolean("reader_return_card", false));
    readerFullPageFrame.set(boolean("reader_full_page_frame", false));
    readerPageFold.set(boolean("reader_page_fold", true));
    readerPageChrome.set(boolean("reader_page_chrome", true));
    readerPrayerPill.set(boolean("reader_prayer_pill", true));
    readerDivisionCue.set(boolean("reader_division_cue", false));
    readerSajdaCue.set(boolean("reader_sajda_cue", true));
    readerAudioAyahHighlight.set(boolean("reader_audio_ayah_highlight", true));
    readerSinglePage.set(boolean("reader_single_page", false));
    readerKeepAwake.set(boolean("reader_keep_awake", true));
}

// A switch added to the class has to be added here too, or views that follow the group miss its
// changes.
ObservableGroup ReaderSettings::all() {
    return ObservableGroup(readerAutoHideControls, readerReturnCard, readerFullPageFrame, readerPageFold,
                           readerPageChrome, readerPrayerPill, readerDivisionCue, readerSajdaCue,
                           readerAudioAyahHighlight, readerSinglePage, readerKeepAwake);
}

void ReaderSettings::setReaderAutoHideControls(bool on) {
    storeLayoutSwitch(readerAutoHideControls, "reader_auto_hide_controls", on);
}

void ReaderSettings::setReaderPageChrome(bool on) { storeLayoutSwitch(readerPageChrome, "reader_page_chrome", on); }

void ReaderSettings::setReaderPrayerPill(bool on) { storeLayoutSwitch(readerPrayerPill, "reader_prayer_pill", on); }

void ReaderSettings::setReaderAudioAyahHighlight(bool on) {
    storeLayoutSwitch(readerAudioAyahHighlight, "reader_audio_ayah_highlight", on);
}

void ReaderSettings::setReaderSinglePage(bool on) { storeLayoutSwitch(readerSinglePage, "reader_single_page", on); }

// The badge is retired whichever way the switch is turned, and before the key is written.
void ReaderSettings::setReaderReturnCard(bool on) {
    readerReturnCard.set(on);
    markOpened(QStringLiteral("reader.returnCard"));
    Preferences::instance().setBool(QStringLiteral("reader_return_card"), on);
}

void ReaderSettings::setReaderFullPageFrame(bool on) {
    readerFullPageFrame.set(on);
    markOpened(QStringLiteral("reader.fullPageFrame"));
    Preferences::instance().setBool(QStringLiteral("reader_full_page_frame"), on);
}

void ReaderSettings::setReaderPageFold(bool on) { storeSwitch(readerPageFold, "reader_page_fold", on); }

void ReaderSettings::setReaderDivisionCue(bool on) { storeSwitch(readerDivisionCue, "reader_division_cue", on); }

void ReaderSettings::setReaderSajdaCue(bool on) { storeSwitch(readerSajdaCue, "reader_sajda_cue", on); }

void ReaderSettings::setReaderKeepAwake(bool on) { storeSwitch(readerKeepAwake, "reader_keep_awake", on); }
