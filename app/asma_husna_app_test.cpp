/*
 * Runs the assembled program and drives the Names of God pages by mouse and keyboard, checking the
 * router's path after each move. The helpers wait on the event loop, because routes, rebuilt pages
 * and sheets do not settle within the click that causes them. Both tests repeat their walk in a
 * loop whose passes start at the sidebar and must end on /home, or the next pass finds no row to
 * click.
 */
#include "app/test_support/assembled_app.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/asma_husna/asma_husna_data.h"
#include "features/asma_husna/asma_husna_detail.h"
#include "features/asma_husna/asma_husna_screen.h"
#include "features/asma_husna/asma_husna_viewer.h"
#include "features/shell/desktop_sidebar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

// Gives false when the path has not come up within the limit, so callers can assert on it
// directly.
bool onRoute(AssembledApp& app, const char* path) {
    return AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String(path); }, 4000);
}

// The label is compared as shown, so it must be in the language of the interface. Hidden rows are
// passed over, and null means that no visible row carries the label.
DesktopSidebarRow* sidebarRow(AssembledApp& app, const QString& label) {
    for (auto* row : app.window().findChildren<DesktopSidebarRow*>())
        if (row->destination().label == label && row->isVisible()) return row;
    return nullptr;
}

// Clicks a control of the page in view by its object name.
bool clickOn(QWidget* page, const QString& name) {
    QWidget* target = nullptr;
    // Several widgets may share the name; hidden ones are skipped, and of several visible ones the
    // last found is clicked.
    for (auto* candidate : page->findChildren<QWidget*>(name))
        if (candidate->isVisible()) target = candidate;
    if (!target) return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    AssembledApp::pump(30);
    return true;
}

AsmaHusnaScreen* namesScreen(AssembledApp& app) {
    auto* screen = qobject_cast<AsmaHusnaScreen*>(app.router().currentPage());
    // A timeout is not reported here: the screen comes back even when it is not ready, so a caller
    // that depends on its data checks isReady() itself. The result is null when another page is in
    // view.
    if (screen) AssembledApp::waitFor([screen] { return screen->isReady(); }, 5000);
    AssembledApp::pump(450);  // the route's slide
    return screen;
}

}  // namespace

// The Names of God in the program a user starts: the sidebar's tool row
// opens them; no descriptions ship, so the names show with their meanings
// and say so; a name opens its page by mouse or keyboard, the play action
// the viewer, and Escape and the close button come back.
TEST(AsmaHusnaApp, TheSidebarOpensTheNamesTheirPagesAndTheViewer) {
    // Stands before the program starts, so that no page of this run can have read the data
    // already.
    AsmaHusnaData::resetForTesting();
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    const QString folder = QStringLiteral("asma_husna");
    // The whole walk runs once in each theme, within one running program.
    for (const bool dark : {false, true}) {
        app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QString look = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        DesktopSidebarRow* row = sidebarRow(app, QStringLiteral("الأسماء الحسنى"));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        ASSERT_TRUE(onRoute(app, "/asma-husna"));
        AsmaHusnaScreen* screen = namesScreen(app);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->isReady()) << "a missing asset does not leave the spinner up";
        EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("asmaDescriptionsMissing")), nullptr);
        EXPECT_EQ(screen->shownIndices().size(), 100);
        EXPECT_TRUE(app.logged(QStringLiteral("AsmaHusna: descriptions not loaded")));
        app.keep(folder, QStringLiteral("grid_ar") + look);
        // One click must give the list in both passes, so the page has to open in its grid again
        // the second time.
        ASSERT_TRUE(clickOn(screen, QStringLiteral("asmaLayout")));
        AssembledApp::pump(200);
        EXPECT_EQ(screen->layoutMode(), AsmaHusnaScreen::Layout::list);
        app.keep(folder, QStringLiteral("list_ar") + look);
        auto* tabs = screen->findChild<AdaptiveSegmentedControl*>(QStringLiteral("asmaTabs"));
        ASSERT_NE(tabs, nullptr);
        // Segment 2 is the quran tab and segment 0, clicked further down, the source tab.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(2).center().toPoint());
        ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->tab() == AsmaHusnaScreen::Tab::quran; }, 2000));
        AssembledApp::pump(200);
        app.keep(folder, QStringLiteral("quran_tab_ar") + look);
        // Looked up again because choosing a tab rebuilds the page; the control found before may
        // no longer exist.
        tabs = screen->findChild<AdaptiveSegmentedControl*>(QStringLiteral("asmaTabs"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(0).center().toPoint());
        ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->tab() == AsmaHusnaScreen::Tab::source; }, 2000));
        AssembledApp::pump(200);
        app.keep(folder, QStringLiteral("source_tab_ar") + look);
        ASSERT_TRUE(clickOn(screen, QStringLiteral("asmaAbout")));
        // The sheet is looked for from the window, not from the names screen.
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return app.window().findChild<QWidget*>(QStringLiteral("asmaAboutSheet")) != nullptr; }, 3000));
        AssembledApp::pump(700);
        app.keep(folder, QStringLiteral("about_sheet_ar") + look);
        SmoothDraggableSheet::close(app.window().findChild<QWidget*>(QStringLiteral("asmaAboutSheet")));
        // Waits until the sheet widget itself is gone, so that it cannot take the clicks and keys
        // that follow.
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return app.window().findChild<QWidget*>(QStringLiteral("asmaAboutSheet")) == nullptr; }, 3000));
        // Opening and closing the sheet must leave the route alone.
        ASSERT_TRUE(onRoute(app, "/asma-husna"));

        // Back on the names: the keyboard opens a name's page.
        screen->selectTab(AsmaHusnaScreen::Tab::names);
        AssembledApp::pump(100);
        const auto rows = screen->findChildren<QWidget*>(QStringLiteral("asmaRow"));
        // An assertion, since rows[1] is used next; the count matches the 100 shown indices.
        ASSERT_EQ(rows.size(), 100);
        rows[1]->setFocus();
        // The key goes to the second row, whose index is 1; the detail page must open at 1, and
        // its next button must then lead to 2.
        QTest::keyClick(rows[1], Qt::Key_Return);
        ASSERT_TRUE(onRoute(app, "/asma-husna/detail"));
        auto* detail = qobject_cast<AsmaHusnaDetailScreen*>(app.router().currentPage());
        ASSERT_NE(detail, nullptr);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return detail->isReady(); }, 3000));
        EXPECT_EQ(detail->currentIndex(), 1);
        AssembledApp::pump(450);
        app.keep(folder, QStringLiteral("detail_ar") + look);
        QTest::mouseClick(detail->nextButton(), Qt::LeftButton);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return detail->currentIndex() == 2; }, 3000));
        QTest::keyClick(detail, Qt::Key_Escape);
        ASSERT_TRUE(onRoute(app, "/asma-husna"));
        // Lets the slide back to the names finish before the play control is clicked.
        AssembledApp::pump(450);

        ASSERT_TRUE(clickOn(screen, QStringLiteral("asmaPlay")));
        ASSERT_TRUE(onRoute(app, "/asma-husna/viewer"));
        auto* viewer = qobject_cast<AsmaHusnaViewerScreen*>(app.router().currentPage());
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return viewer->isReady(); }, 3000));
        // The viewer has to start playing by itself: nothing has been pressed in it yet.
        EXPECT_TRUE(viewer->isPlaying());
        EXPECT_TRUE(viewer->advanceTimerRunning());
        AssembledApp::pump(400);
        app.keep(folder, QStringLiteral("viewer_ar") + look);
        QTest::mouseClick(viewer->closeButton(), Qt::LeftButton);
        ASSERT_TRUE(onRoute(app, "/asma-husna"));
        // Closing the viewer returned to the names, so one more Escape is needed to reach /home,
        // where the next pass begins.
        QTest::keyClick(app.router().currentPage(), Qt::Key_Escape);
        ASSERT_TRUE(onRoute(app, "/home"));
        AssembledApp::pump(450);
    }

    // In the English interface the screens keep their Arabic texts.
    app.chooseLanguage(QLocale(QLocale::English));
    app.chooseTheme(QStringLiteral("light"));
    // Pushed by path, so that no sidebar label has to match in the English interface.
    app.router().push(QStringLiteral("/asma-husna"));
    ASSERT_NE(namesScreen(app), nullptr);
    app.keep(folder, QStringLiteral("grid_en_light"));
    app.router().push(QStringLiteral("/asma-husna/detail"), 0);
    AssembledApp::pump(500);
    app.keep(folder, QStringLiteral("detail_en_light"));
}

