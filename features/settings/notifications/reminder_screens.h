#pragma once

#include "features/settings/notifications/timing_screens.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

// A time of day in the interface language's form: 24-hour or with the
// language's morning and evening marks, in Western digits.
QString timeOfDayText(int hour, int minute);

// A switch row and, under it, its time row: the time (or a fixed label that
// replaces it) opens the time picker while the switch is on and no fixed
// label is given. The two rows go into the caller's group.
struct AdhkarReminderRowOptions {
    QString title;
    bool enabled = false;
    QString time;  // "HH:mm"
    std::optional<QString> fixedLabel{};
    std::function<void(bool)> onToggle{};
    std::function<void(const QString&)> onTime{};
};
QList<QWidget*> adhkarReminderRows(const AdhkarReminderRowOptions& options);

// "/settings/notifications/adhkar": one card per dhikr reminder.
class SettingsAdhkarNotificationsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsAdhkarNotificationsScreen(NotificationPushNamed push, QWidget* parent = nullptr);
};

// "/settings/notifications/adhkar/frequency": the nine frequencies of one
// reminder, named by the route argument.
class SettingsDhikrReminderFrequencyScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDhikrReminderFrequencyScreen(const QVariant& argument, QWidget* parent = nullptr);
    // The option's id for a route argument: the first option unless the
    // argument is a text naming one.
    static QString optionIdFromArgument(const QVariant& argument);
};

// "/settings/notifications/other": adhkar, prayer-anchored, fasting, hijama
// and custom reminders.
class SettingsOtherNotificationsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsOtherNotificationsScreen(NotificationPushNamed push, QWidget* parent = nullptr);
    static QString formatTime(const QString& text);
};

// "/settings/notifications/rawatib".
class SettingsRawatibScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsRawatibScreen(QWidget* parent = nullptr);
};

// "/settings/notifications/occasions".
class SettingsIslamicOccasionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsIslamicOccasionsScreen(QWidget* parent = nullptr);
};
