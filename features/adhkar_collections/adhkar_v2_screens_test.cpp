/*
 * Runs the adhkar tab's widgets against a real content database, built for each fixture test from
 * the shared fixture SQL plus the rows in kTabSql. The repositories feed one controller, and the
 * controller feeds the home, part and search widgets, while the chapters screen reads the content
 * repository directly. Navigation goes through the hooks of AdhkarV2Routes, which the fixture
 * replaces with recorders, so a test activates a card and then looks at what was recorded. Loading
 * and text search finish asynchronously, hence the mix of awaited tasks, polling asserts and plain
 * waits. The part-row layout and the chapter keyword filters are tested without opening any route.
 */
#include "features/adhkar_collections/adhkar_v2_chapters_screen.h"
#include "features/adhkar_collections/adhkar_v2_home_screen.h"

#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "data/adhkar/adhkar_v2_user_state_repository.h"
#include "data/database/bundled_database.h"
#include "features/adhkar_collections/adhkar_v2_cards.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_toolbox.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The stores' content fixture with categories of the tab's parts and tiles:
// the ablution category (two entries) and the ruqya tile (one).
const char* kTabSql = R"sql(
INSERT INTO categories VALUES
  ('cat_wudu', 'wudu', 'sec_prayer', NULL, 'الوضوء', NULL, 'topic', 'visible', 'ok', 2, 9, 1),
  ('cat_ruqya', 'ruqya', 'sec_x', NULL, 'الرقية', NULL, 'topic', 'visible', 'ok', 2, 10, 1),
  ('cat_tashahhud', 't', 'sec_x', NULL, 'التشهد', NULL, 'topic', 'visible', 'ok', 4, 11, 1);
INSERT INTO entry_categories VALUES (36, 'cat_wudu', 1, 1), (37, 'cat_wudu', 2, 1), (38, 'cat_ruqya', 1, 1);
UPDATE text_units SET text_ar = 'دعاء فريد عند الوضوء', text_norm = 'دعاء فريد عند الوضوء' WHERE id = 36;
UPDATE collections SET is_browsable = 1 WHERE id = 'harvello_100';
INSERT INTO collections VALUES ('hisn_almuslim', 'hisn', 'حصن المسلم', 'book', NULL, 0, 1, 1);
INSERT INTO collection_chapters VALUES
  (10, 'hisn_almuslim', 'h1', 'أذكار النوم', 1, NULL),
  (11, 'hisn_almuslim', 'h2', 'دعاء الكرب', 2, NULL),
  (12, 'hisn_almuslim', 'h3', 'أذكار الصباح والمساء', 3, NULL),
  (13, 'hisn_almuslim', 'h4', 'ما يقول إذا أراد النوم في السفر', 4, NULL);
INSERT INTO entry_sources VALUES (300, 31, 'hisn_almuslim', 10, 'book', 'نص 31', NULL, NULL, NULL, NULL, NULL, NULL, NULL);
)sql";

// Reduces rows to their titles in row order, so one list comparison checks both which chapters are
// visible and how they are sorted.
QStringList titles(const QList<AdhkarV2ChaptersScreen::Row>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.title;
    return out;
}

template <typename T>
QList<T*> shown(QWidget* root) {
    QList<T*> out;
    for (T* w : root->findChildren<T*>())
        if (!w->isHidden()) out << w;
    return out;
}

