/*
 * Turns an alert and its planned instant into a text key and keeps the keys of alerts already
 * shown as one string list in the preferences. Asking about an alert and noting one build the key
 * the same way and read the stored list afresh, so the two must be given the same `byInstant` for
 * an alert. Noting one also drops old lines, which keeps the list short.
 */
#include "core/notifications/shown_notification_ledger.h"

#include "core/notifications/notification_service.h"
#include "platform/base/errors.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QStringList>

#include <exception>

namespace {

const QLatin1Char kSeparator('|');

// The stored lines, none when the value is missing or of another type.
QStringList readLines(Preferences& store, const QString& key) {
    try {
        return prefs::readStringList(store, key).value_or(QStringList());
    } catch (const StateError&) {
        return {};
    }
}

QDate dateOf(const QString& line) { return QDate::fromString(line.section(kSeparator, 1, 1), Qt::ISODate); }

}  // namespace

ShownNotificationLedger::ShownNotificationLedger(Preferences* preferences) : m_preferences(preferences) {}

Preferences& ShownNotificationLedger::store() const { return m_preferences ? *m_preferences : Preferences::instance(); }

QString ShownNotificationLedger::keyOf(const NotificationRequest& request, const QDateTime& instant, bool byInstant) {
    const QDateTime local = instant.toLocalTime();
    const QString date = local.date().toString(Qt::ISODate);
    if (NotificationService::isPrayerBlockId(request.id)) {
        // The block's ids count days from the day of planning; the kind
        // within a day is what stays.
        const int kind = (request.id - NotificationService::kPrayerBlockFirst) % 1000;
        // Ids one planning day apart differ by 1000, so the ids 3 and 2003 past the block's first
        // both have kind 3 and, for the same local date, share a key such as "prayer3|2026-03-10".
        return QStringLiteral("prayer%1").arg(kind) + kSeparator + date;
    }
    // In UTC the two passes of a repeated hour give different texts; the local time of day would
    // give the same one twice.
    const QString when =
        byInstant ? u'@' + instant.toUTC().toString(Qt::ISODate) : local.time().toString(QStringLiteral("HH:mm"));
    return QString::number(request.id) + kSeparator + date + kSeparator + when;
}

bool ShownNotificationLedger::hasShown(const NotificationRequest& request, const QDateTime& instant,
                                       bool byInstant) const {
    return readLines(store(), kPreferenceKey).contains(keyOf(request, instant, byInstant));
}

void ShownNotificationLedger::noteShown(const NotificationRequest& request, const QDateTime& instant, bool byInstant) {
    QStringList lines = readLines(store(), kPreferenceKey);
    const QString key = keyOf(request, instant, byInstant);
    if (lines.contains(key)) return;
    lines.append(key);
    QDate newest = instant.toLocalTime().date();
    // The age limit counts from the newest date in the list, not from the clock. With 2026-03-10
    // as the newest, lines of 8 to 10 March stay and one of 7 March goes.
    for (const QString& line : lines) newest = std::max(newest, dateOf(line));
    const QDate oldest = newest.addDays(-kKeepDays);
    lines.removeIf([&oldest](const QString& line) {
        const QDate day = dateOf(line);
        return !day.isValid() || day < oldest;
    });
    try {
        store().setStringList(kPreferenceKey, lines);
    } catch (const std::exception& error) {
        // Only a restart within the hour could show it again.
        qDebug().noquote() << QStringLiteral("[NotificationService] could not store the shown alerts: ") +
                                  QString::fromUtf8(error.what());
    }
}
