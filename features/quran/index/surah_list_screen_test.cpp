/*
 * Drives the index widget through a real controller backed by a small Quran in a temporary folder,
 * then checks the tiles' text layout without a screen. The fixture puts its controller in the
 * process-wide registry before a screen is built, and the tests move that controller to see the
 * list's anchor, marks and tab follow. Page lookups, table loads and animations finish in the
 * event loop, so checks on them wait with a time limit, while checks right after a tab or query
 * change expect the list to be rebuilt at once. The last tests measure title lines and subtitle
 * spans directly.
 */
#include "features/quran/index/surah_list_screen.h"

#include "core/services/registry.h"
#include "data/quran/quran_repository.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/controller/test_support/small_quran.h"
#include "features/quran/index/fahras_tiles.h"
#include "features/quran_base/view/labels/test_support/registered_labels.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/assets/asset_bundle.h"
#include "platform/compress/compression.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The controller's small Quran (test_support/small_quran.h): thumns 1 and 2
// in hizb 1, thumn 9 in hizb 3 on page 5 and thumn 17, which the print
// cannot place.
class SurahListScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files must be in the folder before the database is opened from it and before the
        // bundle over the same folder is read.
        shipSmallQuran(dir);
        db = SqliteDatabase::open(dir.file("quran.db"));
        prefs = std::make_unique<Preferences>(dir.file("prefs.json"));
        // The repository's opener hands out the fixture's own handle, so a change a test makes
        // through db is seen by the repository too.
        auto quran = std::make_shared<QuranRepository>([this](bool) { return open(); }, prefs.get());
        auto geometry = std::make_shared<MushafGeometryRepository>(&bundle);
        controller = std::make_shared<QuranController>(quran, std::make_shared<ThumunRepository>(&bundle), geometry);
        // Both tasks are run to their end here, so each test starts with the ayah order listed and
        // the controller bootstrapped.
        awaitTask(geometry->listAyahsInOrder());
        awaitTask(controller->bootstrap());
        // The registry outlives a single test, so a controller already registered is removed
        // before this one takes its place.
        Registry::instance().remove<QuranController>(true);
        Registry::instance().put(controller);
    }
    // Tears down from the user to the used: the registry entry and the fixture's own reference go
    // first, and the database closes last.
    void TearDown() override {
        Registry::instance().remove<QuranController>(true);
        controller.reset();
        db->close();
    }
    QCoro::Task<DatabasePtr> open() { co_return DatabasePtr(db); }

    // Shows an index outside a sheet at a portrait size. Its onNavigated replaces opening the
    // reader with a counter, so a test can tell a successful move from a refused one. The short
    // wait lets showing, layout and first paints run before the caller looks at the tiles.
    std::unique_ptr<SurahListScreen> screen(FahrasTab tab) {
        SurahListScreen::Options options;
        options.initialTab = static_cast<int>(tab);
        options.onNavigated = [this] { ++navigated; };
        auto s = std::make_unique<SurahListScreen>(std::move(options));
        s->resize(480, 860);
        s->show();
        QTest::qWait(30);
        return s;
    }
    // Takes a row index, not a division number. The at() call throws past the end, and the cast
    // gives null for a tile that is gone or of another kind, so tests check the list's size first.
    static IndexTile* tile(SurahListScreen& s, int row) { return qobject_cast<IndexTile*>(s.tiles().at(row).data()); }
    // Collects division numbers in list order, so a result of 9 means thumn 9 whichever row it
    // stands in. Returning them all also catches a second row left marked.
    static std::vector<int> marked(SurahListScreen& s) {
        std::vector<int> out;
        for (const auto& t : s.tiles())
            if (t && t->current()) out.push_back(t->number());
        return out;
    }

    // Declared before the bundle, which takes its path, and before the controller, whose geometry
    // holds a pointer to the bundle. Members are destroyed in reverse, so the folder outlasts them
    // all.
    TempDir dir;
    AssetBundle bundle{dir.path()};
    DatabasePtr db;
    std::unique_ptr<Preferences> prefs;
    std::shared_ptr<QuranController> controller;
    int navigated = 0;
};

