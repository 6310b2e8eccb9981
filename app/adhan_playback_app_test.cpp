#include "app/test_support/assembled_app.h"
#include "core/services/prayer_alert_settings.h"

#include "core/constants/adhan_sounds.h"
#include "features/adhan/adhan_player.h"
#include "features/adhan/adhan_voice_store.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <chrono>

using std::chrono::milliseconds;

namespace {

// What the user hears of one adhan, as the program's own player reports it.
struct Heard {
    bool started = false;
    std::optional<milliseconds> length;
    bool completed = false;
    milliseconds lastPosition{0};
    qint64 wallMs = 0;  // from the start of playback to its end
};

// Runs the program on a fresh profile (with `choose` applied to its settings
// store after start-up), moves the clock to the instant of `prayer` and
// listens. A voice longer than `seekAfter` is sought to 2 s before its end
// through the player's own interface once it plays, and those 2 s are
// played four times as fast, so that its end is reached without waiting
// minutes.
Heard listenAtPrayer(PrayerName prayer, const std::function<void(AssembledApp&)>& choose,
                     milliseconds seekAfter = milliseconds(15000)) {
    Heard heard;
    // Just after midnight, long before any prayer of the day.
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(0, 30), Qt::UTC));
    AssembledApp app;
    app.firstFrame();
    EXPECT_TRUE(app.untilHome());
    auto& prayers = Registry::instance().find<PrayerTimesController>();
    EXPECT_TRUE(AssembledApp::waitFor([&] { return prayers.isReady() && !prayers.isScheduleInFlight(); }, 15000));
    if (choose) choose(app);
    testing_support::Running<void> planned(prayers.untilPlanningIdle());
    planned.wait(15000);

    const std::optional<QDateTime> instant = prayers.todayPrayerInstant(prayer);
    EXPECT_TRUE(instant.has_value());
    if (!instant) return heard;

    AdhanPlayer& adhan = AdhanPlayer::instance();
    AudioPlayer& player = adhan.player();
    const Subscription lengths = player.duration().subscribe([&](const std::optional<milliseconds>& d) {
        if (d && adhan.isPlaying()) heard.length = d;
    });
    const Subscription states = player.playerState().subscribe([&](const AudioPlayerState& s) {
        if (s.processingState == AudioProcessingState::completed) heard.completed = true;
    });
    const Subscription positions = player.position().subscribe(
        [&](const milliseconds& p) { heard.lastPosition = std::max(heard.lastPosition, p); });

    // The one-second tick just before the instant (run at once rather than
    // waited for), then the instant itself.
    clock.set(instant->addSecs(-3));
    prayers.updateCountdown();
    AssembledApp::flush();
    EXPECT_FALSE(adhan.isPlaying()) << "played before its time";
    clock.set(instant->addSecs(1));
    heard.started = AssembledApp::waitFor([&] { return adhan.isPlaying(); }, 5000);
    if (!heard.started) return heard;
    QElapsedTimer wall;
    wall.start();
    AssembledApp::waitFor([&] { return heard.length.has_value() || !adhan.isPlaying(); }, 5000);
    const bool sped = heard.length && *heard.length > seekAfter;
    if (sped) {
        testing_support::Running<void> sought(player.seek(*heard.length - milliseconds(2000)));
        sought.wait(5000);
        testing_support::Running<void> faster(player.setSpeed(4.0));
        faster.wait(5000);
    }
    AssembledApp::waitFor([&] { return !adhan.isPlaying(); }, 30000);
    heard.wallMs = wall.elapsed();
    if (sped) {
        // The player outlives the program: the next adhan plays at its own pace.
        testing_support::Running<void> normal(player.setSpeed(1.0));
        normal.wait(5000);
    }
    EXPECT_FALSE(adhan.isPlaying()) << "still playing at " << player.position().value().count() << " ms";
    EXPECT_FALSE(app.logged(QStringLiteral("[AdhanPlayer] cannot open")));
    EXPECT_FALSE(app.logged(QStringLiteral("[AdhanPlayer] the adhan ended with an error")));
    return heard;
}