// Esc leaves the names page from every one of its tabs, the source tab
// too, whose choice rebuilds the page under the focused tab; and a name's
// page says that no explanation is installed rather than repeating the
// short meaning.
TEST(AsmaHusnaApp, EscapeLeavesFromEveryTabAndANameWithoutExplanationSaysSo) {
    AsmaHusnaData::resetForTesting();
    AssembledApp app({.windowSize = {1280, 860}, .activate = true});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    // Escape ends each pass on /home, so the page is opened anew for each segment and no pass
    // inherits the tab of the one before.
    for (const int segment : {0, 2, 1}) {
        DesktopSidebarRow* row = sidebarRow(app, QStringLiteral("الأسماء الحسنى"));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        ASSERT_TRUE(onRoute(app, "/asma-husna"));
        AsmaHusnaScreen* screen = namesScreen(app);
        ASSERT_NE(screen, nullptr);
        auto* tabs = screen->findChild<AdaptiveSegmentedControl*>(QStringLiteral("asmaTabs"));
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(segment).center().toPoint());
        // The window's own focus: the test system may leave no window active.
        // The choice rebuilds the page from the event loop.
        QWidget* focus = nullptr;
        // The outcome of the wait is not used. After a timeout focus holds the last widget seen:
        // null fails the assertion below, and a widget outside the screen fails the expectation
        // after it.
        AssembledApp::waitFor(
            [&] {
                focus = screen->window()->focusWidget();
                return focus && screen->isAncestorOf(focus);
            },
            2000);
        ASSERT_NE(focus, nullptr) << "segment " << segment << ": the focus went with the old page";
        EXPECT_TRUE(screen->isAncestorOf(focus)) << "segment " << segment;
        // Sent to the focused widget rather than to the screen, so the key has to find its way up
        // to the page as it would for a user.
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(onRoute(app, "/home"))
            << "segment " << segment << ": Esc stayed on " << app.router().currentPath().toStdString();
    }

    // The loop has ended on /home; the argument 0 opens the first name directly, without the list.
    ASSERT_TRUE(app.router().push(QString::fromLatin1(kAsmaDetailRoute), 0));
    auto* detail = qobject_cast<AsmaHusnaDetailScreen*>(app.router().currentPage());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return detail->isReady(); }, 3000));
    AssembledApp::pump(100);
    // The two widgets exclude each other: the notice stands in place of the description, not
    // beside it.
    EXPECT_NE(detail->findChild<QWidget*>(QStringLiteral("asmaNoDescription")), nullptr);
    EXPECT_EQ(detail->findChild<QWidget*>(QStringLiteral("asmaDescription")), nullptr);
    app.keep(QStringLiteral("h127"), QStringLiteral("asma_detail_no_description"));
}
