// The mushaf reader in the assembled program, on the shipped pages: reached
// from the Quran page, opened where the user left off, following the
// reading position, laid out by the window and the continuous switch,
// settling pages (cues, reading-plan credit, the reading dwell), keeping the
// screen awake while it is in view, and taking the desktop zoom keys.

#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_reader_app.h"
#include "features/quran_base/reader_settings.h"

#include "data/khatma/khatma_repository.h"
#include "data/quran/quran_repository.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/shell/desktop_reader_commands.h"
#include "platform/prefs/tolerant_read.h"
#include "platform/wake_lock/wake_lock.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

const QSize kNarrow{480, 860};

MushafReaderScreen* shownReader(AssembledApp& app) {
    MushafReaderScreen* reader = nullptr;
    AssembledApp::waitFor([&] { return (reader = dynamic_cast<MushafReaderScreen*>(app.router().currentPage())); },
                          5000);
    return reader;
}

MushafReaderScreen* openReader(AssembledApp& app) {
    app.router().push(QStringLiteral("/quran/mushaf"));
    return shownReader(app);
}

bool drawn(MushafPage* page) { return page && page->vectorPage()->baseSlot().verified(); }

QuranController& quran() { return Registry::instance().find<QuranController>(); }

// The position is restored once the surahs are in; moves made before that
// would be overtaken by the restore.
bool quranReady() {
    // The list alone is not enough: the saved page is restored after it, and a
    // move made before that is overwritten.
    const bool ready = AssembledApp::waitFor(
        [] { return !quran().surahsLoading.value() && quran().currentSurahNumber.value() > 0; }, 10000);
    AssembledApp::pump(100);
    return ready;
}

// The first page of an ayah in the shipped print.
int startPageOf(int surah, int ayah) { return awaitTask(quran().ayahRegion(surah, ayah))->startPage(); }

// Moves by a settled turn: the page comes to rest before the next one.
void turnAndSettle(MushafReaderScreen* reader, Qt::Key key) {
    QTest::keyClick(reader, key);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000));
    AssembledApp::pump(60);
}

TEST(QuranReaderApp, TheQuranPageOpensTheReaderWhereTheUserLeftOffAndItFollowsThePosition) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(app.click(QStringLiteral("mushafEntry")));
    MushafReaderScreen* reader = shownReader(app);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(quranReady());
    EXPECT_EQ(reader->currentPage(), 1) << "page 1 the first time";
    EXPECT_EQ(reader->layoutMode(), ReaderLayoutMode::single);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));
    EXPECT_TRUE(WakeLock::enabled()) << "the screen stays awake while reading";

    // The desktop zoom keys reach the open reader, wherever the focus is.
    ASSERT_TRUE(DesktopReaderCommands::instance().hasReader());
    QTest::keyClick(&app.window(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(reader->page()->pageZoom().scale(), MushafReaderScreen::kZoomInFactor, 1e-6);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->zoomed(); }, 2000)) << "the page reports its zoom";
    QTest::keyClick(&app.window(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(reader->page()->pageZoom().scale(), 1.0, 1e-6);
    QTest::keyClick(&app.window(), Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(&app.window(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(reader->page()->pageZoom().value().isIdentity());
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !reader->zoomed(); }, 2000));

    // Turns go back into the reading position, which is saved.
    turnAndSettle(reader, Qt::Key_Left);
    turnAndSettle(reader, Qt::Key_Left);
    EXPECT_EQ(quran().currentPage.value(), 3);
    EXPECT_EQ(prefs::readInt(Preferences::instance(), QString::fromLatin1(QuranRepository::kLastPageKey)), 3);
    // A move made elsewhere (an index, a search) moves the view.
    awaitTask(quran().navigateToPage(50));
    EXPECT_EQ(reader->view()->shownPage(), 50);

    app.router().pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !DesktopReaderCommands::instance().hasReader(); }, 3000));
    EXPECT_FALSE(WakeLock::enabled());
    reader = openReader(app);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->view()->shownPage(), 50) << "it opens where the user left off";
}

TEST(QuranReaderApp, AReturningUserStartsOnTheSavedPage) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow, .preferences = [](Preferences& p) {
                                               p.setInt(QString::fromLatin1(QuranRepository::kLastPageKey), 77);
                                           }});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->view()->shownPage() == 77; }, 5000));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return drawn(reader->page()) && reader->page()->inputs().page == 77; }, 20000));
    app.keep(QStringLiteral("quran_reader"), QStringLiteral("page_077_ar_light_480x860"));
}

