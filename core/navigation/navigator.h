#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QWidget;

// The stack of pages a screen is shown on, as the rooms see it: they open
// routes by name and pages of their own on it, without knowing the router
// that answers.
class Navigator {
public:
    virtual ~Navigator() = default;

    // Each returns false (and changes nothing) for an unknown path.
    virtual bool push(const QString& path, const QVariant& arguments = {}) = 0;
    virtual bool replace(const QString& path, const QVariant& arguments = {}) = 0;
    // Removes every route, then opens `path`.
    virtual bool replaceAll(const QString& path, const QVariant& arguments = {}) = 0;
    // A page that has no route of its own; the navigator owns it from then on.
    virtual void pushPage(QWidget* page) = 0;
    virtual bool canPop() const = 0;
    virtual void pop() = 0;

    virtual QString currentPath() const = 0;
    virtual QWidget* currentPage() const = 0;
    virtual QStringList stackPaths() const = 0;

    // The navigator that shows `context` (the nearest enclosing one), or
    // nullptr when it is shown on none.
    static Navigator* of(const QWidget* context);
    // The navigator of the program's window, which the application registers
    // with its router; nullptr while there is none.
    static Navigator* main();
};

// What most screens ask of the navigator that shows them; each does
// nothing when there is none (a page given is then deleted).
namespace navigation {

void pushRoute(const QWidget* from, const QString& route, const QVariant& arguments = {});
void pushPage(const QWidget* from, QWidget* page);
// Pushes `page` and completes once it has left the stack.
QCoro::Task<void> showPageUntilClosed(QWidget* from, QWidget* page);

// The way a screen opens routes on the navigator that shows it, handed to
// the screen before it exists: `routes.bind(new Screen(routes.push()))`.
class OwnRoutes {
public:
    auto push() const {
        return [self = m_self](const QString& route, const QVariant& arguments) { pushRoute(*self, route, arguments); };
    }
    template <typename Screen>
    Screen* bind(Screen* screen) {
        *m_self = screen;
        return screen;
    }

private:
    std::shared_ptr<QPointer<QWidget>> m_self = std::make_shared<QPointer<QWidget>>();
};

}  // namespace navigation
