/*
 * Drives the reader through its side features in the assembled program: the reading statistics,
 * the guided tour, and sharing an ayah, a passage or a surah. Each test builds its own
 * AssembledApp and polls with waitFor, since menus, sheets and tour steps arrive through the event
 * loop; the helpers look the widget up again on each poll, so they can be called before it exists.
 * In the sharing test the order of the steps matters: a replaced save chooser numbers the exports
 * in one running list, and the first picture leaves stored card options that the later ones depend
 * on.
 */
#include "app/test_support/ayah_tray_steps.h"
#include "app/test_support/fast_animations.h"
#include "app/test_support/mushaf_reader_app.h"

#include "ui/guide/guide_overlay.h"
#include "ui/guide/guide_service.h"
#include "ui/guide/guide_targets.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/snapping_pager.h"
#include "platform/base/clock.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/quran/reading_stats_repository.h"
#include "features/quran/reader/reader_tour.h"
#include "features/quran/view/page/mushaf_page_cards.h"
#include "features/quran/view/page/mushaf_page_semantics.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_menu.h"
#include "features/quran/reader/reading_stats_screen.h"
#include "features/quran/tray/ayah_range_bar.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran_base/widgets/tray_fa_button.h"
#include "features/quran_base/view/regions/mushaf_ayah_line_rects.h"
#include "features/share/mushaf_card_model.h"
#include "features/share/mushaf_card_studio.h"
#include "features/share/share_glass_menu.h"
#include "platform/paths/app_paths.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/kept_renders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kShots = QStringLiteral("reader_side");

// Null while no tour is on screen, so the tests use it both to reach the overlay and to prove that
// it is gone.
GuideOverlay* overlayOf(const AssembledApp& app) { return app.window().findChild<GuideOverlay*>(); }

// Asks for the exact step and an overlay at rest together, because the index alone may already
// have changed while the step is still moving. It returns false after six seconds, also when no
// overlay ever came.
bool settledAt(const AssembledApp& app, int index) {
    return AssembledApp::waitFor(
        [&] {
            GuideOverlay* o = overlayOf(app);
            return o && !o->isBusy() && o->currentIndex() == index;
        },
        6000);
}

// Waits until the card is visible and its opening motion has ended, so that a click lands on a row
// at its final place. The wait's result is dropped: after a timeout the caller gets whatever was
// found last, which is null if no menu opened.
share_menu::GlassMenuRoute* menuOf(const AssembledApp& app) {
    share_menu::GlassMenuRoute* route = nullptr;
    AssembledApp::waitFor(
        [&] {
            route = app.window().findChild<share_menu::GlassMenuRoute*>();
            return route && route->card()->isVisible() && !route->motion().isAnimating();
        },
        3000);
    return route;
}

// A missing label gives an empty string, so the comparison in the test fails with a readable
// message. The route itself must not be null.
QString menuTitle(share_menu::GlassMenuRoute* route) {
    auto* title = route->findChild<QLabel*>(QStringLiteral("glassMenuTitle"));
    return title ? title->text() : QString();
}