TEST_F(SurahListScreenTest, TheThumnTabOpensAtTheReadersThumnAndItsRowsFindTheirPages) {
    // The thumns are 1, 2, 9 and 17, so index 2 is thumn 9; the same index is the anchor expected
    // below.
    ASSERT_TRUE(awaitTask(controller->navigateToThumnEntry(controller->allThumuns().at(2))));
    QTest::qWait(30);
    ASSERT_EQ(controller->currentThumnId.value(), 9);
    auto s = screen(FahrasTab::thumn);
    ASSERT_EQ(s->tiles().size(), 4u);
    EXPECT_EQ(s->anchor(), 2);
    EXPECT_EQ(marked(*s), std::vector<int>{9});
    // Each row resolves once painted: the page of its opening ayah, or that
    // it has none.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tile(*s, 0)->subtitle().endsWith(QStringLiteral("...")); }, 3000));
    EXPECT_TRUE(tile(*s, 0)->subtitle().endsWith(QStringLiteral(" · الصفحة 1")))
        << tile(*s, 0)->subtitle().toStdString();
    // Row 3 looks up its page only when painted, so it is scrolled into view first.
    s->scrollArea()->ensureWidgetVisible(tile(*s, 3));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return tile(*s, 3)->subtitle().endsWith(QStringLiteral(" · الصفحة غير متاحة")); }, 3000))
        << tile(*s, 3)->subtitle().toStdString();

    // The mark follows the reader; a thumn the print cannot place stays put.
    awaitTask(controller->navigateToPage(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return marked(*s) == std::vector<int>{1}; }, 2000));
    QTest::mouseClick(tile(*s, 3), Qt::LeftButton, {}, tile(*s, 3)->rect().center());
    // Nothing signals a refused move, so the test gives a wrong one time to happen before checking
    // that the counter and the page are unchanged.
    QTest::qWait(60);
    EXPECT_EQ(navigated, 0);
    EXPECT_EQ(controller->currentPage.value(), 1);
    QTest::mouseClick(tile(*s, 2), Qt::LeftButton, {}, tile(*s, 2)->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return navigated == 1; }, 2000)) << "a successful move runs the screen's action";
    EXPECT_EQ(controller->currentPage.value(), 5);
    EXPECT_EQ(s->anchor(), 2) << "the list keeps where it opened";
}

TEST_F(SurahListScreenTest, TheHizbAndNaqzaTabsListTheFirstThumnOfEachDivision) {
    ASSERT_TRUE(awaitTask(controller->navigateToThumnEntry(controller->allThumuns().at(2))));
    QTest::qWait(30);
    auto s = screen(FahrasTab::hizb);
    // Thumns 1 and 2 share hizb 1, so four thumns give three rows and the reader's thumn 9 falls
    // in row 1.
    ASSERT_EQ(s->tiles().size(), 3u) << "hizbs 1, 3 and 5";
    EXPECT_EQ(s->anchor(), 1);
    EXPECT_EQ(marked(*s), std::vector<int>{3});
    EXPECT_TRUE(tile(*s, 1)->subtitle().contains(QStringLiteral(" · الحزب 3")))
        << tile(*s, 1)->subtitle().toStdString();

    s->selectTab(FahrasTab::naqza);
    ASSERT_EQ(s->tiles().size(), 3u);
    EXPECT_EQ(s->anchor(), 1) << "naqza 2 holds juz 2 and hizb 3";
    EXPECT_TRUE(tile(*s, 1)->subtitle().contains(QStringLiteral(" · النقزة 2")));
    // The search leaves one row, so the anchor drops from 1 to 0; an anchor kept from the full
    // list would point past its end.
    s->setQuery(QStringLiteral("خاتمة"));
    ASSERT_EQ(s->tiles().size(), 1u);
    EXPECT_EQ(s->anchor(), 0);
    s->setQuery(QStringLiteral("لا شيء"));
    EXPECT_EQ(s->emptyMessage(), QStringLiteral("لا توجد نتائج مطابقة"));
}

