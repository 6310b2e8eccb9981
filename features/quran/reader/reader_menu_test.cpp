/*
 * Checks the reader menu from its data to its card: the section tree and its host form, the filter
 * that drops entries without an opener, the placement arithmetic, and the panel's clicks, keys and
 * motion. The data and placement tests call plain functions; the last two open a ReaderMenuPanel
 * over a shown window with an overlay attached and drive it by id, by object name or with
 * synthetic input. The offering tests share process-wide state, the Preferences instance: they
 * point it at a local store before asking which ids are offered and reset it to null before that
 * store goes out of scope.
 */
#include "features/quran/reader/reader_menu.h"

#include "features/support/app_support.h"
#include "features/support/app_support_actions.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include "ui/theme/reduced_motion.h"
#include "ui/widgets/motion_effect.h"
#include "ui/widgets/overlay_host.h"

#include <QScrollArea>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Collects the top-level ids in tree order and does not descend into children, so comparing two of
// these lists says nothing about what a submenu holds.
QStringList idsOf(const QList<ReaderMenuSection>& sections) {
    QStringList ids;
    for (const ReaderMenuSection& s : sections)
        for (const ReaderMenuItem& i : s.items) ids << i.id;
    return ids;
}

TEST(ReaderMenu, TheTreeLeadsWithTheOverviewOnlyWhereItCanOpen) {
    const QList<ReaderMenuSection> full = readerMenuSections(true);
    ASSERT_EQ(full.size(), 3);
    EXPECT_EQ(full[0].title, QStringLiteral("أدوات"));
    EXPECT_EQ(full[0].items.first().id, QStringLiteral("overview"));
    EXPECT_EQ(readerMenuSections(false)[0].items.first().id, QStringLiteral("tafsir_under_ayahs"));
    EXPECT_EQ(full[1].items[0].children.size(), 12);
    EXPECT_EQ(full[2].items[0].children.size(), 5);
    // The host form: no glyph, the tint as ARGB, absent parts left out.
    const QVariantMap about = full[2].toMap();
    EXPECT_FALSE(about.contains(QStringLiteral("title")));
    const QVariantMap entry = about.value(QStringLiteral("items")).toList().first().toMap();
    EXPECT_FALSE(entry.contains(QStringLiteral("subtitle")));
    // The tint is read as a 64-bit number because 0xFF5B9BD5 has its top bit set: it is larger
    // than a signed 32-bit integer can hold, and the expected value is widened to match.
    EXPECT_EQ(entry.value(QStringLiteral("tint")).toLongLong(), qint64(0xFF5B9BD5));
    EXPECT_EQ(entry.value(QStringLiteral("children")).toList().size(), 5);
}

TEST(ReaderMenu, OnlyEntriesThatLeadSomewhereAreOffered) {
    TempDir dir;
    Preferences store{dir.file(QStringLiteral("prefs.json"))};
    Preferences::setInstance(&store);
    // Just the search opener is given. "khatma" and "about" are expected to survive without one,
    // while "overview" must go even though the tree was built with true: having a place in the
    // tree and being offered are two separate conditions.
    const ReaderMenuActions actions{.openSearch = [] {}, .pushRoute = {}, .openOverview = {}};
    const QList<ReaderMenuSection> offered = offeredReaderMenuSections(true, actions.offered());
    EXPECT_EQ(idsOf(offered), (QStringList{"khatma", "search", "about"}))
        << "no overview without its opener; the study submenu has nothing yet and goes";
    // The full submenu has 5 children; the two rows that depend on preferences are missing from
    // this empty store, which leaves 3.
    EXPECT_EQ(offered.last().items.first().children.size(), 3)
        << "with no support server and no store page named, neither row is offered";
    const ReaderMenuActions none{};
    EXPECT_FALSE(none.offered().contains(QStringLiteral("search")));
    EXPECT_FALSE(none.run(nullptr, QStringLiteral("irab"))) << "an id without an action does nothing";

    // With their openers, the saved screens and the study features come in,
    // each feature under the name its browsing is stored by.
    QStringList ran;
    ReaderMenuActions study{.pushRoute = [&](const QString& route) { ran << route; },
                            .browseFeature = [&](const QString& feature) { ran << feature; },
                            .openSavedScreen = [&](const QString& id) { ran << id; }};
    const QList<ReaderMenuSection> withStudy = offeredReaderMenuSections(true, study.offered());
    EXPECT_EQ(withStudy[1].items.first().children.size(), 12);
    for (const char* id : {"word_meanings", "notes", "tafsir", "word_quiz", "stats"})
        EXPECT_TRUE(study.run(nullptr, QLatin1String(id)));
    // The ids are not passed on unchanged: "word_meanings" reaches the browser as "wordMeanings",
    // while "tafsir" and "word_quiz" turn into routes. The three callbacks append to one list, so
    // its order also proves that each id ran once and in turn.
    EXPECT_EQ(ran, (QStringList{"wordMeanings", "notes", "/quran/tafsir-books", "/study/word-quiz", "stats"}));
    EXPECT_FALSE(ReaderMenuActions{}.offered().contains(QStringLiteral("stats")))
        << "without a screen opener the statistics entry goes";
    // The store is a local of this test, so the global pointer has to be cleared before the test
    // ends or later code would reach a destroyed object.
    Preferences::setInstance(nullptr);
}

