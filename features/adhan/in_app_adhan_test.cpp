/*
 * Tests the in-app adhan with a real player and banner over a fake audio backend and a fake host.
 * Each test starts an adhan, spins the event loop until the fake plays, ends playback in some way
 * and then compares the banner, the active flag and the calls the host received. Playback never
 * ends by itself here: a test publishes the completed state, triggers a stop or makes the fake
 * fail. The player, the banner's root window and the interface language are global state, which
 * the fixture sets up or restores around each test.
 */
#include "features/adhan/in_app_adhan.h"

#include "core/l10n/app_language.h"
#include "features/adhan/adhan_banner.h"
#include "features/adhan/adhan_player.h"
#include "features/adhan/test_support/fake_desktop_host.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/audio/test_support/fake_audio_player.h"
#include "platform/base/teardown.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

using audio_test::spinFor;
using audio_test::spinUntil;

namespace {

AdhanSoundOption voice() {
    AdhanSoundOption sound;
    sound.id = QStringLiteral("voice");
    sound.filePath = QStringLiteral("/voices/voice/full.mp3");
    return sound;
}

// Members are public because the stop functions in the table below reach them through an
// InAppAdhanTest reference, which C++ does not allow for protected members from a derived test
// class.
class InAppAdhanTest : public ::testing::Test {
public:
    void SetUp() override {
        auto fake = std::make_unique<FakeAudioPlayer>();
        // The pointer is taken before ownership moves into the player, and is valid only until
        // TearDown replaces that player.
        m_fake = fake.get();
        AdhanPlayer::setInstance(std::make_unique<AdhanPlayer>(std::move(fake)));
        m_window.resize(420, 720);
        OverlayHost::attach(&m_window);
        // The banner needs a root window to appear in; a test that sets null here gets sound
        // without a banner.
        AdhanForegroundBanner::setRootWindow(&m_window);
        m_window.show();
    }
    void TearDown() override {
        // The test's services end here as the program's do: a voice still
        // playing and a call the host has not answered yet are woken, and
        // the adhan's task runs to its end before its player and host go.
        Teardown::run({});
        AdhanForegroundBanner::dismiss();
        AdhanForegroundBanner::setRootWindow(nullptr);
        AdhanPlayer::setInstance(nullptr);
        AppLanguage::adopt(QLocale(QLocale::Arabic));
    }

    bool playing() const { return m_fake->isPlaying(); }
    // The host's view once the queued deliveries have arrived.
    QStringList hostSaw() {
        // Calls reach the host through the event loop, so reading the list without spinning could
        // miss the latest one.
        spinFor(30);
        return m_host.methods();
    }

    FakeAudioPlayer* m_fake = nullptr;
    FakeDesktopHost m_host;
    QWidget m_window;
    // Declared last and so destroyed first, while the host and window still exist.
    InAppAdhan m_adhan;
};

TEST_F(InAppAdhanTest, AnAdhanShowsTheBannerTellsTheHostAndUndoesBothWhenItEnds) {
    ASSERT_TRUE(m_adhan.start(QStringLiteral("العصر"), voice()));
    // start() returns before the voice is heard, so playback has to be waited for.
    ASSERT_TRUE(spinUntil([&] { return playing(); }));
    AdhanBanner* banner = AdhanForegroundBanner::current();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->line(), QStringLiteral("أذان العصر"));
    EXPECT_EQ(m_fake->loadedSources.back(), AudioSource::file(QStringLiteral("/voices/voice/full.mp3")));
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted"}));
    // The first recorded call carries the title built from the label: "العصر" becomes "أذان
    // العصر".
    EXPECT_EQ(m_host.calls[0].arguments.toMap().value("title"), QStringLiteral("أذان العصر"));

    // Reports the natural end of the sound, which resumes the waiting run and lets it clean up.
    m_fake->publish(false, AudioProcessingState::completed);
    ASSERT_TRUE(spinUntil([&] { return !m_adhan.isActive(); }));
    EXPECT_FALSE(AdhanForegroundBanner::current());
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted", "duvizStopped"}));
}

