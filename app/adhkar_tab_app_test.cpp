/*
 * Drives the adhkar tab of the assembled program with synthetic clicks and key events and follows
 * the pages it opens on the router. Both tests build their own AssembledApp, wait for home, press
 * Ctrl+3 and then step through the tab, polling with waitFor because content, page changes and
 * sheets arrive some time after the input that asks for them. Window size, theme and language
 * carry over from step to step, so Arabic texts and layout checks rely on the last values chosen.
 * Widgets are looked up again after a rebuild or a language change, since older pointers may no
 * longer be the ones on screen.
 */
#include "app/test_support/assembled_app.h"

#include "core/startup/detached_task.h"
#include "features/adhkar/adhkar_reader_zoom.h"
#include "features/adhkar_collections/adhkar_deck.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"
#include "features/adhkar_collections/adhkar_v2_cards.h"
#include "features/adhkar_collections/adhkar_v2_chapters_screen.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_home_screen.h"
#include "features/adhkar_collections/adhkar_v2_my_collections_screen.h"
#include "features/adhkar_collections/adhkar_v2_pages.h"
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"
#include "features/adhkar_collections/adhkar_v2_swipe_delete.h"
#include "features/adhkar_collections/adhkar_v2_toolbox.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Group name given to app.keep for the first test's pictures; the second test has its own, so the
// two sets stay apart.
constexpr const char* kShots = "i79";

// Page indexes count from zero, so 2 is the third page. A missing shell and a page of another type
// both give null, so one null check covers both.
AdhkarV2HomeScreen* adhkarTab(const AssembledApp& app) {
    return app.shell() ? qobject_cast<AdhkarV2HomeScreen*>(app.shell()->page(2)) : nullptr;
}

// Gives an empty list while the tab, its content or the grid is not there yet, which lets waitFor
// poll it during loading. Cards in this grid are taken to be AdhkarV2GridCard; the cast is not
// checked.
QStringList tileTitles(AdhkarV2HomeScreen* tab) {
    QStringList out;
    if (!tab || !tab->content()) return out;
    auto* grid = tab->content()->results()->findChild<AdhkarV2CardGrid*>(QStringLiteral("adhkarV2TilesGrid"));
    if (!grid) return out;
    for (QWidget* card : grid->cards()) out << qobject_cast<AdhkarV2GridCard*>(card)->options().title;
    return out;
}

