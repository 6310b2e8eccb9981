/*
 * Finds the navigator that shows a widget by climbing its parents, and builds the free helpers on
 * that search. A page given to a helper is either pushed or deleted, so the caller must not use it
 * afterwards.
 */
#include "core/navigation/navigator.h"

#include "core/services/registry.h"
#include "core/startup/detached_task.h"

#include <QWidget>

Navigator* Navigator::of(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        // Navigator is not a QWidget, so only a dynamic cast can tell whether this widget also
        // implements it.
        if (auto* navigator = dynamic_cast<Navigator*>(const_cast<QWidget*>(w))) return navigator;
    }
    return nullptr;
}

Navigator* Navigator::main() { return Registry::instance().tryFind<Navigator>(); }

namespace navigation {

void pushRoute(const QWidget* from, const QString& route, const QVariant& arguments) {
    if (Navigator* navigator = Navigator::of(from)) navigator->push(route, arguments);
}

void pushPage(const QWidget* from, QWidget* page) {
    if (Navigator* navigator = Navigator::of(from))
        navigator->pushPage(page);
    else
        delete page;
}

QCoro::Task<void> showPageUntilClosed(QWidget* from, QWidget* page) {
    Navigator* navigator = from ? Navigator::of(from) : nullptr;
    if (!navigator) {
        delete page;
        co_return;
    }
    QWidget* shown = page;
    navigator->pushPage(page);
    co_await untilDestroyed(shown);
}

}  // namespace navigation
