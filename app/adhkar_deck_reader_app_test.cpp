/*
 * Drives the deck reader inside the running program with mouse and key events, and checks the
 * outcome in the widgets, the reader preferences and the controller's session state. The first
 * test opens the reader by its route and works through its toolbar, sheets, menu and card; the
 * second enters from the sidebar and from the home's deeds card. Small finders return null until
 * their widget exists, so most steps poll them with a timeout. Within a test the steps build on
 * each other: the index reached and the counts made by one are what the next expects.
 */
#include "app/test_support/assembled_app.h"

#include "ui/widgets/adaptive_button.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/adhkar_collections/adhkar_v2_reader_index_screen.h"
#include "features/shell/desktop_sidebar.h"
#include "features/shell/shell_screen.h"
#include "testing/fake_clock.h"
#include "ui/widgets/glass_popup_menu.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar/adhkar_fit_view.h"
#include "features/adhkar/adhkar_reader_zoom.h"
#include "features/adhkar_collections/adhkar_deck.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"
#include "features/adhkar_collections/adhkar_reader_toolbar.h"
#include "features/adhkar_collections/adhkar_slider_sheet.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_menu_button.h"
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"
#include "features/adhkar_collections/adhkar_v2_sheet_pieces.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QTest>

namespace {

// Skips hidden overlays, so one that is still in the window after closing is not taken for the
// open menu. Gives null when none is visible, which lets callers poll it.
GlassMenuOverlay* shownMenu(const AssembledApp& app) {
    for (GlassMenuOverlay* m : app.window().findChildren<GlassMenuOverlay*>())
        if (m->isVisible()) return m;
    return nullptr;
}

constexpr const char* kShots = "adhkar_deck_reader";

// Gives null while another kind of page is current, such as the reader's index. A non-null result
// therefore also shows that navigation has arrived at, or come back to, a reader page.
AdhkarV2ReaderScreen* readerOn(const AssembledApp& app) {
    auto* page = dynamic_cast<AdhkarV2CategoryReaderScreen*>(app.router().currentPage());
    return page ? page->reader() : nullptr;
}

// A null or hidden widget gives false instead of a click, so wrapping the call in ASSERT_TRUE also
// checks that the control is on screen. The click goes to the widget's centre, and events are
// flushed before returning, but work that finishes later still has to be waited for.
bool press(QWidget* w) {
    if (!w || !w->isVisible()) return false;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    AssembledApp::flush();
    return true;
}

// Finds the sheet by object name and then checks its type. The pace sheet and the text size sheet
// share that name, so the earlier one must be gone before the next is looked up.
AdhkarSliderSheet* openSliderSheet(const AssembledApp& app) {
    AdhkarSliderSheet* sheet = nullptr;
    AssembledApp::waitFor(
        [&] {
            sheet =
                dynamic_cast<AdhkarSliderSheet*>(app.window().findChild<QWidget*>(QStringLiteral("adhkarSliderSheet")));
            return sheet && sheet->isVisible();
        },
        4000);
    return sheet;
}

// Waits until no sheet route is left in the window at all, not merely until it is hidden. A later
// search by name then cannot pick up the sheet that was just closed.
bool sheetGone(const AssembledApp& app) {
    return AssembledApp::waitFor([&] { return app.window().findChild<SheetRoute*>() == nullptr; }, 4000);
}

// The morning adhkar opened from the route the tab and the home cards use:
// the deck reader over the shipped content, counted by taps, moved on by
// itself at the pace chosen in its sheet, its text resized, its theme
// forced, its menu, its saving to a personal collection and a swipe.
TEST(AdhkarDeckReaderApp, TheMorningAdhkarReadCountedAndSteeredFromTheReader) {
    // The preferences and the zoom are reached through static calls and not through the app, so
    // they are reset before it is built. The checks below count on the defaults: auto-advance on
    // and the pace at index 2.
    AdhkarReaderPrefs::resetForTesting();
    AdhkarReaderZoom::resetForTesting();
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    auto& controller = Registry::instance().find<AdhkarV2Controller>();
    ASSERT_TRUE(app.router().push(QStringLiteral("/adhkar/v2/category"),
                                  QVariantMap{{QStringLiteral("categoryId"), QStringLiteral("cat_sabah")},
                                              {QStringLiteral("title"), QStringLiteral("أذكار الصباح")}}));
    AdhkarV2ReaderScreen* reader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (reader = readerOn(app)) && reader->isVisible(); }, 15000));
    ASSERT_GE(reader->count(), 3);
    ASSERT_TRUE(reader->deck()->card());
    AssembledApp::settleForShot(500);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("reader_first_ar_light"));

    // The auto-advance button: off, then on again through the pace sheet.
    ASSERT_TRUE(AdhkarReaderPrefs::autoAdvance().value());
    // The button is not a plain toggle: pressing it while auto-advance is on turns it off at once,
    // but pressing it while off opens the pace sheet, and auto-advance is checked to be on again
    // after that sheet's own button is pressed.
    ASSERT_TRUE(press(reader->toolbar()->autoAdvanceButton()));
    EXPECT_FALSE(AdhkarReaderPrefs::autoAdvance().value());
    ASSERT_TRUE(press(reader->toolbar()->autoAdvanceButton()));
    AdhkarSliderSheet* pace = openSliderSheet(app);
    ASSERT_TRUE(pace);
    EXPECT_TRUE(reader->sheetOpen());
    EXPECT_FALSE(reader->toolbar()->isEnabled()) << "the toolbar takes no input while a sheet is open";
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !reader->toolbar()->isVisible(); }, 1000))
        << "and steps aside once it has faded out";
    // The sheet opens on the stored pace, index 2. The Home key takes the slider to its minimum,
    // index 0, which the preference reports as veryQuick once the sheet is confirmed.
    EXPECT_EQ(pace->index(), 2);
    pace->slider()->setFocus();
    QTest::keyClick(pace->slider(), Qt::Key_Home);
    EXPECT_EQ(pace->index(), 0);
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("pace_sheet_ar_light"));
    ASSERT_TRUE(press(pace->button()));
    // The toolbar stays disabled while a sheet is open, so the sheet must be gone before the
    // toolbar is pressed again.
    ASSERT_TRUE(sheetGone(app));
    EXPECT_TRUE(AdhkarReaderPrefs::autoAdvance().value());
    EXPECT_EQ(AdhkarReaderPrefs::pace().value(), AdhkarAdvancePace::veryQuick);

    // Taps count the first entry to its target; the reader then moves on.
    const int target = reader->deck()->card()->options().target;
    // Tap i waits for the count i + 1: with a target of 3 the waits are for 1, 2 and 3. After the
    // last tap the reader may already have moved on, and the next card has its own count, so an
    // index above 0 also ends the wait.
    for (int i = 0; i < target; ++i) {
        ASSERT_TRUE(press(reader->deck()->card()->body()));
        AssembledApp::waitFor([&] { return reader->deck()->card()->options().done == i + 1 || reader->index() > 0; },
                              3000);
    }
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->index() == 1; }, 4000)) << "auto-advance";
    // The same category is loaded through the controller to get entries to compare with. This
    // shows that the taps were recorded in the session and not just drawn on the card.
    const auto entries = awaitTask(controller.loadCategoryEntries(QStringLiteral("cat_sabah")), 10000);
    EXPECT_EQ(controller.sessionState().doneCountForEntry(entries[0], QStringLiteral("cat_sabah")), target);

    // Text size: the slider resizes the card's text as it moves.
    ASSERT_TRUE(press(reader->toolbar()->textSizeButton()));
    AdhkarSliderSheet* size = openSliderSheet(app);
    ASSERT_TRUE(size);
    // Step 2 stands for a zoom of 1.3. The shared value changes at once, before the sheet is
    // confirmed, while the card gets there a little later, hence the wait with a tolerance of
    // 0.01.
    size->choose(2);
    EXPECT_DOUBLE_EQ(AdhkarReaderZoom::notifier().value(), 1.3);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return std::abs(reader->deck()->card()->fitView()->zoom() - 1.3) < 0.01; }, 2000));
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("text_size_sheet_ar_light"));
    ASSERT_TRUE(press(size->button()));
    ASSERT_TRUE(sheetGone(app));

    // The theme button forces the reader dark over the light program.
    ASSERT_FALSE(reader->isDark());
    // The reader's theme is an optional override: the first press sets it to true while the
    // program stays light. After the second press only the visible result is checked, not whether
    // the override is false or empty.
    ASSERT_TRUE(press(reader->toolbar()->themeButton()));
    EXPECT_EQ(AdhkarReaderPrefs::readerDark().value(), std::optional<bool>(true));
    EXPECT_TRUE(reader->isDark());
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("reader_forced_dark_ar"));
    ASSERT_TRUE(press(reader->toolbar()->themeButton()));
    EXPECT_FALSE(reader->isDark());

    // The menu by mouse: copying puts the entry's text on the clipboard.
    ASSERT_TRUE(press(reader->menuButton()->button()));
    GlassMenuOverlay* menu = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (menu = shownMenu(app)) != nullptr; }, 3000));
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("menu_ar_light"));
    EXPECT_EQ(menu->rows().value(0).label, QStringLiteral("نسخ النص"));
    // Emptied first so that text left from before cannot satisfy the wait below. The reader stands
    // at index 1 after the auto-advance, so the copied text must contain the first twelve
    // characters of entries[1].
    QApplication::clipboard()->clear();
    // The click is sent to the overlay itself, aimed at the centre of the rectangle it reports for
    // row 0.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center().toPoint());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !QApplication::clipboard()->text().isEmpty(); }, 3000));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(entries[1].textAr.left(12)));

    // Saving to a new personal collection from the card.
    ASSERT_TRUE(press(reader->deck()->card()->saveButton()));
    // This pointer is used until the end of the saving steps: the name sheet opens over the save
    // sheet, and the new collection's row is then expected inside the save sheet.
    QWidget* saveSheet = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (saveSheet = app.window().findChild<QWidget*>(QStringLiteral("adhkarV2SaveToCollectionsSheet"))) &&
                   saveSheet->isVisible();
        },
        4000));
    QWidget* create = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (create = saveSheet->findChild<QWidget*>(QStringLiteral("adhkarV2NewCollection"))); }, 3000));
    AssembledApp::pump(400);
    ASSERT_TRUE(press(create));
    QWidget* nameSheet = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (nameSheet = app.window().findChild<QWidget*>(QStringLiteral("adhkarV2CollectionNameSheet"))) &&
                   nameSheet->isVisible();
        },
        4000));
    auto* field = nameSheet->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->setFocus();
    // QTest's own typing helpers reduce each character to Latin-1, which would lose these Arabic
    // letters. They are sent one at a time as the text of a key event without a known key code.
    for (const QChar ch : QStringLiteral("وردي"))
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("name_sheet_ar_light"));
    QTest::keyClick(field, Qt::Key_Return);
    // Return in the name field creates the collection, and its row turns up in the save sheet some
    // time later. On this fresh list the first pick row found is the new one.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return saveSheet->findChild<AdhkarV2AzkariCollectionPickRow*>() != nullptr; }, 5000));
    auto* row = saveSheet->findChild<AdhkarV2AzkariCollectionPickRow*>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return row->isVisible(); }, 3000));
    EXPECT_TRUE(row->isSelected()) << "the new collection is ticked";
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("save_sheet_ar_light"));
    ASSERT_TRUE(press(saveSheet->findChild<QWidget*>(QStringLiteral("adhkarV2SaveToCollections"))));
    ASSERT_TRUE(sheetGone(app));
    // The sheet closing does not prove that the save is done, so the session state is polled next,
    // and after it the card's button, whose accessible name must change to the saved wording.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return controller.sessionState().isSavedToAzkari(entries[1]); }, 4000));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return reader->deck()->card()->saveButton()->accessibleName() == QStringLiteral("في أذكاري"); }, 3000));

    // The card's next button steps on; the keyboard steps back.
    ASSERT_TRUE(press(reader->deck()->card()->nextButton()));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->index() == 2; }, 2000));
    // The deck needs the focus to receive the key. Up goes from index 2 back to 1, and the index
    // is read without a wait because it has to change at once.
    reader->deck()->setFocus();
    QTest::keyClick(reader->deck(), Qt::Key_Up);
    EXPECT_EQ(reader->index(), 1);

    // The shots: both languages and themes, wide and narrow.
    for (const QSize sz : {QSize(1440, 900), QSize(760, 860)}) {
        // Two sizes, two themes and two languages give eight shots, named like
        // "reader_760_en_dark".
        app.resize(sz.width(), sz.height());
        for (const char* theme : {"light", "dark"}) {
            app.chooseTheme(QString::fromLatin1(theme));
            // The steps above showed that an override wins over the program's theme, so it is set
            // together with the theme; one left from before could otherwise keep the reader in the
            // wrong colours.
            AdhkarReaderPrefs::setReaderDark(QLatin1String(theme) == QLatin1String("dark"));
            for (const bool arabic : {true, false}) {
                app.chooseLanguage(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
                // The reader is fetched again after each language change instead of trusting that
                // the old pointer is still the page on show.
                ASSERT_TRUE(
                    AssembledApp::waitFor([&] { return (reader = readerOn(app)) && reader->isVisible(); }, 10000));
                AssembledApp::settleForShot(500);
                AssembledApp::waitFor(
                    [&] { return reader->isDark() == (QLatin1String(theme) == QLatin1String("dark")); }, 2000);
                EXPECT_EQ(reader->isDark(), QLatin1String(theme) == QLatin1String("dark"));
                app.keep(QString::fromLatin1(kShots), QStringLiteral("reader_%1_%2_%3")
                                                          .arg(sz.width())
                                                          .arg(arabic ? "ar" : "en", QString::fromLatin1(theme)));
            }
        }
    }
    app.chooseLanguage(QLocale(QLocale::Arabic));
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
    // Nothing chosen here should carry over to a later test in the same process.
    AdhkarReaderPrefs::resetForTesting();
    AdhkarReaderZoom::resetForTesting();
}

