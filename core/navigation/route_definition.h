#pragma once

#include <QEasingCurve>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

// How a route's page comes in. `platformDefault` is the adaptive horizontal
// slide every route uses unless it names its own.
enum class RouteTransition { platformDefault, fade, slideFromLeft, none, custom };

// One row of the route table: a path, the builder of its page (handed the
// route's arguments, a map or a single value) and how the page comes in.
struct RouteDefinition {
    using Builder = std::function<QWidget*(const QVariant& arguments)>;

    QString path;
    Builder builder;
    RouteTransition transition = RouteTransition::platformDefault;
    int durationMs = 350;
    QEasingCurve curve = QEasingCurve::OutCubic;
};
