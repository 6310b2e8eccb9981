#include "features/app_notices/fixed_notice_sheet.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace {

// Eats what the route itself would take as a request to close: presses,
// drags and releases on the barrier or the sheet's frame, and Escape. The
// sheet's own buttons get their clicks before the route ever sees them.
class KeepOpen : public QObject {
public:
    explicit KeepOpen(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return true;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            return key == Qt::Key_Escape || key == Qt::Key_Back;
        }
        default:
            return false;
        }
    }
};

}  // namespace

SheetRoute* openFixedNoticeSheet(QWidget* context, SmoothDraggableSheet::Builder builder, qreal size) {
    auto content = [builder = std::move(builder)](QWidget* parent) -> QWidget* {
        return builder ? builder(parent, nullptr) : nullptr;
    };
    SheetRoute* route = AppModalBottomSheet::open(content, context, [size](const QWidget*) { return size; });
    route->installEventFilter(new KeepOpen(route));
    return route;
}

QCoro::Task<void> presentFixedNoticeSheet(QWidget* context, SmoothDraggableSheet::Builder builder, qreal size) {
    QPointer<SheetRoute> route = openFixedNoticeSheet(context, std::move(builder), size);
    if (!route) co_return;
    co_await qCoro(route.data(), &SheetRoute::finished);
}