// With every opener the reader has, each leaf of the tree is offered and
// runs: an entry defined but never offered is a dead row.
TEST(ReaderMenu, WithEveryOpenerEachLeafOfTheTreeIsOffered) {
    // Writing to us and rating need their server and store page named.
    TempDir dir;
    Preferences store{dir.file(QStringLiteral("prefs.json"))};
    Preferences::setInstance(&store);
    // Both preferences must be written before offered() is called below, since the set it returns
    // is a snapshot taken at that moment.
    store.setString(QString::fromLatin1(AppSupport::kHostPreference), QStringLiteral("support.example"));
    store.setString(QString::fromLatin1(AppSupportActions::kDesktopStorePreference),
                    QStringLiteral("https://store.example/app"));
    QStringList ran;
    const ReaderMenuActions all{.openSearch = [&] { ran << QStringLiteral("search"); },
                                .pushRoute = [&](const QString& route) { ran << route; },
                                .openOverview = [&] { ran << QStringLiteral("overview"); },
                                .browseFeature = [&](const QString& feature) { ran << feature; },
                                .openSavedScreen = [&](const QString& id) { ran << id; },
                                .openAudio = [&] { ran << QStringLiteral("audio"); }};
    const QSet<QString> offered = all.offered();
    QStringList leaves;
    for (const ReaderMenuSection& s : readerMenuSections(true))
        for (const ReaderMenuItem& i : s.items) {
            if (i.children.isEmpty()) leaves << i.id;
            for (const ReaderMenuItem& c : i.children) leaves << c.id;
        }
    // The sum makes 25. The 12 and the 5 are the children of the two submenus counted in the first
    // test; a new entry in the tree has to be added here too.
    EXPECT_EQ(leaves.size(), 7 + 12 + 1 + 5);
    for (const QString& id : leaves) EXPECT_TRUE(offered.contains(id)) << id.toStdString();
    EXPECT_EQ(idsOf(offeredReaderMenuSections(true, offered)), idsOf(readerMenuSections(true)));

    // The listening entry opens the recitation sheet; without its opener it
    // is not offered.
    EXPECT_TRUE(all.run(nullptr, QStringLiteral("audio")));
    EXPECT_EQ(ran, QStringList{QStringLiteral("audio")});
    EXPECT_FALSE(ReaderMenuActions{}.offered().contains(QStringLiteral("audio")));
    Preferences::setInstance(nullptr);
}

