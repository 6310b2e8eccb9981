/*
 * Drives the real entry, further categories and favourites pages over a small database built from
 * an SQL fixture. Each test builds a screen on the fixture's controller, types, clicks or changes
 * controller values, then reads back the visible widgets. Navigation goes nowhere: named routes
 * and their arguments are recorded side by side, and pushed pages are kept as owned widgets that a
 * test can show and use. The clock is fixed in the morning hours, which decides what the daily
 * card offers first. Pages have to be destroyed before the controller they were built on.
 */
#include "features/adhkar_home/adhkar_categories_screen.h"
#include "features/adhkar_home/adhkar_favorites_screen.h"
#include "features/adhkar_home/adhkar_home_widgets.h"

#include "ui/widgets/adaptive_icon_group.h"

#include "core/l10n/app_language.h"
#include "core/startup/detached_task.h"
#include "data/adhkar/adhkar_repository.h"
#include "data/database/bundled_database.h"
#include "features/adhkar/adhkar_controller.h"
#include "platform/assets/asset_bundle.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

// Runs the event loop in slices of 20 ms until the condition holds or the limit passes. The
// condition is tried once more at the end, so one that came true in the last slice still counts. A
// timeout only returns false, so callers wrap the call in an assertion.
bool waitUntil(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(20);
    return done();
}

// A null widget is reported as a failure and leaves this helper before the click; the calling test
// itself goes on.
void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Finds descendants of the given type that would be visible if the page itself were shown, so
// sections hidden by a search are left out. Without a name it accepts every object name.
template <typename T>
QList<T*> shown(QWidget* under, const QString& name = {}) {
    // Widgets added to a shown page are shown by a queued call.
    QCoreApplication::processEvents();
    QList<T*> out;
    for (T* w : under->findChildren<T*>(name))
        if (w->isVisibleTo(under)) out << w;
    return out;
}

