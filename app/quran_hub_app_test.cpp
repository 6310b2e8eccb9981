/*
 * Drives the Quran hub and the today sheet in the assembled program with real clicks and keys, and
 * compares what they show with the controllers and stores behind them. A test reaches the hub
 * through the shell, opens a screen from it, changes the shared state there, goes back and waits
 * for the hub to follow. Loading, entrances and layout finish later than the call that starts
 * them, so most checks first poll for a condition with a time limit. The render tests repeat this
 * for two languages, two themes and two window sizes, and keep a picture of each.
 */
#include "app/test_support/assembled_app.h"
#include "core/khatma/khatma_planner.h"
#include "core/khatma/khatma_progress.h"
#include "data/khatma/khatma_repository.h"
#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "data/quran/reading_stats_repository.h"
#include "features/quran/reader/reading_stats_screen.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/khatma/khatma_screen.h"
#include "features/quran_base/controller/quran_controller.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/quran/hub/quran_hub_screen.h"
#include "features/quran/hub/today_sheet.h"
#include "features/study_browse/saved_content_screens.h"
#include "features/study_tools/study_widgets.h"
#include "platform/base/clock.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

namespace {

constexpr const char* kShots = "quran_hub";

// Screens kept alive in the background can hold widgets of the same name, so hidden ones are
// passed over. Gives null when none is visible; `clickCentre` reads the widget's rectangle and
// cannot take null.
QWidget* visibleNamed(QWidget* under, const QString& name) {
    for (QWidget* w : under->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

void clickCentre(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Control and 2 select the shell's second tab, index 1. Gives null if the tab or a visible hub
// does not appear within four seconds each, so callers assert the result. It can be called again
// while the hub is already in front.
QuranHubScreen* shellHub(AssembledApp& app) {
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    if (!AssembledApp::waitFor([&] { return app.shell() && app.shell()->index() == 1; }, 4000)) return nullptr;
    QuranHubScreen* hub = nullptr;
    AssembledApp::waitFor(
        [&] {
            for (auto* h : app.shell()->findChildren<QuranHubScreen*>())
                if (h->isVisible()) hub = h;
            return hub != nullptr;
        },
        4000);
    return hub;
}

// The width inside the scroll area, which is less than the hub's own width by whatever a scroll
// bar takes.
int viewportWidth(QuranHubScreen* hub) { return hub->findChild<SliverScrollPage*>()->viewport()->width(); }

// True once every block's entrance has reached 1. A hub without blocks counts as not entered, so a
// wait on this cannot end before the blocks exist.
bool entered(QuranHubScreen* hub) {
    for (auto* block : hub->blocks())
        if (block->progress() < 1) return false;
    return !hub->blocks().isEmpty();
}

// Reads the figure at position `i`, counted from zero in the order the widgets are found. An index
// past the end gives an empty string, so a missing figure fails a comparison and does not crash.
QString statValue(QuranHubReadingStatsSection* stats, int i) {
    const auto values = stats->findChildren<StudyText*>(QStringLiteral("hubMiniStatValue"));
    return i < values.size() ? values[i]->text() : QString();
}

// The hub in the program as it starts: a stored page past the end of the
// mushaf is shown as its last page, the entrance plays once, the banner
// follows the reader while the hub stays alive in the shell, and every way
// on opens its screen, by mouse and by keyboard.
TEST(QuranHubApp, TheBannerFollowsTheReaderAndEveryWayOnOpensItsScreen) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}, .preferences = [](Preferences& prefs) {
                                               // Written as part of the starting options, so the
                                               // program finds page 700 when it first reads its
                                               // position.
                                               prefs.setInt(QStringLiteral("quran_last_page"), 700);
                                           }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();
    QuranHubScreen* hub = shellHub(app);
    ASSERT_TRUE(hub);
    // 700 is past the 604 pages of the print and is brought down to 604. It still counts as a
    // stored page, so the hub offers to continue.
    EXPECT_EQ(hub->lastPage(), 604);
    EXPECT_TRUE(hub->hasLastPage());
    // The page number is known at once but the surah's name is looked up, so the title is waited
    // for.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return hub->bannerTitle().startsWith(QStringLiteral("سورة ")); }, 6000))
        << hub->bannerTitle().toStdString();
    // The digits may be Arabic-Indic or Western, depending on the numeral setting; either form is
    // accepted.
    EXPECT_TRUE(hub->bannerSubtitle().startsWith(QStringLiteral("صفحة ٦٠٤")) ||
                hub->bannerSubtitle().startsWith(QStringLiteral("صفحة 604")))
        << hub->bannerSubtitle().toStdString();
    EXPECT_TRUE(AssembledApp::waitFor([&] { return entered(hub); }, 3000)) << "every block has faded in";
    // The shell's lane beside the sidebar is wider than 760: the column
    // keeps 760 less its padding.
    EXPECT_GT(ContentLane::widthOf(hub), 760);
    // The inset is rounded once per side and then doubled, the same way for each block, so the
    // widths can be compared exactly.
    for (auto* block : hub->blocks()) EXPECT_EQ(block->width(), viewportWidth(hub) - 2 * qRound(hub->sideInset()));
    // The column of 760 less 712 leaves 48, or 24 on each side. The scroll bar is taken off as
    // well: if it were 10 wide, the blocks would be 702.
    EXPECT_EQ(viewportWidth(hub) - 2 * qRound(hub->sideInset()), 712 - (hub->width() - viewportWidth(hub)));
    app.keep(QString::fromLatin1(kShots), QStringLiteral("hub_light_ar_1440x900"));

    // One entry of the hub: the object name to find it by, the route it must open, and whether it
    // is worked by keyboard or by mouse.
    struct Way {
        const char* object;
        const char* route;
        bool keyboard;
    };
    const Way ways[] = {
        {"mushafEntry", "/quran/mushaf", false},     {"quranIndexEntry", "/quran/index", true},
        {"recitersEntry", "/quran/reciters", false}, {"studyToolsEntry", "/study-tools", true},
        {"quranHubSearch", "/quran/search", false},  {"hubReaderSettingsEntry", "/quran/reader-settings", true},
        {"khatmaEntry", "/khatma", false},
    };
    for (const Way& way : ways) {
        // Adds the entry's name to any failure in this round, since all rounds share the same
        // assertions.
        SCOPED_TRACE(way.object);
        QWidget* entry = visibleNamed(hub, QString::fromLatin1(way.object));
        ASSERT_TRUE(entry);
        if (way.keyboard) {
            // Focus arrives as it would by the Tab key, and Return then has to do what a click
            // does.
            entry->setFocus(Qt::TabFocusReason);
            QTest::keyClick(entry, Qt::Key_Return);
        } else {
            clickCentre(entry);
        }
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String(way.route); }, 4000))
            << router.currentPath().toStdString();
        router.pop();
        // The next entry is searched for among visible widgets, so the hub has to be in front
        // again first.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 4000));
    }
    // Saved pages and notes open as pages of their own and come back.
    for (const char* name : {"hubBookmarksEntry", "hubNotesEntry"}) {
        QWidget* entry = visibleNamed(hub, QString::fromLatin1(name));
        ASSERT_TRUE(entry) << name;
        clickCentre(entry);
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                // These two are recognised by the class of the page in front, not by a route.
                return qobject_cast<BookmarksScreen*>(router.currentPage()) ||
                       qobject_cast<NotesScreen*>(router.currentPage());
            },
            4000))
            << name;
        router.pop();
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 4000));
    }

    // The banner opens the reader; a turn there shows on the hub at once
    // and its surah name once the page's chrome is known.
    QuranController& quran = Registry::instance().find<QuranController>();
    // Taken before the click, to show that opening the reader does not itself move the position.
    const int standing = quran.currentPage.value();
    clickCentre(visibleNamed(hub, QStringLiteral("continueReadingBanner")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/quran/mushaf"); }, 4000));
    EXPECT_EQ(quran.currentPage.value(), standing) << "the reader opens where the controller stands";
    awaitTask(quran.navigateToPage(50));
    // Read without waiting: the hub listens to the controller, so the number has changed by the
    // time the navigation is done. The title below is waited for, because it depends on a lookup.
    EXPECT_EQ(hub->lastPage(), 50);
    // Asks the controller for the expected name, so the test does not fix which surah page 50
    // belongs to.
    const MushafPageChrome chrome = awaitTask(quran.resolveChromeForLibyanPage(50));
    ASSERT_FALSE(chrome.surahName.isEmpty());
    EXPECT_TRUE(
        AssembledApp::waitFor([&] { return hub->bannerTitle() == QStringLiteral("سورة ") + chrome.surahName; }, 4000))
        << hub->bannerTitle().toStdString();
    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 4000));

    // The route of its own has a back button and the same hub.
    ASSERT_TRUE(router.push(QStringLiteral("/quran")));
    auto* own = qobject_cast<QuranHubScreen*>(router.currentPage());
    ASSERT_TRUE(own);
    // This hub was built after the move and still shows 50, so it takes its page from the shared
    // position and not from the hub in the shell.
    EXPECT_EQ(own->lastPage(), 50);
}

