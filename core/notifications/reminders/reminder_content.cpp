/*
 * Supplies an empty stand-by content source and picks a list's text for a given day.
 */
#include "core/notifications/reminders/reminder_content.h"

#include "platform/base/clock.h"

#include <algorithm>

QCoro::Task<void> NoReminderContent::load() { co_return; }

QStringList NoReminderContent::texts(const QString&) const { return {}; }

int NoReminderContent::dayIndex() const {
    return static_cast<int>(std::max<qint64>(0, QDate(2020, 1, 1).daysTo(Clock::get().now().toLocalTime().date())));
}

std::optional<QString> reminderPickOfDay(const QStringList& texts, int dayIndex, int salt) {
    if (texts.isEmpty()) return std::nullopt;
    const qint64 n = texts.size();
    qint64 at = (static_cast<qint64>(dayIndex) + salt) % n;
    // C++ remainders keep the sign of the dividend: with 3 texts, -1 gives -1, moved here to 2.
    if (at < 0) at += n;
    return texts.at(at);
}
