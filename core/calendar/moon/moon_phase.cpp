/*
 * Computes the moon's age from the time elapsed since a reference new moon, then derives the lit
 * fraction, name and trend from that age. forDate finds the age and hands it to forAge, so both
 * ways of building a phase share one calculation.
 */
#include "core/calendar/moon/moon_phase.h"

#include <QTimeZone>

#include <array>
#include <cmath>
#include <numbers>

namespace {

struct PhaseName {
    double from;
    const char16_t* ar;
    const char* en;
};

// Each row holds from its age up to the next row's.
constexpr std::array<PhaseName, 9> kNames{{
    {0.0, u"محاق", "New moon"},
    {1.85, u"هلال متزايد", "Waxing crescent"},
    {7.38, u"تربيع أول", "First quarter"},
    {9.23, u"أحدب متزايد", "Waxing gibbous"},
    {14.77, u"بدر", "Full moon"},
    {16.61, u"أحدب متناقص", "Waning gibbous"},
    {22.15, u"تربيع أخير", "Last quarter"},
    {23.99, u"هلال متناقص", "Waning crescent"},
    {27.68, u"محاق", "New moon"},
}};

// The last row starting at or below the age wins, so rows must stay in ascending order: age 10
// passes 9.23 but not 14.77 and is a waxing gibbous.
const PhaseName& rowFor(double ageDays) {
    const PhaseName* row = &kNames.front();
    for (const auto& r : kNames) {
        if (ageDays >= r.from) row = &r;
    }
    return *row;
}

const QDateTime& epoch() {
    static const QDateTime e(QDate(2000, 1, 6), QTime(18, 14), QTimeZone::utc());
    return e;
}

}  // namespace

MoonPhase MoonPhase::forDate(const QDateTime& date) {
    // Whole minutes, cut toward zero, as the model counts them.
    const qint64 minutes = (date.toMSecsSinceEpoch() - epoch().toMSecsSinceEpoch()) / 60000;
    double age = std::fmod(static_cast<double>(minutes) / 1440.0, kSynodicMonth);
    // fmod keeps the sign of its input, so instants before the epoch give a negative age; one
    // month is added to bring it into range.
    if (age < 0) age += kSynodicMonth;
    if (age >= kSynodicMonth) age = 0;  // a rounding step of the wrap above
    return forAge(age);
}

MoonPhase MoonPhase::forAge(double ageDays) {
    MoonPhase phase;
    phase.ageDays = ageDays;
    // The cosine gives 0 at age 0, about one half near 7.38 and 1 at mid-month.
    phase.illumination = (1.0 - std::cos(2.0 * std::numbers::pi * ageDays / kSynodicMonth)) / 2.0;
    phase.nameAr = nameArForAge(ageDays);
    return phase;
}

QString MoonPhase::nameArForAge(double ageDays) { return QString::fromUtf16(rowFor(ageDays).ar); }

QString MoonPhase::nameEnForAge(double ageDays) { return QString::fromLatin1(rowFor(ageDays).en); }

int MoonPhase::illuminationPercent() const { return static_cast<int>(std::lround(illumination * 100.0)); }

QString MoonPhase::trendLabelAr() const { return waxing() ? QStringLiteral("متزايد") : QStringLiteral("متناقص"); }

QString MoonPhase::trendLabelEn() const { return waxing() ? QStringLiteral("waxing") : QStringLiteral("waning"); }