constexpr const char* kWaysInShots = "adhkar_reader_ways_in";

// Any missing link, from the shell to a browser of another type, gives null.
DesktopSidebarDailyAdhkar* dailyAdhkar(const AssembledApp& app) {
    DesktopSidebar* sidebar = app.shell() ? app.shell()->sidebar() : nullptr;
    auto* browser = sidebar ? qobject_cast<DesktopSidebarBrowser*>(sidebar->browser()) : nullptr;
    return browser ? browser->dailyAdhkar() : nullptr;
}

// Opens the reader's menu by mouse and gives null if its button is not on screen or no menu shows
// in time. Events are processed for another 300 ms before returning, so callers ask for row
// rectangles after the menu has had time to open.
GlassMenuOverlay* openMenu(const AssembledApp& app, AdhkarV2ReaderScreen* reader) {
    if (!press(reader->menuButton()->button())) return nullptr;
    GlassMenuOverlay* menu = nullptr;
    AssembledApp::waitFor(
        [&] {
            for (GlassMenuOverlay* m : app.window().findChildren<GlassMenuOverlay*>())
                if (m->isVisible()) menu = m;
            return menu != nullptr;
        },
        3000);
    AssembledApp::pump(300);
    return menu;
}

// Sends Escape to the open sheet's route and does nothing when there is none. It does not wait for
// the sheet to go, so each caller polls for that itself.
void closeSheet(const AssembledApp& app) {
    if (auto* route = app.window().findChild<SheetRoute*>()) QTest::keyClick(route, Qt::Key_Escape);
}