// Typed letter by letter as key events carrying their text: Arabic letters
// have no key code of their own.
void typeText(QWidget* field, const QString& text) {
    // Click sends a press and a release for each QChar. The Arabic letters typed here are one
    // UTF-16 unit each, so no letter is split.
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// True means the click was sent, not that anything answered it; callers wait for the effect
// themselves. A null or hidden target gives false, so ASSERT_TRUE stops the test at the missing
// widget. The short pump lets the events be handled before the caller goes on.
bool click(QWidget* target) {
    if (!target || !target->isVisible()) return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    AssembledApp::pump(60);
    return true;
}

// The shell's third page is the adhkar tab over the shipped collections:
// Ctrl+3 brings it, its parts, tiles and search work by mouse and keyboard,
// and its part and chapters pages open on the program's router.
TEST(AdhkarTabApp, TheTabShowsTheShippedCollectionsAndOpensItsPages) {
    // Starts wide because the side-by-side check on the part rows below needs the room.
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    QTest::keyClick(&app.window(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell()->index() == 2; }, 4000));
    AdhkarV2HomeScreen* tab = adhkarTab(app);
    ASSERT_NE(tab, nullptr) << "the third page is the adhkar tab";
    // The curated collections show once the shipped content is read; of
    // the two only the fortress book ships, so the hundred duas have no tile.
    const QString hisnTitle = QStringLiteral("حصن المسلم");
    // This tile is the sign that the shipped content has been read, so the checks on order and
    // absence below must come after it.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tileTitles(tab).contains(hisnTitle); }, 20000))
        << tileTitles(tab).join(", ").toStdString();
    // One snapshot serves the checks on order. value() gives an empty string past the end, so a
    // short list fails an expectation instead of reading out of range; last() needs a non-empty
    // list, which the wait above has secured.
    const QStringList tiles = tileTitles(tab);
    EXPECT_EQ(tiles.value(0), QStringLiteral("المسبّحة")) << tiles.join(", ").toStdString();
    EXPECT_EQ(tiles.value(1), QStringLiteral("أذكاري"));
    EXPECT_EQ(tiles.last(), hisnTitle);
    EXPECT_FALSE(tiles.contains(QStringLiteral("مائة دعاء من الكتاب والسنة")));
    auto* parts = tab->content()->results()->findChild<AdhkarV2PartRows*>();
    ASSERT_NE(parts, nullptr);
    // The arrangement follows the width and may settle after the tiles appear, so it is polled;
    // the width is printed on failure.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return parts->isSideBySide(); }, 2000)) << parts->width();
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));

    // The shots: both languages and themes, wide and narrow.
    for (const QSize size : {QSize(1440, 900), QSize(760, 860)}) {
        // Two sizes by two themes by two languages make eight pictures.
        app.resize(size.width(), size.height());
        for (const char* theme : {"light", "dark"}) {
            app.chooseTheme(QString::fromLatin1(theme));
            for (const bool arabic : {true, false}) {
                app.chooseLanguage(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
                // Looked up anew after the language change, so nothing below uses a tab pointer
                // from before it.
                tab = adhkarTab(app);
                ASSERT_NE(tab, nullptr);
                AssembledApp::pump(150);
                // The width fills %1 and the two-string arg fills %2 and %3 together, giving names
                // such as tab_1440_ar_light.
                app.keep(QString::fromLatin1(kShots), QStringLiteral("tab_%1_%2_%3")
                                                          .arg(size.width())
                                                          .arg(arabic ? "ar" : "en", QString::fromLatin1(theme)));
            }
        }
    }
    // The loop ends in English, dark and narrow. The titles and search text below are Arabic, so
    // the language has to be put back first.
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
    app.resize(760, 860);
    tab = adhkarTab(app);
    // The part rows found before the loop may have been replaced by the language changes, so they
    // are found again.
    parts = tab->content()->results()->findChild<AdhkarV2PartRows*>();
    ASSERT_NE(parts, nullptr);
    // The same rows stood side by side at 1440 and must stack at 760; the change from one to the
    // other lies somewhere between those widths.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !parts->isSideBySide(); }, 2000))
        << "stacked in a narrow window: " << parts->width();
    app.resize(1440, 900);

    // A search: the field takes typed text; the texts follow.
    QLineEdit* field = tab->content()->searchField()->field();
    field->setFocus(Qt::TabFocusReason);
    typeText(field, QStringLiteral("الصباح"));
    // Checked before waiting for hits, so that a failure in typing is not mistaken for a failure
    // in searching.
    ASSERT_EQ(field->text(), QStringLiteral("الصباح"));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return !tab->content()->results()->findChildren<QWidget*>(QStringLiteral("adhkarV2TextHit")).isEmpty(); },
        15000));
    AssembledApp::pump(100);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("search_ar_light"));
    // An empty query brings the home blocks back; the returning tile shows that the results have
    // left the search.
    field->clear();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tileTitles(tab).contains(hisnTitle); }, 4000));

    // The adhkar part by mouse: its page lists the categories.
    // The home blocks are built anew once the query is cleared.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // Assigned inside the condition so that parts points at the new rows once the wait
            // ends. Visibility is part of the test because click refuses a hidden widget.
            parts = tab->content()->results()->findChild<AdhkarV2PartRows*>();
            return parts && parts->rows()[0]->isVisible();
        },
        4000));
    ASSERT_TRUE(click(parts->rows()[0]));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return qobject_cast<AdhkarV2PartScreen*>(app.router().currentPage()); }, 4000));
    auto* part = qobject_cast<AdhkarV2PartScreen*>(app.router().currentPage());
    // One row for each of the part's categories the shipped content has.
    const auto shippedInPart =
        Registry::instance().find<AdhkarV2Controller>().categoriesByIds(adhkarV2TabParts()[0].categoryIds).size();
    // Without this lower bound, a part with no categories would pass the next check as 0 == 0.
    EXPECT_GE(shippedInPart, 1);
    EXPECT_EQ(part->findChildren<AdhkarV2SectionRow*>().size(), shippedInPart);
    AssembledApp::pump(400);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("part_adhkar_ar_light"));
    // A category opens its reader route.
    ASSERT_TRUE(click(part->findChildren<AdhkarV2SectionRow*>()[0]));
    // The path changes first, while the card appears once the category's adhkar are read; hence
    // two waits, the second much longer.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return app.router().currentPath() == QLatin1String("/adhkar/v2/category"); }, 4000));
    // The route shows the deck reader over the category's adhkar.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            auto* page = dynamic_cast<AdhkarV2CategoryReaderScreen*>(app.router().currentPage());
            return page && page->reader() && page->reader()->deck()->card();
        },
        15000));
    // Two pops lead back from the reader to the part page and then to the shell. The wait between
    // them makes sure the second pop acts on the part page.
    app.router().pop();
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return qobject_cast<AdhkarV2PartScreen*>(app.router().currentPage()); }, 4000));
    app.router().pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell() != nullptr; }, 4000));

    // The fortress book by keyboard: its chapters with their filters.
    tab = adhkarTab(app);
    // The grid is fetched after the return to the shell, because the search had the home blocks
    // rebuilt.
    auto* grid = tab->content()->results()->findChild<AdhkarV2CardGrid*>(QStringLiteral("adhkarV2TilesGrid"));
    QWidget* hisn = nullptr;
    for (QWidget* card : grid->cards())
        if (qobject_cast<AdhkarV2GridCard*>(card)->options().title == hisnTitle) hisn = card;
    ASSERT_NE(hisn, nullptr);
    // Focus and Return stand in for the mouse here, so this covers opening a tile from the
    // keyboard.
    hisn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(hisn, Qt::Key_Return);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return qobject_cast<AdhkarV2ChaptersScreen*>(app.router().currentPage()); }, 4000));
    auto* chapters = qobject_cast<AdhkarV2ChaptersScreen*>(app.router().currentPage());
    // The page opens before its chapters are read; counting rows earlier could see an incomplete
    // list.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !chapters->isLoading(); }, 15000));
    EXPECT_GT(chapters->rows().size(), 10);
    EXPECT_EQ(chapters->toolbox()->filterBar()->segments().size(), 6);
    AssembledApp::pump(400);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("chapters_hisn_ar_light"));
    // Taken before the filter is clicked, as the measure for the filtered list: that one must be
    // smaller yet not empty. A filter that did nothing, or hid everything, would fail.
    const int all = int(chapters->visibleRows().size());
    // Segments count from zero, so this is the third of the six, the one that selects "daily".
    ASSERT_TRUE(click(chapters->toolbox()->filterBar()->segments()[2]));
    EXPECT_EQ(chapters->selectedFilter(), QStringLiteral("daily"));
    EXPECT_LT(chapters->visibleRows().size(), all);
    EXPECT_FALSE(chapters->visibleRows().isEmpty());
    app.chooseTheme(QStringLiteral("dark"));
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("chapters_hisn_daily_ar_dark"));
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
}

