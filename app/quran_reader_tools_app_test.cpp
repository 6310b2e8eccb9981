// The reader's tools in the assembled program, on the shipped text: the
// search bar opens the Quran search, a chosen verse comes back to the reader
// with the stepper; the menu runs its entries; the settings sheet and its
// page write the store and the reader follows; the page slider jumps.

#include "app/test_support/mushaf_reader_app.h"
#include "core/services/appearance_settings.h"
#include "features/quran_base/reader_settings.h"
#include "app/test_support/mushaf_taps.h"

#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/settings/settings_row.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/mushaf_palette_picker.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/study_browse/feature_browse_screen.h"
#include "features/study_browse/saved_content_screens.h"
#include "features/quran/reader/quran_reader_settings.h"
#include "features/quran/reader/quran_search_screen.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_menu.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran/reader/reader_search_bar.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_base/view/regions/highlight_accent.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/support/app_support.h"
#include "features/support/app_support_actions.h"
#include "testing/url_recorder.h"

#include <QDesktopServices>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Uses the reader's tools as a person would, through clicks, keys and drags on an assembled
// program, and checks both what is on screen and the shared state behind it: the search cursor,
// the settings stores and the router's stack. The small helpers poll for a page, a menu or a row
// and return null when it does not come, so the tests assert what they get. Most steps depend on
// the one before, since a tool has to be closed and the reader be on top again before the next is
// opened. The last test repeats the main tools in each look and two window sizes to keep pictures
// of them.
const QSize kWide{1440, 900};
const QSize kNarrow{480, 860};

QuranController& quran() { return Registry::instance().find<QuranController>(); }

bool drawn(MushafPage* page) { return mushafPageDrawn(page); }

MushafReaderScreen* openReader(AssembledApp& app) { return openMushafReader(app); }

template <typename T>
T* shown(AssembledApp& app) {
    // The assignment inside the condition keeps the page from the poll that succeeded. After five
    // seconds without a page of type T on top the last cast leaves null, which callers assert on.
    T* page = nullptr;
    AssembledApp::waitFor([&] { return (page = dynamic_cast<T*>(app.router().currentPage())); }, 5000);
    return page;
}

// Sends the click straight to the widget and then pumps briefly, so that direct effects can be
// checked on the next line. Slower ones, such as a change of page, still need a waitFor.
void clickCentre(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    AssembledApp::pump(40);
}

// The menu button stands on the bars, so they are raised and their fade finished before the click.
// The waits are not asserted; a null result means that no menu panel was found.
ReaderMenuPanel* openMenu(AssembledApp& app, MushafReaderScreen* reader) {
    reader->chrome().showBars();
    AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 2000);
    clickCentre(reader->menuButton());
    ReaderMenuPanel* panel = nullptr;
    AssembledApp::waitFor(
        [&] {
            return (panel = dynamic_cast<ReaderMenuPanel*>(
                        app.window().findChild<QWidget*>(QStringLiteral("readerMenuPanel")))) &&
                   panel->isVisible();
        },
        2000);
    return panel;
}