// The entry pages over a small content file (nine main categories, the
// comprehensive duas, two further ones), with the navigation recorded.
class AdhkarHomeScreensTest : public ::testing::Test {
protected:
    // The folders are redirected first, then the database is built and placed among the assets,
    // and only then is the controller started. Started earlier, the repository would look in the
    // wrong folders or find no asset.
    void SetUp() override {
        // Counted nouns take their Arabic forms from the catalogue.
        AppLanguage::adopt(QLocale(QLocale::Arabic));
        AssetBundle::setRootFolder(m_assets.path());
        Sqlite::setDatabasesPath(m_databases.path());
        AppPaths::setOverride(AppPaths::Kind::documents, m_documents.path());
        m_prefs = std::make_unique<Preferences>(m_work.file(QStringLiteral("prefs.json")));
        const QString built = m_work.file(QStringLiteral("asset.db"));
        // The SQL becomes a database file in the work folder, whose bytes are then written to the
        // asset folder under the name the repository uses. The pages thus load through the
        // repository as they would with a bundled file.
        fixtures::buildDatabase(built,
                                fixtures::readSource(QStringLiteral("features/adhkar_home/adhkar_home_fixture.sql")));
        QFile f(built);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        m_assets.write(QString::fromLatin1(AdhkarRepository::kAssetName), f.readAll());
        // The callback answers 05:00 for whichever date it is asked, so the result depends on
        // neither place nor season.
        controller =
            std::make_unique<AdhkarController>(std::make_shared<AdhkarRepository>(m_prefs.get()),
                                               [](const QDate& d) { return std::optional(QDateTime(d, QTime(5, 0))); });
        controller->onInit();
        // The screens are tested for content right after they are shown, so loading has to be
        // finished before a test builds one.
        awaitTask(controller->ready());
        // Both lists grow together, so the arguments at an index belong to the route at that
        // index.
        navigation.pushNamed = [this](QWidget*, const QString& route, const QVariantMap& args) {
            pushed << route;
            arguments << args;
        };
        // Ownership passes to the fixture here, which keeps a pushed page usable until TearDown.
        navigation.pushPage = [this](QWidget*, QWidget* page) { pages.emplace_back(page); };
    }
    // The pages go first because they were built on the controller, then the controller. The
    // databases are closed before the path overrides are lifted and before the temporary folders,
    // as members, are removed.
    void TearDown() override {
        pages.clear();
        controller.reset();
        closeBundledDatabasesForTesting();
        AppPaths::setOverride(AppPaths::Kind::documents, {});
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    // Names of the visible cards in grid order. A hidden or absent grid gives an empty list, which
    // the search cases use to mean that the section is gone.
    QStringList titles(QWidget* under, const QString& gridName = QStringLiteral("adhkarCategoryGrid")) {
        QStringList out;
        for (auto* grid : shown<AdhkarCategoryGrid>(under, gridName))
            for (auto* card : grid->cards()) out << card->category().nameAr;
        return out;
    }

    // Nine in the morning makes the morning category the daily card's first choice while nothing
    // is done.
    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    // Declared ahead of the preferences and the controller, so the folders are destroyed after the
    // objects that work with files in them.
    TempDir m_assets, m_databases, m_documents, m_work;
    // The repository gets this as a raw pointer, so it is declared before the controller and
    // outlives it.
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<AdhkarController> controller;
    AdhkarHomeNavigation navigation;
    QStringList pushed;
    QList<QVariantMap> arguments;
    std::vector<std::unique_ptr<QWidget>> pages;
};

TEST_F(AdhkarHomeScreensTest, TheEntryPageShowsItsSectionsAndSearchNarrowsThem) {
    AdhkarCategoriesScreen screen(*controller, navigation);
    screen.resize(420, 900);
    screen.show();
    ASSERT_FALSE(screen.showsProgress());
    // Nine main cards in two columns, the ninth taking the first accent again.
    auto grids = shown<AdhkarCategoryGrid>(&screen, QStringLiteral("adhkarCategoryGrid"));
    // The further categories have a grid of their own under another name, so exactly one grid is
    // found under this one.
    ASSERT_EQ(grids.size(), 1);
    ASSERT_EQ(grids[0]->cards().size(), 9);
    EXPECT_EQ(grids[0]->cards()[8]->accent(), grids[0]->cards()[0]->accent());
    // The dual has a noun form of its own and therefore no digit, as does the single dua below.
    EXPECT_EQ(grids[0]->cards()[0]->countText(), QStringLiteral("ذكران"));
    ASSERT_EQ(shown<AdhkarComprehensiveDuaCard>(&screen).size(), 1);
    EXPECT_EQ(shown<AdhkarComprehensiveDuaCard>(&screen)[0]->countText(), QStringLiteral("دعاء واحد"));
    auto entry = shown<AdhkarMoreCategoriesEntryCard>(&screen);
    ASSERT_EQ(entry.size(), 1);
    EXPECT_EQ(entry[0]->countText(), QStringLiteral("فئتان إضافيتان"));
    // Without a query the further categories are represented by the entry card alone, and their
    // grid is not shown.
    EXPECT_EQ(titles(&screen, QStringLiteral("adhkarFurtherGrid")), QStringList{});
    // The other "dua" category is not on this page.
    EXPECT_FALSE(titles(&screen).contains(QStringLiteral("أدعية أخرى")));

    // The expected names are read from the page here, before any query is typed. A query of spaces
    // counts as none. A real query replaces the entry card with the matching further categories,
    // and the word for adhkar occurs in the first eight main names but not in the ninth.
    struct Case {
        const char* query;
        QStringList mains;
        QStringList further;
        bool comprehensive;
        bool entryCard;
        bool noResults;
    } cases[] = {
        {"   ", titles(&screen), {}, true, true, false},
        {"dua_", {}, {QStringLiteral("دعاء الكرب")}, true, false, false},
        {"أذكار", titles(&screen).mid(0, 8), {QStringLiteral("أذكار السفر")}, false, false, false},
        {"xyz", {}, {}, false, false, true},
    };
    // The same screen takes the queries one after another without being cleared, so the main cards
    // go from nine to none, back to eight and to none again.
    for (const Case& c : cases) {
        screen.searchBar()->setText(QString::fromUtf8(c.query));
        EXPECT_EQ(titles(&screen), c.mains) << c.query;
        EXPECT_EQ(titles(&screen, QStringLiteral("adhkarFurtherGrid")), c.further) << c.query;
        EXPECT_EQ(shown<AdhkarComprehensiveDuaCard>(&screen).size() == 1, c.comprehensive) << c.query;
        EXPECT_EQ(shown<AdhkarMoreCategoriesEntryCard>(&screen).size() == 1, c.entryCard) << c.query;
        EXPECT_EQ(shown<QLabel>(&screen, QStringLiteral("adhkarNoResults")).size() == 1, c.noResults) << c.query;
    }
    // The further grid's accents go on from the main cards before it.
    screen.searchBar()->setText(QStringLiteral("أذكار"));
    const auto further = shown<AdhkarCategoryGrid>(&screen, QStringLiteral("adhkarFurtherGrid"));
    ASSERT_EQ(further.size(), 1);
    EXPECT_EQ(further[0]->cards()[0]->accent(), adhkar_home::cardAccent(8));

    // A card opens the reader of its category.
    screen.searchBar()->clear();
    // The third card carries category 3. Route, title and id are all checked, since the reader
    // page is told its category through these arguments.
    click(shown<AdhkarCategoryGrid>(&screen)[0]->cards()[2]);
    ASSERT_EQ(pushed, QStringList{QStringLiteral("/adhkar/detail")});
    EXPECT_EQ(arguments[0].value(QStringLiteral("title")).toString(), QStringLiteral("أذكار النوم"));
    EXPECT_EQ(arguments[0].value(QStringLiteral("categoryId")).toLongLong(), 3);
}

// The hint and the typed text start past the magnifier at the reading start,
// in either direction: the whole line, from the cursor at its first position
// to the cursor at its last, lies beyond the icon.
TEST_F(AdhkarHomeScreensTest, TheSearchTextStartsPastTheMagnifierInBothDirections) {
    AdhkarCategoriesScreen screen(*controller, navigation);
    screen.resize(420, 900);
    screen.show();
    AdhkarSearchBar* bar = screen.searchBar();
    // The direction is changed on a live field, so the margins have to follow the change and not
    // just the direction set at construction.
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        bar->setLayoutDirection(direction);
        // The empty text stands for the hint. Arabic and Latin words are both tried because their
        // own direction need not be that of the field.
        for (const QString& text : {QString(), QStringLiteral("أذكار الصباح"), QStringLiteral("morning")}) {
            bar->setText(text);
            auto cursorAt = [bar](int position) {
                bar->setCursorPosition(position);
                bar->grab();  // the line scrolls into place when painted
                return bar->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            };
            // The cursor rectangles at both ends together span the line. With empty text both are
            // position 0, so the span is the cursor itself.
            const QRect line = cursorAt(0).united(cursorAt(int(text.size())));
            // Rounded outwards, so a text pixel that only touches the icon's edge counts as an
            // overlap.
            const QRect icon = bar->magnifierRect().toAlignedRect();
            ASSERT_TRUE(line.isValid());
            EXPECT_FALSE(line.intersects(icon)) << direction << " " << text.toStdString();
            if (direction == Qt::RightToLeft)
                EXPECT_LT(line.right(), icon.left()) << text.toStdString();
            else
                EXPECT_GT(line.left(), icon.right()) << text.toStdString();
        }
        // The magnifier itself sits at the reading start.
        const QRectF icon = bar->magnifierRect();
        // The icon's centre lies in the right half exactly when the field reads right to left.
        EXPECT_EQ(icon.center().x() > bar->width() / 2.0, direction == Qt::RightToLeft) << direction;
    }
}

