/*
 * Holds the recitation options in observables and mirrors them to the preferences. load fills the
 * observables from a store, using a default where a value is absent; after that each setter
 * changes the observable first and then writes the same key. Continuing to the next surah and the
 * speed are also pushed to the recitation service when one is found, while the other options only
 * wait in their observables to be read. applyAudioPreferencesTo hands both pushed options to a
 * given service.
 */
#include "features/quran_audio/recitation_audio_settings.h"

#include "core/services/settings_collaborators.h"
#include "core/services/settings_controller_support.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <cmath>

namespace {

// Stores a count or a code of the recitation under its key.
void storeNumber(Observable<int>& value, const char* key, int number) {
    value.set(number);
    Preferences::instance().setInt(QString::fromLatin1(key), number);
}

// May be null, so both callers test the result before using it.
RecitationAudioTarget* recitationService() { return settings_support::service<RecitationAudioTarget>(); }

}  // namespace

void RecitationAudioSettings::load(Preferences& store) {
    const auto integer = [&](const char* key, int fallback) {
        return static_cast<int>(prefs::readInt(store, QString::fromLatin1(key)).value_or(fallback));
    };
    audioContinueToNextSurah.set(prefs::readBool(store, QStringLiteral("audio_continue_next_surah")).value_or(false));
    // Only the continue choice is pushed while loading. The speed has not been read yet at this
    // point, so a full applyAudioPreferencesTo here would ask for the speed held before the load.
    applyAudioContinue();
    audioRepeatCount.set(integer("audio_repeat_count", 0));
    audioPlaybackSpeed.set(prefs::readDouble(store, QStringLiteral("audio_playback_speed")).value_or(1.0));
    audioAyahRepeatGap.set(integer("audio_ayah_repeat_gap", 0));
    audioPassageRepeatCount.set(integer("audio_passage_repeat_count", 0));
    audioPassageRepeatGap.set(integer("audio_passage_repeat_gap", 0));
    audioTalqeen.set(prefs::readBool(store, QStringLiteral("audio_talqeen")).value_or(false));
    audioTalqeenTurn.set(integer("audio_talqeen_turn", 100));
}

void RecitationAudioSettings::applyAudioContinue() {
    if (auto* recitation = recitationService()) recitation->setContinueToNextSurah(audioContinueToNextSurah.value());
}

void RecitationAudioSettings::applyAudioPreferencesTo(RecitationAudioTarget& service) {
    service.setContinueToNextSurah(audioContinueToNextSurah.value());
    const double wanted = audioPlaybackSpeed.value();
    const double current = service.playbackSpeed();
    // An equal speed sends no request: 1.25 against 1.25 does nothing, 1.25 against 1.0 asks for
    // 1.25. NaN on either side counts as different, so the speed is requested again.
    if (std::isnan(wanted) || std::isnan(current) || wanted != current) {
        // A refused speed change is applied again next time.
        settings_support::startIgnoringFailure(service.setPlaybackSpeed(wanted));
    }
}

void RecitationAudioSettings::setAudioContinueToNextSurah(bool on) {
    audioContinueToNextSurah.set(on);
    // Reads the choice back from the observable, so it must follow the set above.
    applyAudioContinue();
    Preferences::instance().setBool(QStringLiteral("audio_continue_next_surah"), on);
}

void RecitationAudioSettings::setAudioPlaybackSpeed(double speed) {
    audioPlaybackSpeed.set(speed);
    // Sends the continue choice along with the speed. A refusal is ignored there, so the chosen
    // speed is stored below either way.
    if (auto* recitation = recitationService()) applyAudioPreferencesTo(*recitation);
    Preferences::instance().setDouble(QStringLiteral("audio_playback_speed"), speed);
}

void RecitationAudioSettings::setAudioRepeatCount(int count) {
    storeNumber(audioRepeatCount, "audio_repeat_count", count);
}

void RecitationAudioSettings::setAudioPassageRepeatCount(int count) {
    storeNumber(audioPassageRepeatCount, "audio_passage_repeat_count", count);
}

void RecitationAudioSettings::setAudioTalqeenTurn(int turn) {
    storeNumber(audioTalqeenTurn, "audio_talqeen_turn", turn);
}

void RecitationAudioSettings::setAudioTalqeen(bool on) {
    audioTalqeen.set(on);
    // The badge is marked whichever way the option is switched, off as well as on.
    if (auto* badges = settings_support::service<NewFeatureMarker>())
        badges->markNewFeatureOpened(QStringLiteral("reader.talqeen"));
    Preferences::instance().setBool(QStringLiteral("audio_talqeen"), on);
}

void RecitationAudioSettings::setAudioAyahRepeatGap(QuranRepeatGap gap) {
    // The gap is kept as one integer code, which ayahRepeatGap turns back into a gap with
    // fromCode.
    storeNumber(audioAyahRepeatGap, "audio_ayah_repeat_gap", gap.code());
}

void RecitationAudioSettings::setAudioPassageRepeatGap(QuranRepeatGap gap) {
    storeNumber(audioPassageRepeatGap, "audio_passage_repeat_gap", gap.code());
}
