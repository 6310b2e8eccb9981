#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <memory>

// One notice for the desktop's notification service.
struct DesktopNotice {
    QString title;
    QString body;
    // Action keys with their labels; "default" is the click on the notice.
    QList<QPair<QString, QString>> actions;
    // Shown until closed: neither expires nor goes to the history by itself.
    bool resident = false;
    bool critical = false;
    // The id of an earlier notice this one takes the place of (0: none).
    uint replaces = 0;
};

// The desktop's notification service (org.freedesktop.Notifications) on a
// session bus. Every call is asynchronous, so a service that is slow or
// gone never holds the window up; each failure gives 0 or false and one log
// line. UI thread only.
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kAppName = QStringLiteral("Sabelune");
    static constexpr int kCallTimeoutMs = 5000;

    // On the named bus connection; an empty name is the session bus.
    explicit DesktopNotifications(QString connectionName = {}, QObject* parent = nullptr);
    ~DesktopNotifications() override;

    // The process-wide service on the session bus.
    static DesktopNotifications& instance();
    // Moves the process-wide service to another bus connection (tests
    // start their own bus); an empty name is the session bus again.
    static void useBus(const QString& connectionName);
    // The program lets the service go at its end, while the application
    // and its bus connection still live; asked for again, it is made anew.
    static void release();

    // Whether a notification service runs on the bus, or the bus can start one.
    bool isAvailable() const;
    // The id the service gave the notice, or 0 when it could not be shown.
    QCoro::Task<uint> show(DesktopNotice notice);
    void close(uint id);

signals:
    void actionInvoked(uint id, const QString& key);
    // The service closed the notice (expired, dismissed, closed by a call).
    void closed(uint id, uint reason);

private slots:
    void onActionInvoked(uint id, const QString& key);
    void onClosed(uint id, uint reason);

private:
    QString m_connectionName;
};
