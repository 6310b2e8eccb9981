// The reader as a reader of the printed mushaf meets it, in the assembled
// program: zoom out and reset come back to the page at fit, Esc undoes the
// topmost layer before it leaves the reader, the cue of a page goes when the
// reader jumps elsewhere, the hub's figures follow the pages read (both
// pages of a spread), the wheel over a tray card stays in the tray and a
// marked ayah says that its page was saved with it.

#include "app/test_support/ayah_tray_steps.h"
#include "features/quran_base/reader_settings.h"
#include "app/test_support/mushaf_reader_app.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/quran/mushaf_bookmarks.h"
#include "data/quran/reading_stats_repository.h"
#include "features/quran/hub/quran_hub_screen.h"
#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/hub/quran_hub_sections.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace reader_mends {

const QSize kWide{1600, 1000};

QuranController& quran() { return Registry::instance().find<QuranController>(); }

// A key as the window hands it on: to the widget with the focus, else to
// the window itself.
void press(AssembledApp& app, Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &app.window() ? focus : &app.window(), k, mods);
    AssembledApp::pump(20);
}

void escape(AssembledApp& app) { press(app, Qt::Key_Escape, Qt::NoModifier); }

// Where the page's paper stands in the reader, and whether nothing lies
// over it: no overview, no printed frame, no scale.
struct Fit {
    QRect paper;
    bool bare = false;
};

Fit fitOf(MushafReaderScreen* reader, int page) {
    MushafPage* shown = reader->view()->pageShowing(page);
    if (!shown || !shown->body()) return {};
    MushafZoomController* zoom = reader->view()->zoomFor(page);
    const QRect paper = shown->paperRect().toAlignedRect().translated(shown->body()->mapTo(reader, QPoint(0, 0)));
    return {paper, !reader->overviewOn() && reader->overviewT() == 0 && reader->fullPage().value() == 0 &&
                       !reader->fullPage().target() && (!zoom || zoom->value().isIdentity()) && !reader->zoomed()};
}

bool atRest(MushafReaderScreen* reader) {
    return AssembledApp::waitFor(
        [&] {
            const double t = reader->overviewT();
            return !reader->fullPage().isAnimating() && (t == 0 || t == 1);
        },
        4000);
}

bool sheetOpen(AssembledApp& app) {
    for (SheetRoute* sheet : app.window().findChildren<SheetRoute*>())
        if (sheet->isVisible() && !sheet->isClosing()) return true;
    return false;
}

bool onReader(AssembledApp& app) { return app.router().currentPath() == QLatin1String("/quran/mushaf"); }

TEST(ReaderMendsApp, ZoomingOutAndResettingComeBackToThePageAtFit) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::spread);
    awaitTask(reader->jumpToPage(5));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->view()->pageShowing(5)); }, 20000));
    const Fit fit = fitOf(reader, 5);
    ASSERT_TRUE(fit.bare);
    ASSERT_FALSE(fit.paper.isEmpty());

    // Each row: the keys pressed one after another, as fast as a hand does,
    // then the page must stand at fit again.
    struct Row {
        const char* name;
        QList<Qt::Key> keys;
    };
    const QList<Row> rows = {
        {"frame, overview, reset", {Qt::Key_Minus, Qt::Key_Minus, Qt::Key_0}},
        {"below the overview, reset", {Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_0}},
        {"in twice, out past fit, reset",
         {Qt::Key_Equal, Qt::Key_Equal, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_0}},
        {"frame and overview, Esc twice", {Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Escape, Qt::Key_Escape}},
        {"in, Esc", {Qt::Key_Equal, Qt::Key_Escape}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (Qt::Key k : row.keys) press(app, k, k == Qt::Key_Escape ? Qt::NoModifier : Qt::ControlModifier);
        ASSERT_TRUE(atRest(reader));
        AssembledApp::pump(50);
        const Fit now = fitOf(reader, 5);
        EXPECT_TRUE(now.bare);
        EXPECT_EQ(now.paper, fit.paper);
        EXPECT_TRUE(onReader(app)) << "Esc undid a layer, it did not leave";
        EXPECT_EQ(reader->currentPage(), 5);
    }
}

// The continuous list has no printed frame: zooming out at fit leaves its
// page as it is, with no gap opening around it.
TEST(ReaderMendsApp, ZoomingOutOfTheContinuousListLeavesItsPageAtFit) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    app.settings<ReaderSettings>().setReaderSinglePage(true);
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::continuous);
    awaitTask(reader->jumpToPage(5));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->view()->pageShowing(5)); }, 20000));
    AssembledApp::pump(300);
    const Fit listFit = fitOf(reader, 5);
    ASSERT_TRUE(listFit.bare);
    press(app, Qt::Key_Minus);
    press(app, Qt::Key_Minus);
    ASSERT_TRUE(atRest(reader));
    EXPECT_TRUE(fitOf(reader, 5).bare);
    EXPECT_EQ(fitOf(reader, 5).paper, listFit.paper);
    app.keep(QStringLiteral("reader_mends"), QStringLiteral("continuous_zoomed_out_1600x1000"));
}

