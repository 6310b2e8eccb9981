#include "features/duviz/in_app_duviz.h"

#include "core/l10n/app_language.h"
#include "features/duviz/duviz_banner.h"
#include "features/duviz/duviz_player.h"
#include "features/duviz/test_support/fake_desktop_host.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/audio/test_support/fake_audio_player.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

using audio_test::spinFor;
using audio_test::spinUntil;

namespace {

DuvizSoundOption voice() {
    DuvizSoundOption sound;
    sound.id = QStringLiteral("voice");
    sound.filePath = QStringLiteral("/voices/voice/full.mp3");
    return sound;
}

class InAppDuvizTest : public ::testing::Test {
public:
    void SetUp() override {
        auto fake = std::make_unique<FakeAudioPlayer>();
        m_fake = fake.get();
        DuvizPlayer::setInstance(std::make_unique<DuvizPlayer>(std::move(fake)));
        m_window.resize(420, 720);
        OverlayHost::attach(&m_window);
        DuvizForegroundBanner::setRootWindow(&m_window);
        m_window.show();
    }
    void TearDown() override {
        DuvizForegroundBanner::dismiss();
        DuvizForegroundBanner::setRootWindow(nullptr);
        DuvizPlayer::setInstance(nullptr);
        AppLanguage::adopt(QLocale(QLocale::Arabic));
    }

    bool playing() const { return m_fake->isPlaying(); }
    // The host's view once the queued deliveries have arrived.
    QStringList hostSaw() {
        spinFor(30);
        return m_host.methods();
    }

    FakeAudioPlayer* m_fake = nullptr;
    FakeDesktopHost m_host;
    QWidget m_window;
    InAppDuviz m_duviz;
};

}  // namespace

TEST_F(InAppDuvizTest, AnAdhanShowsTheBannerTellsTheHostAndUndoesBothWhenItEnds) {
    ASSERT_TRUE(m_duviz.start(QStringLiteral("العصر"), voice()));
    ASSERT_TRUE(spinUntil([&] { return playing(); }));
    DuvizBanner* banner = DuvizForegroundBanner::current();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->line(), QStringLiteral("أذان العصر"));
    EXPECT_EQ(m_fake->loadedSources.back(), AudioSource::file(QStringLiteral("/voices/voice/full.mp3")));
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted"}));
    EXPECT_EQ(m_host.calls[0].arguments.toMap().value("title"), QStringLiteral("أذان العصر"));

    m_fake->publish(false, AudioProcessingState::completed);
    ASSERT_TRUE(spinUntil([&] { return !m_duviz.isActive(); }));
    EXPECT_FALSE(DuvizForegroundBanner::current());
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted", "duvizStopped"}));
}

TEST_F(InAppDuvizTest, ASecondTriggerDuringPlaybackIsRefusedAndSendsNothing) {
    ASSERT_TRUE(m_duviz.start(QStringLiteral("المغرب"), voice()));
    ASSERT_TRUE(spinUntil([&] { return playing(); }));
    DebugCapture log;
    InAppDuvizRequest again;
    again.label = QStringLiteral("العشاء");
    again.sound = voice();
    m_duviz.startInAppDuviz(again);
    EXPECT_FALSE(m_duviz.start(QStringLiteral("العشاء"), voice()));
    // Another starter over the same player is refused as well.
    InAppDuviz other;
    EXPECT_FALSE(other.start(QStringLiteral("العشاء"), voice()));
    EXPECT_TRUE(log.contains("an adhan is already playing"));

    EXPECT_EQ(DuvizForegroundBanner::current()->label(), QStringLiteral("المغرب"));
    EXPECT_EQ(m_fake->loadCalls, 1);
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted"}));

    m_fake->publish(false, AudioProcessingState::completed);
    ASSERT_TRUE(spinUntil([&] { return !m_duviz.isActive(); }));
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted", "duvizStopped"}));

    // Once it has ended, the next adhan starts again.
    EXPECT_TRUE(m_duviz.start(QStringLiteral("العشاء"), voice()));
    ASSERT_TRUE(spinUntil([&] { return playing(); }));
    EXPECT_EQ(DuvizForegroundBanner::current()->label(), QStringLiteral("العشاء"));
}