// Today's ward of the newest plan and the reading figures come from the
// program's stores; the ward's button opens the reader where the ward goes
// on, and the figures load again when the statistics page closes.
TEST(QuranHubApp, TodaysWardAndTheWeeksFiguresComeFromTheStores) {
    AssembledApp app(AssembledApp::Options{.windowSize = {480, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();

    auto& service = Registry::instance().find<KhatmaPlanService>();
    auto& store = Registry::instance().find<KhatmaRepository>();
    const auto mushaf = awaitTask(service.mushaf(), 20000);
    // The plans below are cut from the ayah index, so both the mushaf and its index must be there.
    ASSERT_TRUE(mushaf && mushaf->index);
    // Refers into what `mushaf` holds, so `mushaf` has to stay in scope as long as the index is
    // used.
    const KhatmaAyahIndex& index = *mushaf->index;
    auto makePlan = [&](const QString& title) {
        // Plans the whole text, from ayah 0 to the last one, over 30 days, with ward boundaries
        // drawn to surahs.
        const QList<int> starts = planWards(index, 30, 0, index.size() - 1, KhatmaUnit::days, KhatmaSnap::surah);
        QList<KhatmaAyah> startAyahs;
        // The planner answers with positions in the index, while a stored plan holds ayahs. Each
        // start is translated here, and the last ayah is passed separately to close the final
        // ward.
        for (int s : starts) startAyahs.append(index[s]);
        return awaitTask(
            store.createScopedKhatma(KhatmaNewPlan{.title = title,
                                                   .unit = KhatmaUnit::days,
                                                   .amount = 30,
                                                   .snap = KhatmaSnap::surah,
                                                   .wards = KhatmaWards(startAyahs, index[index.size() - 1]),
                                                   .pagesLeft = 602}));
    };
    makePlan(QStringLiteral("الختمة الأولى"));
    QTest::qWait(5);  // the newer plan is created later
    const KhatmaModel newest = makePlan(QStringLiteral("الختمة الثانية"));
    // Logged before the hub is opened, so its first load already finds three pages for today.
    for (int page : {3, 4, 5}) awaitTask(ReadingStatsRepository::instance().logPageRead(page));

    QuranHubScreen* hub = shellHub(app);
    ASSERT_TRUE(hub);
    QuranHubKhatmaSection* section = hub->khatmaSection();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !section->isLoading(); }, 6000));
    ASSERT_TRUE(section->plan());
    EXPECT_EQ(section->plan()->title, QStringLiteral("الختمة الثانية")) << "the newest plan is the one shown";
    auto* card = section->findChild<QuranHubKhatmaWardCard*>();
    ASSERT_TRUE(card);
    // The section finishes loading when it knows the plan; the card then loads the ward's own
    // details and needs a wait of its own.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return card->isLoaded(); }, 8000));
    EXPECT_FALSE(card->doneToday());
    // Nothing of the plan has been read, so the button says to start the ward.
    EXPECT_EQ(card->buttonText(), QStringLiteral("ابدأ الورد"));
    EXPECT_TRUE(card->topLine().startsWith(QStringLiteral("الورد ")));
    EXPECT_TRUE(card->bottomLine().contains(QStringLiteral("ص "))) << card->bottomLine().toStdString();
    const auto wards = awaitTask(service.wardPages(newest));
    ASSERT_TRUE(wards);
    // The expected page is worked out from the plan's first ward, number 0, and how far it has
    // been read. This is an assertion because the page is dereferenced later.
    ASSERT_EQ(card->resumePage(), khatmaWardResumePage(*wards, 0, newest.readThrough));

    QuranHubReadingStatsSection* stats = hub->statsSection();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !stats->isLoading(); }, 6000));
    EXPECT_EQ(stats->todayPages(), 3);
    EXPECT_EQ(stats->weekPages(), 3);
    // All reading so far was done today, which makes a streak of one day.
    EXPECT_EQ(stats->streak(), 1);
    // Only lets the entrance finish before the picture is taken; the result is not checked.
    AssembledApp::waitFor([&] { return entered(hub); }, 3000);
    EXPECT_EQ(hub->sideInset(), 16) << "a narrow lane keeps the plain margin";
    // The margin of 16 on both sides takes 32 from the viewport.
    for (auto* block : hub->blocks()) EXPECT_EQ(block->width(), viewportWidth(hub) - 32);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("hub_ward_light_ar_480x860"));

    // The statistics page; pages read meanwhile show when it closes.
    clickCentre(visibleNamed(hub, QStringLiteral("readingStatsEntry")));
    ReadingStatsScreen* statsScreen = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The page must be in front and its figures loaded; the cast gives null until it is.
            return (statsScreen = qobject_cast<ReadingStatsScreen*>(router.currentPage())) && !statsScreen->loading();
        },
        4000));
    EXPECT_EQ(statsScreen->allTimePages(), 3) << "the three pages read today";
    // Everything was read today, so there is a single week to list.
    EXPECT_EQ(statsScreen->weekStarts().size(), 1);
    // Logged while the statistics page covers the hub. The hub is expected to pick it up when that
    // page closes: 3 + 1 = 4.
    awaitTask(ReadingStatsRepository::instance().logPageRead(6));
    router.pop();
    EXPECT_TRUE(AssembledApp::waitFor([&] { return hub->statsSection()->todayPages() == 4; }, 4000));
    // The label shows the number in the digits of the current setting, so the expected text goes
    // through the same formatting.
    EXPECT_EQ(statValue(hub->statsSection(), 1), formatNumerals(QStringLiteral("4")));

    // The ward's button moves the reader to where the ward goes on.
    QWidget* button = visibleNamed(card, QStringLiteral("wardCardButton"));
    ASSERT_TRUE(button);
    clickCentre(button);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/quran/mushaf"); }, 4000));
    // Read as soon as the route is in front, so the position has to be moved before the reader
    // appears.
    EXPECT_EQ(Registry::instance().find<QuranController>().currentPage.value(), *card->resumePage());
    router.pop();

    // A plan ended on the plans page leaves the older one on the hub.
    clickCentre(visibleNamed(hub, QStringLiteral("khatmaEntry")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/khatma"); }, 4000));
    // Deleted in the store directly, behind the plans page. The hub learns of it on the way back
    // and falls to the plan that is left.
    awaitTask(store.deleteKhatma(newest.id));
    router.pop();
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return section->plan() && section->plan()->title == QStringLiteral("الختمة الأولى"); }, 4000));
}

