#include "app/router.h"
#include "app/test_support/app_scope.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {

QWidget* pageOfMinimumWidth(int width) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* content = new QWidget(page);
    content->setMinimumWidth(width);
    layout->addWidget(content);
    return page;
}

// The window follows the page on top: a wide page under a narrow one must
// not hold the window at its width, and comes back at its own width.
TEST(RouterTest, TheMinimumSizeIsThatOfThePageOnTop) {
    AppScope scope;
    std::vector<RouteDefinition> routes;
    routes.push_back(RouteDefinition{QStringLiteral("/wide"), [](const QVariant&) { return pageOfMinimumWidth(900); }});
    routes.push_back(
        RouteDefinition{QStringLiteral("/narrow"), [](const QVariant&) { return pageOfMinimumWidth(300); }});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* router = new Router(std::move(routes), &window);
    layout->addWidget(router);

    ASSERT_TRUE(router->push(QStringLiteral("/wide")));
    window.show();
    const int wide = window.minimumSizeHint().width();
    EXPECT_GE(wide, 900);

    ASSERT_TRUE(router->push(QStringLiteral("/narrow")));
    const int narrow = window.minimumSizeHint().width();
    EXPECT_GE(narrow, 300);
    EXPECT_LT(narrow, 900);
    window.resize(narrow, 400);
    EXPECT_LT(window.width(), 900);

    router->pop();
    EXPECT_EQ(window.minimumSizeHint().width(), wide);
}

}  // namespace

namespace {

// A page built ahead is the one shown by the navigation that asks for it,
// built once and hidden until then; a navigation elsewhere drops it.
TEST(RouterTest, APreparedPageIsShownByItsNavigationAndDroppedByAnyOther) {
    AppScope scope;
    auto built = std::make_shared<QStringList>();
    const auto routeOf = [built](const char* path) {
        return RouteDefinition{QString::fromLatin1(path), [built, path](const QVariant& argument) {
                                   built->append(QString::fromLatin1(path) + u':' + argument.toString());
                                   return new QWidget;
                               }};
    };
    std::vector<RouteDefinition> routes{routeOf("/splash"), routeOf("/home"), routeOf("/onboarding")};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* router = new Router(std::move(routes), &window);
    layout->addWidget(router);
    ASSERT_TRUE(router->push(QStringLiteral("/splash")));
    window.show();

    router->prepare(QStringLiteral("/home"));
    ASSERT_EQ(built->size(), 2);
    QPointer<QWidget> prepared = router->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).constLast();
    ASSERT_TRUE(prepared);
    EXPECT_FALSE(prepared->isVisible());
    EXPECT_EQ(router->currentPath(), QStringLiteral("/splash"));

    ASSERT_TRUE(router->replaceAll(QStringLiteral("/home")));
    EXPECT_EQ(router->currentPage(), prepared.data());
    EXPECT_TRUE(prepared->isVisible());
    EXPECT_EQ(*built, (QStringList{QStringLiteral("/splash:"), QStringLiteral("/home:")}));

    // Prepared with other arguments, or for another path: built afresh, and
    // the page made ahead is gone.
    router->prepare(QStringLiteral("/onboarding"), true);
    QPointer<QWidget> unused = router->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).constLast();
    ASSERT_TRUE(router->replaceAll(QStringLiteral("/onboarding"), false));
    EXPECT_NE(router->currentPage(), unused.data());
    EXPECT_TRUE(unused.isNull());
    EXPECT_EQ(built->size(), 4);
    EXPECT_EQ(built->constLast(), QStringLiteral("/onboarding:false"));
}

}  // namespace

namespace {

struct PageService {
    static inline int alive = 0;
    PageService() { ++alive; }
    ~PageService() { --alive; }
};

// What a route's page finds of route lifetime is released once the page is
// gone, and built afresh by the next page that asks; the page below keeps
// what it found.
TEST(RouterTest, ServicesOfARouteGoWhenItsPageCloses) {
    AppScope scope;
    auto& registry = Registry::instance();
    int built = 0;
    registry.lazyPut<PageService>(
        [&built] {
            ++built;
            return std::make_shared<PageService>();
        },
        Registry::Lifetime::route);
    std::vector<RouteDefinition> routes;
    routes.push_back(RouteDefinition{QStringLiteral("/plain"), [](const QVariant&) { return new QWidget; }});
    routes.push_back(RouteDefinition{QStringLiteral("/user"), [](const QVariant&) {
                                         Registry::instance().find<PageService>();
                                         return new QWidget;
                                     }});
    QWidget window;
    auto* router = new Router(std::move(routes), &window);
    ASSERT_TRUE(router->push(QStringLiteral("/plain")));

    const auto closeTop = [router] {
        router->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    ASSERT_TRUE(router->push(QStringLiteral("/user")));
    EXPECT_TRUE(registry.isBuilt<PageService>());
    closeTop();
    EXPECT_FALSE(registry.isBuilt<PageService>());
    EXPECT_EQ(PageService::alive, 0);

    // Opened again: a new instance, released again with its page, also when
    // the page is replaced instead of popped.
    ASSERT_TRUE(router->push(QStringLiteral("/user")));
    EXPECT_EQ(built, 2);
    ASSERT_TRUE(router->replace(QStringLiteral("/plain")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(registry.isBuilt<PageService>());

    // Found while a page is on top, it is that page's, and stays while a
    // page above it comes and goes.
    registry.find<PageService>();
    ASSERT_TRUE(router->push(QStringLiteral("/plain")));
    closeTop();
    EXPECT_TRUE(registry.isBuilt<PageService>());
    EXPECT_EQ(built, 3);
    closeTop();
    EXPECT_FALSE(registry.isBuilt<PageService>());
}

}  // namespace

namespace {

// A page whose route fades (plainly or by its own custom transition) comes
// in from transparent over the route's length, and is left without the
// effect once in; a plain route's page shows at once. A custom route's
// page also fades on the way back.
TEST(RouterTest, FadingRoutesComeInFromTransparent) {
    AppScope scope;
    struct Case {
        RouteTransition transition;
        bool fades;
    };
    for (const Case& c : {Case{RouteTransition::custom, true}, Case{RouteTransition::fade, true},
                          Case{RouteTransition::platformDefault, false}}) {
        std::vector<RouteDefinition> routes;
        routes.push_back(RouteDefinition{QStringLiteral("/base"), [](const QVariant&) { return new QWidget; }});
        routes.push_back(RouteDefinition{QStringLiteral("/in"), [](const QVariant&) { return new QWidget; },
                                         c.transition, 120, QEasingCurve::OutCubic});
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* router = new Router(std::move(routes), &window);
        layout->addWidget(router);
        ASSERT_TRUE(router->push(QStringLiteral("/base")));
        window.show();
        ASSERT_TRUE(router->push(QStringLiteral("/in")));
        QPointer<QWidget> page = router->currentPage();
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
        EXPECT_EQ(effect != nullptr, c.fades);
        if (!effect) continue;
        EXPECT_LT(effect->opacity(), 0.5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page && !page->graphicsEffect(); }, 2000));

        // The way back: the tasbih's own fade leaves as a picture over the
        // page below, taking no clicks, while the page itself is gone.
        router->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(page);
        auto* leaving = router->findChild<QWidget*>(QStringLiteral("routeLeaving"));
        EXPECT_EQ(leaving != nullptr, c.transition == RouteTransition::custom);
        if (!leaving) continue;
        EXPECT_TRUE(leaving->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !router->findChild<QWidget*>(QStringLiteral("routeLeaving"));
            },
            2000));
    }
}

}  // namespace