TEST_F(InAppDuvizTest, EveryStopEndsInOneStoppedNotice) {
    const struct {
        const char* name;
        std::function<void(InAppDuvizTest&)> stop;
        bool bannerGoneAtOnce;
    } cases[] = {
        {"the host's stop item",
         [](InAppDuvizTest& t) { (void)awaitTask(t.m_host.channel().invokeMethod(QStringLiteral("stopDuviz"))); },
         false},
        {"a tap on the banner", [](InAppDuvizTest&) { DuvizForegroundBanner::current()->tap(); }, true},
        {"a click on the bell",
         [](InAppDuvizTest&) {
             DuvizBanner* b = DuvizForegroundBanner::current();
             spinUntil([&] { return b->entrance() >= 1; }, 2000);
             QTest::mouseClick(b, Qt::LeftButton, {}, b->bellRect().center().toPoint());
         },
         true},
        {"a click on the text",
         [](InAppDuvizTest&) {
             DuvizBanner* b = DuvizForegroundBanner::current();
             spinUntil([&] { return b->entrance() >= 1; }, 2000);
             QTest::mouseClick(b, Qt::LeftButton, {}, b->textRect().center().toPoint());
         },
         true},
        {"a click on the pill",
         [](InAppDuvizTest&) {
             DuvizBanner* b = DuvizForegroundBanner::current();
             spinUntil([&] { return b->entrance() >= 1; }, 2000);
             QTest::mouseClick(b, Qt::LeftButton, {}, b->pillRect().center().toPoint());
         },
         true},
        {"the player failing",
         [](InAppDuvizTest& t) { t.m_fake->failPlayback(AudioPlayerException(1, QStringLiteral("gone"))); }, false},
    };
    for (const auto& c : cases) {
        m_host.calls.clear();
        ASSERT_TRUE(m_duviz.start(QStringLiteral("الفجر الأول"), voice())) << c.name;
        ASSERT_TRUE(spinUntil([&] { return playing(); })) << c.name;
        ASSERT_TRUE(DuvizForegroundBanner::current()) << c.name;
        EXPECT_EQ(DuvizForegroundBanner::current()->line(), QStringLiteral("أذان الفجر الأول"));
        c.stop(*this);
        if (c.bannerGoneAtOnce) {
            EXPECT_FALSE(DuvizForegroundBanner::current()) << c.name;
        }
        ASSERT_TRUE(spinUntil([&] { return !m_duviz.isActive(); })) << c.name;
        EXPECT_FALSE(playing()) << c.name;
        EXPECT_FALSE(DuvizForegroundBanner::current()) << c.name;
        EXPECT_EQ(hostSaw(), QStringList({"duvizStarted", "duvizStopped"})) << c.name;
    }
}

TEST_F(InAppDuvizTest, WithoutWindowContentTheVoiceStillPlaysAndTheHostIsTold) {
    DuvizForegroundBanner::setRootWindow(nullptr);
    ASSERT_TRUE(m_duviz.start(QStringLiteral("الظهر"), voice()));
    ASSERT_TRUE(spinUntil([&] { return playing(); }));
    EXPECT_FALSE(DuvizForegroundBanner::current());
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted"}));
    m_fake->publish(false, AudioProcessingState::completed);
    ASSERT_TRUE(spinUntil([&] { return !m_duviz.isActive(); }));
    EXPECT_EQ(hostSaw(), QStringList({"duvizStarted", "duvizStopped"}));
}

TEST_F(InAppDuvizTest, TheBannerSitsAtTheBottomAndIsReplacedNotStacked) {
    AppLanguage::adopt(QLocale(QLocale::English));
    int stops = 0;
    DuvizForegroundBanner::show([&] { ++stops; }, QStringLiteral("الفجر"));
    DuvizForegroundBanner::show([&] { ++stops; }, QStringLiteral("الظهر"));
    DuvizBanner* banner = DuvizForegroundBanner::current();
    ASSERT_TRUE(banner);
    spinFor(20);
    EXPECT_EQ(m_window.findChildren<DuvizBanner*>().size(), 1);
    EXPECT_EQ(banner->label(), QStringLiteral("الظهر"));
    EXPECT_EQ(banner->layoutDirection(), Qt::RightToLeft);  // also in the English interface
    EXPECT_EQ(DuvizBanner::title(), QStringLiteral("الأذان"));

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
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(DuvizForegroundBanner::current());
    DuvizForegroundBanner::dismiss();  // harmless with nothing shown
    EXPECT_EQ(stops, 1);
}