// Rows count from 0 and the index is not checked here; the row must exist in the menu at hand.
void clickRow(share_menu::GlassMenuRoute* route, int row) {
    QWidget* w = route->rowWidgets()[row];
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

bool menuGone(const AssembledApp& app) {
    return AssembledApp::waitFor(
        [&] {
            // A widget released with deleteLater stays a findable child until its DeferredDelete
            // event is delivered, which polling from a test body does not ensure. Delivering those
            // events by hand lets the search below come back empty.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !app.window().findChild<share_menu::GlassMenuRoute*>();
        },
        3000);
}

void longPress(QWidget* body, QPoint at) {
    QTest::mousePress(body, Qt::LeftButton, {}, at);
    // qWait keeps the event loop running, so a timer that recognises the hold can fire between
    // press and release; a plain sleep would block it.
    QTest::qWait(650);
    QTest::mouseRelease(body, Qt::LeftButton, {}, at);
}

// Renders are kept in every look and two widths; the window goes back to
// the first look after.
struct Look {
    bool english;
    bool dark;
    QSize size;
    // Names the look inside a render's file name, so that no look overwrites another: English,
    // dark, 420 by 860 gives "_en_dark_420x860".
    QString suffix() const {
        return QString(english ? QStringLiteral("_en") : QStringLiteral("_ar")) +
               (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
               QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    }
};
// Both languages in both themes at the wide size, then two narrow looks that between them cover
// each language and each theme once.
const Look kLooks[] = {{false, false, {1440, 900}}, {false, true, {1440, 900}}, {true, false, {1440, 900}},
                       {true, true, {1440, 900}},   {false, false, {420, 860}}, {true, true, {420, 860}}};

// Sets language, theme and size every time, since the window still carries the look of the round
// before.
void takeLook(AssembledApp& app, const Look& look) {
    app.chooseLanguage(look.english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
    app.chooseTheme(look.dark ? QStringLiteral("dark") : QStringLiteral("light"));
    app.resize(look.size.width(), look.size.height());
}

}  // namespace

// The reader menu's statistics entry opens the statistics over the reader:
// this week first with its pages, then the older week, and the all-time
// figures; rendered in every look.
TEST(ReaderSideApp, TheReaderMenuOpensTheReadingStatistics) {
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ReadingStatsRepository& stats = ReadingStatsRepository::instance();
    // Three different pages logged today give today a count of 3, which the totals below build on.
    for (int page : {3, 4, 5}) awaitTask(stats.logPageRead(page));
    // Two days of the week before, as the reader logged them then.
    const QDate today = Clock::get().now().toLocalTime().date();
    // One week before this week's Saturday. Both this day and the one two days after it fall in
    // the older week, whatever weekday the test runs on.
    const QDate lastWeek = ReadingStatsRepository::saturdayOf(today).addDays(-7);
    {
        // Written straight into the database file, because logPageRead takes a page and no date.
        // The block lets go of the handle before the reader opens.
        auto db = SqliteDatabase::open(QDir(AppPaths::documents()).filePath(QStringLiteral("reading_stats.db")));
        // The statement names no columns, so the values must follow the table's own order: the
        // day's key, then its number of pages.
        db->execute(QStringLiteral("INSERT INTO reading_log VALUES (?, ?)"),
                    {ReadingStatsRepository::dayKey(lastWeek), 6});
        db->execute(QStringLiteral("INSERT INTO reading_log VALUES (?, ?)"),
                    {ReadingStatsRepository::dayKey(lastWeek.addDays(2)), 1});
    }
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    Router& router = app.router();

    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.suffix().toStdString());
        takeLook(app, look);
        ASSERT_EQ(router.currentPage(), reader);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the last menu
        reader->openMenu();
        ReaderMenuPanel* panel = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                // Found by object name as a plain QWidget and then cast, so the cast relies on
                // that name belonging to a ReaderMenuPanel.
                panel =
                    static_cast<ReaderMenuPanel*>(app.window().findChild<QWidget*>(QStringLiteral("readerMenuPanel")));
                return panel != nullptr;
            },
            3000));
        QStringList rows;
        // Gathers the names of all the panel's descendants, so that a failure lists what the menu
        // did hold.
        for (QWidget* w : panel->findChildren<QWidget*>()) rows << w->objectName();
        ASSERT_TRUE(rows.contains(QStringLiteral("readerMenu-stats"))) << rows.join(u' ').toStdString();
        panel->choose(QStringLiteral("stats"));
        ReadingStatsScreen* screen = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                screen = qobject_cast<ReadingStatsScreen*>(router.currentPage());
                // Index 1 is the older week. Waiting for it as well as for the screen means that
                // the drag further down shows figures already read.
                return screen && !screen->loading() && screen->weekCached(1);
            },
            5000));
        ASSERT_EQ(screen->weekStarts(), (QList<QDate>{ReadingStatsRepository::saturdayOf(today), lastWeek}));
        // Today's 3 pages and the older week's 6 and 1 make 10.
        EXPECT_EQ(screen->allTimePages(), 10);
        EXPECT_EQ(screen->bestDayPages(), 6);
        // Today counts alone: the nearest other logged day is at least five days back, as it is
        // when today is a Saturday, so no run of days can form.
        EXPECT_EQ(screen->currentStreak(), 1);
        AssembledApp::settleForShot(450);  // the bars grow in over 300 ms
        app.keep(kShots, QStringLiteral("stats") + look.suffix());
        // The older week, a drag away.
        if (look.size.width() > 1000 && !look.english) {
            awaitTask(screen->pager()->animateTo(1, 200));
            AssembledApp::settleForShot(450);
            app.keep(kShots, QStringLiteral("stats_older_week") + look.suffix());
        }
        router.pop();
        // The same reader must be on top again, because the next round opens its menu from there.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == reader; }, 3000));
    }
}