// Holds the environment of one test. Asset root, databases path and language are process-wide
// settings rather than members, which is why SetUp has to set them; TearDown puts the two folders
// back to empty.
class AdhkarV2ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted nouns take their Arabic forms from the catalogue.
        AppLanguage::adopt(QLocale(QLocale::Arabic));
        // Both folders are set before a repository exists, so the content asset written further
        // down is found under the temporary root and not under a real installation.
        AssetBundle::setRootFolder(assets.path());
        Sqlite::setDatabasesPath(databases.path());
        // The pins are stored before the controller is created and loadPinnedCategories runs, so
        // they count as pins left over from an earlier session.
        prefs = std::make_unique<Preferences>(work.file("prefs.json"));
        // Pins of a category never listed, one the content hides and one it no
        // longer has.
        prefs->setStringList(QString::fromLatin1(AdhkarV2Controller::kPinnedCategoriesKey),
                             {"cat_tashahhud", "cat_wudu", "cat_hidden", "cat_gone"});
        const QString built = work.file("content.db");
        // kTabSql is appended after the fixture source because its INSERT and UPDATE statements
        // need the tables and rows that the source creates.
        fixtures::buildDatabase(built, fixtures::readSource("data/adhkar/adhkar_v2_content_fixture.sql") + kTabSql);
        QFile f(built);
        f.open(QIODevice::ReadOnly);
        // The database is built in the work folder and its bytes are then written as the asset the
        // repository asks for, so opening the content takes the same way as with a bundled file.
        assets.write(QString::fromLatin1(AdhkarV2Repository::kAssetName), f.readAll());
        content = std::make_shared<AdhkarV2Repository>(prefs.get());
        state = std::make_shared<AdhkarV2UserStateRepository>(work.file("state.db"));
        // The day counts and the controller share one user-state repository, so both work on the
        // same state.db.
        controller = std::make_shared<AdhkarV2Controller>(content, state, std::make_shared<AdhkarV2DayCounts>(state),
                                                          prefs.get());
        // Both loads are awaited here, so a test can build a screen and check its content at once
        // without polling for it.
        awaitTask(controller->loadPinnedCategories());
        awaitTask(controller->loadHomeData());
        // Named routes are only noted with their arguments; no page is created for them.
        routes.pushNamed = [this](QWidget*, const QString& route, const QVariantMap& arguments) {
            named.append({route, arguments});
        };
        // The page arrives as a raw pointer and is owned by the vector from here on. Without an
        // owner each opened page would leak.
        routes.pushPage = [this](QWidget*, QWidget* page) { pages.emplace_back(page); };
        routes.openReader = [this](QWidget*, const AdhkarV2ReaderRequest& request) { readers.append(request); };
    }
    // The order matters: pages hold a reference to the controller and go first, then the
    // controller lets go of the repositories, then the databases are closed. The paths are reset
    // last, when nothing is open beneath them.
    void TearDown() override {
        pages.clear();
        controller.reset();
        state->closeForTesting();
        closeBundledDatabasesForTesting();
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }

    // Members are destroyed in reverse order of declaration, so the folders, declared first,
    // outlive the preferences and repositories that keep files in them.
    TempDir assets, databases, work;
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    std::unique_ptr<Preferences> prefs;
    std::shared_ptr<AdhkarV2Repository> content;
    std::shared_ptr<AdhkarV2UserStateRepository> state;
    std::shared_ptr<AdhkarV2Controller> controller;
    AdhkarV2Routes routes;
    QList<std::pair<QString, QVariantMap>> named;
    // Pages in the order they were opened, so a test reads the first opened page at index 0 and
    // the next at index 1.
    std::vector<std::unique_ptr<QWidget>> pages;
    QList<AdhkarV2ReaderRequest> readers;
};