TEST(ReaderMendsApp, EscUndoesTheTopmostLayerBeforeItLeavesTheReader) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);

    // Each row opens a layer over the page, then one Esc must take that
    // layer down and leave the reader open.
    struct Row {
        const char* name;
        std::function<bool()> open;
        std::function<bool()> gone;
    };
    const auto trayOnPage = [&](int number) {
        MushafPage* page = readyMushafPage(reader, number);
        return openTrayOn(reader, page, page ? ayahOnPage(page, 0) : nullptr) != nullptr;
    };
    const auto trayGone = [&] { return !reader->trayHost()->tray(); };
    const QList<Row> rows = {
        {"the settings sheet, after a switch that rebuilds the view",
         [&] {
             reader->openSettings();
             if (!AssembledApp::waitFor([&] { return sheetOpen(app); }, 3000)) return false;
             // "التمرير المستمر": the sheet's switch, as the user flips it.
             app.settings<ReaderSettings>().setReaderSinglePage(true);
             return AssembledApp::waitFor([&] { return reader->layoutMode() == ReaderLayoutMode::continuous; }, 4000);
         },
         [&] { return !sheetOpen(app) && !reader->settingsOpen(); }},
        {"the tray in the continuous list", [&] { return trayOnPage(50); }, trayGone},
        {"the tray on a spread",
         [&] {
             app.settings<ReaderSettings>().setReaderSinglePage(false);
             if (!AssembledApp::waitFor([&] { return reader->layoutMode() == ReaderLayoutMode::spread; }, 4000))
                 return false;
             return trayOnPage(51);
         },
         trayGone},
        {"the overview",
         [&] {
             reader->setOverview(true);
             return reader->overviewOn();
         },
         [&] { return !reader->overviewOn(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.open());
        const int page = reader->currentPage();
        escape(app);
        EXPECT_TRUE(AssembledApp::waitFor(row.gone, 3000));
        EXPECT_TRUE(onReader(app));
        EXPECT_EQ(reader->currentPage(), page) << "Esc turned no page";
        AssembledApp::waitFor([&] { return !reader->trayHost()->leaving() && reader->overviewT() == 0; }, 3000);
    }

    // On the bare page the next Esc leaves the reader, and nothing it had
    // opened stays floating over the hub.
    escape(app);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !onReader(app); }, 3000));
    EXPECT_FALSE(sheetOpen(app));
}

TEST(ReaderMendsApp, TheWheelOverATrayCardStaysInTheTrayAndMarkingAnAyahSaysItsPageIsSaved) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();  // the toasts' layer comes with the first frame
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    MushafPage* page = readyMushafPage(reader, 51);
    AyahActionCarouselOverlay* tray = openTrayOn(reader, page, page ? ayahOnPage(page, 0) : nullptr);
    ASSERT_TRUE(tray);
    const int before = reader->currentPage();
    // The middle of the card in front, where the mask lets the pointer in.
    const QPoint onCard = tray->mask().boundingRect().center();
    QWidget* under = tray->childAt(onCard);
    QWidget* target = under ? under : tray;
    const QPointF at = target->mapFrom(tray, onCard);
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        wheel.setTimestamp(20'000 + 500 * i);
        QApplication::sendEvent(target, &wheel);
        AssembledApp::pump(20);
    }
    EXPECT_EQ(reader->trayHost()->tray(), tray);
    EXPECT_EQ(reader->currentPage(), before);

    // The tray's mark saves the ayah's page too, and the word says so when
    // the page was not saved yet; unmarked, the page stays, and marked again
    // the plain word is enough.
    const auto toastText = [] {
        const OverlayEntryRef entry = AppToast::current();
        return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
    };
    const int shown = reader->trayHost()->page();
    ASSERT_FALSE(MushafPageBookmarks::stored().contains(shown));
    const QStringList words = {QStringLiteral("تم حفظ العلامة، وحُفظت صفحتها"), QStringLiteral("تم إزالة العلامة"),
                               QStringLiteral("تم حفظ العلامة")};
    for (const QString& word : words) {
        tray->config().onBookmark();
        EXPECT_EQ(toastText(), word);
        EXPECT_TRUE(MushafPageBookmarks::stored().contains(shown));
    }
}

TEST(ReaderMendsApp, TheSliderDragKeepsTheBarsUpAndRunsWithTheBook) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(100));
    reader->chrome().showBars();
    MushafDotPageSlider* slider = reader->slider();
    ASSERT_TRUE(slider && slider->isVisible());
    const QPoint start = slider->rect().center();
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    bool barsStayed = true;
    for (int dx = 10; dx <= 150; dx += 10) {
        QTest::mouseMove(slider, start - QPoint(dx, 0));
        AssembledApp::pump(30);
        barsStayed &= reader->chrome().barsVisible();
    }
    EXPECT_TRUE(barsStayed) << "the bars stay up under the pointer";
    // The drag runs with the book: later pages lie to the left, and a drag
    // to the left goes to them, as the left arrow key does.
    ASSERT_TRUE(reader->sliderPreviewPage.value());
    EXPECT_GT(*reader->sliderPreviewPage.value(), 100);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start - QPoint(150, 0));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->currentPage() > 100; }, 3000));
    const int dragged = reader->currentPage();
    QTest::keyClick(reader, Qt::Key_Left);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->currentPage() > dragged; }, 3000))
        << "the key turns the same way";
    EXPECT_TRUE(reader->chrome().barsVisible());
}

