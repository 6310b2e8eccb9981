#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// What the reminders need of the daily content: its texts by collection
// ("morning_body", "evening_body") and the index of the day, which makes
// each day's pick change at local midnight.
class ReminderContentSource {
public:
    virtual ~ReminderContentSource() = default;
    // Completes once the content can be read; may fail.
    virtual QCoro::Task<void> load() = 0;
    // The collection's texts in order; empty when it has none.
    virtual QStringList texts(const QString& collection) const = 0;
    virtual int dayIndex() const = 0;
};

// No content at all: every collection is empty and the day is counted on the
// clock from 2020-01-01, as the daily content counts it.
class NoReminderContent : public ReminderContentSource {
public:
    QCoro::Task<void> load() override;
    QStringList texts(const QString& collection) const override;
    int dayIndex() const override;
};

// The day's text of a list: (day index + salt) modulo its length; none for
// an empty list.
std::optional<QString> reminderPickOfDay(const QStringList& texts, int dayIndex, int salt = 0);
