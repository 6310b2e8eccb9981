#include "app/router.h"
#include "app/test_support/app_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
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

// Going back returns the keyboard to where it was on the page beneath, as
// a plain focus change: not handed on as if by Tab, which would draw the
// keyboard's focus ring for a user who went back with the mouse.
TEST(RouterTest, GoingBackReturnsTheFocusWithoutTab) {
    AppScope scope;
    QPointer<QPushButton> first, second;
    std::vector<RouteDefinition> routes;
    routes.push_back(RouteDefinition{QStringLiteral("/a"), [&](const QVariant&) -> QWidget* {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(new QPushButton(QStringLiteral("before"), page));
        first = new QPushButton(QStringLiteral("chosen"), page);
        layout->addWidget(first);
        return page;
    }});
    routes.push_back(RouteDefinition{QStringLiteral("/b"), [&](const QVariant&) -> QWidget* {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        second = new QPushButton(QStringLiteral("over"), page);
        layout->addWidget(second);
        return page;
    }});
    Router router(std::move(routes));
    router.resize(300, 200);
    ASSERT_TRUE(router.push(QStringLiteral("/a")));
    router.QWidget::show();
    QApplication::setActiveWindow(&router);
    first->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(router.push(QStringLiteral("/b")));
    second->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(second->hasFocus());

    struct Reasons : QObject {
        QList<Qt::FocusReason> seen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::FocusIn) seen << static_cast<QFocusEvent*>(e)->reason();
            return false;
        }
    } reasons;
    first->installEventFilter(&reasons);
    router.pop();
    AppScope::pump(10);
    EXPECT_TRUE(first->hasFocus()) << "the focus goes back where it was";
    ASSERT_FALSE(reasons.seen.isEmpty());
    EXPECT_NE(reasons.seen.last(), Qt::TabFocusReason);
}

}  // namespace