TEST_F(InAppAdhanTest, ASecondTriggerDuringPlaybackIsRefusedAndSendsNothing) {
    ASSERT_TRUE(m_adhan.start(QStringLiteral("المغرب"), voice()));
    ASSERT_TRUE(spinUntil([&] { return playing(); }));
    // Made before the refused attempts so that their debug lines are captured.
    DebugCapture log;
    InAppAdhanRequest again;
    again.label = QStringLiteral("العشاء");
    again.sound = voice();
    // This entry point returns nothing, so its refusal shows only in the unchanged banner, load
    // count and host calls checked below.
    m_adhan.startInAppAdhan(again);
    EXPECT_FALSE(m_adhan.start(QStringLiteral("العشاء"), voice()));
    // Another starter over the same player is refused as well.
    InAppAdhan other;
    // This object's own flag is false; the refusal comes from the shared player already playing.
    EXPECT_FALSE(other.start(QStringLiteral("العشاء"), voice()));
    EXPECT_TRUE(log.contains("an adhan is already playing"));

    EXPECT_EQ(AdhanForegroundBanner::current()->label(), QStringLiteral("المغرب"));
    // One load in total proves that none of the three refused attempts reached the audio backend.
    EXPECT_EQ(m_fake->loadCalls, 1);
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted"}));

    m_fake->publish(false, AudioProcessingState::completed);
    ASSERT_TRUE(spinUntil([&] { return !m_adhan.isActive(); }));
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted", "duvizStopped"}));

    // Once it has ended, the next adhan starts again.
    EXPECT_TRUE(m_adhan.start(QStringLiteral("العشاء"), voice()));
    ASSERT_TRUE(spinUntil([&] { return playing(); }));
    EXPECT_EQ(AdhanForegroundBanner::current()->label(), QStringLiteral("العشاء"));
}

TEST_F(InAppAdhanTest, EveryStopEndsInOneStoppedNotice) {
    // Each row pairs a way of stopping with whether the banner must be gone as soon as the stop
    // returns. Taps and clicks remove it themselves; a host stop or a player failure leaves it to
    // the end of the run, so those rows are checked only after the wait.
    const struct {
        const char* name;
        std::function<void(InAppAdhanTest&)> stop;
        bool bannerGoneAtOnce;
    } cases[] = {
        {"the host's stop item",
         [](InAppAdhanTest& t) { (void)awaitTask(t.m_host.channel().invokeMethod(QStringLiteral("stopDuviz"))); },
         false},
        {"a tap on the banner", [](InAppAdhanTest&) { AdhanForegroundBanner::current()->tap(); }, true},
        {"a click on the bell",
         [](InAppAdhanTest&) {
             AdhanBanner* b = AdhanForegroundBanner::current();
             // The click is aimed at a rectangle of the banner, so the entrance must have finished
             // and the banner be at its resting place.
             spinUntil([&] { return b->entrance() >= 1; }, 2000);
             QTest::mouseClick(b, Qt::LeftButton, {}, b->bellRect().center().toPoint());
         },
         true},
        {"a click on the text",
         [](InAppAdhanTest&) {
             AdhanBanner* b = AdhanForegroundBanner::current();
             spinUntil([&] { return b->entrance() >= 1; }, 2000);
             QTest::mouseClick(b, Qt::LeftButton, {}, b->textRect().center().toPoint());
         },
         true},
        {"a click on the pill",
         [](InAppAdhanTest&) {
             AdhanBanner* b = AdhanForegroundBanner::current();
             spinUntil([&] { return b->entrance() >= 1; }, 2000);
             QTest::mouseClick(b, Qt::LeftButton, {}, b->pillRect().center().toPoint());
         },
         true},
        {"the player failing",
         [](InAppAdhanTest& t) { t.m_fake->failPlayback(AudioPlayerException(1, QStringLiteral("gone"))); }, false},
    };
    for (const auto& c : cases) {
        // The rows share one host, so its record is emptied for the exact comparison at the end of
        // each pass.
        m_host.calls.clear();
        ASSERT_TRUE(m_adhan.start(QStringLiteral("الفجر الأول"), voice())) << c.name;
        ASSERT_TRUE(spinUntil([&] { return playing(); })) << c.name;
        ASSERT_TRUE(AdhanForegroundBanner::current()) << c.name;
        EXPECT_EQ(AdhanForegroundBanner::current()->line(), QStringLiteral("أذان الفجر الأول"));
        c.stop(*this);
        if (c.bannerGoneAtOnce) {
            EXPECT_FALSE(AdhanForegroundBanner::current()) << c.name;
        }
        // Also what lets the next row start: while the flag is set, start() would return false.
        ASSERT_TRUE(spinUntil([&] { return !m_adhan.isActive(); })) << c.name;
        EXPECT_FALSE(playing()) << c.name;
        EXPECT_FALSE(AdhanForegroundBanner::current()) << c.name;
        // A tap both dismisses the banner and stops the player, yet the end is reported from one
        // place in the run, so a single stop arrives.
        EXPECT_EQ(hostSaw(), QStringList({"duvizStarted", "duvizStopped"})) << c.name;
    }
}

