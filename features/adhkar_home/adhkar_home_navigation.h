#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

// How the adhkar entry pages reach other pages: named routes of the route
// table, and pages they build themselves (favourites, further categories).
struct AdhkarHomeNavigation {
    std::function<void(QWidget* from, const QString& route, const QVariantMap& arguments)> pushNamed;
    std::function<void(QWidget* from, QWidget* page)> pushPage;
};
