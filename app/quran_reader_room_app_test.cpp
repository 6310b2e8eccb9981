// The room the reader's chrome takes in the assembled program, on the
// shipped pages: while the bars are up the pages stand between them, and take
// the whole reader back when they go; the quiet page chrome stands over each
// page of a spread and as one header over the continuous scroll, and lets
// clicks through to the page wherever it draws nothing; the listen button
// opens the recitation's band with its scrub row under the bar.

#include "app/test_support/mushaf_reader_app.h"
#include "features/quran_base/reader_settings.h"

#include "ui/widgets/round_glyph_button.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/widgets/mini_player_progress_row.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran_audio/bottom_bar_quran_player.h"
#include "features/quran/view/page/mushaf_page.h"

#include <QAction>
#include <QLabel>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

const QSize kNarrow{480, 860};
const QSize kWide{1440, 900};

QuranController& quran() { return Registry::instance().find<QuranController>(); }

bool barsAtRest(MushafReaderScreen* reader) {
    return AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 2000);
}

// The printed page of a shown page, in the reader's coordinates.
QRectF paperIn(MushafReaderScreen* reader, MushafPage* page) {
    return page->paperRect().translated(QPointF(page->body()->mapTo(reader, QPoint(0, 0))));
}

// A click as the window gets it: delivered to whatever lies under the point.
void clickWindowAt(AssembledApp& app, QWidget* over, QPoint local) {
    QWindow* window = app.window().windowHandle();
    ASSERT_TRUE(window);
    QTest::mouseClick(window, Qt::LeftButton, {}, over->mapTo(&app.window(), local));
    AssembledApp::pump(30);
}

bool paintsSomething(QWidget* w) {
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, {}, {}, QWidget::DrawChildren);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

TEST(QuranReaderRoomApp, WhileTheBarsAreUpThePageStandsBetweenThemAndTakesTheReaderBackWhenTheyGo) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(50));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000));
    ASSERT_TRUE(reader->chrome().barsVisible());
    AssembledApp::pump(100);

    const QRect top = reader->topBar()->geometry();
    const QRect bottom = reader->bottomBar()->geometry();
    EXPECT_EQ(reader->view()->geometry(),
              QRect(0, top.height(), reader->width(), reader->height() - top.height() - bottom.height()));
    QRectF paper = paperIn(reader, reader->page());
    EXPECT_GE(paper.top(), top.bottom()) << "the first line is not under the top bar";
    EXPECT_LE(paper.bottom(), bottom.top()) << "the last line is not under the bottom bar";

    // A click as the window takes it, on the page's margin: the bars go,
    // and the page takes the whole reader.
    QWidget* body = reader->page()->body();
    clickWindowAt(app, body, QPoint(2, body->height() / 2));
    EXPECT_FALSE(reader->chrome().barsVisible());
    ASSERT_TRUE(barsAtRest(reader));
    EXPECT_EQ(reader->view()->geometry(), reader->rect());
    ASSERT_TRUE(reader->pageChrome()->isVisible());
    EXPECT_GT(paperIn(reader, reader->page()).height(), paper.height()) << "the page grew into the bars' room";

    // The page chrome lies over the whole reader but only its chips and
    // foot take the pointer: the same click reaches the page through it
    // and brings the bars back.
    ASSERT_EQ(reader->pageChrome()->geometry(), reader->rect());
    AssembledApp::pump(500);  // not a double click
    body = reader->page()->body();
    clickWindowAt(app, body, QPoint(2, body->height() / 2));
    EXPECT_TRUE(reader->chrome().barsVisible());
    AssembledApp::pump(50);
    EXPECT_LT(reader->view()->height(), reader->height());
}