TEST(QuranReaderApp, SettledTurnsCreditTheReadingPlanAndTheDwellCreditsTheWardsLastPage) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    // A plan of one surah a ward over the first three surahs.
    const VerseList third = awaitTask(Registry::instance().find<QuranRepository>().getVersesBySurah(3));
    KhatmaRepository& store = Registry::instance().find<KhatmaRepository>();
    const KhatmaModel created = awaitTask(store.createScopedKhatma(KhatmaNewPlan{
        .title = QStringLiteral("ختمة"),
        .unit = KhatmaUnit::days,
        .amount = 3,
        .wards = KhatmaWards({{1, 1}, {2, 1}, {3, 1}}, {3, third->last().ayahNum}),
    }));
    const auto wards = awaitTask(Registry::instance().find<KhatmaPlanService>().wardPages(created));
    ASSERT_TRUE(wards);
    ASSERT_EQ(wards->at(0), (KhatmaWardPages{1, 1})) << "al-Fatiha fills the first page";
    ASSERT_EQ(wards->at(1).firstPage, 2);
    const auto readThrough = [&] { return awaitTask(store.getKhatma(created.id))->readThrough; };

    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(quranReady());
    reader->setReadingDwellForTesting(40);
    turnAndSettle(reader, Qt::Key_Left);  // to 2: the page it opened on was turned past
    ASSERT_TRUE(AssembledApp::waitFor([&] { return readThrough() == 1; }, 3000));
    turnAndSettle(reader, Qt::Key_Right);  // back to 1: a turn back credits nothing
    AssembledApp::pump(150);
    EXPECT_EQ(readThrough(), 1) << "resting on a credited page changes nothing";
    turnAndSettle(reader, Qt::Key_Left);  // to 2: page 1 is already credited
    turnAndSettle(reader, Qt::Key_Left);  // to 3: page 2 was turned past
    ASSERT_TRUE(AssembledApp::waitFor([&] { return readThrough() == 2; }, 3000));

    // A jump is no reading: page 3 is not credited by jumping on from it.
    awaitTask(reader->jumpToPage(10));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000));
    AssembledApp::pump(150);
    EXPECT_EQ(readThrough(), 2);
    // Jumping to the page in view does nothing.
    awaitTask(reader->jumpToPage(10));
    EXPECT_FALSE(reader->pendingSettle());

    // Closing within the settle still records the page: turning 10 → 11
    // would credit 10 to nobody, so walk the plan to its due page first.
    awaitTask(reader->jumpToPage(3));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000));
    QTest::keyClick(reader, Qt::Key_Left);  // to 4, and the reader closes at once
    ASSERT_TRUE(reader->pendingSettle());
    app.router().pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return readThrough() == 3; }, 3000))
        << "the page turned past is credited as the reader closes";
}

TEST(QuranReaderApp, TheLayoutFollowsTheWindowAndTheContinuousSwitchWithoutLosingThePage) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(quranReady());
    EXPECT_EQ(reader->layoutMode(), ReaderLayoutMode::spread);
    awaitTask(reader->jumpToPage(100));
    EXPECT_EQ(reader->view()->shownPage(), 99) << "the leaf of pages 99 and 100";
    QTest::keyClick(reader, Qt::Key_Left);
    EXPECT_EQ(quran().currentPage.value(), 101) << "a turn moves a whole leaf";
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return drawn(reader->view()->pageShowing(101)) && drawn(reader->view()->pageShowing(102)); }, 20000));
    AssembledApp::pump(2000);
    app.keep(QStringLiteral("quran_reader"), QStringLiteral("spread_101_ar_light_1440x900"));

    // Narrower than two pages: one page, the same page, and what the
    // views pass while the window resizes is not taken as reading.
    app.resize(kNarrow.width(), kNarrow.height());
    EXPECT_EQ(reader->layoutMode(), ReaderLayoutMode::single);
    EXPECT_EQ(quran().currentPage.value(), 101);
    EXPECT_EQ(reader->view()->shownPage(), 101);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->viewportLocked(); }, 2000));

    // The continuous scroll opens on the page being read, and is set on it
    // again once it is laid out.
    app.settings<ReaderSettings>().setReaderSinglePage(true);
    EXPECT_EQ(reader->layoutMode(), ReaderLayoutMode::continuous);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return viewOnPosition(reader); }, 2000));
    EXPECT_EQ(reader->view()->shownPage(), 101);
    auto* scroll = static_cast<ReaderContinuousView*>(reader->view());
    EXPECT_EQ(scroll->scrollBar()->value(), qRound(100 * scroll->slotExtent()));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));
    app.keep(QStringLiteral("quran_reader"), QStringLiteral("continuous_101_ar_light_480x860"));
    // Scrolling a page on moves the position.
    scroll->scrollBar()->setValue(scroll->scrollBar()->value() + qRound(scroll->slotExtent()));
    EXPECT_EQ(quran().currentPage.value(), 102);
    app.resize(700, kNarrow.height());
    EXPECT_EQ(quran().currentPage.value(), 102) << "a resize keeps the page";
    AssembledApp::pump(50);
    EXPECT_EQ(reader->view()->shownPage(), 102);

    app.settings<ReaderSettings>().setReaderSinglePage(false);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return viewOnPosition(reader); }, 2000));
    EXPECT_EQ(reader->layoutMode(), ReaderLayoutMode::single);
    EXPECT_EQ(reader->view()->shownPage(), 102);
}

