/*
 * Shows the adhan's notice through the notification service and closes it again, reusing the last
 * id so that a new notice replaces the old one. show() connects the stop action, then waits for
 * the service's id; a close() during that wait is remembered and carried out once the id is there.
 */
#include "features/adhan/adhan_desktop_notice.h"

#include "platform/desktop_notifications/desktop_notifications.h"

AdhanDesktopNotice::AdhanDesktopNotice(DesktopNotifications* service) : m_service(service) {}

AdhanDesktopNotice::~AdhanDesktopNotice() {
    *m_alive = false;
    QObject::disconnect(m_actions);
}

DesktopNotifications& AdhanDesktopNotice::service() const {
    return m_service ? *m_service : DesktopNotifications::instance();
}

bool AdhanDesktopNotice::available() const { return service().isAvailable(); }

QCoro::Task<void> AdhanDesktopNotice::show(QString title, QString body, QString stopLabel,
                                           std::function<void()> onStop) {
    DesktopNotifications& target = service();
    m_onStop = std::move(onStop);
    m_closePending = false;
    QObject::disconnect(m_actions);
    m_actions =
        QObject::connect(&target, &DesktopNotifications::actionInvoked, &target, [this](uint id, const QString& key) {
            // m_id is 0 until the first answer, so the comparison alone would accept an id of 0.
            if (id == 0 || id != m_id) return;
            if (key != kStopAction && key != QLatin1String("default")) return;
            if (m_onStop) m_onStop();
        });
    DesktopNotice notice;
    notice.title = title;
    notice.body = body;
    notice.actions = {{QStringLiteral("default"), stopLabel}, {kStopAction, stopLabel}};
    notice.resident = true;
    notice.critical = true;
    notice.replaces = m_id;
    const std::shared_ptr<bool> alive = m_alive;
    m_showing = true;
    const uint id = co_await target.show(notice);
    // The object may be destroyed during the wait. The local copy of the flag outlives it, so no
    // member may be touched before this check.
    if (!*alive) co_return;
    m_showing = false;
    m_id = id;
    if (m_closePending) close();
}

void AdhanDesktopNotice::close() {
    if (m_showing) {
        m_closePending = true;
        return;
    }
    service().close(m_id);
    m_closePending = false;
}