// Worked from the first case: the anchor ends at 900 + 42 = 942, so a 312 wide card starts at 630,
// and its top is 10 + 42 + 8 = 60. At a window width of 300 the card shrinks to 300 - 24 = 276 and
// its left is held at 12, although 282 - 276 would give 6. In the "middle" case the anchor's
// centre is 479 + 21 = 500, exactly half of the window, and that still counts as left-anchored.
TEST(ReaderMenu, TheCardHangsUnderItsButtonInsideTheWindow) {
    struct Case {
        const char* name;
        QSizeF window;
        QRectF anchor;
        double left, top, width, maxHeight;
        bool right;
    } cases[] = {
        {"right half", {1000, 800}, {900, 10, 42, 42}, 630, 60, 312, 640, true},
        {"left half", {1000, 800}, {20, 10, 42, 42}, 20, 60, 312, 640, false},
        {"narrow", {300, 800}, {240, 10, 42, 42}, 12, 60, 276, 640, true},
        {"narrow, left", {300, 800}, {2, 10, 42, 42}, 12, 60, 276, 640, false},
        {"short", {1000, 300}, {900, 10, 42, 42}, 630, 60, 312, 200, true},
        {"middle", {1000, 1000}, {479, 10, 42, 42}, 479, 60, 312, 640, false},
    };
    for (const Case& c : cases) {
        const ReaderMenuPlacement at = placeReaderMenuCard(c.window, c.anchor);
        EXPECT_DOUBLE_EQ(at.left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(at.top, c.top) << c.name;
        EXPECT_DOUBLE_EQ(at.width, c.width) << c.name;
        EXPECT_DOUBLE_EQ(at.maxHeight, c.maxHeight) << c.name;
        EXPECT_EQ(at.rightAnchored, c.right) << c.name;
    }
}

TEST(ReaderMenu, SubmenusOpenAndGoBackAndAClickOutsideChoosesNothing) {
    QWidget window;
    window.resize(600, 700);
    OverlayHost::attach(&window);
    window.show();
    // Two levels of optional keep two facts apart: the outer one tells whether the callback ran at
    // all, the inner one whether it brought an id. A dismissed menu therefore gives a set outer
    // value holding nullopt.
    std::optional<std::optional<QString>> result;
    const QRectF anchor(500, 10, 42, 42);
    ReaderMenuPanel* panel = ReaderMenuPanel::open(&window, anchor, readerMenuSections(true),
                                                   [&](std::optional<QString> id) { result = id; });
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->card()->isVisible());
    EXPECT_EQ(panel->card()->geometry().topLeft(), QPoint(542 - 312, 60));
    panel->choose(QStringLiteral("content"));
    EXPECT_EQ(panel->openSubmenu(), QStringLiteral("content"));
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("readerMenuBack")));
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("readerMenu-qiraat")));
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_EQ(panel->openSubmenu(), std::nullopt) << "Escape goes back first";
    EXPECT_FALSE(result);
    // The card's left edge is at 542 - 312 = 230, so a click at x = 20 lands on the barrier beside
    // it.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, 650));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, std::nullopt);

    // A leaf closes the menu with its id; reopening starts at the root.
    result.reset();
    panel = ReaderMenuPanel::open(&window, anchor, readerMenuSections(true), [&](auto id) { result = id; });
    EXPECT_EQ(panel->openSubmenu(), std::nullopt);
    panel->choose(QStringLiteral("about"));
    QWidget* help = panel->findChild<QWidget*>(QStringLiteral("readerMenu-help"));
    ASSERT_TRUE(help);
    // The row itself is clicked here, where the earlier steps used choose(), so the path from a
    // mouse event on the row to the callback is covered as well.
    QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringLiteral("help"));
}

TEST(ReaderMenu, TheCardGrowsInFromItsAnchoredCornerAndLevelsCrossOver) {
    setReducedMotionForTesting(false);
    QWidget window;
    window.resize(600, 700);
    OverlayHost::attach(&window);
    window.show();
    ReaderMenuPanel* panel = ReaderMenuPanel::open(&window, QRectF(500, 10, 42, 42), readerMenuSections(true), {});
    ASSERT_TRUE(panel);
    // The effect's type is what tells motion from rest: the card still carries an effect once it
    // has settled, so testing for a null pointer would not show that the animation ended.
    auto* grow = dynamic_cast<MotionEffect*>(panel->card()->graphicsEffect());
    ASSERT_TRUE(grow) << "the card starts small and faint";
    EXPECT_LT(grow->state().opacity, 1);
    EXPECT_LT(grow->state().scale, 1);
    EXPECT_GE(grow->state().scale, 0.94);
    EXPECT_EQ(grow->state().origin, QPointF(panel->card()->width(), 0))
        << "a right-anchored card grows from its top right";
    // A loaded machine may run the animation's last frame late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dynamic_cast<MotionEffect*>(panel->card()->graphicsEffect()); }, 3000))
        << "at rest it keeps only its shadow";

    panel->choose(QStringLiteral("content"));
    auto* scroll = panel->findChild<QScrollArea*>(QStringLiteral("readerMenuScroll"));
    ASSERT_TRUE(scroll);
    auto* cross = dynamic_cast<MotionEffect*>(scroll->graphicsEffect());
    ASSERT_TRUE(cross) << "the submenu crosses over the root";
    EXPECT_GT(cross->state().outgoingOpacity, 0);
    // The shift is allowed to be zero because the animation may already have advanced by the time
    // it is read; a negative value would mean the wrong direction.
    EXPECT_GE(cross->state().shift.x(), 0) << "a submenu comes in from the right";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scroll->graphicsEffect(); }, 3000));
    panel->dismiss();
    // Clears the value forced at the top of the test, so that it does not carry over into tests
    // that run later in the same process.
    setReducedMotionForTesting(std::nullopt);
}

}  // namespace
