/*
 * Checks the route table of appPages(), the category id read from a route's arguments, and a
 * Router working over that table. The table is read directly for its size, its paths and a few
 * fixed positions, then through Router::route() for the transitions. The last test takes one
 * router through push, pop, replaceAll and refused routes, so each expectation rests on the stack
 * the steps before it left.
 */
#include "app/app_pages.h"
#include "app/placeholder_page.h"
#include "app/test_support/app_scope.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QVariantMap>

namespace {

TEST(AppPagesTest, TableHoldsTheFortyTwoRoutesInOrder) {
    const auto routes = appPages();
    // Ends the test on a wrong size, so that the fixed positions read below, up to routes[41],
    // stay inside the vector.
    ASSERT_EQ(routes.size(), 42u);
    QSet<QString> seen;
    for (const auto& r : routes) {
        EXPECT_TRUE(r.path.startsWith(QLatin1Char('/'))) << r.path.toStdString();
        EXPECT_FALSE(seen.contains(r.path)) << "duplicate " << r.path.toStdString();
        seen.insert(r.path);
        EXPECT_TRUE(bool(r.builder)) << r.path.toStdString();
    }
    EXPECT_EQ(routes[0].path, QStringLiteral("/"));
    EXPECT_EQ(routes[1].path, QStringLiteral("/onboarding"));
    EXPECT_EQ(routes[2].path, QStringLiteral("/home"));
    EXPECT_EQ(routes[11].path, QStringLiteral("/adhkar/detail"));
    EXPECT_EQ(routes[25].path, QStringLiteral("/settings/notifications/adhkar/frequency"));
    EXPECT_EQ(routes[41].path, QStringLiteral("/asma-husna"));

    struct Timing {
        const char* path;
        RouteTransition transition;
        int ms;
    };
    const Timing timings[] = {
        {"/", RouteTransition::fade, 350},
        {"/onboarding", RouteTransition::fade, 800},
        {"/home", RouteTransition::fade, 800},
        {"/quran/index", RouteTransition::slideFromLeft, 240},
        {"/quran/search", RouteTransition::none, 0},
        {"/tasbih", RouteTransition::custom, 480},
        {"/settings", RouteTransition::platformDefault, 350},
    };
    Router router(appPages());
    for (const auto& t : timings) {
        // Looked up by path, so these timings hold wherever the route stands in the table.
        const RouteDefinition* route = router.route(QString::fromLatin1(t.path));
        ASSERT_NE(route, nullptr) << t.path;
        EXPECT_EQ(route->transition, t.transition) << t.path;
        EXPECT_EQ(route->durationMs, t.ms) << t.path;
    }
}

TEST(AppPagesTest, CategoryIdArgument) {
    struct Case {
        const char* name;
        QVariant arguments;
        std::optional<int> expected;
    };
    // Cutting toward zero turns 7.9 into 7 and -2.5 into -2, where rounding down would give -3.
    // QVariant would convert the text "7" and the bool true to the integers 7 and 1, so these two
    // cases hold only while the function looks at the stored type before it converts.
    const Case cases[] = {
        {"integer", QVariantMap{{"categoryId", 12}}, 12},
        {"real cut toward zero", QVariantMap{{"categoryId", 7.9}}, 7},
        {"negative real", QVariantMap{{"categoryId", -2.5}}, -2},
        {"64-bit integer", QVariantMap{{"categoryId", qint64(3)}}, 3},
        {"text is not a number", QVariantMap{{"categoryId", QStringLiteral("7")}}, std::nullopt},
        {"bool is not a number", QVariantMap{{"categoryId", true}}, std::nullopt},
        {"missing key", QVariantMap{{"title", QStringLiteral("x")}}, std::nullopt},
        {"not a map", QVariant(5), std::nullopt},
        {"no argument", QVariant(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(adhkarCategoryIdArgument(c.arguments), c.expected) << c.name;
}

TEST(AppPagesTest, RouterPassesMapArgumentsAndBuildsFreshPages) {
    // The settings pages read the store, which the program registers first.
    AppScope scope;
    // onInit() runs on the instance just registered, before the router builds its first page.
    Registry::instance().put(std::make_shared<SettingsController>()).onInit();
    Router router(appPages());
    ASSERT_TRUE(router.push(QStringLiteral("/home")));
    ASSERT_TRUE(router.push(QStringLiteral("/adhkar/detail"),
                            QVariantMap{{"categoryId", 7.9}, {"title", QStringLiteral("أذكار الصباح")}}));
    auto* detail = qobject_cast<PlaceholderPage*>(router.currentPage());
    ASSERT_NE(detail, nullptr);
    // The 7.9 pushed above reaches the page as the integer 7.
    EXPECT_EQ(detail->property("categoryId"), QVariant(7));
    EXPECT_EQ(detail->title(), QStringLiteral("أذكار الصباح"));
    EXPECT_TRUE(router.canPop());

    router.pop();
    EXPECT_EQ(router.stackPaths(), QStringList{QStringLiteral("/home")});
    EXPECT_FALSE(router.canPop());

    // Kept only to compare addresses after replaceAll(); it is not dereferenced, since the page
    // may be gone by then.
    QWidget* first = router.currentPage();
    router.push(QStringLiteral("/settings"));
    router.push(QStringLiteral("/qibla"));
    // A refused push leaves the stack as it was: /home, /settings and /qibla make the three.
    EXPECT_FALSE(router.push(QStringLiteral("/no-such-route")));
    EXPECT_EQ(router.stackPaths().size(), 3);
    ASSERT_TRUE(router.replaceAll(QStringLiteral("/home")));
    EXPECT_EQ(router.stackPaths(), QStringList{QStringLiteral("/home")});
    // The path is the same as before, but the page must be a newly built one.
    EXPECT_NE(router.currentPage(), first);
    EXPECT_FALSE(router.replace(QStringLiteral("/nowhere")));
    EXPECT_EQ(router.currentPath(), QStringLiteral("/home"));
}

}  // namespace