// Null when the menu has no such row, which the tests use to check for absence as well as to fetch
// rows. The id "about" looks for the object name "readerMenu-about".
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

    // Takes the keyboard's way in: the bar gets focus as if by Tab, and Return has to open the
    // search just as a click would.
    bar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar, Qt::Key_Return);
    auto* search = shown<QuranSearchScreen>(app);
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->returnsToReader());
    // bodyKey names what the search page is showing, and the test follows it through its states:
    // empty, short with the letter typed, loading, then results with the word asked for.
    EXPECT_EQ(search->bodyKey(), QStringLiteral("search-empty"));
    EXPECT_TRUE(search->field()->hasFocus());
    app.keep(QStringLiteral("quran_search"), QStringLiteral("empty_ar_light_480x860"));

    // One letter asks nothing; the word waits for the pause in typing.
    search->field()->insert(QStringLiteral("س"));
    EXPECT_EQ(search->bodyKey(), QStringLiteral("search-short-س"));
    EXPECT_FALSE(search->pending());
    search->field()->insert(QStringLiteral("ليمان"));
    // Checked straight after the typing, with no events pumped in between, because pending is true
    // only until the search has run. A wait placed before this line could miss both this state and
    // the loading one.
    EXPECT_TRUE(search->pending());
    EXPECT_EQ(search->bodyKey(), QStringLiteral("search-loading"));
    // The key carries the query, so results for anything but the whole word do not end the wait.
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return search->bodyKey() == QStringLiteral("search-results-سليمان"); }, 30000));
    const int results = int(quran().searchResults.value().size());
    // The test opens the second result and steps back to the first, so it needs two at least. The
    // count is kept for the stepper's "2 / N" text.
    ASSERT_GE(results, 2);
    const QList<QWidget*> tiles = search->findChildren<QWidget*>(QStringLiteral("searchResultTile"));
    ASSERT_FALSE(tiles.isEmpty());
    auto* text = tiles.first()->findChild<QLabel*>(QStringLiteral("searchResultText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().contains(QStringLiteral("background-color"))) << "the matched letters stand out";
    app.keep(QStringLiteral("quran_search"), QStringLiteral("results_ar_light_480x860"));

    // The second verse opens in the reader the search came from.
    QWidget* second = tiles.value(1);
    // value(1) gives null when there is only one tile, where indexing would run past the end, so a
    // missing second tile fails here.
    ASSERT_TRUE(second);
    clickCentre(second);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 5000));
    // Asserted before the next line reads through it. The cursor counts from 0, so the second
    // verse has index 1 while the stepper's text shows 2.
    ASSERT_TRUE(quran().searchCursor.value());
    EXPECT_EQ(quran().searchCursor.value()->index, 1);
    EXPECT_FALSE(reader->chrome().barsVisible()) << "the stepper takes the bars' place";
    ReaderSearchStepper* stepper = reader->searchStepper();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return stepper->isVisible() && stepper->active(); }, 2000));
    EXPECT_EQ(stepper->counter()->text(), QStringLiteral("2 / %1").arg(results));
    EXPECT_TRUE(stepper->previousButton()->isEnabled());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));
    app.keep(QStringLiteral("quran_search"), QStringLiteral("stepper_ar_light_480x860"));

    clickCentre(stepper->previousButton());
    // The text trails the cursor by one: index 0 shows as "1 / N". At index 0 there is nothing to
    // step back to, so the previous button has to be disabled.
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
    // So it does while an ayah's tray is up.
    MushafPage* page = reader->page();
    // Takes the ayah in the middle of the page's list: of 15 it is the one at index 7. A page with
    // no ayahs gives an empty reference, which the next line catches.
    const MushafAyahRegionRef ayah = page->pageAyahs().value(page->pageAyahs().size() / 2);
    ASSERT_TRUE(ayah);
    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, ayah));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->trayHost()->tray(); }, 3000));
    EXPECT_FALSE(stepper->active());
    EXPECT_TRUE(quran().searchCursor.value());
    reader->trayHost()->dismiss();
    // Both halves are waited for together, as the stepper may come back only once the tray is
    // really gone.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !reader->trayHost()->tray() && stepper->active(); }, 3000));
    clickCentre(stepper->closeButton());
    // Closing the stepper ends the walk itself, unlike the bars and the tray above, which only
    // hide the stepper and leave the cursor set.
    EXPECT_FALSE(quran().searchCursor.value());
    EXPECT_FALSE(stepper->isVisible());
}

