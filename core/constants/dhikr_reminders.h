#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Ids of the eight short doziv reminders, in their fixed order. They form
// the preference keys of each reminder's switch and frequency.
inline const QStringList& dozivReminderOptionIds() {
    static const QStringList ids{
        QStringLiteral("subhan_allah"),       QStringLiteral("alhamdulillah"),
        QStringLiteral("la_ilaha_illa_allah"), QStringLiteral("allahu_akbar"),
        QStringLiteral("astaghfirullah"),     QStringLiteral("la_hawla_wa_la_quwwata"),
        QStringLiteral("salat_ala_muhammad"), QStringLiteral("subhan_allah_wabihamdihi")};
    return ids;
}

// How often a doziv reminder comes.
enum class DozivReminderFrequency {
    every5Minutes,
    every10Minutes,
    every15Minutes,
    every20Minutes,
    every30Minutes,
    hourly,
    threeTimesDaily,
    twiceDaily,
    onceDaily,
};

inline constexpr std::array<DozivReminderFrequency, 9> kDozivReminderFrequencies{
    DozivReminderFrequency::every5Minutes,  DozivReminderFrequency::every10Minutes,
    DozivReminderFrequency::every15Minutes, DozivReminderFrequency::every20Minutes,
    DozivReminderFrequency::every30Minutes, DozivReminderFrequency::hourly,
    DozivReminderFrequency::threeTimesDaily, DozivReminderFrequency::twiceDaily,
    DozivReminderFrequency::onceDaily};

// The stored text of a frequency.
inline QString dozivReminderFrequencyKey(DozivReminderFrequency frequency) {
    switch (frequency) {
    case DozivReminderFrequency::every5Minutes: return QStringLiteral("every_5_minutes");
    case DozivReminderFrequency::every10Minutes: return QStringLiteral("every_10_minutes");
    case DozivReminderFrequency::every15Minutes: return QStringLiteral("every_15_minutes");
    case DozivReminderFrequency::every20Minutes: return QStringLiteral("every_20_minutes");
    case DozivReminderFrequency::every30Minutes: return QStringLiteral("every_30_minutes");
    case DozivReminderFrequency::hourly: return QStringLiteral("hourly");
    case DozivReminderFrequency::threeTimesDaily: return QStringLiteral("three_times_daily");
    case DozivReminderFrequency::twiceDaily: return QStringLiteral("twice_daily");
    case DozivReminderFrequency::onceDaily: return QStringLiteral("once_daily");
    }
    return QStringLiteral("hourly");
}

// The frequency stored as `key`; an unknown text reads as hourly.
inline DozivReminderFrequency dozivReminderFrequencyFromKey(const QString& key) {
    for (auto frequency : kDozivReminderFrequencies) {
        if (dozivReminderFrequencyKey(frequency) == key) return frequency;
    }
    return DozivReminderFrequency::hourly;
}

// One planned doziv reminder, as handed to the notification planner.
struct DozivReminderSchedule {
    QString optionId;
    DozivReminderFrequency frequency = DozivReminderFrequency::hourly;
    bool operator==(const DozivReminderSchedule&) const = default;
};
