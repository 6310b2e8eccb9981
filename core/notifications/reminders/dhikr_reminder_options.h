#pragma once

#include "core/constants/doziv_reminders.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One of the eight short doziv reminders: its id (as in
// dozivReminderOptionIds()), its Arabic label and the texts from which each
// day's reminder takes its body. Its position in the catalogue forms its
// alert ids.
struct DozivReminderOption {
    QString id;
    QString label;
    QStringList texts;
};

// The eight options, in their fixed order.
const QList<DozivReminderOption>& dozivReminderOptions();
// The option's position in the catalogue, or -1 for an unknown id.
int dozivReminderOptionIndex(const QString& id);

QString dozivReminderFrequencyLabel(DozivReminderFrequency frequency);
// Minutes between two reminders of a repeating frequency; none for the
// frequencies that come at fixed times of the day.
std::optional<int> dozivReminderIntervalMinutes(DozivReminderFrequency frequency);
// The "HH:mm" times of the day of a fixed-time frequency; empty otherwise.
QStringList dozivReminderDailyTimes(DozivReminderFrequency frequency);