// The hub in both languages, both themes, wide and narrow.
TEST(QuranHubApp, RendersInBothLanguagesAndThemes) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    QuranHubScreen* hub = shellHub(app);
    ASSERT_TRUE(hub);
    for (const bool english : {false, true})
        for (const char* theme : {"light", "dark"})
            for (const QSize size : {QSize(1440, 900), QSize(480, 860)}) {
                // Language, theme and size change under a running program, so one hub has to adapt
                // eight times without a restart.
                app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
                app.chooseTheme(QString::fromLatin1(theme));
                app.resize(size.width(), size.height());
                // The hub is fetched again after the changes, and not assumed to be the same
                // widget as before.
                hub = shellHub(app);
                ASSERT_TRUE(hub);
                ASSERT_TRUE(
                    AssembledApp::waitFor([&] { return entered(hub) && !hub->statsSection()->isLoading(); }, 4000));
                AssembledApp::pump(150);
                // Every block fills the column between the hub's margins.
                // A resize settles through posted layout requests, on a busy
                // machine later than the pump above.
                const auto column = [&] { return viewportWidth(hub) - 2 * qRound(hub->sideInset()); };
                // The outcome is left to the comparison below, which reports the actual width of
                // each block that does not fit.
                AssembledApp::waitFor(
                    [&] {
                        for (auto* block : hub->blocks())
                            if (block->width() != column()) return false;
                        return true;
                    },
                    3000);
                for (auto* block : hub->blocks()) EXPECT_EQ(block->width(), column()) << size.width();
                app.keep(QString::fromLatin1(kShots),
                         QStringLiteral("hub_%1_%2_%3x%4")
                             .arg(QLatin1String(theme), english ? QStringLiteral("en") : QStringLiteral("ar"))
                             .arg(size.width())
                             .arg(size.height()));
            }
}

}  // namespace