TEST_F(SurahListScreenTest, InTheReadersSheetTheIndexTurnsToTheTabTheReaderAsksFor) {
    SurahListScreen::Options options;
    options.inSheet = true;
    options.showReaderButton = false;
    SurahListScreen sheet(std::move(options));
    EXPECT_FALSE(sheet.readerButton());
    // The five tabs count from 0, so a request for 9 is clamped to 4, the thumn tab.
    controller->requestedIndexTab.set(9);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.tab() == FahrasTab::thumn; }, 1000)) << "clamped to the last tab";
    EXPECT_FALSE(controller->requestedIndexTab.value().has_value()) << "the request is taken once";
    // Outside the sheet the request is the sheet's to take.
    auto route = screen(FahrasTab::surah);
    // Both indexes are alive and watch the same controller, and 2 is the juz tab: only the one
    // built with inSheet may turn.
    controller->requestedIndexTab.set(2);
    QTest::qWait(30);
    EXPECT_EQ(route->tab(), FahrasTab::surah);
    EXPECT_EQ(sheet.tab(), FahrasTab::juz);

    // 900 by 500 is wider than high and under the 520 limit; the later 900 by 700 is still
    // landscape but too high to be compact.
    sheet.resize(900, 500);
    sheet.show();
    QTest::qWait(30);
    EXPECT_TRUE(sheet.compactLandscapeSheet()) << "a short landscape window";
    route->resize(900, 500);
    QTest::qWait(30);
    EXPECT_FALSE(route->compactLandscapeSheet()) << "only the sheet";
    // The compact sheet writes its tab words smaller; the route keeps them.
    EXPECT_EQ(sheet.tabButton(FahrasTab::surah)->property("wordSize").toInt(), 14);
    EXPECT_EQ(route->tabButton(FahrasTab::surah)->property("wordSize").toInt(), 16);
    sheet.resize(900, 700);
    QTest::qWait(30);
    EXPECT_EQ(sheet.tabButton(FahrasTab::surah)->property("wordSize").toInt(), 16) << "tall enough again";

    // A tab chosen on screen takes its tint over a short eased change, and
    // the tab it leaves gives its own up along the same change.
    QAbstractButton* from = route->tabButton(FahrasTab::surah);
    QAbstractButton* to = route->tabButton(FahrasTab::hizb);
    EXPECT_DOUBLE_EQ(from->property("selectedAmount").toDouble(), 1.0);
    to->click();
    // Read straight after the click, before the event loop can carry the animation to its end.
    EXPECT_LT(to->property("selectedAmount").toDouble(), 1.0) << "not at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return to->property("selectedAmount").toDouble() == 1.0; }, 1000));
    EXPECT_DOUBLE_EQ(from->property("selectedAmount").toDouble(), 0.0);

    // The heights sit on either side of both limits: 700 already leaves the lowest band, and 860
    // already enters the highest.
    EXPECT_DOUBLE_EQ(quranIndexSheetHeight(699), 0.95);
    EXPECT_DOUBLE_EQ(quranIndexSheetHeight(700), 0.92);
    EXPECT_DOUBLE_EQ(quranIndexSheetHeight(859), 0.92);
    EXPECT_DOUBLE_EQ(quranIndexSheetHeight(860), 0.9);
}

TEST_F(SurahListScreenTest, ALongTitleTakesTwoLinesAndEndsInAnEllipsis) {
    QFont font;
    font.setPixelSize(17);
    const QString words = QStringLiteral("كَلِمَاتٌ عَادِيَّةٌ فِي عُنْوَانٍ طَوِيلٍ يَمْتَدُّ عَلَى أَكْثَرَ مِنْ سَطْرٍ وَاحِدٍ فِي الْبِطَاقَةِ");
    // A third of the full width means the words cannot fit on two lines, which forces the cut
    // whatever font the machine has.
    const double width = QFontMetricsF(font).horizontalAdvance(words) / 3;
    const QStringList lines = IndexTile::titleLines(words, font, width);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(words.startsWith(lines.at(0)));
    // The second line is cut short with an ellipsis (whichever the font draws).
    EXPECT_FALSE(words.contains(lines.at(1))) << lines.at(1).toStdString();
    // The first eight characters of the last line still come from the title, so only its end was
    // replaced. The check after it allows one pixel for rounding.
    EXPECT_TRUE(words.contains(lines.at(1).left(8)));
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(lines.at(1)), width + 1);
    EXPECT_EQ(IndexTile::titleLines(QStringLiteral("الفاتحة"), font, 300), QStringList{QStringLiteral("الفاتحة")});
}

}  // namespace

