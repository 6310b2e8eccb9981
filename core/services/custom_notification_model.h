#pragma once

#include <QList>
#include <QString>

// One reminder the user wrote: a title and body at a time of day on some
// days of the week. Stored as one JSON object text per reminder.
struct CustomNotificationModel {
    QString id;
    QString title;
    QString body;
    QString time = QStringLiteral("08:00");  // "HH:mm"
    QList<int> daysOfWeek;

    QString toJson() const;
    // Missing or null fields take their defaults; a text that is not a JSON object,
    // or a field of another type, throws StateError.
    static CustomNotificationModel fromJson(const QString& text);

    bool operator==(const CustomNotificationModel&) const = default;
};
