#pragma once

#include "features/settings/settings_navigation.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class ReminderSettings;

// The master switch: off stores it and re-plans; on stores it, asks the
// system for permission (a missing or failing service counts as refused),
// refreshes the blocked flag and, while the context is still there, tells
// the user when the system refused. The switch stays on either way.
QCoro::Task<void> handleNotificationsMasterToggle(QWidget* context, ReminderSettings& controller, bool value);

// Warns that the system blocks notifications; a tap opens the desktop's
// notification settings or, where none can be opened, says so.
class NotificationsBlockedBanner : public QWidget {
    Q_OBJECT

public:
    // Whether a settings page opened; empty opens the desktop's own.
    using Opener = std::function<bool()>;

    explicit NotificationsBlockedBanner(QWidget* parent = nullptr, Opener open = {});
    static QString cannotOpenText();

protected:
    void paintEvent(QPaintEvent*) override;
};

// A strip nobody sees; a long press on it logs and shows the notification
// service's diagnostics line.
class NotificationDiagnosticsStrip : public QWidget {
    Q_OBJECT

public:
    explicit NotificationDiagnosticsStrip(QWidget* parent = nullptr);
    QCoro::Task<void> showDiagnostics();

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QElapsedTimer m_pressed;
};

// The notification settings page ("/settings/notifications"): the master
// switch and one card per group of alerts with its status.
class SettingsNotificationsScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsNotificationsScreen(SettingsPushNamed push, QWidget* parent = nullptr);

private:
    ReminderSettings& m_settings;
    SettingsPushNamed m_push;
};
