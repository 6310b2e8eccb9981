// The reader's tools in the assembled program, on the shipped text: the
// search bar opens the Quran search, a chosen verse comes back to the reader
// with the stepper; the menu runs its entries; the settings sheet and its
// page write the store and the reader follows; the page slider jumps.

#include "app/test_support/assembled_app.h"

#include "core/widgets/adaptive_segmented_control.h"
#include "core/widgets/adaptive_switch.h"
#include "core/widgets/settings/settings_row.h"
#include "features/quran/controller/quran_controller.h"
#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/mushaf_palette_picker.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/quran_reader_settings.h"
#include "features/quran/reader/quran_search_screen.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_menu.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_search_bar.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/palettes/mushaf_theme.h"
#include "features/quran/view/pictures/mushaf_vector_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

const QSize kWide{1440, 900};
const QSize kNarrow{480, 860};

QuranController& quran() { return Registry::instance().find<QuranController>(); }

bool drawn(MushafPage* page) { return page && page->vectorPage()->baseSlot().verified(); }

MushafReaderScreen* openReader(AssembledApp& app) {
    app.router().push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* reader = nullptr;
    AssembledApp::waitFor([&] { return (reader = dynamic_cast<MushafReaderScreen*>(app.router().currentPage())); },
                          5000);
    if (reader) AssembledApp::waitFor([] { return !quran().surahsLoading.value(); }, 10000);
    AssembledApp::pump(100);
    return reader;
}

template <typename T>
T* shown(AssembledApp& app) {
    T* page = nullptr;
    AssembledApp::waitFor([&] { return (page = dynamic_cast<T*>(app.router().currentPage())); }, 5000);
    return page;
}

void clickCentre(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    AssembledApp::pump(40);
}

ReaderMenuPanel* openMenu(AssembledApp& app, MushafReaderScreen* reader) {
    reader->chrome().showBars();
    AssembledApp::pump(250);
    clickCentre(reader->menuButton());
    ReaderMenuPanel* panel = nullptr;
    AssembledApp::waitFor([&] { return (panel = app.window().findChild<ReaderMenuPanel*>()) && panel->isVisible(); },
                          2000);
    return panel;
}

QWidget* row(QWidget* scope, const QString& id) {
    return scope->findChild<QWidget*>(QStringLiteral("readerMenu-") + id);
}

TEST(QuranReaderToolsApp, TheSearchBarFindsAVerseAndTheStepperWalksTheResults) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(50));
    ReaderSearchBar* bar = reader->searchBar();
    ASSERT_TRUE(bar && bar->isVisible());
    EXPECT_TRUE(bar->positionLine().contains(QStringLiteral("صفحة 50"))) << bar->positionLine().toStdString();

    clickCentre(bar);
    auto* search = shown<QuranSearchScreen>(app);
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->returnsToReader());
    EXPECT_EQ(search->bodyKey(), QStringLiteral("search-empty"));
    EXPECT_TRUE(search->field()->hasFocus());
    app.shot(QStringLiteral("quran_search"), QStringLiteral("empty_ar_light_480x860"));

    // One letter asks nothing; the word waits for the pause in typing.
    search->field()->insert(QStringLiteral("س"));
    EXPECT_EQ(search->bodyKey(), QStringLiteral("search-short-س"));
    EXPECT_FALSE(search->pending());
    search->field()->insert(QStringLiteral("ليمان"));
    EXPECT_TRUE(search->pending());
    EXPECT_EQ(search->bodyKey(), QStringLiteral("search-loading"));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return search->bodyKey() == QStringLiteral("search-results-سليمان"); }, 30000));
    const int results = int(quran().searchResults.value().size());
    ASSERT_GE(results, 2);
    const QList<QWidget*> tiles = search->findChildren<QWidget*>(QStringLiteral("searchResultTile"));
    ASSERT_FALSE(tiles.isEmpty());
    auto* text = tiles.first()->findChild<QLabel*>(QStringLiteral("searchResultText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().contains(QStringLiteral("background-color"))) << "the matched letters stand out";
    app.shot(QStringLiteral("quran_search"), QStringLiteral("results_ar_light_480x860"));

    // The second verse opens in the reader the search came from.
    QWidget* second = tiles.value(1);
    ASSERT_TRUE(second);
    clickCentre(second);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 5000));
    ASSERT_TRUE(quran().searchCursor.value());
    EXPECT_EQ(quran().searchCursor.value()->index, 1);
    EXPECT_FALSE(reader->chrome().barsVisible()) << "the stepper takes the bars' place";
    ReaderSearchStepper* stepper = reader->searchStepper();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return stepper->isVisible() && stepper->active(); }, 2000));
    EXPECT_EQ(stepper->counter()->text(), QStringLiteral("2 / %1").arg(results));
    EXPECT_TRUE(stepper->previousButton()->isEnabled());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));
    app.shot(QStringLiteral("quran_search"), QStringLiteral("stepper_ar_light_480x860"));

    clickCentre(stepper->previousButton());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().searchCursor.value()->index == 0; }, 5000));
    EXPECT_FALSE(stepper->previousButton()->isEnabled()) << "nothing before the first result";
    EXPECT_EQ(stepper->counter()->text(), QStringLiteral("1 / %1").arg(results));
    // With the bars up the stepper steps aside but the walk stays.
    reader->chrome().showBars();
    AssembledApp::pump(50);
    EXPECT_FALSE(stepper->active());
    EXPECT_TRUE(quran().searchCursor.value());
    reader->chrome().hideBars();
    AssembledApp::pump(50);
    EXPECT_TRUE(stepper->active());
    clickCentre(stepper->closeButton());
    EXPECT_FALSE(quran().searchCursor.value());
    EXPECT_FALSE(stepper->isVisible());
}

TEST(QuranReaderToolsApp, ASearchFromElsewhereReplacesItselfWithTheReaderAndEscapeCloses) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(AssembledApp::waitFor([] { return !quran().surahsLoading.value(); }, 10000));
    app.router().push(QStringLiteral("/quran/search"));
    auto* search = shown<QuranSearchScreen>(app);
    ASSERT_TRUE(search);
    EXPECT_FALSE(search->returnsToReader());
    // Escape closes it even after a click away from the field.
    QTest::mouseClick(search, Qt::LeftButton, {}, QPoint(search->width() / 2, search->height() - 20));
    EXPECT_FALSE(search->field()->hasFocus());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : search, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() != QStringLiteral("/quran/search"); },
                                      3000));

    app.router().push(QStringLiteral("/quran/search"));
    search = shown<QuranSearchScreen>(app);
    ASSERT_TRUE(search);
    search->field()->setText(QStringLiteral("سليمان"));
    search->submit();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return search->bodyKey().startsWith(QStringLiteral("search-results-")); },
                                      30000));
    search->openVerse(false, 0);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QStringLiteral("/quran/mushaf"); },
                                      5000));
    EXPECT_FALSE(app.router().stackPaths().contains(QStringLiteral("/quran/search"))) << "replaced, not stacked";
}

}  // namespace
