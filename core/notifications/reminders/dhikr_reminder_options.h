#pragma once

#include "core/constants/dhikr_reminders.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One of the eight short dhikr reminders: its id (as in
// dhikrReminderOptionIds()), its Arabic label and the texts from which each
// day's reminder takes its body. Its position in the catalogue forms its
// alert ids.
struct DhikrReminderOption {
    QString id;
    QString label;
    QStringList texts;
};

// The eight options, in their fixed order.
const QList<DhikrReminderOption>& dhikrReminderOptions();
// The option's position in the catalogue, or -1 for an unknown id.
int dhikrReminderOptionIndex(const QString& id);

QString dhikrReminderFrequencyLabel(DhikrReminderFrequency frequency);
// Minutes between two reminders of a repeating frequency; none for the
// frequencies that come at fixed times of the day.
std::optional<int> dhikrReminderIntervalMinutes(DhikrReminderFrequency frequency);
// The "HH:mm" times of the day of a fixed-time frequency; empty otherwise.
QStringList dhikrReminderDailyTimes(DhikrReminderFrequency frequency);