TEST(QuranReaderRoomApp, ASpreadCarriesItsChromeOnEachPageAndTheScrollOneHeader) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::spread);
    awaitTask(reader->jumpToPage(77));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000));
    reader->chrome().hideBars();
    ASSERT_TRUE(barsAtRest(reader));
    AssembledApp::pump(100);

    PersistentReaderChrome* right = reader->pageChrome();
    PersistentReaderChrome* left = reader->leftPageChrome();
    ASSERT_TRUE(right->isVisible());
    ASSERT_TRUE(left->isVisible());
    EXPECT_EQ(right->layout(), PersistentReaderChrome::Layout::spreadRight);
    EXPECT_EQ(left->layout(), PersistentReaderChrome::Layout::spreadLeft);
    EXPECT_EQ(right->page(), 77);
    EXPECT_EQ(left->page(), 78);
    const int middle = reader->width() / 2;
    // The right-hand page: its surah and its bookmark, no juz.
    EXPECT_TRUE(right->bookmark()->isVisible());
    EXPECT_GT(right->bookmark()->x(), middle);
    EXPECT_FALSE(right->juzChip()->isVisible());
    if (right->surahChip()->isVisible()) {
        EXPECT_GT(right->surahChip()->x(), right->bookmark()->x());
    }
    // The left-hand page: its juz alone.
    EXPECT_FALSE(left->bookmark()->isVisible());
    EXPECT_FALSE(left->surahChip()->isVisible());
    EXPECT_FALSE(left->prayerPill()->isVisible());
    // The juz follows from where each juz begins, as no thumn list ships.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return left->juzChip()->isVisible(); }, 3000));
    EXPECT_LT(left->juzChip()->geometry().right(), middle);
    // One prayer pill for the spread, over its middle.
    if (right->prayerPill()->isVisible()) {
        EXPECT_NEAR(right->prayerPill()->geometry().center().x(), middle, 2);
    }
    // Each page has its own foot, under itself.
    EXPECT_GT(right->foot()->x(), middle - 20);
    EXPECT_LT(left->foot()->geometry().right(), middle + 20);
    // Its print labels at the scale of the printed page they stand under.
    ASSERT_GT(right->printedPage().width(), 0);
    EXPECT_NEAR(right->foot()->labelScale() * 3904, right->printedPage().width(), 0.01);
    EXPECT_EQ(right->foot()->plateText(), QStringLiteral("77"));
    EXPECT_EQ(left->foot()->plateText(), QStringLiteral("78"));
    // The bookmark saves the right-hand page; a long press opens the saved pages.
    EXPECT_EQ(right->bookmark()->accessibleDescription(), QStringLiteral("الصفحات المحفوظة"));
    QTest::mouseClick(right->bookmark(), Qt::LeftButton);
    EXPECT_TRUE(reader->bookmarkedPages().contains(77));
    QTest::mouseClick(right->bookmark(), Qt::LeftButton);
    EXPECT_FALSE(reader->bookmarkedPages().contains(77));
    app.keep(QStringLiteral("quran_reader_room"), QStringLiteral("spread_page_chrome_ar_light_1440x900"));

    // The continuous scroll: one header for the page being read, over a band
    // fading into the pages, naming the surah itself, with no foot; the
    // pages keep the bars' room whether the bars are up or not.
    app.settings<ReaderSettings>().setReaderSinglePage(true);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->layoutMode() == ReaderLayoutMode::continuous; }, 3000));
    AssembledApp::pump(300);
    reader->chrome().hideBars();
    ASSERT_TRUE(barsAtRest(reader));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000));
    AssembledApp::pump(200);
    EXPECT_EQ(right->layout(), PersistentReaderChrome::Layout::header);
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->foot()->isVisible());
    EXPECT_GT(right->headerBand(), 0);
    EXPECT_EQ(right->page(), quran().currentPage.value());
    ASSERT_TRUE(right->surahChip()->isVisible());
    EXPECT_TRUE(paintsSomething(right->surahChip())) << "the header names the surah";
    EXPECT_LT(reader->view()->height(), reader->height());
    app.keep(QStringLiteral("quran_reader_room"), QStringLiteral("continuous_header_ar_light_1440x900"));

    // A narrow window: the header's chips shrink to their room, whole.
    app.resize(320, 700);
    AssembledApp::pump(400);
    ASSERT_EQ(right->layout(), PersistentReaderChrome::Layout::header);
    for (ReaderChromePill* chip : {right->surahChip(), right->juzChip(), right->prayerPill()}) {
        if (chip->isHidden()) continue;
        SCOPED_TRACE(chip->objectName().toStdString());
        EXPECT_LE(chip->width(), chip->sizeHint().width());
        EXPECT_NEAR(chip->fitScale(), double(chip->width()) / chip->sizeHint().width(), 0.02);
        EXPECT_TRUE(right->rect().contains(chip->geometry()));
    }
    app.keep(QStringLiteral("quran_reader_room"), QStringLiteral("continuous_header_ar_light_320x700"));
    app.settings<ReaderSettings>().setReaderSinglePage(false);
}

