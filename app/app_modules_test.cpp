/*
 * Checks the program's route table and how the router behaves with it. The first test compares
 * each row with a written-out copy, so adding, moving or retiming a route means changing that copy
 * too. The other two build a Router from the real table inside an AppScope, after registering the
 * settings services that pages need, and follow pushes, pops and replacements, including those
 * that cannot show the wanted screen.
 */
#include "app/app_modules.h"
#include "app/global_binding.h"
#include "app/router.h"
#include "app/test_support/app_scope.h"
#include "core/navigation/unavailable_page.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "data/adhkar/adhkar_repository.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar/adhkar_detail_screen.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <QVariantMap>

namespace {

TEST(AppModulesTest, TableHoldsEveryRouteInOrderWithItsTransition) {
    // A row that names only its path takes the defaults: {"/quran"} expects platformDefault and
    // 350 ms. Only routes that differ spell out their transition and duration.
    struct Row {
        const char* path;
        RouteTransition transition = RouteTransition::platformDefault;
        int ms = 350;
    };
    using T = RouteTransition;
    const Row table[] = {
        {"/", T::fade, 350},
        {"/onboarding", T::fade, 800},
        {"/home", T::fade, 800},
        {"/quran"},
        {"/quran/index", T::slideFromLeft, 240},
        {"/quran/mushaf"},
        {"/quran/search", T::none, 0},
        {"/quran/reader-settings"},
        {"/khatma"},
        {"/quran/reciters"},
        {"/quran/reciter"},
        {"/quran/tafsir-books"},
        {"/study-tools"},
        {"/study-tools/saved"},
        {"/study/roots"},
        {"/study/names"},
        {"/study/nahw"},
        {"/study/qa"},
        {"/study/word-quiz"},
        {"/quran/browse"},
        {"/library/packs"},
        {"/adhkar"},
        {"/adhkar/detail"},
        {"/tasbih", T::custom, 480},
        {"/adhkar/v2/category"},
        {"/qibla"},
        {"/home/dua"},
        {"/home/verse"},
        {"/home/hadith"},
        {"/home/ramadan"},
        {"/home/moon"},
        {"/calendar"},
        {"/settings"},
        {"/support"},
        {"/settings/notifications"},
        {"/settings/notifications/before-athan"},
        {"/settings/notifications/on-athan"},
        {"/settings/notifications/after-athan"},
        {"/settings/notifications/iqama-time"},
        {"/settings/notifications/timing-wheel"},
        {"/settings/notifications/other"},
        {"/settings/notifications/occasions"},
        {"/settings/notifications/rawatib"},
        {"/settings/notifications/adhkar"},
        {"/settings/notifications/adhkar/frequency"},
        {"/settings/notifications/custom"},
        {"/settings/prayer-times"},
        {"/settings/prayer-times/manual"},
        {"/settings/date"},
        {"/settings/language"},
        {"/settings/appearance"},
        {"/settings/home-layout"},
        {"/settings/widgets"},
        {"/settings/alarms"},
        {"/settings/prayer-silence"},
        {"/settings/about"},
        {"/settings/help"},
        {"/city-picker"},
        {"/zakat"},
        {"/mosques"},
        {"/hadith"},
        {"/hadith/list"},
        {"/hadith/favorites"},
        {"/hadith/detail"},
        {"/asma-husna"},
        {"/asma-husna/detail"},
        {"/asma-husna/viewer", RouteTransition::fade, 280},
    };
    const auto routes = appRoutes();
    // This has to be an ASSERT: the loop runs over the routes and uses the same index in the
    // table, so with more routes than rows it would read past the end.
    ASSERT_EQ(routes.size(), std::size(table));
    for (size_t i = 0; i < routes.size(); ++i) {
        const Row& row = table[i];
        // Rows are counted from one in the message. A route inserted in the middle shifts all
        // those after it, so the first row reported is the one to look at.
        EXPECT_EQ(routes[i].path, QString::fromLatin1(row.path)) << "row " << i + 1;
        EXPECT_EQ(routes[i].transition, row.transition) << row.path;
        EXPECT_EQ(routes[i].durationMs, row.ms) << row.path;
        // An empty builder would still leave a row with the right path, so it is checked
        // separately.
        EXPECT_TRUE(bool(routes[i].builder)) << row.path;
    }
    // The tasbih's own transition eases out.
    const auto tasbih = std::find_if(routes.begin(), routes.end(),
                                     [](const RouteDefinition& r) { return r.path == QLatin1String("/tasbih"); });
    // Stops the test here, as the next line dereferences the iterator.
    ASSERT_NE(tasbih, routes.end());
    EXPECT_EQ(tasbih->curve.type(), QEasingCurve::OutCubic);
}

TEST(AppModulesTest, RouterPassesMapArgumentsAndBuildsFreshPages) {
    // The settings pages read the store, which the program registers first.
    AppScope scope;
    // The settings controller is registered and initialised before the settings groups are bound.
    Registry::instance().put(std::make_shared<SettingsController>()).onInit();
    GlobalBinding::bindSettingsGroups(Registry::instance());
    // The reader finds the classic controller, as the bindings register it.
    Registry::instance().put(std::make_shared<AdhkarController>(std::make_shared<AdhkarRepository>()));
    Router router(appRoutes());
    ASSERT_TRUE(router.push(QStringLiteral("/home")));
    ASSERT_TRUE(router.push(QStringLiteral("/adhkar/detail"),
                            QVariantMap{{"categoryId", 7.9}, {"title", QStringLiteral("أذكار الصباح")}}));
    auto* detail = qobject_cast<AdhkarDetailScreen*>(router.currentPage());
    ASSERT_NE(detail, nullptr);
    // The argument was the double 7.9. The expected id is 7, so the fraction is cut off; rounding
    // would give 8.
    EXPECT_EQ(detail->categoryId(), std::optional<qint64>(7));
    // With /home and the reader on the stack a pop is possible; once only /home is left it is not.
    EXPECT_TRUE(router.canPop());

    router.pop();
    EXPECT_EQ(router.stackPaths(), QStringList{QStringLiteral("/home")});
    EXPECT_FALSE(router.canPop());

    // Kept only to compare addresses later. replaceAll takes this page off the stack, so the
    // pointer must not be dereferenced after that.
    QWidget* first = router.currentPage();
    router.push(QStringLiteral("/settings"));
    router.push(QStringLiteral("/qibla"));
    // An unknown path is refused with false and leaves the stack alone: /home, /settings and
    // /qibla make the three entries counted next.
    EXPECT_FALSE(router.push(QStringLiteral("/no-such-route")));
    EXPECT_EQ(router.stackPaths().size(), 3);
    ASSERT_TRUE(router.replaceAll(QStringLiteral("/home")));
    EXPECT_EQ(router.stackPaths(), QStringList{QStringLiteral("/home")});
    // The path is /home again but the page is another object, so replaceAll builds a new page even
    // for a route that was already on the stack.
    EXPECT_NE(router.currentPage(), first);
    // A refused replace must not drop the current page first; /home is still there afterwards.
    EXPECT_FALSE(router.replace(QStringLiteral("/nowhere")));
    EXPECT_EQ(router.currentPath(), QStringLiteral("/home"));
}

// A route whose arguments name nothing it can show, or whose service this
// run did not start, says why instead of opening an empty page.
TEST(AppModulesTest, RoutesThatCannotShowTheirScreenSayWhy) {
    AppScope scope;
    Registry::instance().put(std::make_shared<SettingsController>()).onInit();
    GlobalBinding::bindSettingsGroups(Registry::instance());
    Router router(appRoutes());
    ASSERT_TRUE(router.push(QStringLiteral("/home")));
    // The first three cases pass arguments the route cannot use, such as a plain string where a
    // hadith is wanted. The last passes none and depends on this test registering only the
    // settings services.
    const struct {
        const char* path;
        QVariant arguments;
        const char* reason;
    } cases[] = {
        {"/quran/browse", QVariantMap{{"feature", QStringLiteral("no-such-feature")}},
         "لا توجد ميزة دراسة بهذا الاسم."},
        {"/hadith/detail", QStringLiteral("not a hadith"), "لم يُحدَّد حديث لعرضه."},
        {"/home/hadith", QStringLiteral("not a hadith"), "لم يُحدَّد حديث لعرضه."},
        {"/zakat", QVariant(), "الخدمة التي تعرض هذه الصفحة لم تبدأ في هذا التشغيل."},
    };
    for (const auto& c : cases) {
        // The push itself succeeds, unlike one to an unknown path: the route exists, and the
        // refusal shows in the page it builds.
        ASSERT_TRUE(router.push(QString::fromLatin1(c.path), c.arguments)) << c.path;
        auto* page = qobject_cast<UnavailablePage*>(router.currentPage());
        ASSERT_NE(page, nullptr) << c.path;
        EXPECT_EQ(page->reason(), QString::fromUtf8(c.reason)) << c.path;
        EXPECT_FALSE(page->title().isEmpty()) << c.path;
        // Goes back to /home, so each case starts from the same stack.
        router.pop();
    }
}

}  // namespace
