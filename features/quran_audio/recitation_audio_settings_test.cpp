/*
 * Checks the recitation options against a preferences store and fake services. The tests load the
 * settings group, change it through its setters or the store, and then look in three places: the
 * observables, the values read again with reread(), and what the fakes recorded. Fakes must be
 * registered before the setter or load that should reach them.
 */
#include "features/quran_audio/recitation_audio_settings.h"

#include "core/services/test_support/settings_fixture.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using RecitationAudioSettingsTest = SettingsFixture;

// Covers loading with nothing stored, which gives the defaults, and then loading prepared values.
TEST_F(RecitationAudioSettingsTest, LoadsStoredValuesAndCapsOnlyTheGap) {
    auto& empty = loadedGroup<RecitationAudioSettings>();
    EXPECT_EQ(empty.audioPlaybackSpeed.value(), 1.0);
    EXPECT_EQ(empty.audioTalqeenTurn.value(), 100);
    EXPECT_FALSE(empty.audioContinueToNextSurah.value());

    // load puts the raw 90 in the observable; it is the conversion in ayahRepeatGap that brings it
    // down to 60 seconds.
    prefs->setInt("audio_ayah_repeat_gap", 90);
    prefs->setInt("audio_repeat_count", 3);
    prefs->setDouble("audio_playback_speed", 0.75);
    prefs->setBool("audio_talqeen", true);
    auto& s = loadedGroup<RecitationAudioSettings>();
    EXPECT_EQ(s.ayahRepeatGap().seconds, 60);
    EXPECT_EQ(s.audioRepeatCount.value(), 3);
    EXPECT_EQ(s.audioPlaybackSpeed.value(), 0.75);
    EXPECT_TRUE(s.audioTalqeen.value());
    // The cap lives in memory; the stored value is not rewritten.
    EXPECT_EQ(prefs::readInt(reread(), "audio_ayah_repeat_gap"), 90);
}

TEST_F(RecitationAudioSettingsTest, RepeatGapsAreStoredAsCodes) {
    auto& s = loadedGroup<RecitationAudioSettings>();
    // A gap taken from the recitation has the code -1, while a fixed gap such as the 7 seconds
    // below is its own number.
    s.setAudioAyahRepeatGap(QuranRepeatGap{0, true});
    EXPECT_EQ(s.audioAyahRepeatGap.value(), -1);
    EXPECT_TRUE(s.ayahRepeatGap().fromRecitation);
    EXPECT_EQ(prefs::readInt(reread(), "audio_ayah_repeat_gap"), -1);
    s.setAudioPassageRepeatGap(QuranRepeatGap{7, false});
    EXPECT_EQ(s.passageRepeatGap(), (QuranRepeatGap{7, false}));
    EXPECT_EQ(prefs::readInt(reread(), "audio_passage_repeat_gap"), 7);
}

TEST_F(RecitationAudioSettingsTest, PreferencesReachTheRecitationService) {
    auto& s = loadedGroup<RecitationAudioSettings>();
    FakeRecitation service;
    // Setting the observable directly skips the setter, so the service learns of it only from the
    // explicit hand-over on the next line.
    s.audioContinueToNextSurah.set(true);
    s.applyAudioPreferencesTo(service);
    EXPECT_TRUE(service.continueToNextSurah);
    EXPECT_TRUE(service.speedRequests.isEmpty());  // already at 1.0

    auto& registered = registerFake<RecitationAudioTarget, FakeRecitation>();
    EXPECT_NO_THROW(s.setAudioPlaybackSpeed(1.25));  // its refusal is ignored
    EXPECT_EQ(registered.speedRequests, QList<double>{1.25});
    EXPECT_EQ(prefs::readDouble(reread(), "audio_playback_speed"), 1.25);
    // The fake's speed is set by hand to match the wanted one, so the next hand-over adds no
    // request and the count stays at 1.
    registered.speed = 1.25;
    s.applyAudioPreferencesTo(registered);
    EXPECT_EQ(registered.speedRequests.size(), 1);
    // An unknown current speed never counts as equal, so the same 1.25 is requested a second time.
    registered.speed = std::numeric_limits<double>::quiet_NaN();
    s.applyAudioPreferencesTo(registered);
    EXPECT_EQ(registered.speedRequests.size(), 2);

    s.setAudioContinueToNextSurah(false);
    EXPECT_FALSE(registered.continueToNextSurah);
    EXPECT_EQ(prefs::readBool(reread(), "audio_continue_next_surah"), false);

    // A service present at loading gets the stored choice at once.
    prefs->setBool("audio_continue_next_surah", true);
    // The previous setter left the service at false, so only the push made inside load can turn it
    // to true.
    loadedGroup<RecitationAudioSettings>();
    EXPECT_TRUE(registered.continueToNextSurah);
}

TEST_F(RecitationAudioSettingsTest, TalqeenMarksItsBadgeAndEverySetterPersists) {
    auto& badges = registerFake<NewFeatureMarker, RecordingBadges>();
    auto& s = loadedGroup<RecitationAudioSettings>();
    s.setAudioTalqeen(true);
    s.setAudioTalqeenTurn(150);
    s.setAudioRepeatCount(2);
    s.setAudioPassageRepeatCount(4);
    // One entry in the list shows that the other three setters mark no badge.
    EXPECT_EQ(badges.opened, QStringList{"reader.talqeen"});
    // The values are read again instead of taken from the observables, so a setter that changed
    // memory alone would fail here.
    auto disk = reread();
    EXPECT_EQ(prefs::readBool(disk, "audio_talqeen"), true);
    EXPECT_EQ(prefs::readInt(disk, "audio_talqeen_turn"), 150);
    EXPECT_EQ(prefs::readInt(disk, "audio_repeat_count"), 2);
    EXPECT_EQ(prefs::readInt(disk, "audio_passage_repeat_count"), 4);
    EXPECT_EQ(s.audioPassageRepeatCount.value(), 4);
}

}  // namespace