constexpr const char* kMineShots = "adhkar_my_collections";

// Finds a tile by its exact shown title, so the title must be in the language now chosen. Null
// while any part of the tab is missing, which makes it fit for polling.
AdhkarV2GridCard* tile(AdhkarV2HomeScreen* tab, const QString& title) {
    if (!tab || !tab->content()) return nullptr;
    auto* grid = tab->content()->results()->findChild<AdhkarV2CardGrid*>(QStringLiteral("adhkarV2TilesGrid"));
    if (!grid) return nullptr;
    for (QWidget* card : grid->cards())
        if (auto* c = qobject_cast<AdhkarV2GridCard*>(card); c && c->options().title == title) return c;
    return nullptr;
}

// A sheet that exists but is hidden counts as absent, so a wait on this ends when the sheet can be
// clicked and typed into.
QWidget* shownSheet(const AssembledApp& app, const char* name) {
    QWidget* w = app.window().findChild<QWidget*>(QString::fromLatin1(name));
    return w && w->isVisible() ? w : nullptr;
}

// "أذكاري" from the adhkar tab: a collection is named, its empty reader
// opens at once, a dua is written into it and read there, and the list
// shows the collection with its size.
TEST(AdhkarMyCollectionsApp, ACollectionIsCreatedFromTheTabWrittenIntoAndListed) {
    // This state is static and outlives an AssembledApp, so it is cleared before the program is
    // built. The resets at the end are skipped when an ASSERT returns early, so the test does not
    // count on an earlier one having cleaned up.
    AdhkarReaderPrefs::resetForTesting();
    AdhkarReaderZoom::resetForTesting();
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    auto& controller = Registry::instance().find<AdhkarV2Controller>();
    QTest::keyClick(&app.window(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell()->index() == 2; }, 4000));
    AdhkarV2GridCard* mine = nullptr;
    // The assignment inside the condition leaves mine set to the visible tile when the wait
    // succeeds; the later waits for the page, sheets and reader use the same form.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (mine = tile(adhkarTab(app), QStringLiteral("أذكاري"))) && mine->isVisible(); }, 20000));
    ASSERT_TRUE(click(mine));
    AdhkarV2MyCollectionsScreen* screen = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (screen = qobject_cast<AdhkarV2MyCollectionsScreen*>(app.router().currentPage())) &&
                   screen->isVisible();
        },
        4000));
    // Holds as long as the program starts with no collections of the user's own; the button
    // wording below belongs to that empty state and is different once a collection exists.
    EXPECT_TRUE(screen->emptyShown());
    EXPECT_EQ(screen->createButton()->text(), QStringLiteral("أنشئ مجموعة"));
    AssembledApp::pump(500);
    app.keep(QString::fromLatin1(kMineShots), QStringLiteral("empty_ar_light"));

    // Named in the sheet by keyboard, the collection opens in its reader.
    ASSERT_TRUE(click(screen->createButton()));
    QWidget* nameSheet = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (nameSheet = shownSheet(app, "adhkarV2CollectionNameSheet")); }, 4000));
    auto* nameField = nameSheet->findChild<QLineEdit*>();
    nameField->setFocus();
    typeText(nameField, QStringLiteral("وردي"));
    QTest::keyClick(nameField, Qt::Key_Return);
    AdhkarV2ReaderScreen* reader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (reader = dynamic_cast<AdhkarV2ReaderScreen*>(app.router().currentPage())) && reader->isVisible();
        },
        5000));
    EXPECT_TRUE(reader->isPersonal());
    // The bar is dereferenced to find its add button, so a missing one must stop the test here.
    ASSERT_TRUE(reader->bottomBar());
    AssembledApp::pump(500);
    app.keep(QString::fromLatin1(kMineShots), QStringLiteral("empty_reader_ar_light"));

    // The add bar opens the dua sheet; the saved dua is the reader's card.
    QAbstractButton* add = reader->bottomBar()->findChild<QAbstractButton*>();
    ASSERT_TRUE(click(add));
    QWidget* duaSheet = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (duaSheet = shownSheet(app, "adhkarV2AddCustomDuaSheet")); }, 4000));
    // The object name belongs to the wrapper around the editor, so the lookup takes two steps. The
    // dua is a multi-line QPlainTextEdit, the title below a QLineEdit.
    auto* box = duaSheet->findChild<QWidget*>(QStringLiteral("adhkarV2DuaTextField"))->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(box);
    box->setFocus();
    typeText(box, QStringLiteral("اللهم اجعل هذا اليوم خيرا"));
    auto* title = duaSheet->findChild<QWidget*>(QStringLiteral("adhkarV2DuaTitleField"))->findChild<QLineEdit*>();
    title->setFocus();
    typeText(title, QStringLiteral("دعاء الصباح"));
    AssembledApp::pump(400);
    app.keep(QString::fromLatin1(kMineShots), QStringLiteral("add_dua_ar_light"));
    EXPECT_TRUE(reader->sheetOpen());
    EXPECT_EQ(reader->bottomBar(), nullptr) << "the add bar steps aside while the sheet is open";
    ASSERT_TRUE(click(duaSheet->findChild<QWidget*>(QStringLiteral("adhkarV2DuaSave"))));
    // The count speaks for the data and the card for the deck's widget; both are needed before the
    // entry is read and the card is clicked.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->count() == 1 && reader->deck()->card(); }, 5000));
    EXPECT_EQ(reader->entries()[0].textAr, QStringLiteral("اللهم اجعل هذا اليوم خيرا"));
    EXPECT_EQ(reader->entries()[0].displayTitleAr, QStringLiteral("دعاء الصباح"));
    // Closing the sheet and bringing back the add bar are waited for together, so that the picture
    // and the click on the card meet no open sheet.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->sheetOpen() && reader->bottomBar(); }, 4000));
    AssembledApp::pump(500);
    app.keep(QString::fromLatin1(kMineShots), QStringLiteral("reader_with_dua_ar_light"));
    // Counted in the collection: today's unscoped count.
    ASSERT_TRUE(click(reader->deck()->card()->body()));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return controller.sessionState().doneCountForEntry(reader->entries()[0]) == 1; }, 3000));

    // Back on the list: the collection with its size, and the hint.
    app.router().pop();
    // Compares with the earlier pointer: the pop must return to the same page object, which is
    // what lets the checks below go on using screen.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return qobject_cast<AdhkarV2MyCollectionsScreen*>(app.router().currentPage()) == screen; }, 4000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->cards().size() == 1; }, 4000));
    EXPECT_EQ(screen->hintText(), QStringLiteral("اسحب لليمين لحذف المجموعة"));
    EXPECT_EQ(screen->createButton()->text(), QStringLiteral("مجموعة جديدة"));

    // A second collection: on the wide window the two stand side by side,
    // the first at the right.
    startDetached([](AdhkarV2Controller& c) -> QCoro::Task<void> {
        // The controller comes in as a parameter, not a capture. Captures live in the lambda
        // object, which is gone after this statement, while a coroutine's parameters are kept in
        // its frame across co_await.
        co_await c.createCustomCollection(QStringLiteral("ورد المساء"));
    }(controller));
    // The task was started without being awaited, so its result is seen by polling the list, which
    // must pick up a collection made outside its own button.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->cards().size() == 2; }, 4000));
    AssembledApp::pump(300);
    // Positions are mapped to the screen widget so that both cards are measured in one coordinate
    // system, whatever their direct parents are.
    const auto at = [&](int i) { return screen->cards()[i]->mapTo(screen, QPoint(0, 0)); };
    EXPECT_EQ(at(0).y(), at(1).y());
    // Arabic runs from right to left, so the first card has the larger x.
    EXPECT_GT(at(0).x(), at(1).x());

    // The shots: both languages and themes, wide and narrow.
    for (const QSize sz : {QSize(1440, 900), QSize(760, 860)}) {
        app.resize(sz.width(), sz.height());
        for (const char* theme : {"light", "dark"}) {
            app.chooseTheme(QString::fromLatin1(theme));
            for (const bool arabic : {true, false}) {
                app.chooseLanguage(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
                // The page is fetched again after each language change and must be visible before
                // its picture is taken.
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] {
                        return (screen = qobject_cast<AdhkarV2MyCollectionsScreen*>(app.router().currentPage())) &&
                               screen->isVisible();
                    },
                    10000));
                AssembledApp::pump(400);
                app.keep(QString::fromLatin1(kMineShots), QStringLiteral("list_%1_%2_%3")
                                                              .arg(sz.width())
                                                              .arg(arabic ? "ar" : "en", QString::fromLatin1(theme)));
            }
        }
    }
    // Back in Arabic after a theme was chosen in English: no count line
    // keeps its English words.
    app.chooseLanguage(QLocale(QLocale::Arabic));
    // Reads the second clamped text of the first card, which is its count line. An empty string
    // stands for a card or line not built yet, so the wait below keeps polling.
    const auto countLine = [&] {
        const auto cards = screen->cards();
        if (cards.isEmpty()) return QString();
        const auto lines = cards[0]->card()->findChildren<AdhkarV2ClampedText*>();
        return lines.size() < 2 ? QString() : lines[1]->text();
    };
    // The first card is the collection that holds the one dua written above, so its line must say
    // one dhikr in Arabic.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return countLine() == QStringLiteral("ذكر واحد"); }, 4000))
        << countLine().toStdString();
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
    AdhkarReaderPrefs::resetForTesting();
    AdhkarReaderZoom::resetForTesting();
}

}  // namespace
