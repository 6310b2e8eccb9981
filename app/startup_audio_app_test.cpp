#include "app/test_support/assembled_app.h"

#include "features/adhan/adhan_player.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/audio/mpv_audio_player.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

bool audioLibraryMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("libmpv");
}

}  // namespace

// Start-up and home make every player of the program (the adhan's, the
// recitation's, the reminders') but none of them opens anything, so the audio
// library and its couple of hundred libraries stay out of the process until
// the first sound: here the adhan at its prayer.
TEST(StartupAudio, TheAudioLibraryLoadsWithTheFirstSoundNotAtStart) {
    const int before = MpvAudioPlayer::backEndsStarted();
    // In a process that has played nothing yet, the library is not there.
    const bool fresh = before == 0;
    if (fresh) {
        ASSERT_FALSE(audioLibraryMapped());
    }

    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(0, 30), Qt::UTC));
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    auto& prayers = Registry::instance().find<PrayerTimesController>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prayers.isReady() && !prayers.isScheduleInFlight(); }, 15000));
    testing_support::Running<void> planned(prayers.untilPlanningIdle());
    planned.wait(15000);
    AssembledApp::flush();
    EXPECT_EQ(MpvAudioPlayer::backEndsStarted(), before) << "a player made its back end with nothing to play";
    if (fresh) {
        EXPECT_FALSE(audioLibraryMapped()) << "the audio library was loaded at start";
    }

    const std::optional<QDateTime> dhuhr = prayers.todayPrayerInstant(PrayerName::dhuhr);
    ASSERT_TRUE(dhuhr.has_value());
    AdhanPlayer& adhan = AdhanPlayer::instance();
    clock.set(dhuhr->addSecs(1));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return adhan.isPlaying(); }, 5000)) << "no adhan at dhuhr";
    EXPECT_GT(MpvAudioPlayer::backEndsStarted(), 0);
    EXPECT_TRUE(audioLibraryMapped());
    testing_support::Running<void> stopped(adhan.player().stop());
    stopped.wait(5000);
}
