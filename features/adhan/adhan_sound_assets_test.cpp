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
#include <memory>
#include <optional>
#include <vector>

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
    for (const auto* list : {&AdhanSounds::toneReminderSounds(), &AdhanSounds::prayerSpecificBeforeSounds(),
                             &AdhanSounds::prayerSpecificAfterSounds(), &AdhanSounds::eqamaSounds(),
                             &AdhanSounds::adhkarNotificationSounds(), &AdhanSounds::specialReminderSounds(),
                             &AdhanSounds::fastingNotificationSounds(), &AdhanSounds::beforeAthanReminderSounds(),
                             &AdhanSounds::shurouqReminderSounds(), &AdhanSounds::iqamahReminderSounds()})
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

// Plays every sound to its end, faster than real time and several at once:
// each has a player of its own, as each choice does in the program.
constexpr double kSpeed = 50.0;
constexpr int kAtOnce = 8;

namespace {

struct Playing {
    const Listed* sound = nullptr;
    std::unique_ptr<MpvAudioPlayer> player;
    std::shared_ptr<audio_test::Outcome<std::optional<milliseconds>>> load;
    std::shared_ptr<audio_test::Outcome<void>> speed;
    std::shared_ptr<audio_test::Outcome<void>> play;
    // Where the player stood when it first said it had completed.
    std::optional<milliseconds> endedAt;
};

}  // namespace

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
    for (qsizetype first = 0; first < sounds.size(); first += kAtOnce) {
        std::vector<Playing> batch;
        for (qsizetype i = first; i < std::min(first + kAtOnce, sounds.size()); ++i) {
            const Listed& sound = sounds.at(i);
            SCOPED_TRACE(sound.what.toStdString());
            if (sound.source.kind() == AudioSource::Kind::asset) {
                ASSERT_TRUE(QFileInfo(AssetBundle::root().filePath(sound.source.location())).isFile());
            }
            ASSERT_GT(sound.seconds, 0);
            Playing p;
            p.sound = &sound;
            p.player = std::make_unique<MpvAudioPlayer>();
            p.load = follow(p.player->load(sound.source));
            batch.push_back(std::move(p));
        }
        // Generous limits: on a loaded machine the player's start-up alone
        // can take seconds, and a pass never waits for them.
        ASSERT_TRUE(spinUntil([&] { return std::ranges::all_of(batch, [](const Playing& p) { return p.load->done; }); },
                              20000));
        for (Playing& p : batch) {
            SCOPED_TRACE(p.sound->what.toStdString());
            ASSERT_FALSE(p.load->error);
            ASSERT_TRUE(p.load->value && *p.load->value);
            const double reported = static_cast<double>((*p.load->value)->count()) / 1000.0;
            EXPECT_NEAR(reported, p.sound->seconds, p.sound->seconds * 0.05);
            p.speed = follow(p.player->setSpeed(kSpeed));
            p.play = follow(p.player->play());
        }
        const auto allEnded = [&] {
            bool all = true;
            for (Playing& p : batch) {
                if (!p.endedAt && p.player->processingState() == AudioProcessingState::completed)
                    p.endedAt = p.player->position().value();
                all = all && p.endedAt.has_value();
            }
            return all;
        };
        // Each player that has not ended by then fails below.
        spinUntil(allEnded, 60000);
        for (Playing& p : batch) {
            SCOPED_TRACE(p.sound->what.toStdString());
            ASSERT_TRUE(p.endedAt) << "did not play to its end; state " << static_cast<int>(p.player->processingState())
                                   << " at " << p.player->position().value().count() << " ms";
            // The position at the end is read off the player's clock, which a
            // loaded machine can leave a tick or two late: short sounds get a
            // floor of 150 ms instead of 5 %.
            EXPECT_NEAR(static_cast<double>(p.endedAt->count()) / 1000.0, p.sound->seconds,
                        std::max(p.sound->seconds * 0.05, 0.15));
        }
        std::vector<std::shared_ptr<audio_test::Outcome<void>>> stops;
        for (Playing& p : batch) stops.push_back(follow(p.player->stop()));
        ASSERT_TRUE(spinUntil(
            [&] {
                for (std::size_t i = 0; i < batch.size(); ++i)
                    if (!stops[i]->done || !batch[i].play->done || !batch[i].speed->done) return false;
                return true;
            },
            20000));
    }
    MpvAudioPlayer::setAudioOutput(QString());
    AppPaths::reset();
    AssetBundle::setRootFolder(QString());
}
