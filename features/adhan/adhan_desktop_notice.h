#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class DesktopNotifications;

// The adhan's notice on the desktop's notification service: title, body and
// a stop action, kept on screen while the voice plays and closed when it
// ends. The next adhan's notice takes the place of the last one instead of
// stacking under it.
class AdhanDesktopNotice {
public:
    static inline const QString kStopAction = QStringLiteral("stop");

    // Without a service, the process-wide one.
    explicit AdhanDesktopNotice(DesktopNotifications* service = nullptr);
    ~AdhanDesktopNotice();
    AdhanDesktopNotice(const AdhanDesktopNotice&) = delete;
    AdhanDesktopNotice& operator=(const AdhanDesktopNotice&) = delete;

    // Whether a notice can be shown now (a notification service runs).
    bool available() const;
    // Shows the notice; `onStop` runs when the user picks stop or clicks it.
    QCoro::Task<void> show(QString title, QString body, QString stopLabel, std::function<void()> onStop);
    // Closes the notice shown last, if still there.
    void close();

    uint noticeId() const { return m_id; }

private:
    DesktopNotifications& service() const;

    DesktopNotifications* m_service;
    uint m_id = 0;
    // Set when the voice ended before the service answered the show.
    bool m_closePending = false;
    bool m_showing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QMetaObject::Connection m_actions;
    std::function<void()> m_onStop;
};