// The reader's tour plays once by itself a moment after the reader opens,
// walks its bars and page chrome, keeps the bars up while it runs, and
// plays again when the help page asks for it.
TEST(ReaderSideApp, TheReaderTourPlaysOnceHoldsTheBarsAndReturnsOnRequest) {
    // Sixteen steps of card slides at the real pace take most of a minute
    // on a busy machine; what is checked is where each step lands.
    const FastAnimations fast;
    // The tour is marked unseen here so that it starts by itself; nothing in the test asks for it
    // before the request near the end.
    AssembledApp app({.windowSize = {1440, 900}, .activate = true, .readerTourSeen = false});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(settledAt(app, 0));
    GuideOverlay* overlay = overlayOf(app);
    EXPECT_EQ(GuideService::running().value(), QStringLiteral("reader"));
    // The step numbers in the table below hold for this sixteen-step form of the tour, so another
    // length stops the test here.
    ASSERT_EQ(overlay->tour().steps.size(), 16) << "the paged desktop tour";
    EXPECT_FALSE(reader->chrome().autoHidePending()) << "the bars stay while the tour runs";
    app.keep(kShots, QStringLiteral("tour_welcome_ar_light"));

    // The bars' and page chrome's steps light their controls.
    const struct {
        // Counted from 0. The stops must stand in rising order, since the walk below moves forward
        // with goNext alone.
        int index;
        const char* target;
        const char* shot;
    } stops[] = {{6, "reader.surahChip", "tour_surah_chip"},
                 {11, "reader.search", "tour_search"},
                 {12, "reader.menu", "tour_menu"},
                 {14, "reader.slider", "tour_slider"}};
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.target);
        while (overlay->currentIndex() < stop.index) {
            // Taken before the move, so that the wait has a fixed number to reach: going from step
            // 0 to the first stop at 6 makes six such moves.
            const int next = overlay->currentIndex() + 1;
            overlay->goNext();
            // A step waits for its target to hold still (up to twenty polls),
            // which a busy machine stretches.
            ASSERT_TRUE(
                AssembledApp::waitFor([&] { return !overlay->isBusy() && overlay->currentIndex() >= next; }, 15000))
                << "at step " << overlay->currentIndex() << " of " << next << (overlay->isBusy() ? ", busy" : "");
        }
        // The wait in the loop accepts any step from the next one on; this one demands the exact
        // index, so a tour that jumped past the stop fails here.
        ASSERT_TRUE(settledAt(app, stop.index));
        EXPECT_EQ(overlay->tour().steps[stop.index].targetId, QString::fromLatin1(stop.target));
        const auto target = GuideTargets::instance().rectOf(QString::fromLatin1(stop.target));
        ASSERT_TRUE(target) << "the reader provides it";
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                const auto spot = overlay->shownSpotlight();
                // The centre is enough to show that the right control is lit, without tying the
                // test to the spotlight's margin. It is polled because the spotlight may still be
                // on its way.
                return spot && spot->contains(target->center());
            },
            2000));
        EXPECT_FALSE(reader->chrome().autoHidePending());
        AssembledApp::settleForShot(200);
        app.keep(kShots, QString::fromLatin1(stop.shot) + QStringLiteral("_ar_light"));
    }

    overlay->closeTour();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !overlayOf(app) && !GuideService::running().value(); }, 3000));
    EXPECT_TRUE(GuideService::hasSeen(readerGuideTour(false, false)));
    // Checked first, since a pending hide says something only while the bars are up.
    ASSERT_TRUE(reader->chrome().barsVisible());
    EXPECT_TRUE(reader->chrome().autoHidePending()) << "the usual delay starts again";

    // A request from the help page plays it again, seen or not.
    GuideService::request(QStringLiteral("reader"));
    ASSERT_TRUE(settledAt(app, 0));
    EXPECT_FALSE(GuideService::requested().value()) << "taken by the reader";
    overlayOf(app)->closeTour();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !overlayOf(app); }, 3000));
}