TEST(QuranReaderToolsApp, ASearchFromElsewhereReplacesItselfWithTheReaderAndEscapeCloses) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    // No reader is opened in this test, so nothing else has waited for the Quran data. The search
    // is pushed only once the surah list has loaded and a current surah is known.
    ASSERT_TRUE(AssembledApp::waitFor(
        [] { return !quran().surahsLoading.value() && quran().currentSurahNumber.value() > 0; }, 10000));
    app.router().push(QStringLiteral("/quran/search"));
    auto* search = shown<QuranSearchScreen>(app);
    ASSERT_TRUE(search);
    // Pushed by its bare path, without the returnToReader argument, so the search has no reader to
    // go back to and must open one itself.
    EXPECT_FALSE(search->returnsToReader());
    // Escape closes it even after a click away from the field.
    QTest::mouseClick(search, Qt::LeftButton, {}, QPoint(search->width() / 2, search->height() - 20));
    EXPECT_FALSE(search->field()->hasFocus());
    // The key goes to whichever widget has focus, as a real key press would. After the click away
    // there may be none, and then the search page gets it directly.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : search, Qt::Key_Escape);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() != QStringLiteral("/quran/search"); }, 3000));

    app.router().push(QStringLiteral("/quran/search"));
    search = shown<QuranSearchScreen>(app);
    ASSERT_TRUE(search);
    search->field()->setText(QStringLiteral("سليمان"));
    search->submit();
    // Only the start of the key is compared, as the words searched for do not matter here.
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return search->bodyKey().startsWith(QStringLiteral("search-results-")); }, 30000));
    search->openVerse(false, 0);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QStringLiteral("/quran/mushaf"); }, 5000));
    // The whole stack is searched and not just its top. A reader pushed over the search would show
    // the right path above and still fail here, since going back from it would land in the search.
    EXPECT_FALSE(app.router().stackPaths().contains(QStringLiteral("/quran/search"))) << "replaced, not stacked";
}

TEST(QuranReaderToolsApp, TheMenuOpensWhatExistsAndNothingElse) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    ReaderMenuPanel* panel = openMenu(app, reader);
    ASSERT_TRUE(panel);
    for (const char* id : {"overview", "khatma", "search", "about", "bookmarks", "notes", "content",
                           "tafsir_under_ayahs", "stats", "audio"})
        EXPECT_TRUE(row(panel, QLatin1String(id))) << id;
    // The card's place in the panel is compared with places in the window, so the panel has to
    // start at the window's corner. The card keeps 12 pixels from either side: in a window 480
    // wide its right may be 468 at most.
    const QRect card = panel->card()->geometry();
    EXPECT_GE(card.left(), 12);
    EXPECT_LE(card.right(), app.window().width() - 12);
    // The point below the button is its lower edge in the window, and the card starts 8 under it.
    // A button 40 high at y 10 ends at 50, which puts the card at 58.
    EXPECT_EQ(card.top(),
              reader->menuButton()->mapTo(&app.window(), QPoint(0, reader->menuButton()->height())).y() + 8);
    app.keep(QStringLiteral("quran_reader_menu"), QStringLiteral("menu_ar_light_480x860"));
    // Asks for the menu again while it is open. A second panel must not appear, and the first
    // one's card must stay up.
    reader->openMenu();
    EXPECT_EQ(app.window().findChildren<QWidget*>(QStringLiteral("readerMenuPanel")).size(), 1) << "one menu at a time";
    EXPECT_TRUE(panel->card()->isVisible());
    clickCentre(row(panel, QStringLiteral("about")));
    app.keep(QStringLiteral("quran_reader_menu"), QStringLiteral("about_ar_light_480x860"));
    // The help row belongs to the submenu opened by the click on about, so it can only be fetched
    // after that click.
    clickCentre(row(panel, QStringLiteral("help")));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QStringLiteral("/settings/help"); }, 3000));
    app.router().pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 3000));

    // The keyboard reaches every row; Return runs the focused one.
    panel = openMenu(app, reader);
    ASSERT_TRUE(panel);
    QWidget* search = row(panel, QStringLiteral("search"));
    search->setFocus(Qt::TabFocusReason);
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QStringLiteral("/quran/search"); }, 3000));
    auto* screen = shown<QuranSearchScreen>(app);
    ASSERT_TRUE(screen);
    // The search does not count as returning to the reader when the menu opens it, although the
    // reader lies right below. The later checks show that choosing a verse finds that reader all
    // the same.
    EXPECT_FALSE(screen->returnsToReader());
    screen->field()->setText(QStringLiteral("الكوثر"));
    screen->submit();
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return screen->bodyKey().startsWith(QStringLiteral("search-results-")); }, 30000));
    // Measured while the search is still on top. If the stack is home, reader and search, depth is
    // 3, and 2 must be left afterwards: the search is gone and no second reader was added.
    const int depth = int(app.router().stackPaths().size());
    screen->openVerse(false, 0);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 5000))
        << "back to the reader below, not a second reader";
    EXPECT_EQ(app.router().stackPaths().size(), depth - 1);
    // Ends the walk that the chosen verse began, so that the stepper does not stay with the reader
    // during the menu checks that follow.
    quran().dismissSearchCursor();

    // The saved pages open over the reader; a study feature opens its browsing.
    panel = openMenu(app, reader);
    clickCentre(row(panel, QStringLiteral("bookmarks")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown<BookmarksScreen>(app) != nullptr; }, 3000));
    app.router().pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 3000));
    panel = openMenu(app, reader);
    clickCentre(row(panel, QStringLiteral("content")));
    QWidget* irab = nullptr;
    // The row is looked up on each poll, because it appears only once the submenu has opened, and
    // it has to be visible before it is clicked.
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (irab = row(panel, QStringLiteral("irab"))) && irab->isVisible(); }, 3000));
    clickCentre(irab);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QStringLiteral("/quran/browse"); }, 3000));
    auto* browse = shown<FeatureBrowseScreen>(app);
    ASSERT_TRUE(browse);
    EXPECT_EQ(browse->feature(), BrowseFeature::irab);
    app.router().pop();

    // Listening opens the reader's recitation sheet over the page.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 3000));
    panel = openMenu(app, reader);
    ASSERT_TRUE(panel);
    clickCentre(row(panel, QStringLiteral("audio")));
    QWidget* recitation = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            recitation = app.window().findChild<QWidget*>(QStringLiteral("quranAudioDownloadsSheet"));
            return recitation && recitation->isVisible();
        },
        4000));
    EXPECT_TRUE(reader->recitation()->sheetOpen());
    // The recitation sheet lies over the reader without becoming a page of the router, so the
    // reader is still the current page and Escape closes the sheet, not a route.
    EXPECT_EQ(app.router().currentPage(), reader);
    app.keep(QStringLiteral("quran_reader_menu"), QStringLiteral("listening_ar_light_480x860"));
    QTest::keyClick(recitation, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->recitation()->sheetOpen(); }, 4000));

    // The overview opens in the reader itself.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 3000));
    ASSERT_TRUE(reader->overviewAvailable());
    panel = openMenu(app, reader);
    // The overview is a mode of the reader, not a page. It is checked right after the click with
    // no further wait, so the row has to switch it on at once.
    clickCentre(row(panel, QStringLiteral("overview")));
    EXPECT_TRUE(reader->overviewOn());
}

