#pragma once

#include "ui/widgets/route_navigator.h"

#include <QEasingCurve>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class QStackedLayout;

// How a route's page comes in. `platformDefault` is the adaptive horizontal
// slide every route uses unless it names its own.
enum class RouteTransition { platformDefault, fade, slideFromLeft, none, custom };

struct RouteDefinition {
    using Builder = std::function<QWidget*(const QVariant& arguments)>;

    QString path;
    Builder builder;
    RouteTransition transition = RouteTransition::platformDefault;
    int durationMs = 350;
    QEasingCurve curve = QEasingCurve::OutCubic;
};

// The application's navigator: a stack of pages built by name from one route
// table. Arguments are a map or a single value handed to the page's builder.
// Every page is built afresh each time its route is opened, and its widget is
// deleted when the route leaves the stack.
class Router : public QWidget, public RouteNavigator {
    Q_OBJECT

public:
    explicit Router(std::vector<RouteDefinition> routes, QWidget* parent = nullptr);
    ~Router() override;

    static Router* of(const QWidget* context);

    const std::vector<RouteDefinition>& routes() const { return m_routes; }
    const RouteDefinition* route(const QString& path) const;

    // Each returns false (and changes nothing) for an unknown path.
    bool push(const QString& path, const QVariant& arguments = {});
    bool replace(const QString& path, const QVariant& arguments = {});
    // Removes every route, then opens `path`.
    bool replaceAll(const QString& path, const QVariant& arguments = {});

    // Builds the page of `path` ahead, hidden, while the window has time to
    // spare (the splash's wait); the next push, replace or replaceAll of the
    // same path and arguments shows it instead of building it then. Any other
    // navigation drops it.
    void prepare(const QString& path, const QVariant& arguments = {});

    // Pushes a page that has no route of its own (a page a screen opens
    // directly); its path is empty. The router owns it from then on.
    void pushPage(QWidget* page);

    bool canPop() const override { return m_stack.size() > 1; }
    void pop() override;

    QString currentPath() const;
    QWidget* currentPage() const;
    QStringList stackPaths() const;

signals:
    void routeChanged(const QString& path);

private:
    struct Entry {
        QString path;
        QPointer<QWidget> page;
    };

    QWidget* build(const RouteDefinition& route, const QVariant& arguments);
    // The prepared page of `path` with `arguments`, or a fresh one.
    QWidget* take(const RouteDefinition& route, const QVariant& arguments);
    void show(const Entry& entry, const RouteDefinition* route);
    void dropTop();

    std::vector<RouteDefinition> m_routes;
    std::vector<Entry> m_stack;
    struct Prepared {
        QString path;
        QVariant arguments;
        QPointer<QWidget> page;
    };
    Prepared m_prepared;
    QStackedLayout* m_layout;
};
