#include "features/quran_audio/recitation_tray_card.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/tray_player_column.h"
#include "features/quran_base/widgets/test_support/fake_tray_card_host.h"
#include "features/quran_base/widgets/tray_fa_button.h"
#include "features/quran_audio/test_support/quran_audio_rig.h"
#include "platform/audio/test_support/fake_audio_player.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A tray on 2:255 whose reader counts the actions the card runs.
class ReaderHost : public FakeTrayCardHost {
public:
    bool steps = true;
    bool downloads = true;
    int plays = 0, toggles = 0, downloadsOpened = 0;
    QList<int> stepped;
    TrayReaderActions readerActions() const override {
        auto* self = const_cast<ReaderHost*>(this);
        TrayReaderActions a;
        a.play = [self] { ++self->plays; };
        a.pauseResume = [self] { ++self->toggles; };
        if (steps) a.step = [self](int d) { self->stepped << d; };
        if (downloads) a.audioDownloads = [self] { ++self->downloadsOpened; };
        return a;
    }
};

// The card laid out as the tray lays out a room's card.
QWidget* layOutCard(TrayCard& card) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    EXPECT_TRUE(card.layOut(column, page));
    return page;
}

QuranAudioPlaybackState stateOf(QuranPlaybackStatus status, int surah, int ayah) {
    QuranAudioPlaybackState s;
    s.status = status;
    s.surahNumber = surah;
    s.ayahNumber = ayah;
    return s;
}

class RecitationTrayCardTest : public ::testing::Test {
protected:
    void SetUp() override { Registry::instance().clear(); }
    void TearDown() override { Registry::instance().clear(); }
    QuranAudioService& engine() {
        Registry::instance().put(std::make_shared<QuranAudioService>(std::make_shared<MemoryTimings>(), nullptr,
                                                                     std::make_unique<FakeAudioPlayer>()));
        return Registry::instance().find<QuranAudioService>();
    }
};

// Play starts the tray's ayah unless the recitation holds this surah, where
// it pauses or resumes it; a pause on another ayah starts here again.
TEST_F(RecitationTrayCardTest, PlayStartsHereOrPausesWhatThisSurahIsReciting) {
    struct Case {
        const char* name;
        QuranAudioPlaybackState state;
        bool starts;
    };
    using S = QuranPlaybackStatus;
    QuranAudioService& audio = engine();
    for (const Case& c :
         {Case{"idle", stateOf(S::idle, 2, 255), true}, Case{"playing here", stateOf(S::playing, 2, 255), false},
          Case{"playing the next ayah", stateOf(S::playing, 2, 256), false},
          Case{"paused here", stateOf(S::paused, 2, 255), false},
          Case{"paused on another ayah", stateOf(S::paused, 2, 250), true},
          Case{"playing another surah", stateOf(S::playing, 3, 1), true}}) {
        SCOPED_TRACE(c.name);
        ReaderHost host;
        RecitationTrayCard card(host);
        std::unique_ptr<QWidget> page(layOutCard(card));
        audio.state().set(c.state);
        QTest::mouseClick(page->findChild<TrayFaButton*>(QStringLiteral("tray-audio-play")), Qt::LeftButton);
        EXPECT_EQ(host.plays, c.starts ? 1 : 0);
        EXPECT_EQ(host.toggles, c.starts ? 0 : 1);
    }
}

// The step buttons and the way to another reciter stand only where the
// reader offers them, and run the reader's actions.
TEST_F(RecitationTrayCardTest, StepsAndTheReciterChangeFollowWhatTheReaderOffers) {
    engine();
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        ReaderHost host;
        host.steps = host.downloads = offered;
        RecitationTrayCard card(host);
        std::unique_ptr<QWidget> page(layOutCard(card));
        auto* forward = page->findChild<TrayFaButton*>(QStringLiteral("tray-audio-forward"));
        auto* back = page->findChild<TrayFaButton*>(QStringLiteral("tray-audio-back"));
        QPushButton* change = nullptr;
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("تغيير")) change = b;
        ASSERT_EQ(forward != nullptr, offered);
        ASSERT_EQ(back != nullptr, offered);
        ASSERT_EQ(change != nullptr, offered);
        if (!offered) continue;
        // Idle, the steps walk the tray rather than the recitation.
        forward->setEnabled(true);
        back->setEnabled(true);
        QTest::mouseClick(forward, Qt::LeftButton);
        QTest::mouseClick(back, Qt::LeftButton);
        change->click();
        EXPECT_EQ(host.stepped, (QList<int>{1, -1}));
        EXPECT_EQ(host.downloadsOpened, 1);
    }
}

// The player follows the recitation as the engine publishes it, without
// the tray building the card again.
TEST_F(RecitationTrayCardTest, ThePlayerFollowsTheEngine) {
    QuranAudioService& audio = engine();
    ReaderHost host;
    RecitationTrayCard card(host);
    std::unique_ptr<QWidget> page(layOutCard(card));
    auto* status = page->findChild<QLabel*>(QStringLiteral("tray-audio-status"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), QStringLiteral("اضغط للبدء من هذه الآية"));
    audio.state().set(stateOf(QuranPlaybackStatus::playing, 2, 255));
    EXPECT_EQ(status->text(), QStringLiteral("قيد التشغيل"));
    audio.state().set(stateOf(QuranPlaybackStatus::playing, 2, 257));
    EXPECT_EQ(status->text(), QStringLiteral("تُتلى الآن الآية %1").arg(formatNumerals(QStringLiteral("257"))));
    EXPECT_EQ(card.player(), page->findChild<QWidget*>(QStringLiteral("tray-audio-player")));
}

// Without the engine the card says so in place of a player; the catalog
// makes the card of the listening tool.
TEST_F(RecitationTrayCardTest, WithoutTheEngineTheCardSaysSoAndTheCatalogOffersIt) {
    ReaderHost host;
    offerRecitationTrayCard(Registry::instance());
    std::unique_ptr<TrayCard> card = Registry::instance().find<TrayCardCatalog>().make(QStringLiteral("audio"), host);
    ASSERT_TRUE(dynamic_cast<RecitationTrayCard*>(card.get()));
    std::unique_ptr<QWidget> page(layOutCard(*card));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("tray-audio-player")));
    bool said = false;
    for (QLabel* l : page->findChildren<QLabel*>()) said = said || l->text() == QStringLiteral("مشغل التلاوة غير مهيأ");
    EXPECT_TRUE(said);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("tray-reciter-name"))->text(), QStringLiteral("القارئ"));
}

}  // namespace