// Writing to us and rating the program are offered only where their server
// and store page are named; then rating opens that page.
TEST(QuranReaderToolsApp, TheAboutSubmenuOffersSupportAndRatingOnlyWhereTheyCanWork) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "not named");
        // Each pass has its own app, whose preferences are filled by the callback below. The flag
        // is captured by value so that the callback does not depend on the loop variable.
        AssembledApp app(AssembledApp::Options{
            .windowSize = kNarrow, .preferences = [named](Preferences& prefs) {
                // Leaves both keys unset, which is the state where the two rows must be missing.
                if (!named) return;
                prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), QStringLiteral("support.example"));
                prefs.setString(QString::fromLatin1(AppSupportActions::kDesktopStorePreference),
                                QStringLiteral("https://store.example/app"));
            }});
        ASSERT_TRUE(app.untilHome());
        MushafReaderScreen* reader = openReader(app);
        ASSERT_TRUE(reader);
        ReaderMenuPanel* panel = openMenu(app, reader);
        ASSERT_TRUE(panel);
        clickCentre(row(panel, QStringLiteral("about")));
        ASSERT_TRUE(AssembledApp::waitFor([&] { return row(panel, QStringLiteral("help")) != nullptr; }, 3000));
        for (const char* id : {"help", "share", "about_app"}) EXPECT_TRUE(row(panel, QLatin1String(id))) << id;
        // Compares presence with the flag, so one line covers both directions: the row has to be
        // there when the preferences name the server, and absent when they do not.
        EXPECT_EQ(row(panel, QStringLiteral("support")) != nullptr, named);
        EXPECT_EQ(row(panel, QStringLiteral("rate")) != nullptr, named);
        if (!named) continue;
        app.keep(QStringLiteral("quran_reader_menu"), QStringLiteral("about_named_ar_light_480x860"));
        UrlRecorder recorder;
        // From here on https links go to the recorder's show slot and not to a browser. The
        // handler is global to the program, so it has to be taken off again before the recorder
        // goes out of scope.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "show");
        clickCentre(row(panel, QStringLiteral("rate")));
        // Deliberately not asserted: a failed ASSERT would leave the test at once, with the
        // handler still set. A link that never came fails in the comparison below, which also
        // demands that there was exactly one.
        AssembledApp::waitFor([&] { return !recorder.opened.isEmpty(); }, 3000);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://store.example/app"))});
    }
}