TEST_F(InAppAdhanTest, WithoutWindowContentTheVoiceStillPlaysAndTheHostIsTold) {
    // Undoes the fixture's root window, so show() has nowhere to put a banner.
    AdhanForegroundBanner::setRootWindow(nullptr);
    ASSERT_TRUE(m_adhan.start(QStringLiteral("الظهر"), voice()));
    ASSERT_TRUE(spinUntil([&] { return playing(); }));
    EXPECT_FALSE(AdhanForegroundBanner::current());
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted"}));
    m_fake->publish(false, AudioProcessingState::completed);
    ASSERT_TRUE(spinUntil([&] { return !m_adhan.isActive(); }));
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted", "duvizStopped"}));
}

TEST_F(InAppAdhanTest, TheBannerSitsAtTheBottomAndIsReplacedNotStacked) {
    AppLanguage::adopt(QLocale(QLocale::English));
    int stops = 0;
    // The two actions share one counter, so a replaced banner that called its own action would
    // show up as an extra stop.
    AdhanForegroundBanner::show([&] { ++stops; }, QStringLiteral("الفجر"));
    AdhanForegroundBanner::show([&] { ++stops; }, QStringLiteral("الظهر"));
    AdhanBanner* banner = AdhanForegroundBanner::current();
    ASSERT_TRUE(banner);
    // Gives the event loop time to finish removing the replaced banner before the window's
    // children are counted.
    spinFor(20);
    EXPECT_EQ(m_window.findChildren<AdhanBanner*>().size(), 1);
    EXPECT_EQ(banner->label(), QStringLiteral("الظهر"));
    EXPECT_EQ(banner->layoutDirection(), Qt::RightToLeft);  // also in the English interface
    EXPECT_EQ(AdhanBanner::title(), QStringLiteral("Adhan"));

    // The card is given in the banner's coordinates and moved into the window's. With a window of
    // 420 by 720 the card runs from x = 16 to x = 404 and ends near y = 700.
    const QRectF card = banner->cardRect().translated(banner->pos());
    EXPECT_EQ(card.left(), 16);
    EXPECT_EQ(card.right(), m_window.width() - 16);
    EXPECT_NEAR(card.bottom(), m_window.height() - 20, 1.0);
    // Right to left: the bell at the right, the pill at the left.
    EXPECT_GT(banner->bellRect().left(), banner->textRect().right());
    EXPECT_LT(banner->pillRect().right(), banner->textRect().left());

    // The entrance plays once and ends at its place.
    ASSERT_TRUE(spinUntil([&] { return banner->entrance() >= 1; }, 2000));

    banner->tap();
    // One and not two: replacing the first banner did not run its stop action, and the tap ran
    // only the second's.
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(AdhanForegroundBanner::current());
    AdhanForegroundBanner::dismiss();  // harmless with nothing shown
    EXPECT_EQ(stops, 1);
}

}  // namespace