TEST_F(AdhkarV2ScreensTest, TheHomeShowsPinsPartsAndTilesAndOpensThem) {
    AdhkarV2HomeScreen home(*controller, routes);
    home.resize(1300, 900);
    home.show();
    // An ASSERT, since the lookups below make sense only on the content face. No wait is needed
    // because SetUp has already loaded the home data.
    ASSERT_EQ(home.face(), AdhkarV2HomeScreen::Face::content);
    QWidget* blocks = home.content()->results();

    // Only the pin that the content still lists, under its heading.
    auto* pinned = blocks->findChild<AdhkarV2CardGrid*>(QStringLiteral("adhkarV2PinnedGrid"));
    ASSERT_NE(pinned, nullptr);
    ASSERT_EQ(pinned->cards().size(), 1);
    auto* pin = qobject_cast<AdhkarV2GridCard*>(pinned->cards()[0]);
    EXPECT_EQ(pin->options().title, QStringLiteral("الوضوء"));
    // The count comes from the two entry_categories rows that kTabSql adds for cat_wudu, entries
    // 36 and 37.
    EXPECT_EQ(pin->options().count, 2);
    EXPECT_TRUE(pin->options().showProgress);

    // Tiles: ruqya, tasbih, mine ("create your first"), the classic adhkar,
    // the two curated books; the dua books have no texts here, so no tiles.
    auto* tiles = blocks->findChild<AdhkarV2CardGrid*>(QStringLiteral("adhkarV2TilesGrid"));
    ASSERT_NE(tiles, nullptr);
    QStringList tileTitles;
    for (QWidget* card : tiles->cards()) tileTitles << qobject_cast<AdhkarV2GridCard*>(card)->options().title;
    // The comparison also fixes the order, and the code below relies on it by index: 1 is the
    // tasbih, 2 the user's own collections, 3 the classic adhkar, 4 the hundred duas and 5 the
    // book.
    EXPECT_EQ(tileTitles, (QStringList{"الرقية", "المسبّحة", "أذكاري", "الأذكار والأدعية", "مائة دعاء من الكتاب والسنة",
                                       "حصن المسلم"}));
    auto* mine = qobject_cast<AdhkarV2GridCard*>(tiles->cards()[2]);
    EXPECT_EQ(mine->statusText(), QStringLiteral("أنشئ مجموعتك الأولى"));
    EXPECT_EQ(qobject_cast<AdhkarV2GridCard*>(tiles->cards()[4])->statusText(),
              formatNumerals(QStringLiteral("100")) + QStringLiteral(" دعاء"));
    EXPECT_EQ(qobject_cast<AdhkarV2GridCard*>(tiles->cards()[5])->statusText(), QStringLiteral("فتح"));

    // Where the controls lead.
    pin->activate();
    qobject_cast<AdhkarV2GridCard*>(tiles->cards()[1])->activate();
    qobject_cast<AdhkarV2GridCard*>(tiles->cards()[3])->activate();
    // Three activations gave three named routes, recorded in the order of the calls. The size is
    // asserted first because the following lines index into the list.
    ASSERT_EQ(named.size(), 3);
    EXPECT_EQ(named[0].first, AdhkarV2Routes::kCategoryRoute);
    EXPECT_EQ(named[0].second.value("categoryId").toString(), QStringLiteral("cat_wudu"));
    EXPECT_EQ(named[1].first, AdhkarV2Routes::kTasbihRoute);
    EXPECT_EQ(named[2].first, AdhkarV2Routes::kClassicAdhkarRoute);
    // The book goes through pushPage and not pushNamed, so this activation lands in pages while
    // named stays at three.
    qobject_cast<AdhkarV2GridCard*>(tiles->cards()[5])->activate();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(qobject_cast<AdhkarV2ChaptersScreen*>(pages[0].get()), nullptr) << "the book opens its chapters";

    auto* parts = blocks->findChild<AdhkarV2PartRows*>();
    ASSERT_NE(parts, nullptr);
    // The first part row opens a second page, found at pages[1] after the book's chapters at
    // pages[0].
    qobject_cast<AdhkarV2SectionRow*>(parts->rows()[0])->activate();
    ASSERT_EQ(pages.size(), 2u);
    auto* part = qobject_cast<AdhkarV2PartScreen*>(pages[1].get());
    ASSERT_NE(part, nullptr);
    // Of the adhkar part's ids the fixture has the morning and ablution.
    const auto rows = part->findChildren<AdhkarV2SectionRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("أذكار الصباح"));
    // Two entries read as the Arabic dual, a single word without a numeral. This is the form that
    // depends on the language adopted in SetUp.
    EXPECT_EQ(rows[1]->subtitle(), QStringLiteral("ذكران"));

    // Unpinning shows at once: no card and no heading.
    controller->togglePinnedCategory(QStringLiteral("cat_wudu"));
    EXPECT_EQ(home.content()->results()->findChild<AdhkarV2CardGrid*>(QStringLiteral("adhkarV2PinnedGrid")), nullptr);
    for (QLabel* l : home.content()->results()->findChildren<QLabel*>())
        EXPECT_NE(l->text(), QStringLiteral("المثبّتة"));
}