// Covers one panel in its two forms, first as a sheet over the reader and then as a page of its
// own, with the settings changed through the sheet.
TEST(QuranReaderToolsApp, TheSettingsSheetWritesAtOnceAndThePagesTakeTheChosenColours) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    reader->chrome().showBars();
    AssembledApp::pump(250);
    QWidget* gear = reader->findChild<QWidget*>(QStringLiteral("readerSettingsButton"));
    ASSERT_TRUE(gear && gear->isVisible());
    clickCentre(gear);
    QuranReaderSettingsPanel* panel = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            panel = dynamic_cast<QuranReaderSettingsPanel*>(
                app.window().findChild<QWidget*>(QStringLiteral("quranReaderSettings")));
            return panel && panel->isVisible();
        },
        3000));
    EXPECT_TRUE(reader->settingsOpen());
    EXPECT_FALSE(reader->chrome().barsVisible()) << "the bars step aside for the sheet";
    // The drag handle and the back button tell the two forms apart: the sheet has the handle
    // alone, and the page further down has the back button alone.
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("sheetDragHandle")));
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("quranReaderSettingsBack")));
    AssembledApp::pump(500);
    app.keep(QStringLiteral("quran_reader_settings"), QStringLiteral("sheet_ar_light_1440x900"));

    auto* picker =
        dynamic_cast<MushafPalettePicker*>(panel->findChild<QWidget*>(QStringLiteral("mushafPalettePicker")));
    ASSERT_TRUE(picker);
    QWidget* sepia = picker->findChild<QWidget*>(QStringLiteral("paletteChip-sepia"));
    ASSERT_TRUE(sepia);
    clickCentre(sepia);
    EXPECT_EQ(app.settings<AppearanceSettings>().mushafPaletteId.value(), QStringLiteral("sepia"));
    // The theme comes from the registry that the pages share, so reading it here shows that the
    // choice went past the stored id to the colours in use.
    MushafTheme& theme = Registry::instance().find<MushafTheme>();
    EXPECT_EQ(theme.palette().id, QStringLiteral("sepia")) << "the pages behind the sheet change at once";
    EXPECT_EQ(HighlightAccent::current().value(), theme.chromeColours().accent)
        << "the ayah washes take the new palette's accent";
    auto* fold = panel->findChild<SettingsSwitchRow*>(QStringLiteral("readerPageFold"));
    ASSERT_TRUE(fold);
    // The old value is read first and the check asks for its opposite, so it does not matter
    // whether the fold is on or off by default.
    const bool folded = app.settings<ReaderSettings>().readerPageFold.value();
    fold->activate();
    EXPECT_EQ(app.settings<ReaderSettings>().readerPageFold.value(), !folded);
    // The reflow card's size reflows the text behind the sheet; ×1.0 gives
    // the printed pages back.
    // The panel builds its list anew as values change: the slider is looked
    // up each time.
    const auto reflowSize = [&] { return panel->findChild<QSlider*>(QStringLiteral("reflowSizeSlider")); };
    ASSERT_TRUE(reflowSize());
    // The slider counts in tenths of the zoom: 15 gives 1.5, and the 10 set below gives 1.0.
    reflowSize()->setValue(15);
    EXPECT_DOUBLE_EQ(ReflowPrefs::instance().zoom.value(), 1.5);
    // Reflow may not be mounted until it is first needed, so both the mount and its view are
    // waited for. On the way back either one being absent counts as the printed pages having
    // returned.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->reflow() && reader->reflow()->view(); }, 5000));
    ASSERT_TRUE(reflowSize());
    reflowSize()->setValue(10);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !reader->reflow() || !reader->reflow()->view(); }, 5000));
    // The list was rebuilt while the slider changed, which may have left focus on no widget or on
    // another one. Focus is put on the panel so that the Escape below starts inside the sheet.
    panel->setFocus();

    // Closing the sheet brings the bars back.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : panel, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->settingsOpen(); }, 3000));
    // Opening the sheet hid the bars, so seeing them here shows that closing it raised them again;
    // the test has not called showBars since.
    EXPECT_TRUE(reader->chrome().barsVisible());
    AssembledApp::pump(500);

    // The same panel as a page of its own, with a way back.
    app.router().push(QStringLiteral("/quran/reader-settings"));
    auto* screen = shown<QuranReaderSettingsScreen>(app);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->panel()->findChild<QWidget*>(QStringLiteral("quranReaderSettingsBack")));
    EXPECT_FALSE(screen->panel()->findChild<QWidget*>(QStringLiteral("sheetDragHandle")));
    AssembledApp::pump(100);
    app.keep(QStringLiteral("quran_reader_settings"), QStringLiteral("page_ar_light_1440x900"));
    auto* list = screen->panel()->findChild<QScrollArea*>(QStringLiteral("quranReaderSettingsList"));
    ASSERT_TRUE(list);
    // The settings run past the height of the window, so a second picture is taken from the end of
    // the list.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    AssembledApp::pump(100);
    app.keep(QStringLiteral("quran_reader_settings"), QStringLiteral("page_end_ar_light_1440x900"));
    ASSERT_TRUE(app.click(QStringLiteral("quranReaderSettingsBack")));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 3000));
}