namespace {

// A juz table that cannot be read leaves the juz tab with its own empty
// message instead of a spinner that never ends, and the other tabs work on.
TEST_F(SurahListScreenTest, AnUnreadableJuzTableLeavesTheJuzTabEmptyAndTheIndexWorking) {
    // Dropped after the controller's bootstrap but before the screen exists, so it is the screen's
    // own load of the juz rows that fails.
    db->execute(QStringLiteral("DROP TABLE juzs"));
    auto s = screen(FahrasTab::juz);
    // Bounded at 50 waits of 10 ms, so a load that never ends fails the next check instead of
    // hanging the run.
    for (int i = 0; i < 50 && s->loading(); ++i) QTest::qWait(10);
    EXPECT_FALSE(s->loading());
    EXPECT_TRUE(s->tiles().empty());
    EXPECT_EQ(s->emptyMessage(), QStringLiteral("لا توجد أجزاء للعرض"));
    s->selectTab(FahrasTab::hizb);
    QTest::qWait(30);
    EXPECT_FALSE(s->tiles().empty());
}

// A tile's subtitle names the surah and the hizb in the print's lettering
// once its labels load, the text between them unchanged, and the whole line
// shrinks to the room it has.
TEST(IndexTileSubtitle, NamesTurnToThePrintsLetteringAndTheLineFitsItsRoom) {
    RegisteredLabels labels;
    using K = FahrasSubtitleSpan::Kind;
    IndexTile tile(1, QStringLiteral("الفاتحة"), QStringLiteral("سورة الفاتحة · الحزب 1 · الصفحة 1"), true);
    // The spans and the suffix joined give the same text as the constructor's subtitle, which the
    // accessible description must still read after the lettering changes.
    tile.setSubtitleSpans({{K::surah, 1, QStringLiteral("سورة الفاتحة")},
                           {K::text, 0, QStringLiteral(" · ")},
                           {K::hizb, 1, QStringLiteral("الحزب 1")}},
                          QStringLiteral(" · الصفحة 1"));
    // A room of a million pixels never needs shrinking, so these are the natural widths, taken
    // before the labels load for comparison.
    const QList<qreal> before = tile.spanWidths(1e6);
    ASSERT_EQ(before.size(), 4) << "three spans and the page suffix";
    labels.load();
    const QList<qreal> after = tile.spanWidths(1e6);
    ASSERT_EQ(after.size(), 4);
    EXPECT_NE(after[0], before[0]) << "the surah in the print's lettering";
    EXPECT_NE(after[2], before[2]) << "the hizb in the print's lettering";
    EXPECT_DOUBLE_EQ(after[1], before[1]);
    EXPECT_DOUBLE_EQ(after[3], before[3]);
    EXPECT_EQ(tile.accessibleDescription(), QStringLiteral("سورة الفاتحة · الحزب 1 · الصفحة 1"));

    qreal natural = 0;
    for (qreal w : after) natural += w;
    // Half the natural width asks for a scale of 0.5. The sum shows the line fills the room, and
    // the unchanged ratio of first to last span shows one scale for the whole line.
    const qreal room = natural / 2;
    qreal shown = 0;
    const QList<qreal> fitted = tile.spanWidths(room);
    for (qreal w : fitted) shown += w;
    EXPECT_NEAR(shown, room, 0.01) << "scaled down to the room";
    EXPECT_NEAR(fitted[0] / fitted[3], after[0] / after[3], 1e-6) << "all spans alike";
    qreal wide = 0;
    for (qreal w : tile.spanWidths(natural * 2)) wide += w;
    EXPECT_NEAR(wide, natural, 0.01) << "never scaled up";
}

}  // namespace