TEST(QuranReaderRoomApp, TheListenButtonOpensTheRecitationBandWithItsScrubRow) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(50));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000));
    BottomBarIdleAction* listen = reader->listenButton();
    BottomBarQuranPlayer* player = reader->player();
    ASSERT_TRUE(listen->button()->isVisible());
    EXPECT_EQ(listen->button()->toolTip(), QStringLiteral("استمع إلى السورة"));
    ASSERT_TRUE(player->band());
    EXPECT_FALSE(player->band()->isVisible()) << "nothing plays: the band takes no room";
    const int barBefore = reader->bottomBar()->height();
    const int viewBefore = reader->view()->height();

    QTest::mouseClick(listen->button(), Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return player->band()->heightFactor() >= 1.0; }, 2000));
    AssembledApp::pump(100);
    ASSERT_TRUE(player->band()->isVisible());
    EXPECT_FALSE(listen->wanted());
    EXPECT_GT(reader->bottomBar()->height(), barBefore);
    // The pages take the new room once the band rests.
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return reader->view()->height() == viewBefore - (reader->bottomBar()->height() - barBefore); }, 2000))
        << "the pages give the band its room: " << reader->view()->height() << " of " << viewBefore;
    // The surah's name comes with the page's data, which a busy machine
    // may still be reading; the title takes it when it comes.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !quran().currentSurahName.value().isEmpty(); }, 10000));
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return player->bar()->config().title == QStringLiteral("سورة ") + quran().currentSurahName.value(); },
        2000))
        << player->bar()->config().title.toStdString();
    EXPECT_EQ(player->bar()->progressRow()->totalText(), QStringLiteral("--:--"));
    EXPECT_FALSE(player->bar()->progressRow()->scrubbable());
    EXPECT_EQ(reader->view()->geometry().bottom() + 1, reader->bottomBar()->y());
    // A narrow page fills its width: taller than the band left to it, it
    // stays centred on the band.
    EXPECT_NEAR(paperIn(reader, reader->page()).center().y(), QRectF(reader->view()->geometry()).center().y(), 6);
    app.keep(QStringLiteral("quran_reader_room"), QStringLiteral("player_band_ar_light_480x860"));

    player->bar()->closeAction()->trigger();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !player->band()->isVisible(); }, 2000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return listen->button()->isVisible(); }, 2000));
    AssembledApp::pump(400);
    EXPECT_EQ(reader->view()->height(), viewBefore);
}

// The room, the page chrome over each page and the recitation band in
// both languages and themes, wide and narrow, for looking at.
TEST(QuranReaderRoomApp, RendersOfTheRoomAndThePageChrome) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const ReaderLook& look : readerLooks()) {
        SCOPED_TRACE(look.suffix().toStdString());
        chooseLook(app, look);
        MushafReaderScreen* reader = openMushafReader(app);
        ASSERT_TRUE(reader);
        awaitTask(reader->jumpToPage(77));
        for (const QSize size : {kWide, kNarrow}) {
            app.resize(size.width(), size.height());
            ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000));
            const QString dims = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            reader->chrome().showBars();
            reader->recitation()->listening.set(true);
            ASSERT_TRUE(barsAtRest(reader));
            AssembledApp::settleForShot(500);
            app.keep(QStringLiteral("quran_reader_room"), QStringLiteral("bars_band_%1_%2").arg(look.suffix(), dims));
            reader->recitation()->listening.set(false);
            reader->chrome().hideBars();
            ASSERT_TRUE(barsAtRest(reader));
            AssembledApp::settleForShot(300);
            app.keep(QStringLiteral("quran_reader_room"), QStringLiteral("quiet_%1_%2").arg(look.suffix(), dims));
        }
        ASSERT_TRUE(backToHome(app));
    }
}

}  // namespace