TEST_F(AdhkarHomeScreensTest, TheHeaderLeadsToFavouritesAndTheTasbihByMouseAndKeyboard) {
    AdhkarCategoriesScreen screen(*controller, navigation);
    screen.resize(420, 900);
    screen.show();
    QWidget* actions = screen.headerActions();
    ASSERT_TRUE(actions);
    // The tooltip names both targets in segment order: favourites are segment 0 and the tasbih is
    // segment 1.
    EXPECT_EQ(actions->toolTip(), QStringLiteral("المحفوظات، المسبّحة"));
    auto* group = actions->findChild<AdaptiveSegmentedIconActionGroup*>();
    ASSERT_TRUE(group);
    QTest::mouseClick(group, Qt::LeftButton, {}, group->segmentRect(1).center().toPoint());
    EXPECT_EQ(pushed, QStringList{QStringLiteral("/tasbih")});
    QTest::mouseClick(group, Qt::LeftButton, {}, group->segmentRect(0).center().toPoint());
    // Favourites arrive as a page widget while the tasbih is a named route, so the two clicks are
    // recorded in different lists.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(qobject_cast<AdhkarFavoritesScreen*>(pages[0].get()));

    // Return acts on the first segment, giving a second favourites page. Left then moves to the
    // second segment, where Space opens the tasbih again.
    actions->setFocus(Qt::TabFocusReason);
    QTest::keyClick(actions, Qt::Key_Return);
    EXPECT_EQ(pages.size(), 2u);
    QTest::keyClick(actions, Qt::Key_Left);
    QTest::keyClick(actions, Qt::Key_Space);
    EXPECT_EQ(pushed, (QStringList{QStringLiteral("/tasbih"), QStringLiteral("/tasbih")}));

    // The entry card pushes the further categories, whose cards open here.
    click(shown<AdhkarMoreCategoriesEntryCard>(&screen).value(0));
    ASSERT_EQ(pages.size(), 3u);
    auto* more = qobject_cast<AdhkarMoreCategoriesScreen*>(pages[2].get());
    ASSERT_TRUE(more);
    // The recorded page was never placed in a window, so the test sizes and shows it itself.
    more->resize(420, 800);
    more->show();
    EXPECT_EQ(titles(more), (QStringList{QStringLiteral("أذكار السفر"), QStringLiteral("دعاء الكرب")}));
    // As if fourteen cards came before: the seventh accent.
    EXPECT_EQ(shown<AdhkarCategoryGrid>(more)[0]->cards()[0]->accent().rgba(), 0xFFFF9865u);
    more->searchBar()->setText(QStringLiteral("xyz"));
    EXPECT_EQ(shown<QLabel>(more, QStringLiteral("adhkarNoResults")).size(), 1);
    more->searchBar()->setText(QStringLiteral("الكرب"));
    // Without the query the first card is the travel category; id 31 shows that the click follows
    // the filtered list.
    click(shown<AdhkarCategoryGrid>(more)[0]->cards()[0]);
    EXPECT_EQ(pushed.last(), QStringLiteral("/adhkar/detail"));
    EXPECT_EQ(arguments.last().value(QStringLiteral("categoryId")).toLongLong(), 31);
}