// A press, a row of moves and a release are sent one by one, so the preview can be checked while
// the button is still down, before any page is turned.
TEST(QuranReaderToolsApp, DraggingTheSliderPreviewsAndJumpsToThePage) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(100));
    reader->chrome().showBars();
    AssembledApp::pump(250);
    MushafDotPageSlider* slider = reader->slider();
    ASSERT_TRUE(slider && slider->isVisible());
    EXPECT_EQ(slider->page(), 100);
    const QPoint from = slider->rect().center();
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    // To the left, to later pages, as the left arrow key turns.
    const int drag = 18 + 3 * int(MushafDotPageSlider::kDragPixelsPerPage);
    // Moves in steps of 7 pixels, so the last one may stop up to 6 short of the full drag. The
    // preview has to read 103 already at that point, and the release then lands at the full
    // distance on the same page.
    for (int dx = 7; dx <= drag; dx += 7) {
        const QPointF at = from - QPointF(dx, 0);
        // A move during a drag reports no button as changed and the left one as held; without the
        // held button the slider could not tell it from hovering. sendEvent delivers it at once,
        // so no pumping is needed between the steps.
        QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &move);
    }
    ASSERT_TRUE(slider->bubble());
    // Starting at page 100, a drag worth three pages to the left previews 103, as later pages lie
    // to the left.
    EXPECT_EQ(reader->sliderPreviewPage.value(), 103);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !slider->bubble()->surahName().isEmpty(); }, 5000))
        << "the surah of the previewed page arrives";
    // Compared with the controller's own answer for page 103 and not with a name written here, so
    // the check follows the shipped text.
    EXPECT_EQ(slider->bubble()->surahName(), awaitTask(quran().resolveChromeForLibyanPage(103)).surahName);
    AssembledApp::pump(MushafSliderBubble::kAppearMs + 60);  // the bubble fades in
    app.keep(QStringLiteral("quran_reader_slider"), QStringLiteral("drag_ar_light_480x860"));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, from - QPoint(drag, 0));
    // The reader's page moves only after the release. Once it has, the slider must hold neither a
    // pending target nor a preview, or it would go on showing a page other than the one being
    // read.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().currentPage.value() == 103; }, 5000));
    EXPECT_FALSE(slider->pendingTarget());
    EXPECT_EQ(reader->sliderPreviewPage.value(), std::nullopt);

    // A click on a neighbouring tick goes there.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(qRound(slider->tickX(102)), slider->height() / 2));
    // The reader stands at 103, so tick 102 is its direct neighbour and lies within the part of
    // the slider that can be clicked.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return quran().currentPage.value() == 102; }, 5000));
}

