#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Preferences;

// Asks the system once per installation for the right to show notices, and
// only when the user has them switched on while the system says they are not
// allowed.
inline constexpr char kNotificationPermissionPromptedKey[] = "notification_permission_prompted";

struct PermissionPromptSteps {
    // Empty while the settings are not loaded: then nothing is asked.
    std::function<bool()> notificationsEnabled;
    // Whether the system allows notices; none when it gives no answer.
    std::function<QCoro::Task<std::optional<bool>>()> probe;
    // Shows the system's own request.
    std::function<QCoro::Task<bool>()> request;
    // Reads the blocked state again, so the banners follow the answer.
    std::function<QCoro::Task<void>()> refreshBlocked;
};

QCoro::Task<void> maybeRequestNotificationPermission(Preferences& store, PermissionPromptSteps steps);
// The program's: its settings, its notification service, its store.
QCoro::Task<void> maybeRequestNotificationPermission();

// The desktops' own pages for notices, tried in order: the launcher is given
// a program and its arguments and says whether it started it.
struct DesktopSettingsPage {
    QString program;
    QStringList arguments;
};
using SettingsLauncher = std::function<bool(const DesktopSettingsPage& page)>;
QList<DesktopSettingsPage> desktopNotificationSettingsPages();
// Whether a page opened. The default launcher starts the first installed one.
bool openOsNotificationSettings(const SettingsLauncher& launch = {});
