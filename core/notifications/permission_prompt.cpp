/*
 * Decides whether to put the system's notification request before the user, and separately opens a
 * desktop's settings page for notices. The first overload runs the callbacks it is given; the
 * second fills them from the registered services and passes the program's own store.
 */
#include "core/notifications/permission_prompt.h"

#include "core/notifications/notification_service.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/registry.h"
#include "core/services/reminder_settings.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QProcess>
#include <QStandardPaths>

// The steps are taken by value, so the coroutine keeps them across its suspensions; the store is a
// reference and must outlive the task.
QCoro::Task<void> maybeRequestNotificationPermission(Preferences& store, PermissionPromptSteps steps) {
    const QString key = QLatin1String(kNotificationPermissionPromptedKey);
    // Leaving here stores nothing, so a user who switches notices on later is still asked.
    if (!steps.notificationsEnabled || !steps.notificationsEnabled() || prefs::readBool(store, key).value_or(false))
        co_return;
    std::optional<bool> allowed;
    try {
        allowed = co_await steps.probe();
    } catch (const std::exception& e) {
        // Not stored: the next start of home asks again.
        qDebug().noquote() << QStringLiteral("[permission] probe failed: ") + QString::fromUtf8(e.what());
        co_return;
    }
    // Stored before the request, so a request that fails is not repeated at the next start.
    store.setBool(key, true);
    // Only a definite no goes on; a missing answer ends here like a yes.
    if (allowed != std::optional<bool>(false)) co_return;
    try {
        (void)co_await steps.request();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[permission] request failed: ") + QString::fromUtf8(e.what());
    }
    // Reached after a failed request as well.
    if (steps.refreshBlocked) co_await steps.refreshBlocked();
}

QCoro::Task<void> maybeRequestNotificationPermission() {
    auto& registry = Registry::instance();
    auto* reminders = registry.tryFind<ReminderSettings>();
    auto* alerts = registry.tryFind<PrayerAlertSettings>();
    auto* service = registry.tryFind<NotificationService>();
    PermissionPromptSteps steps;
    // If one of the three is missing, the steps stay empty and the call below returns at once.
    if (reminders && alerts && service) {
        steps.notificationsEnabled = [alerts] { return alerts->notificationsEnabled.value(); };
        steps.probe = [service] { return service->osNotificationsEnabled(); };
        steps.request = [service] { return service->requestPermissionsAndReport(); };
        steps.refreshBlocked = [reminders] { return reminders->refreshOsNotificationStatus(); };
    }
    co_await maybeRequestNotificationPermission(Preferences::instance(), std::move(steps));
}

QList<DesktopSettingsPage> desktopNotificationSettingsPages() {
    return {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
        {QStringLiteral("cinnamon-settings"), {QStringLiteral("notifications")}},
        {QStringLiteral("xfce4-notifyd-config"), {}},
        {QStringLiteral("mate-notification-properties"), {}},
    };
}

bool openOsNotificationSettings(const SettingsLauncher& launch) {
    // findExecutable gives an empty path for a program that is not installed, so the loop moves on
    // to the next page.
    const SettingsLauncher start = launch ? launch : [](const DesktopSettingsPage& page) {
        const QString path = QStandardPaths::findExecutable(page.program);
        return !path.isEmpty() && QProcess::startDetached(path, page.arguments);
    };
    for (const DesktopSettingsPage& page : desktopNotificationSettingsPages()) {
        if (start(page)) return true;
    }
    return false;
}
