#include "app/router.h"
#include "app/test_support/app_scope.h"

#include <gtest/gtest.h>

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
    routes.push_back(RouteDefinition{QStringLiteral("/narrow"), [](const QVariant&) { return pageOfMinimumWidth(300); }});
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
