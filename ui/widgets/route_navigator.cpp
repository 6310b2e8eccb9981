/*
 * Ties a route navigator to a widget through a scope marker, so that code holding only a widget
 * can find it and go back.
 */
#include "ui/widgets/route_navigator.h"

#include "ui/widgets/scope_markers.h"

#include <QWidget>

namespace {

constexpr char kNavigator[] = "sabelune_routeNavigator";

}  // namespace

void RouteNavigator::install(QWidget* scope, RouteNavigator* navigator) {
    ScopeMarkers::mark(scope, kNavigator, QVariant::fromValue<void*>(navigator));
}

RouteNavigator* RouteNavigator::of(const QWidget* context) {
    // The marker holds a plain void pointer, so install must store a RouteNavigator* for this cast
    // to be valid.
    return static_cast<RouteNavigator*>(ScopeMarkers::find(context, kNavigator).value<void*>());
}

bool RouteNavigator::canPop(const QWidget* context) {
    RouteNavigator* n = of(context);
    return n && n->canPop();
}

bool RouteNavigator::maybePop(const QWidget* context) {
    RouteNavigator* n = of(context);
    if (!n || !n->canPop()) return false;
    n->pop();
    return true;
}
