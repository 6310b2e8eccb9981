/*
 * Drives the search screen as a user would, by setting text in its field, and checks what it then
 * shows. The fixture builds a database from an SQL file, puts a controller over it in the registry
 * and only then makes the screen inside a window. Typed text passes through the screen's debounce
 * to the controller, whose answer comes back through observables and rebuilds the body, so the
 * widget tests wait on the event loop before looking. The splitting and highlighting of text is
 * static and is tested without the fixture.
 */
#include "features/quran/reader/quran_search_screen.h"

#include "core/services/registry.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/overlay_host.h"
#include "data/quran/quran_repository.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString u(const char16_t* s) { return QString::fromUtf16(s); }

using Piece = QuranSearchScreen::Piece;

// The search fixture's verses behind a controller whose page map is empty,
// so no verse can be shown in a reader.
class QuranSearchScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::buildDatabaseFromFile(dir.file("quran.db"), QStringLiteral("data/quran/search/search_fixture.sql"));
        db = SqliteDatabase::open(dir.file("quran.db"));
        prefs = std::make_unique<Preferences>(dir.file("prefs.json"));
        prefs->setInt(QString::fromLatin1(QuranRepository::kVersionKey), QuranRepository::kShippedVersion);
        // The opener ignores its argument and hands over the connection opened above, so the
        // repository and the fixture share one database, which TearDown closes.
        auto repo = std::make_shared<QuranRepository>(
            [this](bool) -> QCoro::Task<DatabasePtr> { co_return DatabasePtr(db); }, prefs.get());
        auto controller = std::make_shared<QuranController>(repo, std::make_shared<ThumunRepository>(&bundle),
                                                            std::make_shared<MushafGeometryRepository>(&bundle));
        // Registration comes before the screen is built: the screen's constructor is passed no
        // controller, yet must bind its reference member to one. The raw pointer kept here serves
        // until TearDown removes the controller.
        ctrl = &Registry::instance().put<QuranController>(controller, false);
        // Counts changes to true and adds nothing for false, so the total is the number of
        // searches begun.
        searches = ctrl->isSearching.subscribe([this](const bool& on) { started += on ? 1 : 0; });
        window.resize(480, 800);
        OverlayHost::attach(&window);
        screen = new QuranSearchScreen(
            QVariantMap{{QStringLiteral("returnToReader"), true}}, [] {}, &window);
        screen->resize(window.size());
        window.show();
    }
    void TearDown() override {
        // The screen goes first because it holds a reference to the controller. Left to the
        // window's destructor, it would outlive the controller removed below. Deleting it here
        // also takes it out of the window's children, so it is not deleted twice.
        delete screen;
        searches = {};
        Registry::instance().remove<QuranController>(true);
        db->close();
    }
    // Types into the field and waits for the search to be answered.
    void typeAndWait(const QString& text) {
        screen->field()->setText(text);
        // Both conditions are needed: during the debounce no search is running yet, so the
        // controller's flag alone would end the wait too early. Setting new text of two or more
        // letters starts the timer at once, before this first check.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->pending() && !ctrl->isSearching.value(); }, 5000));
        // A few more turns of the event loop let work queued behind the answer run before widgets
        // are looked up.
        QTest::qWait(10);
    }
    QStringList shownOrder() const {
        QStringList order;
        // The search goes depth first through children in the order they were added, so this is
        // the order of building, not a comparison of positions on the screen.
        for (QObject* o : screen->findChildren<QWidget*>()) {
            const QString name = o->objectName();
            if (name == QLatin1String("searchHeading") || name == QLatin1String("searchSubHeading") ||
                name == QLatin1String("searchResultTile") || name == QLatin1String("searchNearChips"))
                order << name;
        }
        return order;
    }
    QString subHeadingCount() const {
        auto* sub = screen->findChild<QWidget*>(QStringLiteral("searchSubHeading"));
        // The count is read from the second label inside the sub-heading, so the order of its
        // labels matters here. Without a sub-heading the result is empty.
        return sub ? sub->findChildren<QLabel*>().value(1)->text() : QString();
    }

    // Declared first because the bundle below is built from its path; members are destroyed in
    // reverse, so the directory outlasts the rest.
    TempDir dir;
    AssetBundle bundle{dir.path()};
    DatabasePtr db;
    std::unique_ptr<Preferences> prefs;
    QuranController* ctrl = nullptr;
    Subscription searches;
    int started = 0;
    QWidget window;
    QuranSearchScreen* screen = nullptr;
};