namespace {

// The today sheet over the reader in the program as it starts: the city's
// times of today from the prayer-times controller, the next prayer marked
// when it falls today, and the countdown following the controller's.
TEST(QuranHubApp, TheTodaySheetShowsTheDaysTimesOverTheReader) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();
    ASSERT_TRUE(router.push(QStringLiteral("/quran/mushaf")));
    auto& prayer = Registry::instance().find<PrayerTimesController>();
    // The sheet's rows are made from today's times, so these must be known before it is opened.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prayer.todayPrayers.value().has_value(); }, 6000));
    // The reader's prayer pill opens it.
    auto* pill = router.currentPage()->findChild<QAbstractButton*>(QStringLiteral("readerPrayerPill"));
    ASSERT_TRUE(pill);
    pill->click();
    TodaySheetBody* opened = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // Looks through the whole window, since the sheet lies over the reader and need not be
            // a child of its page.
            for (auto* b : app.window().findChildren<TodaySheetBody*>())
                if (b->isVisible()) opened = b;
            return opened != nullptr;
        },
        4000))
        << "a tap on the prayer pill opens the today sheet";
    SmoothDraggableSheet::close(opened);
    // Waits until no body is visible, so the searches in the loop below cannot find this first
    // sheet.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            for (auto* b : app.window().findChildren<TodaySheetBody*>())
                if (b->isVisible()) return false;
            return true;
        },
        4000));
    for (const bool english : {false, true})
        for (const char* theme : {"light", "dark"})
            for (const QSize size : {QSize(1440, 900), QSize(480, 860)}) {
                app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
                app.chooseTheme(QString::fromLatin1(theme));
                app.resize(size.width(), size.height());
                AssembledApp::pump(100);
                // The task is kept for the round, because its completion is how the test learns
                // that the sheet has closed.
                auto sheet = std::make_shared<QCoro::Task<void>>(showTodaySheet(router.currentPage()));
                TodaySheetBody* body = nullptr;
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] {
                        for (auto* b : app.window().findChildren<TodaySheetBody*>())
                            if (b->isVisible()) body = b;
                        return body != nullptr;
                    },
                    4000));
                const TodaySheetContent& content = body->content();
                ASSERT_EQ(content.rows.size(), 6);
                EXPECT_FALSE(content.message);
                EXPECT_TRUE(content.subtitle.contains(prayer.selectedCity.value()->nameAr));
                const auto next = prayer.nextPrayer.value();
                const auto nextAt = prayer.nextPrayerTime.value();
                // False when no next time is known as well as when it falls on a later date. For
                // example, when the next prayer is tomorrow's first, no row may be marked.
                const bool today = nextAt && nextAt->date() == Clock::get().today();
                // At most the next prayer's row is marked, and only if that prayer is still to
                // come today.
                for (const TodaySheetRow& row : content.rows)
                    EXPECT_EQ(row.marked, today && next == row.prayer) << row.name.toStdString();
                // The line for tomorrow appears exactly when a next time is known and is not
                // today; with no known time there is neither a mark nor a line.
                EXPECT_EQ(content.tomorrowLine.has_value(), nextAt && !today);
                const QString before = prayer.countdown.value();
                // Waiting for a change proves that the sheet follows a running countdown and does
                // not just show the value it opened with.
                ASSERT_TRUE(AssembledApp::waitFor([&] { return prayer.countdown.value() != before; }, 2500));
                // The content is asked for again after the tick. A prayer of today carries the
                // countdown in its own row, found by the prayer's number; otherwise it is in the
                // line for tomorrow.
                const QString shown =
                    today ? body->content().rows[int(*next)].countdown : *body->content().tomorrowLine;
                // Only the end is compared, as the sheet may put words before the time.
                EXPECT_TRUE(shown.endsWith(prayer.countdown.value())) << "the sheet follows the countdown";
                // The tick that was awaited rebuilt the rows; they are laid
                // out before the picture is taken.
                AssembledApp::pump(150);
                app.keep(QString::fromLatin1(kShots),
                         QStringLiteral("today_%1_%2_%3x%4")
                             .arg(QLatin1String(theme), english ? QStringLiteral("en") : QStringLiteral("ar"))
                             .arg(size.width())
                             .arg(size.height()));
                SmoothDraggableSheet::close(body);
                // The task completes when the sheet has been closed, which also keeps one round's
                // sheet from running into the next.
                ASSERT_TRUE(AssembledApp::waitFor([&] { return sheet->isReady(); }, 4000))
                    << "the sheet answers when closed";
            }
}

}  // namespace
