#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Ids of the eight short dhikr reminders, in their fixed order. They form
// the preference keys of each reminder's switch and frequency.
inline const QStringList& dhikrReminderOptionIds() {
    static const QStringList ids{QStringLiteral("subhan_allah"),        QStringLiteral("alhamdulillah"),
                                 QStringLiteral("la_ilaha_illa_allah"), QStringLiteral("allahu_akbar"),
                                 QStringLiteral("astaghfirullah"),      QStringLiteral("la_hawla_wa_la_quwwata"),
                                 QStringLiteral("salat_ala_muhammad"),  QStringLiteral("subhan_allah_wabihamdihi")};
    return ids;
}

// How often a dhikr reminder comes.
enum class DhikrReminderFrequency {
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

inline constexpr std::array<DhikrReminderFrequency, 9> kDhikrReminderFrequencies{
    DhikrReminderFrequency::every5Minutes,   DhikrReminderFrequency::every10Minutes,
    DhikrReminderFrequency::every15Minutes,  DhikrReminderFrequency::every20Minutes,
    DhikrReminderFrequency::every30Minutes,  DhikrReminderFrequency::hourly,
    DhikrReminderFrequency::threeTimesDaily, DhikrReminderFrequency::twiceDaily,
    DhikrReminderFrequency::onceDaily};

// The stored text of a frequency.
inline QString dhikrReminderFrequencyKey(DhikrReminderFrequency frequency) {
    switch (frequency) {
    case DhikrReminderFrequency::every5Minutes:
        return QStringLiteral("every_5_minutes");
    case DhikrReminderFrequency::every10Minutes:
        return QStringLiteral("every_10_minutes");
    case DhikrReminderFrequency::every15Minutes:
        return QStringLiteral("every_15_minutes");
    case DhikrReminderFrequency::every20Minutes:
        return QStringLiteral("every_20_minutes");
    case DhikrReminderFrequency::every30Minutes:
        return QStringLiteral("every_30_minutes");
    case DhikrReminderFrequency::hourly:
        return QStringLiteral("hourly");
    case DhikrReminderFrequency::threeTimesDaily:
        return QStringLiteral("three_times_daily");
    case DhikrReminderFrequency::twiceDaily:
        return QStringLiteral("twice_daily");
    case DhikrReminderFrequency::onceDaily:
        return QStringLiteral("once_daily");
    }
    return QStringLiteral("hourly");
}

// The frequency stored as `key`; an unknown text reads as hourly.
inline DhikrReminderFrequency dhikrReminderFrequencyFromKey(const QString& key) {
    for (auto frequency : kDhikrReminderFrequencies) {
        if (dhikrReminderFrequencyKey(frequency) == key) return frequency;
    }
    return DhikrReminderFrequency::hourly;
}

// One planned dhikr reminder, as handed to the notification planner.
struct DhikrReminderSchedule {
    QString optionId;
    DhikrReminderFrequency frequency = DhikrReminderFrequency::hourly;
    bool operator==(const DhikrReminderSchedule&) const = default;
};
