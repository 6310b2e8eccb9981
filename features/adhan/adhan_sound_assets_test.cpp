#include "core/constants/adhan_sounds.h"
#include "features/adhan/adhan_player.h"
#include "features/adhan/adhan_voice_store.h"
#include "platform/assets/asset_bundle.h"
#include "platform/audio/mpv_audio_player.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/paths/app_paths.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFileInfo>
#include <QSet>

using audio_test::follow;
using audio_test::spinUntil;
using std::chrono::milliseconds;

namespace {

// Every shipped sound a choice can lead to: the sounds of every list, each
// prayer's announcement (the Friday one too), the player's last resort, and
// the adhan voices that ship with the program.
struct Listed {
    QString what;
    AudioSource source;
    double seconds;
};

QList<Listed> everySoundTheCatalogueNames(const AdhanVoiceStore& voices) {
    QList<AdhanSoundOption> options{AdhanSounds::fajrAlarm()};
    for (const auto* list :
         {&AdhanSounds::toneReminderSounds(), &AdhanSounds::prayerSpecificBeforeSounds(),
          &AdhanSounds::prayerSpecificAfterSounds(), &AdhanSounds::eqamaSounds(), &AdhanSounds::adhkarNotificationSounds(),
          &AdhanSounds::specialReminderSounds(), &AdhanSounds::fastingNotificationSounds(),
          &AdhanSounds::beforeAthanReminderSounds(), &AdhanSounds::shurouqReminderSounds(),
          &AdhanSounds::iqamahReminderSounds()})
        options += *list;
    for (PrayerName p : {PrayerName::fajr, PrayerName::dhuhr, PrayerName::asr, PrayerName::maghrib, PrayerName::isha})
        options << AdhanSounds::announceAdhanSoundFor(p);
    options << AdhanSounds::announceAdhanSoundFor(PrayerName::dhuhr, true);

    QList<Listed> out;
    QSet<QString> seen;
    for (const AdhanSoundOption& o : options) {
        if (!o.assetPath || seen.contains(*o.assetPath)) continue;
        seen.insert(*o.assetPath);
        out.append({*o.assetPath, AudioSource::asset(*o.assetPath), o.durationSeconds.value_or(0)});
    }
    // The last resort is the dhuhr announcement, listed above with its length.
    EXPECT_TRUE(seen.contains(AdhanPlayer::kFallbackAsset));
    for (const AdhanVoiceEntry& voice : voices.shippedVoices())
        out.append({voice.info.id, AudioSource::file(voices.localFor(voice.info.id)->audioPath), voice.info.seconds});
    return out;
}

}  // namespace

// Plays every sound to its end, faster than real time.
constexpr double kSpeed = 50.0;
TEST(AdhanSoundAssets, EveryListedSoundIsShippedAndPlaysForItsListedLength) {
    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    ASSERT_FALSE(data.isEmpty());
    AssetBundle::setRootFolder(data);
    TempDir support;
    AppPaths::setRoot(support.path());
    MpvAudioPlayer::setAudioOutput(QStringLiteral("null"));

    AdhanVoiceStore voices;
    auto loaded = follow(voices.load());
    ASSERT_TRUE(spinUntil([&] { return loaded->done; }, 5000));
    loaded->rethrow();
    // The recordings: the default voice, its fajr version, an alternative
    // and the short spoken one.
    ASSERT_EQ(voices.shippedVoices().size(), 4);
    ASSERT_TRUE(voices.defaultVoice());

    const QList<Listed> sounds = everySoundTheCatalogueNames(voices);
    EXPECT_EQ(sounds.size(), 54);  // 50 asset sounds, 4 voices
    for (const Listed& sound : sounds) {
        {
            SCOPED_TRACE(sound.what.toStdString());
            MpvAudioPlayer player;
            if (sound.source.kind() == AudioSource::Kind::asset) {
                ASSERT_TRUE(QFileInfo(AssetBundle::root().filePath(sound.source.location())).isFile());
            }
            ASSERT_GT(sound.seconds, 0);
            auto load = follow(player.load(sound.source));
            // Generous limits: on a loaded machine the player's start-up alone
            // can take seconds, and a pass never waits for them.
            ASSERT_TRUE(spinUntil([&] { return load->done; }, 20000));
            ASSERT_FALSE(load->error);
            ASSERT_TRUE(load->value && *load->value);
            const double reported = static_cast<double>((*load->value)->count()) / 1000.0;
            EXPECT_NEAR(reported, sound.seconds, sound.seconds * 0.05);

            auto speed = follow(player.setSpeed(kSpeed));
            auto play = follow(player.play());
            ASSERT_TRUE(spinUntil([&] { return player.processingState() == AudioProcessingState::completed; }, 60000))
                << "did not play to its end; state " << static_cast<int>(player.processingState()) << " at "
                << player.position().value().count() << " ms";
            // The position at the end is read off the player's clock, which a
            // loaded machine can leave a tick or two late: short sounds get a
            // floor of 150 ms instead of 5 %.
            EXPECT_NEAR(static_cast<double>(player.position().value().count()) / 1000.0, sound.seconds,
                        std::max(sound.seconds * 0.05, 0.15));
            auto stop = follow(player.stop());
            ASSERT_TRUE(spinUntil([&] { return stop->done && play->done && speed->done; }, 20000));
        }
    }
    MpvAudioPlayer::setAudioOutput(QString());
    AppPaths::reset();
    AssetBundle::setRootFolder(QString());
}