TEST_F(AdhkarV2ScreensTest, SearchShowsCategoryHitsAndTextHitsFromTwoCharacters) {
    AdhkarV2HomeScrollContent page(*controller, routes);
    page.resize(900, 900);
    // Both lambdas search the widget tree on each call instead of keeping pointers, because the
    // results change with every query.
    const auto noMatchShown = [&] {
        return page.results()->findChild<QLabel*>(QStringLiteral("adhkarV2NoMatch")) != nullptr;
    };
    const auto textRows = [&] { return page.results()->findChildren<TapTarget*>(QStringLiteral("adhkarV2TextHit")); };

    // One character: category hits only, never a text search.
    page.searchField()->field()->setText(QStringLiteral("ف"));
    // Setting the field's text reaches the page synchronously, so the query can be read straight
    // after it.
    EXPECT_EQ(page.query(), QStringLiteral("ف"));
    EXPECT_TRUE(textRows().isEmpty());
    page.searchField()->field()->setText(QStringLiteral("ذ"));
    EXPECT_FALSE(noMatchShown()) << "the morning adhkar's title has it";
    page.searchField()->field()->setText(QStringLiteral("ظ"));
    EXPECT_TRUE(noMatchShown()) << "no category has it and the query is too short";

    // A category by its title, trimmed, at once.
    page.searchField()->field()->setText(QStringLiteral("  الوضوء "));
    const auto hits = page.categoryHits();
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].id, QStringLiteral("cat_wudu"));

    // A text that only an entry holds: its block with the count, no "nothing".
    page.searchField()->field()->setText(QStringLiteral("فريد"));
    // The word stands in the text that kTabSql gives entry 36 and in none of the category titles
    // it adds. The text search answers later, hence the polling.
    ASSERT_SOON_EQ(textRows().size(), 1);
    EXPECT_FALSE(noMatchShown());
    // The heading has no object name to look for, so any label with the exact text will do. It
    // carries the number of hits, here 1, in the numerals currently in use.
    bool headed = false;
    for (QLabel* l : page.results()->findChildren<QLabel*>())
        headed |= l->text() == QStringLiteral("في نصوص الأذكار (") + formatNumerals(QStringLiteral("1")) + ")";
    EXPECT_TRUE(headed);
    textRows()[0]->activate();
    ASSERT_EQ(named.size(), 1);
    // The hit opens the category page at the entry itself: entry 36 becomes the key re_e36, and
    // its link to cat_wudu supplies the category.
    EXPECT_EQ(named[0].second.value("entryKey").toString(), QStringLiteral("re_e36"));
    EXPECT_EQ(named[0].second.value("categoryId").toString(), QStringLiteral("cat_wudu"));
}

// A search that answers after the user typed on is dropped: the hits stay
// those of the last query.
TEST_F(AdhkarV2ScreensTest, AStaleTextSearchIsDropped) {
    AdhkarV2HomeScrollContent page(*controller, routes);
    page.onSearchChanged(QStringLiteral("فريد"));  // its index is built from the database first
    page.onSearchChanged(QStringLiteral("ف"));     // answers at once, with nothing
    EXPECT_TRUE(page.textHits().isEmpty());
    // That nothing arrives can be shown only by waiting. The pause gives the first search time to
    // finish, so a late hit would be on the page by now.
    QTest::qWait(300);
    EXPECT_TRUE(page.textHits().isEmpty()) << "the first search's hit came back for an old query";

    // Here both queries are long enough to search the texts, so two real answers compete. Entry 36
    // matches the first but its text lacks the second query, so it would show up as a wrong hit in
    // the loop.
    page.onSearchChanged(QStringLiteral("فريد"));
    page.onSearchChanged(QStringLiteral("نص 3"));
    ASSERT_SOON(!page.textHits().isEmpty());
    QTest::qWait(100);
    for (const auto& hit : page.textHits())
        EXPECT_TRUE(hit.textAr.contains(QStringLiteral("نص 3"))) << hit.textAr.toStdString();
}