TEST_F(AdhkarHomeScreensTest, CompletedCategoriesShowTheCheckOnlyAtAFullDay) {
    // The value 0.999 separates two rules: the recommendation treats it as done, while a card
    // shows the check only at the full value. Category 20 is the comprehensive duas.
    controller->categoryProgress.set({{1, 1.0}, {2, 0.999}, {20, 1.0}});
    AdhkarCategoriesScreen screen(*controller, navigation);
    screen.resize(700, 900);
    screen.show();
    auto grid = shown<AdhkarCategoryGrid>(&screen).value(0);
    ASSERT_TRUE(grid);
    // A page 700 wide holds three columns.
    EXPECT_EQ(grid->columns(), 3);
    EXPECT_TRUE(grid->cards()[0]->complete());
    EXPECT_EQ(grid->cards()[0]->shownGlyph(), faSolid(0xF00C));
    EXPECT_FALSE(grid->cards()[1]->complete());
    // The unfinished card keeps the icon of its own category.
    EXPECT_EQ(grid->cards()[1]->shownGlyph(), faRegular(0xF186));
    auto dua = shown<AdhkarComprehensiveDuaCard>(&screen).value(0);
    ASSERT_TRUE(dua);
    EXPECT_EQ(dua->tone().rgba(), adhkar_home::kCompletionGreen);
}

TEST_F(AdhkarHomeScreensTest, TheDailyCardFollowsProgressAndOpensItsCategory) {
    AdhkarCategoriesScreen screen(*controller, navigation);
    screen.resize(420, 900);
    screen.show();
    AdhkarDailyDhikrHero* hero = screen.hero();
    ASSERT_TRUE(hero->summary());
    EXPECT_EQ(hero->summary()->category.slug, QStringLiteral("sabah"));
    EXPECT_EQ(hero->summary()->statusLine, QStringLiteral("ابدأ أول ورد من 9 أوراد"));
    // Until the entrance ends, the shown average follows that animation and a new value starts no
    // slide of its own, so the later checks need it finished.
    ASSERT_TRUE(waitUntil([&] { return hero->entranceDone(); }));
    using Part = AdhkarDailyDhikrHero::Part;
    // Progress elsewhere changes no part of the card: nothing cross-fades.
    controller->categoryProgress.set({{3, 0.5}});
    EXPECT_EQ(hero->summary()->category.slug, QStringLiteral("sabah"));
    for (const Part part : {Part::glyph, Part::status, Part::lastRow})
        EXPECT_FALSE(hero->isChanging(part)) << int(part);
    // Morning done: the card turns to the evening and the average moves;
    // the glyph, the line under the title and the last row cross-fade from
    // what they showed.
    controller->categoryProgress.set({{1, 1.0}});
    EXPECT_EQ(hero->summary()->category.slug, QStringLiteral("masaa"));
    EXPECT_EQ(hero->summary()->statusLine, QStringLiteral("1 من 9 أوراد مكتملة"));
    for (const Part part : {Part::glyph, Part::status, Part::lastRow}) {
        // Checked straight after the value was set, with no event processed in between: the card
        // recomputes within the call that changes the progress.
        EXPECT_TRUE(hero->isChanging(part)) << int(part);
        ASSERT_TRUE(hero->before(part)) << int(part);
        EXPECT_EQ(hero->before(part)->category.slug, QStringLiteral("sabah")) << int(part);
    }
    ASSERT_TRUE(waitUntil([&] { return qAbs(hero->shownAverage() - 1.0 / 9) < 1e-9; }, 2000));
    // The old summary is dropped when the run finishes, so the end of the fade means both that
    // nothing runs and that nothing is kept.
    ASSERT_TRUE(waitUntil([&] { return !hero->isChanging(Part::lastRow) && !hero->before(Part::lastRow); }, 2000));
    // The click has to open what the card shows now, category 2, not the one it started with.
    click(hero);
    EXPECT_EQ(arguments.value(0).value(QStringLiteral("categoryId")).toLongLong(), 2);
    // No main category: no card.
    controller->categories.set({});
    EXPECT_FALSE(hero->isVisibleTo(&screen));
}

