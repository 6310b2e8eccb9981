// The reader's recitation as a user meets it in the program: the listen
// button raises the player band, the player's play button recites the surah
// in view from a local recitation server through the real player, the pages
// turn after the recited ayah, and the reciter page floats the same player.

#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_reader_app.h"
#include "app/test_support/recitation_server.h"

#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran_audio/bottom_bar_quran_player.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/reciter_detail_screen.h"
#include "features/quran_audio/reciter_transport_bar.h"
#include "testing/await_task.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using S = QuranPlaybackStatus;

QuranController& quran() { return Registry::instance().find<QuranController>(); }

// Every ayah of Al-Baqarah a short moment, so that the recitation walks
// off its first page within seconds.
bool offerBaqarah(RecitationServer& server) {
    int ayahs = 0;
    AssembledApp::waitFor(
        [&] {
            for (const SurahModel& s : quran().surahs.value())
                if (s.num == 2) ayahs = s.ayahCount;
            return ayahs > 0;
        },
        8000);
    if (ayahs < 1) return false;
    server.offerSurah(2, QList<int>(ayahs, 250));
    return true;
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

MushafReaderScreen* readerOnPage(AssembledApp& app, int page) {
    MushafReaderScreen* reader = openMushafReader(app);
    if (!reader) return nullptr;
    awaitTask(reader->jumpToPage(page));
    AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000);
    return reader;
}

TEST(ReaderRecitationApp, TheListenButtonRaisesTheIdlePlayerAndClosingItBringsTheButtonsBack) {
    AssembledApp app(AssembledApp::Options{.windowSize = {480, 860}});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = readerOnPage(app, 50);
    ASSERT_TRUE(reader);
    reader->chrome().showBars();
    AssembledApp::pump(300);
    BottomBarQuranPlayer* player = reader->player();
    ASSERT_TRUE(player->band());
    EXPECT_FALSE(player->band()->isVisible()) << "nothing plays: the band takes no room";
    ASSERT_TRUE(reader->listenButton()->wanted());
    EXPECT_EQ(reader->listenButton()->button()->toolTip(), QStringLiteral("استمع إلى السورة"));
    const int barBefore = reader->bottomBar()->height();

    click(reader->listenButton()->button());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return player->band()->heightFactor() >= 1.0; }, 2000));
    AssembledApp::pump(100);
    EXPECT_TRUE(player->band()->isVisible());
    EXPECT_FALSE(reader->listenButton()->wanted());
    EXPECT_FALSE(reader->settingsButton()->wanted()) << "the player's own corner takes the settings";
    EXPECT_GT(reader->bottomBar()->height(), barBefore + 60);
    // The pages take the new room once the band rests.
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return reader->view()->geometry().bottom() + 1 == reader->bottomBar()->y(); }, 2000))
        << "the pages give the band its room";
    ReaderPlayerBar* bar = player->bar();
    EXPECT_FALSE(bar->config().expandable);
    // The surah's name comes with the page's data, which a busy machine
    // may still be reading; the title takes it when it comes.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !quran().currentSurahName.value().isEmpty(); }, 10000));
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return bar->config().title == QStringLiteral("سورة ") + quran().currentSurahName.value(); }, 2000))
        << bar->config().title.toStdString();
    EXPECT_EQ(bar->leadingCorner()->toolTip(), QStringLiteral("إعدادات القرآن"));
    EXPECT_EQ(bar->trailingCorner()->toolTip(), QStringLiteral("قائمة التلاوة"));
    EXPECT_TRUE(bar->centralButton()->isEnabled());
    app.keep(QStringLiteral("reader_recitation"), QStringLiteral("idle_band_ar_light_480x860"));

    // Closing the idle player only switches listening off.
    ASSERT_TRUE(bar->closeAction()->isVisible());
    bar->closeAction()->trigger();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !player->band()->isVisible(); }, 2000));
    EXPECT_FALSE(reader->recitation()->listening.value());
    EXPECT_EQ(Registry::instance().find<QuranAudioService>().currentState().status, S::idle);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->listenButton()->button()->isVisible(); }, 2000));
    AssembledApp::pump(400);
    EXPECT_EQ(reader->bottomBar()->height(), barBefore);
}