TEST(ReaderMendsApp, AJumpElsewhereTakesThePagesCueDown) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    auto* cue = reader->findChild<QLabel*>(QStringLiteral("mushafPageCue"));
    ASSERT_TRUE(cue);
    awaitTask(reader->jumpToPage(293));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->pageCue.value().has_value(); }, 6000));
    bool sajda = false;
    for (const PageCueEvent& e : reader->pageCue.value()->events) sajda |= e.label.contains(QStringLiteral("سجدة"));
    EXPECT_TRUE(sajda);
    EXPECT_TRUE(cue->isVisible());
    // The index opens surah 9 the way the controller is asked to.
    ASSERT_TRUE(awaitTask(quran().navigateToSurah(9)));
    AssembledApp::pump(50);
    EXPECT_NE(reader->currentPage(), 293);
    EXPECT_FALSE(reader->pageCue.value().has_value()) << "the cue of 293 is gone the moment the page changes";
    EXPECT_FALSE(cue->isVisible());
    // Once the new page rests it gets no sajda of its own.
    AssembledApp::pump(900);
    if (const auto& now = reader->pageCue.value()) {
        for (const PageCueEvent& e : now->events) EXPECT_FALSE(e.label.contains(QStringLiteral("سجدة")));
    }
}

TEST(ReaderMendsApp, TheHubCountsBothPagesOfASpreadOnceTheReaderCloses) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell() && app.shell()->index() == 1; }, 4000));
    QuranHubReadingStatsSection* stats = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            stats = app.shell()->findChild<QuranHubReadingStatsSection*>();
            return stats && !stats->isLoading();
        },
        4000));
    EXPECT_EQ(stats->todayPages(), 0);

    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::spread);
    awaitTask(reader->jumpToPage(101));
    // Pages 101 and 102 lie open; each counts once it stayed in view.
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return awaitTask(ReadingStatsRepository::instance().getTotalPagesForDateRange(today, today)) == 2; },
        5000))
        << "a spread is two pages read";
    escape(app);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !onReader(app); }, 3000));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return stats->todayPages() == 2; }, 3000))
        << "the hub reads its figures again when it comes back";
}

}  // namespace reader_mends

namespace reader_mends {

// The pages a reader of the print checks first (the opening, a plain page,
// a page with a thumn mark, a sajda, the last) and the index, at a wide and
// a small window, kept for a person to look at.
// Every page a reader is likely to check draws at the largest and the
// smallest window, and the index opens at both and scrolls to a whole last
// row; the pictures are kept when SABELUNE_SHOTS_DIR is set.
TEST(ReaderMendsApp, RendersOfThePagesAndTheIndexAtTwoWindowSizes) {
    for (const QSize size : {kWide, QSize(1100, 800)}) {
        SCOPED_TRACE(size.width());
        AssembledApp app(AssembledApp::Options{.windowSize = size});
        ASSERT_TRUE(app.untilHome());
        takeLook(app, {QStringLiteral("ar"), QStringLiteral("light")});
        MushafReaderScreen* reader = openMushafReader(app);
        ASSERT_TRUE(reader);
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        for (int page : {1, 5, 81, 293, 604}) {
            awaitTask(reader->jumpToPage(page));
            ASSERT_TRUE(
                AssembledApp::waitFor([&] { return mushafPageDrawn(reader->view()->pageShowing(page)); }, 20000));
            AssembledApp::pump(400);
            app.keep(QStringLiteral("reader_mends"), QStringLiteral("page_%1").arg(page) + suffix);
        }
        app.router().push(QStringLiteral("/quran/index"));
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/quran/index"); }, 4000));
        AssembledApp::pump(800);
        app.keep(QStringLiteral("reader_mends"), QStringLiteral("index") + suffix);
        // Scrolled to its end, the last row stands whole above the window's
        // foot.
        QScrollArea* list = nullptr;
        for (QScrollArea* area : app.router().currentPage()->findChildren<QScrollArea*>())
            if (area->isVisible() && area->verticalScrollBar()->maximum() > 0) list = area;
        ASSERT_TRUE(list);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        AssembledApp::pump(300);
        QWidget* last = nullptr;
        for (QWidget* tile : list->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (tile->isVisible() && (!last || tile->geometry().bottom() >= last->geometry().bottom())) last = tile;
        ASSERT_TRUE(last);
        const QRect onWindow(last->mapTo(&app.window(), QPoint(0, 0)), last->size());
        EXPECT_LE(onWindow.bottom(), app.window().height()) << "the last row is cut";
        app.keep(QStringLiteral("reader_mends"), QStringLiteral("index_end") + suffix);
    }
}

}  // namespace reader_mends
