#pragma once

#include <QDateTime>
#include <QString>

// The moon's phase at an instant by a mean-lunation model: days since the
// mean new moon of 2000-01-06 18:14 UTC, modulo one synodic month. Good to
// within about a day of the true phase, which is what the cards show.
struct MoonPhase {
    static constexpr double kSynodicMonth = 29.53059;
    // Where the moon turns from waxing to waning, for the trend word and the
    // side of the painted shadow.
    static constexpr double kWaningFrom = 14.765;

    double ageDays = 0;       // 0 <= ageDays < kSynodicMonth
    double illumination = 0;  // lit fraction of the disk, 0 (new) to 1 (full)
    QString nameAr;

    // Any instant, local or UTC.
    static MoonPhase forDate(const QDateTime& date);
    // The phase at an age of the lunation, for callers that already have it.
    static MoonPhase forAge(double ageDays);

    static QString nameArForAge(double ageDays);
    static QString nameEnForAge(double ageDays);

    bool waxing() const { return ageDays < kWaningFrom; }
    // The lit fraction in whole percent, rounded to the nearest.
    int illuminationPercent() const;
    // "متزايد" while waxing, "متناقص" while waning.
    QString trendLabelAr() const;
    QString trendLabelEn() const;
    QString nameEn() const { return nameEnForAge(ageDays); }
};