TEST(QuranSearchHighlight, PiecesFollowTheRangesClampedAndInOrder) {
    const QString text = QStringLiteral("abcdefgh");
    struct Case {
        const char* name;
        // Ranges are half open: {2, 4} lights "cd".
        QList<std::pair<int, int>> ranges;
        QList<Piece> pieces;
    } cases[] = {
        {"one range", {{2, 4}}, {{"ab", false}, {"cd", true}, {"efgh", false}}},
        {"unsorted and overlapping", {{5, 7}, {1, 6}}, {{"a", false}, {"bcdef", true}, {"g", true}, {"h", false}}},
        {"past the end", {{6, 40}}, {{"abcdef", false}, {"gh", true}}},
        {"empty after clamping", {{3, 3}, {9, 12}}, {}},
        {"at the start", {{0, 2}}, {{"ab", true}, {"cdefgh", false}}},
    };
    // The unsorted case becomes {1, 6} and {5, 7}; the second is trimmed to {6, 7}, giving "bcdef"
    // and "g" as separate lit pieces, not one merged piece. {6, 40} is cut to {6, 8}. When no
    // range survives, not even the plain text is returned.
    for (const Case& c : cases) EXPECT_EQ(QuranSearchScreen::highlightPieces(text, {}, c.ranges), c.pieces) << c.name;
    // Without ranges the query's own matches are lit.
    const QList<Piece> found = QuranSearchScreen::highlightPieces(u(u"الْحَمْدُ لِلَّهِ"), u(u"لله"), std::nullopt);
    // Two pieces, not three: the query has no vowel marks, yet the lit piece runs to the end of
    // the text and takes in the word's last mark.
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found[1].highlighted);
    EXPECT_TRUE(QuranSearchScreen::highlightPieces(u(u"الحمد"), u(u"ح"), std::nullopt).isEmpty()) << "too short";
}

TEST(QuranSearchHighlight, NearFormsAreLitWordByWord) {
    const QString text = u(u"ذَٰلِكَ اَ۬لْكِتَٰبُ\u00A0لَا رَيْبَۛ اَ۬لْكِتَٰبُ");
    const QList<std::pair<int, int>> ranges = QuranSearchScreen::wordRanges(text, {u(u"اَ۬لْكِتَٰبُ")});
    // The first occurrence ends at a no-break space, which must separate words just as the
    // ordinary space does.
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(text.mid(ranges[0].first, ranges[0].second - ranges[0].first), u(u"اَ۬لْكِتَٰبُ"));
    // No space follows the last word, so the end of the text has to close its run.
    EXPECT_EQ(ranges[1].second, text.size());
    EXPECT_TRUE(QuranSearchScreen::wordRanges(text, {u(u"كتب")}).isEmpty()) << "whole words only";
}

TEST_F(QuranSearchScreenTest, ShortTextAsksNothingAndQuickTypingRunsOneSearch) {
    EXPECT_EQ(screen->bodyKey(), QStringLiteral("search-empty"));
    screen->field()->setText(u(u"ع"));
    EXPECT_EQ(screen->bodyKey(), u(u"search-short-ع"));
    EXPECT_FALSE(screen->pending());
    EXPECT_EQ(started, 0);
    // The three changes happen without returning to the event loop, so the debounce timer cannot
    // fire between them and just the last text is searched.
    screen->field()->setText(u(u"عل"));
    screen->field()->setText(u(u"عليه"));
    screen->field()->setText(u(u"عليهم"));
    EXPECT_EQ(screen->bodyKey(), QStringLiteral("search-loading"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->bodyKey() == u(u"search-results-عليهم"); }, 5000));
    EXPECT_EQ(started, 1) << "one search, for the last text";
    EXPECT_EQ(ctrl->searchResults.value().size(), 4);
    // Clearing shows the first state again at once.
    screen->field()->clear();
    EXPECT_EQ(screen->bodyKey(), QStringLiteral("search-empty"));
    typeAndWait(u(u"زيتون"));
    EXPECT_EQ(screen->bodyKey(), u(u"search-no-results-زيتون"));
}