TEST(QuranReaderApp, LeavingTheForegroundSettlesAtOnceAndTheWakeLockFollowsTheRoute) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(quranReady());
    EXPECT_TRUE(WakeLock::enabled());
    app.router().push(QStringLiteral("/quran/search"));
    AssembledApp::pump(50);
    EXPECT_FALSE(WakeLock::enabled()) << "another route covers the reader";
    app.router().pop();
    AssembledApp::pump(50);
    EXPECT_TRUE(WakeLock::enabled());
    app.settings<ReaderSettings>().setReaderKeepAwake(false);
    EXPECT_FALSE(WakeLock::enabled());
    app.settings<ReaderSettings>().setReaderKeepAwake(true);
    EXPECT_TRUE(WakeLock::enabled());

    turnAndSettle(reader, Qt::Key_Left);
    EXPECT_TRUE(reader->dwellRunning());
    QTest::keyClick(reader, Qt::Key_Left);
    ASSERT_EQ(reader->pendingSettle(), 3);
    reader->noteLifecycle(Qt::ApplicationInactive);
    EXPECT_FALSE(reader->pendingSettle()) << "the waiting page is settled at once";
    EXPECT_FALSE(reader->dwellRunning()) << "and no dwell runs in the background";
    EXPECT_FALSE(WakeLock::enabled());
    reader->noteLifecycle(Qt::ApplicationActive);
    EXPECT_TRUE(WakeLock::enabled());

    // Leafing through the overview reads nothing: no dwell runs until it
    // closes.
    reader->setOverview(true);
    ASSERT_TRUE(reader->overviewOn());
    const int before = reader->currentPage();
    QTest::keyClick(reader, Qt::Key_Left);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return reader->currentPage() != before && !reader->pendingSettle(); }, 3000));
    AssembledApp::pump(60);
    EXPECT_FALSE(reader->dwellRunning());
    reader->setOverview(false);
    EXPECT_TRUE(reader->dwellRunning());

    // A platform whose lock refuses is reported in one line, nothing more.
    WakeLock::setFailureForTesting([](bool) { throw std::runtime_error("denied"); });
    reader->noteLifecycle(Qt::ApplicationHidden);
    WakeLock::setFailureForTesting({});
    EXPECT_TRUE(app.logged(QStringLiteral("[MushafReader] wakelock disable failed: denied")));
}

// No thumn list ships, so the shipped pages are cued for their prostrations
// only; the division labels are the unit tests'.
TEST(QuranReaderApp, ASettledPageIsCuedForItsProstrationButNotTheOpeningPage) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    app.settings<ReaderSettings>().setReaderDivisionCue(true);
    ASSERT_TRUE(quranReady());
    // The last ayah of al-A'raf is a prostration; the reader opens there.
    const int sajdaPage = startPageOf(7, 206);
    awaitTask(quran().navigateToPage(sajdaPage));
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->view()->shownPage(), sajdaPage);
    // A turn and straight back settles the opening page, which stays uncued.
    QTest::keyClick(reader, Qt::Key_Left);
    QTest::keyClick(reader, Qt::Key_Right);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000));
    AssembledApp::pump(600);
    EXPECT_FALSE(reader->pageCue.value()) << "the page the reader opens on is not cued";

    // Coming back to it from elsewhere, it is cued.
    awaitTask(reader->jumpToPage(sajdaPage + 5));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000));
    awaitTask(reader->jumpToPage(sajdaPage));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return reader->pageCue.value() && reader->pageCue.value()->page == sajdaPage; }, 5000));
    EXPECT_EQ(reader->pageCue.value()->events.first(),
              (PageCueEvent{PageCueKind::sajda, QStringLiteral("سجدة"), 7, 206}));
    EXPECT_FALSE(reader->pageCue.value()->surahName.isEmpty());
    AssembledApp::pump(100);
    app.keep(QStringLiteral("quran_reader"), QStringLiteral("cue_sajda_ar_light_480x860"));

    // A page settled later drops the cue; with the switch off none comes.
    app.settings<ReaderSettings>().setReaderSajdaCue(false);
    awaitTask(reader->jumpToPage(sajdaPage + 5));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000));
    EXPECT_FALSE(reader->pageCue.value());
    awaitTask(reader->jumpToPage(sajdaPage));
    AssembledApp::pump(900);
    EXPECT_FALSE(reader->pageCue.value());
}

}  // namespace