TEST(ReaderRecitationApp, PlayFromThePlayerRecitesTheSurahInViewAndThePagesFollowTheRecitedAyah) {
    RecitationServer server;
    AssembledApp app(server.options({1440, 900}));
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    ASSERT_TRUE(offerBaqarah(server)) << "the surah list came";
    auto& service = Registry::instance().find<QuranAudioService>();
    MushafReaderScreen* reader = readerOnPage(app, 2);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().currentSurahNumber.value() == 2; }, 5000));
    reader->chrome().showBars();
    click(reader->listenButton()->button());
    BottomBarQuranPlayer* player = reader->player();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return player->band()->isVisible(); }, 2000));
    const int startPage = reader->currentPage();

    click(player->bar()->centralButton());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().status == S::playing; }, 20000));
    EXPECT_EQ(service.currentState().surahNumber, 2);
    EXPECT_TRUE(player->bar()->config().expandable) << "playback makes the bar live";
    EXPECT_EQ(player->bar()->config().playIcon, faSolid(0xF04C));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().ayahNumber.value_or(0) >= 2; }, 10000));
    EXPECT_TRUE(reader->recitation()->followed().has_value());
    // The recitation walks off the first page: the reader turns after it.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->currentPage() > startPage; }, 20000))
        << "ayah " << service.currentState().ayahNumber.value_or(0);
    const std::optional<QSet<int>> pages = reader->recitation()->followedPages();
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages->contains(reader->currentPage()));

    // Expanded, the player shows its times and the extra row.
    reader->recitation()->expanded.set(true);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return player->bar()->reveal() >= 1.0; }, 2000));
    AssembledApp::pump(400);
    EXPECT_TRUE(player->bar()->section()->isVisible());
    EXPECT_EQ(player->bar()->extraButtons().size(), 5);
    app.keep(QStringLiteral("reader_recitation"), QStringLiteral("playing_expanded_ar_light_1440x900"));

    // The repeat button steps the engine's count to 3 and says so.
    MiniPlayerControlButton* repeat = player->bar()->extraButtons().last();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return repeat->isEnabled(); }, 5000));
    click(repeat);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().repeatCount == 3; }, 8000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return repeat->face().label == QStringLiteral("تكرار 3 مرات"); }, 3000));

    // The central button pauses; ending the listening stops the engine and
    // the band goes.
    click(player->bar()->centralButton());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().status == S::paused; }, 8000));
    EXPECT_TRUE(player->bar()->config().statusText.startsWith(QStringLiteral("متوقف مؤقتاً")));
    click(player->bar()->extraButtons()[2]);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().status == S::idle; }, 8000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !player->band()->isVisible(); }, 3000));
    EXPECT_FALSE(reader->recitation()->listening.value());
    EXPECT_FALSE(reader->recitation()->followed().has_value()) << "a stopped recitation is not followed";
}

// The player in each look, wide and narrow, and the reciter page's floating
// transport bar, for looking at.
TEST(ReaderRecitationApp, RendersOfThePlayersInEveryLook) {
    RecitationServer server;
    AssembledApp app(server.options({1440, 900}));
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(recitationCatalogueArrived());
    server.offerSurah(1, QList<int>(7, 20000));
    auto& service = Registry::instance().find<QuranAudioService>();
    for (const ReaderLook& look : readerLooks()) {
        SCOPED_TRACE(look.suffix().toStdString());
        chooseLook(app, look);
        MushafReaderScreen* reader = readerOnPage(app, 1);
        ASSERT_TRUE(reader);
        awaitTask(service.playSurah(1), 20000);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().status == S::playing; }, 10000));
        for (const QSize size : {QSize(1440, 900), QSize(480, 860)}) {
            app.resize(size.width(), size.height());
            reader->chrome().showBars();
            for (const bool open : {false, true}) {
                reader->recitation()->expanded.set(open);
                AssembledApp::waitFor([&] { return reader->player()->bar()->reveal() == (open ? 1.0 : 0.0); }, 3000);
                AssembledApp::settleForShot(600);
                EXPECT_DOUBLE_EQ(reader->player()->bar()->reveal(), open ? 1.0 : 0.0);
                app.keep(QStringLiteral("reader_recitation"),
                         QStringLiteral("player_%1_%2_%3x%4")
                             .arg(open ? QStringLiteral("open") : QStringLiteral("folded"), look.suffix())
                             .arg(size.width())
                             .arg(size.height()));
            }
        }
        app.resize(1440, 900);
        app.router().push(QString::fromLatin1(ReciterDetailScreen::kRoute),
                          QVariantMap{{QStringLiteral("id"), QStringLiteral("talvorin_qaloon")}});
        ReciterTransportBar* transport = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                QWidget* page = app.router().currentPage();
                transport = nullptr;
                // The bar is a plain widget class: found by its type, not by the
                // meta-object.
                if (page)
                    for (QWidget* w : page->findChildren<QWidget*>())
                        if (auto* t = dynamic_cast<ReciterTransportBar*>(w)) transport = t;
                return transport && transport->band()->heightFactor() >= 1.0 && transport->isVisible();
            },
            6000));
        AssembledApp::settleForShot(400);
        // In the look's own language: the English looks show the English table.
        const QString surah = QCoreApplication::translate("ReciterTransportBar", "سورة %1").arg(QString());
        AssembledApp::waitFor([&] { return transport->bar()->config().title.startsWith(surah); }, 3000);
        EXPECT_TRUE(transport->bar()->config().title.startsWith(surah));
        EXPECT_EQ(transport->bar()->trailingCorner()->toolTip(),
                  QCoreApplication::translate("ReciterTransportBar", "التكرار: متوقّف"));
        EXPECT_LE(transport->band()->width(), ReciterTransportBar::kMaxWidth);
        app.keep(QStringLiteral("reader_recitation"), QStringLiteral("transport_%1_1440x900").arg(look.suffix()));
        // Its repeat corner walks off → all → one.
        click(transport->bar()->trailingCorner());
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                return transport->bar()->trailingCorner()->toolTip() ==
                       QCoreApplication::translate("ReciterTransportBar", "تكرار القائمة");
            },
            3000));
        awaitTask(service.stop(), 8000);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return transport->band()->shown() == nullptr; }, 3000));
        // The next look starts as this one did, with no repeat.
        service.setRepeatMode(QuranRepeatMode::off);
        ASSERT_TRUE(backToHome(app));
    }
}

}  // namespace