TEST_F(AdhkarHomeScreensTest, FavouritesListNewestFirstOpenTheReaderAndEmptyOnRemoval) {
    // Item 4 is saved first and item 1 after a short pause, so item 1 has to stand on top.
    awaitTask(controller->toggleBookmark(4));
    QTest::qWait(5);
    awaitTask(controller->toggleBookmark(1));
    // Owned here: a screen left alive past the fixture would answer the next
    // test's palette change through a controller that is gone.
    auto owned = std::make_unique<AdhkarFavoritesScreen>(*controller, navigation);
    AdhkarFavoritesScreen* favourites = owned.get();
    favourites->resize(420, 800);
    favourites->show();
    ASSERT_TRUE(
        waitUntil([&] { return shown<QWidget>(favourites, QStringLiteral("adhkarFavoriteTile")).size() == 2; }));
    auto tiles = shown<QWidget>(favourites, QStringLiteral("adhkarFavoriteTile"));
    EXPECT_EQ(tiles[0]->property("itemId").toLongLong(), 1) << "newest bookmark first";
    EXPECT_EQ(tiles[0]->findChild<QLabel*>(QStringLiteral("adhkarFavoriteRepetitions"))->text(),
              QStringLiteral("100 مرة"));
    EXPECT_EQ(tiles[1]->findChild<QLabel*>(QStringLiteral("adhkarFavoriteRepetitions"))->text(),
              QStringLiteral("مرة واحدة"));
    EXPECT_EQ(tiles[1]->findChild<QLabel*>(QStringLiteral("adhkarFavoriteCategory"))->text(),
              QStringLiteral("أذكار النوم"));

    // The push is waited for, since opening a favourite need not be finished when the click
    // returns. Besides the route, the id of the opened item has to be left in the controller.
    click(tiles[0]);
    ASSERT_TRUE(waitUntil([&] { return !pushed.isEmpty(); }));
    EXPECT_EQ(pushed, QStringList{QStringLiteral("/adhkar/detail")});
    EXPECT_EQ(arguments[0].value(QStringLiteral("title")).toString(), QStringLiteral("أذكار الصباح"));
    EXPECT_EQ(arguments[0].value(QStringLiteral("categoryId")).toLongLong(), 1);
    EXPECT_EQ(controller->lastOpenedItemId.value(), std::optional<qint64>(1));

    // The button is looked up again each round because the list changes after a removal. The
    // expected tile count is 1 - i, so one tile after the first round and none after the second.
    for (int i = 0; i < 2; ++i) {
        auto* remove = shown<QWidget>(favourites, QStringLiteral("adhkarFavoriteRemove")).value(0);
        click(remove);
        ASSERT_TRUE(waitUntil([&] {
            return shown<QWidget>(favourites, QStringLiteral("adhkarFavoriteTile")).size() == 1 - i;
        })) << i;
    }
    EXPECT_EQ(shown<QLabel>(favourites, QStringLiteral("adhkarFavoritesEmpty")).size(), 1);
    EXPECT_TRUE(controller->bookmarkedIds.value().isEmpty());
}

// The repetitions of a saved dhikr read as Arabic counts them: one, two,
// then the number with the noun in the form the number takes.
TEST_F(AdhkarHomeScreensTest, FavouriteRepetitionsTakeTheNounsArabicForm) {
    // Zero reads the same as once. 103 takes the form of 3 again because Arabic goes by the last
    // two digits, while 11 and 100 each need another form.
    const std::pair<int, const char*> cases[] = {{0, "مرة واحدة"}, {1, "مرة واحدة"}, {2, "مرتان"},
                                                 {3, "3 مرات"},    {10, "10 مرات"},  {11, "11 مرةً"},
                                                 {100, "100 مرة"}, {103, "103 مرات"}};
    for (const auto& [count, label] : cases)
        EXPECT_EQ(AdhkarFavoritesScreen::repetitionsLabel(count), QString::fromUtf8(label)) << count;
}

}  // namespace