TEST_F(AdhkarV2ScreensTest, PartRowsStandSideBySideFrom720) {
    QList<QWidget*> rows;
    for (const auto& part : adhkarV2TabParts())
        rows << new AdhkarV2SectionRow(part.title, part.subtitle, part.icon, {}, true);
    AdhkarV2PartRows block(rows);
    block.setLayoutDirection(Qt::RightToLeft);
    block.show();
    // 719 is the last width that stacks the rows and 720 the first that sets them side by side;
    // the two resizes test both edges of the limit.
    block.resize(719, 400);
    QApplication::processEvents();
    EXPECT_FALSE(block.isSideBySide());
    EXPECT_GT(rows[1]->y(), rows[0]->y());
    EXPECT_EQ(rows[0]->width(), 719);
    EXPECT_GE(rows[0]->height(), 74);
    block.resize(720, 400);
    QApplication::processEvents();
    EXPECT_TRUE(block.isSideBySide());
    EXPECT_EQ(rows[0]->y(), rows[1]->y());
    EXPECT_GT(rows[0]->x(), rows[1]->x()) << "the first part at the right";
    EXPECT_EQ(rows[0]->height(), rows[2]->height());
    // The distance between two left edges equals one row width plus the gap, which holds only if
    // the neighbouring row is just as wide as the first.
    EXPECT_EQ(rows[0]->x() - rows[1]->x(), rows[0]->width() + AdhkarV2PartRows::kGap);
    // QRect::right() is x + width - 1, so a row that touches the right edge of a 720 wide block
    // ends at 719.
    EXPECT_EQ(rows[0]->geometry().right(), 719);
    EXPECT_EQ(rows[2]->x(), 0) << "the rows fill the width";
    // right() names the last pixel inside the row, so one more is subtracted to get the free
    // pixels between the rows.
    EXPECT_EQ(rows[1]->x() - rows[2]->geometry().right() - 1, AdhkarV2PartRows::kGap);

    // In a column narrowed from side by side to stacked, the block takes the
    // stacked height: no row is cut.
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    QList<QWidget*> stacked;
    for (const auto& part : adhkarV2TabParts())
        stacked << new AdhkarV2SectionRow(part.title, part.subtitle, part.icon, {}, true);
    auto* inColumn = new AdhkarV2PartRows(stacked);
    layout->addWidget(inColumn);
    // The stretch takes the surplus height of the column, so the block's height comes from its own
    // layout and not from being pulled to fill 900 pixels.
    layout->addStretch();
    column.resize(780, 900);
    column.show();
    QApplication::processEvents();
    ASSERT_TRUE(inColumn->isSideBySide());
    column.resize(700, 900);
    // One pass is not enough to rely on: the resize changes the block's arrangement, which changes
    // its height, and that asks the column for another layout.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(inColumn->isSideBySide());
    EXPECT_EQ(inColumn->height(), inColumn->heightForWidth(inColumn->width()));
    EXPECT_LE(stacked.last()->geometry().bottom(), inColumn->height() - 1) << "the last row is cut";
}

TEST(AdhkarV2ChapterFiltersTest, KeywordsArePlainSubstrings) {
    using namespace AdhkarV2ChapterFilters;
    // The keyword matches inside the longer word, so a filter catches a title even where the
    // keyword is not a word of its own.
    EXPECT_TRUE(containsAny(QStringLiteral("اللهم اغفر لي"), {QStringLiteral("هم")}));
    EXPECT_FALSE(containsAny(QStringLiteral("الصبر"), {QStringLiteral("هم"), QStringLiteral("كرب")}));
    // A book without filters of its own gets the single option that shows everything.
    const auto other = optionsFor(QStringLiteral("book_x"));
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other[0].label, QStringLiteral("الكل"));
    QStringList ids;
    for (const auto& o : optionsFor(QStringLiteral("hisn_almuslim"))) ids << o.id;
    EXPECT_EQ(ids, (QStringList{"all", "prayer", "daily", "travel", "home", "hardship"}));
}