// Before onboarding is done the reader plays no tour of its own.
TEST(ReaderSideApp, NoReaderTourBeforeOnboarding) {
    // With the tour also marked unseen, unfinished onboarding is what must hold it back. The test
    // does not wait for home and pushes the reader's route itself.
    AssembledApp app({.onboardingDone = false, .windowSize = {1280, 800}, .readerTourSeen = false});
    app.firstFrame();
    AssembledApp::pump(500);
    app.router().push(QStringLiteral("/quran/mushaf"));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return dynamic_cast<MushafReaderScreen*>(app.router().currentPage()) != nullptr; }, 8000));
    // That something does not happen can be judged only after its moment has passed, so the wait
    // outlasts the tour's start delay by 600 ms.
    AssembledApp::pump(ReaderGuide::kStartDelayMs + 600);
    EXPECT_FALSE(GuideService::running().value());
    EXPECT_FALSE(overlayOf(app));
}

// An ayah from the tray: the share menu at the ayah; the text goes to the
// clipboard; the first picture opens the studio, whose export is the card
// file under the ayah's name; the next picture goes at once. A surah from
// its card: the export menu, then one PDF of its pages.
TEST(ReaderSideApp, AyahsShareAsTextOrPictureAndASurahExportsAsPdf) {
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    QStringList offered;
    // Stands in for the save dialog: it notes the suggested file name and answers with a numbered
    // path. The name is added first, so the first export lands in "shared-1" and offered.size()
    // always matches the last number.
    ShareSheet::setSaveLocationChooser([&](QWidget*, const QString& suggested, const QString&) {
        offered << QFileInfo(suggested).fileName();
        return app.scope.dir.file(QStringLiteral("shared-%1").arg(offered.size()));
    });
    // The chooser holds references to offered and app. Declared after both, this object is
    // destroyed before them and takes the chooser away on every exit, a failed ASSERT included.
    struct Restore {
        ~Restore() { ShareSheet::setSaveLocationChooser({}); }
    } restore;
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    auto& quran = Registry::instance().find<QuranController>();
    const MushafAyahRegionRef kursi = awaitTask(quran.ayahRegion(2, 255), 20000);
    ASSERT_TRUE(kursi);
    MushafPage* page = readyMushafPage(reader, kursi->startPage());
    ASSERT_TRUE(page);

    // Opens the tray only if none is up, then calls its share action directly. Null means that
    // there was no tray, no share action or no menu, and the callers assert on it.
    auto openShare = [&]() -> share_menu::GlassMenuRoute* {
        if (!reader->trayHost()->tray()) openTrayOn(reader, page, kursi);
        AyahActionCarouselOverlay* tray = reader->trayHost()->tray();
        if (!tray || !tray->config().onShare) return nullptr;
        tray->config().onShare();
        return menuOf(app);
    };

    // The text.
    share_menu::GlassMenuRoute* menu = openShare();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuTitle(menu), QStringLiteral("مشاركة الآية"));
    ASSERT_EQ(menu->rowWidgets().size(), 3);
    app.keep(kShots, QStringLiteral("ayah_share_menu_ar_light"));
    clickRow(menu, 1);
    ASSERT_TRUE(menuGone(app));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return QApplication::clipboard()->text().contains(QStringLiteral(": 255]")); }, 3000))
        << QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("﴿")));

    // The first picture opens the studio; its image export is the card.
    ASSERT_FALSE(loadMushafCardOptions(Preferences::instance()));
    // No card options are stored at this point, which is why this picture leads to the studio and
    // the later ones do not.
    menu = openShare();
    ASSERT_TRUE(menu);
    clickRow(menu, 0);
    MushafCardStudio* studio = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (studio = app.window().findChild<MushafCardStudio*>()); }, 20000));
    EXPECT_FALSE(studio->subject().isSet()) << "cut from the page's own ink";
    ASSERT_TRUE(AssembledApp::waitFor([&] { return studio->hasShownImage(); }, 8000));
    AssembledApp::pump(600);
    app.keep(kShots, QStringLiteral("ayah_studio_ar_light"));
    auto* image = studio->findChild<QAbstractButton*>(QStringLiteral("studioShareImage"));
    ASSERT_TRUE(image);
    QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !offered.isEmpty(); }, 30000));
    EXPECT_TRUE(offered.first().endsWith(QStringLiteral("-255.jpg"))) << offered.first().toStdString();
    // The saved path has no extension, so QImage has to recognise the format from the content; a
    // null image would mean that no readable picture was written.
    EXPECT_FALSE(QImage(app.scope.dir.file(QStringLiteral("shared-1"))).isNull());
    ASSERT_TRUE(loadMushafCardOptions(Preferences::instance())) << "the studio stored the look";
    SheetRoute::of(studio)->close();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The closed studio must be really gone here, or the later check that no studio opened
            // could find this one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !app.window().findChild<MushafCardStudio*>();
        },
        4000));

    // Now a picture goes at once, with the progress card while it is made.
    menu = openShare();
    ASSERT_TRUE(menu);
    clickRow(menu, 0);
    bool progressSeen = false;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The progress card lives only while the picture is made, so it is looked for, and its
            // render taken once, inside the poll; after the wait it could be gone already.
            for (QWidget* w : app.window().findChildren<QWidget*>(QStringLiteral("exportProgressOverlay")))
                if (w->isVisible()) {
                    if (!progressSeen) app.shot(kShots, QStringLiteral("ayah_progress_ar_light"));
                    progressSeen = true;
                }
            return offered.size() == 2;
        },
        30000));
    EXPECT_TRUE(progressSeen);
    // The same ayah suggests the same name both times; the numbered paths keep the two files
    // apart.
    EXPECT_EQ(offered[1], offered[0]);
    EXPECT_FALSE(app.window().findChild<MushafCardStudio*>()) << "no studio the second time";
    if (reader->trayHost()->tray()) reader->trayHost()->dismiss();

    // A passage from its bar: the passage menu, then its card at once; the
    // file carries both ends and the passage is let go.
    quran.rangeSelection.begin({2, 255});
    // Both ends belong to the passage, so this is ayahs 255 to 257, the two numbers expected in
    // the file name.
    ASSERT_TRUE(quran.rangeSelection.complete({2, 257}));
    AyahRangeBar* bar = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (bar = reader->trayHost()->rangeBar()) && bar->isVisible(); }, 3000));
    QTest::mouseClick(bar->findChild<TrayFaButton*>(QStringLiteral("ayahRangeShare")), Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return menuOf(app) != nullptr; }, 3000));
    menu = menuOf(app);
    EXPECT_EQ(menuTitle(menu), QStringLiteral("مشاركة المقطع"));
    clickRow(menu, 0);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return offered.size() == 3; }, 30000));
    EXPECT_TRUE(offered[2].endsWith(QStringLiteral("-255-257.jpg"))) << offered[2].toStdString();
    EXPECT_FALSE(QImage(app.scope.dir.file(QStringLiteral("shared-3"))).isNull());
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !quran.rangeSelection.isActive(); }, 3000));

    // A surah that opens under another's end: its card's export.
    int number = 0;
    MushafAyahRegionRef opens;
    for (int p = 596; p <= 602 && !number; ++p) {
        const QList<MushafAyahRegionRef> ayahs = mushafReadingOrder(awaitTask(quran.listAyahsOnPage(p)));
        // Starts at 1 because the surah must open below another ayah on the same page. If the
        // reading order were 7, 8, 1, 2, the match would be at index 2; a page that begins with
        // ayah 1 does not count for that ayah.
        for (qsizetype i = 1; i < ayahs.size() && !number; ++i)
            if (ayahs[i]->ayah == 1) {
                number = p;
                opens = ayahs[i];
            }
    }
    ASSERT_TRUE(number);
    page = readyMushafPage(reader, number);
    ASSERT_TRUE(page);
    const QList<MushafAyahRegionRef> ordered = mushafReadingOrder(page->pageAyahs());
    // Finds the same opening again on the drawn page. The loop needs no bound of its own, as the
    // scan above chose this page for having an ayah 1 after its first entry.
    qsizetype at = 1;
    while (ordered[at]->ayah != 1) ++at;
    const QList<QRectF> above = mergedInkLineRectsForMushafAyah(*ordered[at - 1], page->imageRect(), number);
    const QList<QRectF> lines = mergedInkLineRectsForMushafAyah(*ordered[at], page->imageRect(), number);
    // last() and first() below need lists that are not empty.
    ASSERT_FALSE(above.isEmpty() || lines.isEmpty());
    // Presses halfway between the last line of the ayah above and the first line of the new surah,
    // in the middle of the page's width. With the upper line ending at 300 and the lower starting
    // at 400, that is a height of 350, off the ink of both ayahs.
    longPress(page->body(),
              QPointF(page->imageRect().center().x(), (above.last().bottom() + lines.first().top()) / 2).toPoint());
    MushafSurahCard* card = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (card = app.window().findChild<MushafSurahCard*>()) && card->isVisible(); }, 5000));
    const QString name = card->data().surah.nameAr;
    auto* exportButton = card->findChild<QPushButton*>(QStringLiteral("surahCardExport"));
    ASSERT_TRUE(exportButton);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    menu = menuOf(app);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuTitle(menu), QStringLiteral("تصدير سورة ") + name);
    ASSERT_EQ(menu->rowWidgets().size(), 2);
    EXPECT_TRUE(menu->rowWidgets()[1]->isEnabled()) << "a short surah may go as pictures";
    app.keep(kShots, QStringLiteral("surah_export_menu_ar_light"));
    clickRow(menu, 0);
    // Row 0 is the PDF. It gets twice the time of a picture, as a whole surah's pages are made.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return offered.size() == 4; }, 60000));
    EXPECT_EQ(offered[3], QStringLiteral("سورة-") + name + QStringLiteral(".pdf"));
    QFile pdf(app.scope.dir.file(QStringLiteral("shared-4")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The space after "/Page" keeps the page tree's "/Type /Pages" entry out of the count, so what
    // is counted is real pages.
    EXPECT_GE(bytes.count("/Type /Page "), 1);
    // Lets an overlay already released disappear first, so that the check finds only one that was
    // left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app.window().findChildren<QWidget*>(QStringLiteral("exportProgressOverlay")).isEmpty());
}
