#pragma once

#include <QString>

#include <array>

// The six daily slots in their fixed order; the order is an index
// everywhere. Shurouq (sunrise) is a time of the day, not a prayer.
enum class PrayerName { fajr, shurouq, dhuhr, asr, maghrib, isha };

inline constexpr std::array<PrayerName, 6> kAllPrayerNames{PrayerName::fajr, PrayerName::shurouq, PrayerName::dhuhr,
                                                           PrayerName::asr,  PrayerName::maghrib, PrayerName::isha};

// Of six values kept one per slot, the one that belongs to `prayer`; the
// one place that maps a slot onto its own member (a time, an offset, a switch).
template <typename T>
T& slotOf(PrayerName prayer, T& fajr, T& shurouq, T& dhuhr, T& asr, T& maghrib, T& isha) {
    switch (prayer) {
    case PrayerName::fajr:
        return fajr;
    case PrayerName::shurouq:
        return shurouq;
    case PrayerName::dhuhr:
        return dhuhr;
    case PrayerName::asr:
        return asr;
    case PrayerName::maghrib:
        return maghrib;
    case PrayerName::isha:
        break;
    }
    return isha;
}

// "The five prayers": every slot but shurouq, in order.
inline constexpr std::array<PrayerName, 5> kFivePrayerNames{PrayerName::fajr, PrayerName::dhuhr, PrayerName::asr,
                                                            PrayerName::maghrib, PrayerName::isha};

// The name used in preference keys and asset names ("fajr", "shurouq", ...).
inline QString prayerNameKey(PrayerName prayer) {
    switch (prayer) {
    case PrayerName::fajr:
        return QStringLiteral("fajr");
    case PrayerName::shurouq:
        return QStringLiteral("shurouq");
    case PrayerName::dhuhr:
        return QStringLiteral("dhuhr");
    case PrayerName::asr:
        return QStringLiteral("asr");
    case PrayerName::maghrib:
        return QStringLiteral("maghrib");
    case PrayerName::isha:
        return QStringLiteral("isha");
    }
    return {};
}