TEST_F(AdhkarV2ScreensTest, ChaptersFilterBySearchAndKeywordAndOpenTheirEntries) {
    AdhkarV2ChaptersScreen hisn({QStringLiteral("hisn_almuslim"), QStringLiteral("حصن المسلم")}, content, routes);
    hisn.resize(1200, 800);
    hisn.show();
    ASSERT_SOON(!hisn.isLoading());
    EXPECT_EQ(hisn.subtitle(), QString()) << "only the hundred duas carry a count";
    ASSERT_EQ(hisn.rows().size(), 4);
    // The count is 1 because kTabSql links one entry source to chapter 10; the other three
    // chapters of the book have none.
    EXPECT_EQ(hisn.rows()[0].count, 1);
    EXPECT_EQ(hisn.toolbox()->filterBar()->segments().size(), 6);

    // Search and filter apply together, and the spaces around the query are ignored. Of the four
    // chapters two contain the word, and both also pass the daily filter.
    hisn.toolbox()->field()->setText(QStringLiteral(" النوم "));
    hisn.selectFilter(QStringLiteral("daily"));
    EXPECT_EQ(titles(hisn.visibleRows()), (QStringList{"أذكار النوم", "ما يقول إذا أراد النوم في السفر"}));
    hisn.selectFilter(QStringLiteral("hardship"));
    EXPECT_TRUE(hisn.visibleRows().isEmpty());
    // The label is looked up and tested for being hidden, since the page keeps it and switches its
    // visibility.
    EXPECT_FALSE(hisn.findChild<QLabel*>(QStringLiteral("adhkarV2ChaptersEmpty"))->isHidden());
    // Clearing the search leaves the chosen filter in place, so what remains is the hardship
    // chapter and not the full list.
    hisn.toolbox()->field()->clear();
    EXPECT_EQ(titles(hisn.visibleRows()), (QStringList{"دعاء الكرب"}));
    EXPECT_EQ(hisn.countUnitFor(hisn.visibleRows()[0]), AdhkarV2Noun::dua);
    EXPECT_EQ(hisn.countUnitFor(hisn.rows()[0]), AdhkarV2Noun::dhikr);

    // An empty chapter stays on the page; a full one opens the reader.
    awaitTask(hisn.openChapter(hisn.rows()[1]));
    EXPECT_TRUE(readers.isEmpty());
    awaitTask(hisn.openChapter(hisn.rows()[0]));
    ASSERT_EQ(readers.size(), 1);
    EXPECT_EQ(readers[0].title, QStringLiteral("أذكار النوم"));
    EXPECT_EQ(readers[0].entries.size(), 1);
    EXPECT_EQ(readers[0].collectionId, QStringLiteral("hisn_almuslim"));
    // A reader opened from a book is identified by its collection, so no category may be set.
    EXPECT_FALSE(readers[0].categoryId.has_value());

    AdhkarV2ChaptersScreen hundred({QStringLiteral("harvello_100"), QStringLiteral("مئة")}, content, routes);
    // This screen is never shown, so its loading has to start without a show event.
    ASSERT_SOON(!hundred.isLoading());
    EXPECT_EQ(hundred.subtitle(), QStringLiteral("100 دعاء"));
    ASSERT_FALSE(hundred.rows().isEmpty());
    EXPECT_EQ(hundred.rows().back().title, QStringLiteral("أدعية قرآنية من الكتاب"));
    hundred.selectFilter(QStringLiteral("family"));
    EXPECT_EQ(titles(hundred.visibleRows()), (QStringList{"الدعاء للوالدين والأهل والذرية"}));
}

TEST_F(AdhkarV2ScreensTest, ADetailPageFadesItsBarInOnceAfterItIsShown) {
    AdhkarV2TabPart tabPart;
    tabPart.title = QStringLiteral("الأذكار");
    AdhkarV2PartScreen part(tabPart, *controller, routes);
    auto* title = part.findChild<QLabel*>(QStringLiteral("adhkarV2DetailTitle"));
    ASSERT_NE(title, nullptr);
    QWidget* heading = title->parentWidget();
    // Returns -1 when the heading has no opacity effect, a value no assertion accepts. The effect
    // must therefore be in place from the start and still be there when the fade has ended at 1.
    const auto opacity = [&] {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(heading->graphicsEffect());
        return effect ? effect->opacity() : -1.0;
    };
    EXPECT_EQ(opacity(), 0.0) << "nothing of the bar before the first frame";
    part.resize(400, 600);
    part.show();
    ASSERT_SOON(opacity() == 1.0);
    EXPECT_EQ(part.fade()->duration(), 420);
    // Hiding and showing again sends a second show event. The animation must stay stopped, or the
    // bar would flicker each time the page comes back.
    part.hide();
    part.show();
    QApplication::processEvents();
    EXPECT_EQ(part.fade()->state(), QAbstractAnimation::Stopped) << "the fade runs once per page";
}

}  // namespace