TEST_F(QuranSearchScreenTest, PartialMatchesFollowTheirSubHeading) {
    typeAndWait(u(u"عل"));
    EXPECT_EQ(ctrl->searchMatchCount.value(), 1) << "the whole-word count, not the number of verses";
    const QStringList order = shownOrder();
    ASSERT_GE(order.size(), 4);
    // The single whole-word verse stands before the sub-heading and the partial matches after it.
    // The comparison stops at four entries because further tiles follow.
    EXPECT_EQ(order.mid(0, 4),
              (QStringList{"searchHeading", "searchResultTile", "searchSubHeading", "searchResultTile"}));
    EXPECT_EQ(subHeadingCount(), QStringLiteral("7"));
    // Only partial matches: the sub-heading comes straight after the heading.
    typeAndWait(u(u"ليه"));
    ASSERT_EQ(ctrl->searchMatchCount.value(), 0);
    EXPECT_EQ(shownOrder().mid(0, 2), (QStringList{"searchHeading", "searchSubHeading"}));
}

TEST_F(QuranSearchScreenTest, NearFormsArePickedOnlyWithoutResultsAndTheChoiceBelongsToItsQuery) {
    typeAndWait(u(u"الكتب"));
    ASSERT_TRUE(ctrl->searchResults.value().isEmpty());
    EXPECT_EQ(screen->selectedNearForm(), u(u"اَ۬لْكِتَٰبُ")) << "the first near form is taken";
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("searchNearNote")));
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("searchResultTile")).size(), 1);
    auto* chip = screen->findChild<QWidget*>(QStringLiteral("searchNearChip"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->accessibleName(), u(u"اَ۬لْكِتَٰبُ، 1 مرة"));
    // Clearing the choice keeps the chips but lists no verses.
    screen->toggleNearForm(u(u"اَ۬لْكِتَٰبُ"));
    // The results are still empty here, so having dropped the form must be kept apart from not
    // having chosen yet; otherwise the first form would be taken again.
    EXPECT_EQ(screen->selectedNearForm(), std::nullopt);
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("searchNearChips")));
    EXPECT_TRUE(screen->findChildren<QWidget*>(QStringLiteral("searchResultTile")).isEmpty());
    // Another query starts afresh.
    typeAndWait(u(u"رحمة"));
    EXPECT_EQ(ctrl->searchResults.value().size(), 3);
    ASSERT_EQ(ctrl->nearVerses.value().size(), 1);
    EXPECT_EQ(screen->selectedNearForm(), std::nullopt) << "verses found: no near form is taken by itself";
}

// The top bar: a 40 px back button beside the field; the body scrolls under
// a fade of 18 px at its top edge rather than being cut by the bar.
TEST_F(QuranSearchScreenTest, TheBackButtonIsSmallAndTheBodyFadesUnderTheBar) {
    auto* back = screen->findChild<QWidget*>(QStringLiteral("quranSearchBack"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), QSize(40, 40));
    auto* body = screen->findChild<QWidget*>(QStringLiteral("quranSearchBody"));
    ASSERT_TRUE(body);
    auto* fade = qobject_cast<TopEdgeFade*>(body->parentWidget());
    ASSERT_TRUE(fade) << "the body is not under a top fade";
    QWidget* band = nullptr;
    // The band is found as the fade's direct child that is not the body, which relies on there
    // being no other direct child.
    for (QWidget* child : fade->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != body) band = child;
    ASSERT_TRUE(band);
    // The size is written out instead of using the screen's constant, so a change to that constant
    // shows up here.
    EXPECT_EQ(band->geometry(), QRect(0, 0, fade->width(), 18));
    EXPECT_GT(body->height(), 18);
}

TEST_F(QuranSearchScreenTest, AVerseMissingFromThePageMapKeepsTheScreenAndSaysSo) {
    typeAndWait(u(u"الفيل"));
    screen->openVerse(false, 0);
    // The verse is looked up asynchronously, so the toast is awaited; it may exist before it is
    // mounted, hence both checks.
    ASSERT_TRUE(QTest::qWaitFor([] { return AppToast::current() && AppToast::current()->isMounted(); }, 3000));
    EXPECT_EQ(AppToast::current()->widget()->accessibleName(),
              u(u"تعذّر العثور على موضع هذه الآية في خريطة المصحف الليبي."));
    // A failed lookup must leave no search cursor set, and the screen stays open even though it
    // was asked to return to the reader.
    EXPECT_FALSE(ctrl->searchCursor.value());
    EXPECT_TRUE(screen->isVisible());
}

}  // namespace
