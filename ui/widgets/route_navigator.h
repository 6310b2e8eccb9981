#pragma once

class QWidget;

// What the shared controls need of the navigation: whether the navigator
// that shows a widget can go back, and going back. The router installs
// itself on the widget that hosts its routes.
class RouteNavigator {
public:
    virtual ~RouteNavigator() = default;
    virtual bool canPop() const = 0;
    virtual void pop() = 0;

    static void install(QWidget* scope, RouteNavigator* navigator);
    // The navigator of the nearest enclosing scope, or nullptr.
    static RouteNavigator* of(const QWidget* context);
    static bool canPop(const QWidget* context);
    // Goes back when there is somewhere to go; false when nothing happened.
    static bool maybePop(const QWidget* context);
};
