#pragma once

#include "core/navigation/navigator.h"
#include "core/navigation/route_definition.h"
#include "ui/widgets/route_navigator.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class QStackedLayout;

// The application's navigator: a stack of pages built by name from one route
// table. Arguments are a map or a single value handed to the page's builder.
// Every page is built afresh each time its route is opened, and its widget is
// deleted when the route leaves the stack.
class Router : public QWidget, public RouteNavigator, public Navigator {
    Q_OBJECT

public:
    explicit Router(std::vector<RouteDefinition> routes, QWidget* parent = nullptr);
    ~Router() override;

    static Router* of(const QWidget* context);

    const std::vector<RouteDefinition>& routes() const { return m_routes; }
    const RouteDefinition* route(const QString& path) const;

    // Each returns false (and changes nothing) for an unknown path.
    bool push(const QString& path, const QVariant& arguments = {}) override;
    bool replace(const QString& path, const QVariant& arguments = {}) override;
    // Removes every route, then opens `path`.
    bool replaceAll(const QString& path, const QVariant& arguments = {}) override;

    // Builds the page of `path` ahead, hidden, while the window has time to
    // spare (the splash's wait); the next push, replace or replaceAll of the
    // same path and arguments shows it instead of building it then. Any other
    // navigation drops it.
    void prepare(const QString& path, const QVariant& arguments = {});

    // Pushes a page that has no route of its own (a page a screen opens
    // directly); its path is empty. The router owns it from then on.
    void pushPage(QWidget* page) override;

    bool canPop() const override { return m_stack.size() > 1; }
    void pop() override;

    QString currentPath() const override;
    QWidget* currentPage() const override;
    QStringList stackPaths() const override;

signals:
    void routeChanged(const QString& path);

private:
    struct Entry {
        QString path;
        QPointer<QWidget> page;
        quint64 scope = 0;  // the registry's route scope of the page
    };

    QWidget* build(const RouteDefinition& route, const QVariant& arguments);
    // The prepared page of `path` with `arguments`, or a fresh one.
    Entry take(const RouteDefinition& route, const QVariant& arguments);
    void show(const Entry& entry, const RouteDefinition* route);
    void dropTop();

    std::vector<RouteDefinition> m_routes;
    std::vector<Entry> m_stack;
    struct Prepared {
        QString path;
        QVariant arguments;
        QPointer<QWidget> page;
        quint64 scope = 0;
    };
    // The page of a new entry, built in a route scope of its own; the scope
    // closes once the page is gone.
    Entry enter(const RouteDefinition& route, const QVariant& arguments);
    void makeCurrent(const Entry& entry);
    Prepared m_prepared;
    QStackedLayout* m_layout;
};
