#pragma once

#include "core/services/custom_notification_model.h"

#include <QList>
#include <QTime>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class ReminderSettings;
class SettingsRow;

// The edit sheet's content: title, text, time and days of one reminder,
// kept only while the sheet is open. Saving needs a title and a text.
class CustomNotificationEditor : public QWidget {
    Q_OBJECT

public:
    CustomNotificationEditor(ReminderSettings& settings, std::optional<CustomNotificationModel> model,
                             QWidget* parent = nullptr);

    // The time of an existing reminder: hour 8 and minute 0 where a part does
    // not read.
    static QTime timeOf(const QString& stored);
    // The order the chips stand in: Sunday first.
    static const QList<int>& chipOrder();

    QLineEdit* titleField() const { return m_title; }
    QPlainTextEdit* bodyField() const { return m_body; }
    QTime time() const { return m_time; }
    void setTime(QTime time);
    const QList<int>& days() const { return m_days; }
    // Removes a chosen day, else appends it.
    void toggleDay(int isoDay);
    // The reminder as it would be saved now, or none while the title or the
    // text is empty.
    std::optional<CustomNotificationModel> draft() const;
    // Saves (add or update, not awaited) and closes the sheet; nothing
    // happens while the draft is incomplete.
    bool save();

private:
    void rebuildDays();
    void rebuildTime();

    ReminderSettings& m_settings;
    std::optional<CustomNotificationModel> m_model;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QTime m_time;
    QList<int> m_days;
    QWidget* m_timeHost = nullptr;
    QWidget* m_daysHost = nullptr;
};

// "/settings/notifications/custom": the user's own reminders.
class SettingsCustomNotificationsScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCustomNotificationsScreen(QWidget* parent = nullptr);
    // Opens the edit sheet (a new reminder when the model is none).
    static void showEditSheet(QWidget* context, ReminderSettings& settings,
                              std::optional<CustomNotificationModel> model);
};
