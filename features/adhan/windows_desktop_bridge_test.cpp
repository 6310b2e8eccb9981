/*
 * Tests both directions of the desktop channel against a fake host that records calls and gives
 * prepared answers. The host's stop request is followed through to a real player over fake audio,
 * and the application's own calls are checked for what they send and for the neutral result they
 * give on unusable replies. The fake host installs the bridge when it is built, so each test
 * starts with a working channel.
 */
#include "features/adhan/windows_desktop_bridge.h"

#include "core/l10n/app_language.h"
#include "features/adhan/adhan_player.h"
#include "features/adhan/test_support/fake_desktop_host.h"
#include "platform/audio/session_safe_audio_player.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/audio/test_support/fake_audio_player.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

using audio_test::follow;
using audio_test::spinUntil;

namespace {

class WindowsDesktopBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<FakeAudioPlayer>();
        m_fake = fake.get();
        // The bridge's handler stops the shared player instance, so the fake audio has to sit
        // behind that instance.
        AdhanPlayer::setInstance(std::make_unique<AdhanPlayer>(std::move(fake)));
    }
    void TearDown() override {
        AdhanPlayer::setInstance(nullptr);
        // The language is global; the notices test switches it to English and counts on Arabic at
        // its start.
        AppLanguage::adopt(QLocale(QLocale::Arabic));
    }

    FakeAudioPlayer* m_fake = nullptr;
    // Its destructor uninstalls the bridge again after a test that already did so, which merely
    // resets an empty slot.
    FakeDesktopHost m_host;
};

TEST_F(WindowsDesktopBridgeTest, TheHostsStopEndsTheAdhanAndEveryOtherCallIsAnsweredWithNull) {
    // Idle: the player is stopped anyway and the answer is null.
    MethodResult idle = awaitTask(m_host.channel().invokeMethod(QStringLiteral("stopDuviz")));
    EXPECT_TRUE(idle.isSuccess());
    // A null reply arrives as an invalid QVariant.
    EXPECT_FALSE(idle.value.isValid());
    EXPECT_EQ(m_fake->stopCalls, 1);

    // An unknown method with an argument is still answered with success, and the argument is
    // ignored.
    const MethodResult other = awaitTask(m_host.channel().invokeMethod(QStringLiteral("foo"), 5));
    EXPECT_TRUE(other.isSuccess());
    EXPECT_FALSE(other.value.isValid());

    AdhanSoundOption sound;
    sound.assetPath = QStringLiteral("assets/audio/notification/a.mp3");
    // Playback is followed rather than awaited, because it ends only through the stop sent below.
    auto playing = follow(AdhanPlayer::instance().playAdhan(sound));
    ASSERT_TRUE(spinUntil([&] { return m_fake->isPlaying(); }));
    const MethodResult stopped = awaitTask(m_host.channel().invokeMethod(QStringLiteral("stopDuviz")));
    EXPECT_TRUE(stopped.isSuccess());
    // The stop must also complete the pending playAdhan() task, or whoever awaits it would hang.
    ASSERT_TRUE(spinUntil([&] { return playing->done; }));
    EXPECT_FALSE(AdhanPlayer::instance().playing.value());
}

TEST_F(WindowsDesktopBridgeTest, LaunchAtSignInGivesTheHostsAnswerOrANeutralOne) {
    // One answer serves both operations but is read differently: for the text "yes", the query
    // gives none and the change gives false.
    const struct {
        const char* name;
        std::optional<MethodResult> answer;  // none: the host has no such method
        std::optional<bool> read;
        bool written;
    } cases[] = {
        {"on", MethodResult::success(true), true, true},
        {"off", MethodResult::success(false), false, false},
        {"null", MethodResult::success(), std::nullopt, false},
        {"not a bool", MethodResult::success(QStringLiteral("yes")), std::nullopt, false},
        {"error", MethodResult::error(QStringLiteral("no_path")), std::nullopt, false},
        {"not implemented", MethodResult::notImplemented(), std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Inserting under the same key replaces the answer of the previous row.
        m_host.answers.insert(QStringLiteral("getLaunchAtSignIn"), *c.answer);
        m_host.answers.insert(QStringLiteral("setLaunchAtSignIn"), *c.answer);
        EXPECT_EQ(awaitTask(WindowsDesktopBridge::launchAtSignIn()), c.read) << c.name;
        EXPECT_EQ(awaitTask(WindowsDesktopBridge::setLaunchAtSignIn(true)), c.written) << c.name;
    }
    // Each pass queries first and changes second, so the last recorded call is the change with its
    // true argument.
    EXPECT_EQ(m_host.calls.last().method, "setLaunchAtSignIn");
    EXPECT_EQ(m_host.calls.last().arguments, QVariant(true));

    // Without the bridge nothing is sent and the answers stay neutral.
    WindowsDesktopBridge::uninstall();
    // Counted after the uninstall, so the three operations below must leave it as it is.
    const qsizetype sent = m_host.calls.size();
    EXPECT_EQ(awaitTask(WindowsDesktopBridge::launchAtSignIn()), std::nullopt);
    EXPECT_FALSE(awaitTask(WindowsDesktopBridge::setLaunchAtSignIn(false)));
    awaitTask(WindowsDesktopBridge::adhanStopped());
    EXPECT_EQ(m_host.calls.size(), sent);
}

TEST_F(WindowsDesktopBridgeTest, TheAdhanNoticesFollowTheInterfaceLanguage) {
    awaitTask(WindowsDesktopBridge::adhanStarted(QStringLiteral("العصر")));
    AppLanguage::adopt(QLocale(QLocale::English));
    // The host now rejects the start notice, and the task must still complete normally.
    m_host.answers.insert(QStringLiteral("duvizStarted"), MethodResult::error(QStringLiteral("bad_args")));
    awaitTask(WindowsDesktopBridge::adhanStarted(QStringLiteral("العصر")));  // an error reply is ignored
    awaitTask(WindowsDesktopBridge::adhanStopped());

    // The rejected start is recorded too, since the host notes a call before it answers.
    ASSERT_EQ(m_host.methods(), QStringList({"duvizStarted", "duvizStarted", "duvizStopped"}));
    // The whole map is compared, which also shows that "notified" is absent when it was not asked
    // for.
    EXPECT_EQ(m_host.calls[0].arguments.toMap(),
              (QVariantMap{{"title", QStringLiteral("أذان العصر")},
                           {"body", QStringLiteral("انقر لفتح التطبيق وإيقاف الأذان.")},
                           {"stopLabel", QStringLiteral("إيقاف الأذان")}}));
    // The surrounding words follow the new language, while the prayer's name stays the Arabic
    // label that was passed in.
    EXPECT_EQ(m_host.calls[1].arguments.toMap(),
              (QVariantMap{{"title", QStringLiteral("العصر adhan")},
                           {"body", QStringLiteral("Click to open the app and stop the adhan.")},
                           {"stopLabel", QStringLiteral("Stop the adhan")}}));
    // The stop notice carries no arguments.
    EXPECT_FALSE(m_host.calls[2].arguments.isValid());
}

}  // namespace