void expectPlayedWhole(const Heard& heard, double listedSeconds) {
    ASSERT_TRUE(heard.started) << "no adhan started at the prayer's instant";
    ASSERT_TRUE(heard.length.has_value()) << "the player reported no length";
    EXPECT_NEAR(heard.length->count() / 1000.0, listedSeconds, listedSeconds * 0.05);
    EXPECT_TRUE(heard.completed) << "the player never reached the end";
    EXPECT_NEAR(heard.lastPosition.count() / 1000.0, heard.length->count() / 1000.0, 0.6);
}

// A fresh profile sounds an adhan, not the spoken announcement: the shipped
// recording at dhuhr, the shipped fajr recording at fajr, each from its own
// file to its end.
TEST(AdhanInTheProgram, FreshProfilePlaysTheShippedRecordings) {
    QList<AdhanVoiceEntry> shipped;
    {
        AssembledApp probe;
        shipped = AdhanVoiceStore::instance().shippedVoices();
    }
    const auto seconds = [&](const QString& id) {
        for (const AdhanVoiceEntry& v : shipped)
            if (v.info.id == id) return v.info.seconds;
        return 0.0;
    };
    const std::pair<PrayerName, const char*> cases[] = {{PrayerName::dhuhr, AdhanSounds::kShippedAdhanVoiceId},
                                                        {PrayerName::fajr, AdhanSounds::kShippedFajrVoiceId}};
    for (const auto& [prayer, id] : cases) {
        SCOPED_TRACE(id);
        ASSERT_GT(seconds(QLatin1String(id)), 30.0) << "not a shipped recording";
        const Heard heard = listenAtPrayer(prayer, [&, prayer = prayer, id = id](AssembledApp& app) {
            const AdhanSoundOption playable = app.settings<PrayerAlertSettings>().playableAdhanSoundForPrayer(prayer);
            EXPECT_EQ(playable.id, QLatin1String(id));
            const auto local = AdhanVoiceStore::instance().localFor(QLatin1String(id));
            ASSERT_TRUE(local);
            EXPECT_EQ(playable.filePath, local->audioPath);
        });
        expectPlayedWhole(heard, seconds(QLatin1String(id)));
    }
}

// Each voice that ships with the program, chosen for a prayer it is offered
// for (the fajr voice for fajr), is what plays at that prayer: its own file,
// to its end.
TEST(AdhanInTheProgram, EachShippedVoicePlaysItsFileToTheEnd) {
    QList<AdhanVoiceEntry> shipped;
    {
        AssembledApp probe;
        shipped = AdhanVoiceStore::instance().shippedVoices();
    }
    ASSERT_EQ(shipped.size(), 4);
    for (const AdhanVoiceEntry& voice : shipped) {
        const QString id = voice.info.id;
        SCOPED_TRACE(id.toStdString());
        const PrayerName prayer = voice.info.isFajr ? PrayerName::fajr : PrayerName::dhuhr;
        QString chosenFile;
        const Heard heard = listenAtPrayer(prayer, [&](AssembledApp& app) {
            auto& settings = app.settings<PrayerAlertSettings>();
            std::optional<AdhanSoundOption> option;
            for (const AdhanSoundOption& o : settings.adhanSoundOptionsForPrayer(prayer))
                if (o.id == id) option = o;
            ASSERT_TRUE(option) << "not offered for this prayer";
            awaitTask(settings.setAdhanSoundForPrayer(prayer, *option), 5000);
            const AdhanSoundOption playable = settings.playableAdhanSoundForPrayer(prayer);
            chosenFile = playable.filePath.value_or(QString());
            const auto local = AdhanVoiceStore::instance().localFor(id);
            ASSERT_TRUE(local);
            EXPECT_EQ(chosenFile, local->audioPath);
        });
        EXPECT_TRUE(QFileInfo(chosenFile).isFile()) << chosenFile.toStdString();
        expectPlayedWhole(heard, voice.info.seconds);
    }
}

}  // namespace