// Matches the whole label, so it works only while the menu is in the language of the given text.
// The result is -1 when no row fits and must be checked before it is passed to rowRect().
int rowOf(const GlassMenuOverlay* menu, const QString& label) {
    for (int i = 0; i < menu->rows().size(); ++i)
        if (menu->rows()[i].label == label) return i;
    return -1;
}

// The daily rows of the sidebar and the deeds card of the home open the deck
// reader over the shipped content; counting there moves the sidebar's
// progress; the reader's index, source sheet and completion screen are
// reached by mouse and keyboard.
TEST(AdhkarReaderWaysInApp, TheSidebarAndTheDeedsCardOpenTheDeckReaderWhoseCountsTheSidebarShows) {
    // 07:00 in Tripoli: the morning adhkar are among the day's deeds.
    FakeClock clock(QDateTime(QDate(2027, 2, 20), QTime(5, 0), Qt::UTC));
    AdhkarReaderPrefs::resetForTesting();
    AdhkarReaderZoom::resetForTesting();
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    auto& controller = Registry::instance().find<AdhkarV2Controller>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !controller.isLoading.value(); }, 20000));
    // With auto-advance off, a finished entry stays on screen, which lets the test check that one
    // more tap is what moves the reader on.
    AdhkarReaderPrefs::setAutoAdvance(false);

    // The sidebar's morning row opens the reader on the morning adhkar.
    DesktopSidebarDailyAdhkar* section = dailyAdhkar(app);
    ASSERT_TRUE(section);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return section->isVisible(); }, 5000));
    using K = AdhkarProgressMark::Kind;
    // Reads the mark without asking the section to rebuild. The later change to a ring therefore
    // shows that the sidebar refreshed itself after the counting in the reader.
    const auto morningMark = [&] { return qobject_cast<AdhkarProgressMark*>(section->rows()[0]->trailing())->kind(); };
    EXPECT_EQ(morningMark(), K::none);
    ASSERT_TRUE(press(section->rows()[0]));
    AdhkarV2ReaderScreen* reader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (reader = readerOn(app)) && reader->isVisible(); }, 15000));
    EXPECT_EQ(app.router().currentPath(), QStringLiteral("/adhkar/v2/category"));
    EXPECT_EQ(reader->title(), QStringLiteral("أذكار الصباح"));
    ASSERT_GE(reader->count(), 3);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return reader->deck()->card() && reader->deck()->card()->isVisible(); }, 5000));

    // Counting the first entry to its target by mouse, then a tap on the
    // complete card moves on.
    const int target = reader->deck()->card()->options().target;
    for (int i = 0; i < target; ++i) {
        ASSERT_TRUE(press(reader->deck()->card()->body()));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return reader->deck()->card()->options().done == i + 1 || !reader->isBusy(); }, 3000));
    }
    // The reader must be idle before the index is checked and the extra tap is made, so that this
    // tap falls on a card that is already complete.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->isBusy(); }, 3000));
    EXPECT_EQ(reader->index(), 0);
    ASSERT_TRUE(press(reader->deck()->card()->body()));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->index() == 1; }, 3000));

    // The source pill opens the source sheet.
    ASSERT_TRUE(press(reader->deck()->card()->sourceButton()));
    QWidget* source = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (source = app.window().findChild<QWidget*>(QStringLiteral("adhkarSourceSheet"))) &&
                   source->isVisible();
        },
        4000));
    AssembledApp::settleForShot(400);
    app.keep(QString::fromLatin1(kWaysInShots), QStringLiteral("source_sheet_ar_light"));
    closeSheet(app);
    // Waits for the sheet to be removed, so that the menu is opened over the reader alone.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return app.window().findChild<QWidget*>(QStringLiteral("adhkarSourceSheet")) == nullptr; }, 4000));

    // The menu's index row opens the index; a card there is where the reader goes.
    GlassMenuOverlay* menu = openMenu(app, reader);
    ASSERT_TRUE(menu);
    const int indexRow = rowOf(menu, QStringLiteral("عرض كل الأذكار"));
    ASSERT_GE(indexRow, 0);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(indexRow).center().toPoint());
    AdhkarV2ReaderIndexScreen* index = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (index = qobject_cast<AdhkarV2ReaderIndexScreen*>(app.router().currentPage())) && index->isVisible();
        },
        4000));
    // The index has one card for each entry. Entry 0 was counted to its target, so its card reads
    // as complete, and the reader stands at 1, so the second card is the current one.
    EXPECT_EQ(index->cards().size(), reader->count());
    EXPECT_EQ(index->cards()[0]->stateText(), QStringLiteral("مكتمل ✓"));
    EXPECT_TRUE(index->cards()[1]->options().current);
    AssembledApp::settleForShot(400);
    app.keep(QString::fromLatin1(kWaysInShots), QStringLiteral("index_ar_light"));
    // By keyboard: the third card, Return.
    index->cards()[2]->setFocus();
    QTest::keyClick(index->cards()[2], Qt::Key_Return);
    // Comparing with the earlier pointer proves that the index returned to the same reader and
    // moved it to entry 2, instead of opening a second one.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return readerOn(app) == reader && reader->isVisible() && reader->index() == 2; }, 4000))
        << reader->index();

    // Back on the home, the sidebar shows the counted entry as progress.
    app.router().pop();
    // The section found before the reader was opened is used again here, so the home's shell has
    // to stay alive underneath the pushed pages.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell() && section->isVisible(); }, 4000));
    EXPECT_EQ(morningMark(), K::ring);

    // The deeds card's morning row opens the same reader.
    QWidget* deed = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (deed = app.home()->findChild<QWidget*>(QStringLiteral("deed.morning_adhkar"))) != nullptr; },
        5000));
    // Qt reports a widget as visible even when it is scrolled out of the viewport, so press()
    // would not notice. The row is scrolled into view first, so that its centre can be clicked.
    app.home()->page()->ensureWidgetVisible(deed);
    AssembledApp::pump(200);
    ASSERT_TRUE(press(deed));
    // This opens a new reader page, so the pointer is replaced. The count made through the sidebar
    // must be found again under the same category.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (reader = readerOn(app)) && reader->isVisible(); }, 15000));
    EXPECT_EQ(reader->title(), QStringLiteral("أذكار الصباح"));
    EXPECT_EQ(controller.sessionState().doneCountForEntry(reader->entries()[0], QStringLiteral("cat_sabah")), target)
        << "the count of the sidebar's reading is today's";

    // The last entry counted through reaches the completion screen.
    reader->goTo(reader->count() - 1);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return reader->deck()->card() && reader->deck()->card()->isVisible(); }, 3000));
    // The taps still missing on the last entry. The loop runs once more than that, since
    // completing a card and leaving it are separate taps here: with a target of 3 and nothing done
    // it makes up to four passes.
    const int last = reader->deck()->card()->options().target - reader->deck()->card()->options().done;
    for (int i = 0; i <= last; ++i) {
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->isBusy(); }, 3000));
        // Ends the loop early if the reader finishes sooner, because the card may no longer be
        // there to press.
        if (reader->isFinished()) break;
        ASSERT_TRUE(press(reader->deck()->card()->body()));
    }
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return reader->isFinished() && reader->completion() && reader->completion()->isVisible(); }, 4000));
    EXPECT_EQ(reader->bottomBar(), nullptr);
    AssembledApp::settleForShot(400);
    app.keep(QString::fromLatin1(kWaysInShots), QStringLiteral("completion_ar_light"));

    // The shots of the index and the source sheet: both languages and
    // themes, wide and narrow.
    reader->goTo(0);
    for (const QSize sz : {QSize(1440, 900), QSize(760, 860)}) {
        app.resize(sz.width(), sz.height());
        for (const char* theme : {"light", "dark"}) {
            app.chooseTheme(QString::fromLatin1(theme));
            for (const bool arabic : {true, false}) {
                app.chooseLanguage(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
                ASSERT_TRUE(
                    AssembledApp::waitFor([&] { return (reader = readerOn(app)) && reader->isVisible(); }, 10000));
                // Shared by both shots of a pass, for example "1440_ar_light"; the eight passes
                // give sixteen shots.
                const QString suffix =
                    QStringLiteral("%1_%2_%3").arg(sz.width()).arg(arabic ? "ar" : "en", QString::fromLatin1(theme));
                // The action is called by its key and not through the menu, because rowOf() looks
                // for Arabic labels and half of these passes are in English.
                reader->handleMenuAction(QStringLiteral("index"));
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] {
                        return (index = qobject_cast<AdhkarV2ReaderIndexScreen*>(app.router().currentPage())) &&
                               index->isVisible();
                    },
                    4000));
                AssembledApp::settleForShot(400);
                app.keep(QString::fromLatin1(kWaysInShots), QStringLiteral("index_") + suffix);
                app.router().pop();
                // The source sheet belongs to the reader, so the same reader has to be back on
                // screen before it is asked to open one.
                ASSERT_TRUE(
                    AssembledApp::waitFor([&] { return readerOn(app) == reader && reader->isVisible(); }, 4000));
                // Started without awaiting it, so that the test can go on to find the sheet,
                // capture it and close it.
                startDetached(reader->openSource());
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] {
                        return (source = app.window().findChild<QWidget*>(QStringLiteral("adhkarSourceSheet"))) &&
                               source->isVisible();
                    },
                    4000));
                AssembledApp::settleForShot(500);
                app.keep(QString::fromLatin1(kWaysInShots), QStringLiteral("source_") + suffix);
                closeSheet(app);
                // The next pass looks for a sheet of the same name, so this one has to be
                // destroyed first or the old widget could be found again.
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] { return app.window().findChild<QWidget*>(QStringLiteral("adhkarSourceSheet")) == nullptr; },
                    4000));
            }
        }
    }
    app.chooseLanguage(QLocale(QLocale::Arabic));
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
    // Auto-advance was switched off for this test, so the defaults are put back for whatever runs
    // next.
    AdhkarReaderPrefs::resetForTesting();
    AdhkarReaderZoom::resetForTesting();
}

}  // namespace