// The search, the menu, the settings and the slider in both languages and
// both themes, wide and narrow, for looking at.
TEST(QuranReaderToolsApp, RendersOfTheReaderTools) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const ReaderLook& look : readerLooks()) {
        SCOPED_TRACE(look.suffix().toStdString());
        chooseLook(app, look);
        const QString suffix = look.suffix();
        MushafReaderScreen* reader = openReader(app);
        ASSERT_TRUE(reader);
        // One jump serves both sizes, since the reader stays open while the window is resized; the
        // wait inside the loop is for the page drawn at the new size.
        awaitTask(reader->jumpToPage(77));
        for (const QSize size : {kWide, kNarrow}) {
            app.resize(size.width(), size.height());
            const QString dims = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));
            reader->chrome().showBars();
            AssembledApp::settleForShot(400);
            app.keep(QStringLiteral("quran_reader_tools"), QStringLiteral("bars_%1_%2").arg(suffix, dims));
            ReaderMenuPanel* panel = openMenu(app, reader);
            ASSERT_TRUE(panel);
            AssembledApp::settleForShot(100);
            app.keep(QStringLiteral("quran_reader_tools"), QStringLiteral("menu_%1_%2").arg(suffix, dims));
            // Closed before going on, so that the search opens over a bare reader and openMenu in
            // the next pass finds a fresh panel under the same object name.
            panel->dismiss();
            AssembledApp::flush();

            // Passes the argument that makes the search return to the reader below it, so the
            // verse chosen later ends in this same reader with the stepper up.
            app.router().push(QStringLiteral("/quran/search"), QVariantMap{{QStringLiteral("returnToReader"), true}});
            auto* search = shown<QuranSearchScreen>(app);
            ASSERT_TRUE(search);
            search->field()->setText(QStringLiteral("الكوثر"));
            // Nothing is submitted here: setting the text is enough, and the search runs by itself
            // after the pause in typing.
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] { return search->bodyKey().startsWith(QStringLiteral("search-results-")); }, 30000));
            AssembledApp::settleForShot(100);
            app.keep(QStringLiteral("quran_reader_tools"), QStringLiteral("search_%1_%2").arg(suffix, dims));
            search->openVerse(false, 0);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 5000));
            ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));
            AssembledApp::settleForShot(400);
            app.keep(QStringLiteral("quran_reader_tools"), QStringLiteral("stepper_%1_%2").arg(suffix, dims));
            // Without this the walk through the results would still be on in the pass that
            // follows, and its stepper could stand in the pictures of the bars.
            quran().dismissSearchCursor();

            reader->chrome().showBars();
            AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 2000);
            reader->openSettings();
            ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->settingsOpen(); }, 2000));
            AssembledApp::settleForShot(600);
            app.keep(QStringLiteral("quran_reader_tools"), QStringLiteral("settings_%1_%2").arg(suffix, dims));
            QWidget* sheetPanel = app.window().findChild<QWidget*>(QStringLiteral("quranReaderSettings"));
            ASSERT_TRUE(sheetPanel);
            // Sent to the focused widget, or to the panel if there is none. The sheet has to be
            // closed before the next size or the way home, both of which need the reader
            // uncovered.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheetPanel, Qt::Key_Escape);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->settingsOpen(); }, 3000));
        }
        ASSERT_TRUE(backToHome(app));
    }
}

}  // namespace
