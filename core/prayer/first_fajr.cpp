/*
 * Works out how long before the listed fajr the first adhan falls, and checks the minutes of the
 * pre-fajr reminder. time() asks leadMinutes(), which takes either the user's minutes or, for a
 * listed city with a known latitude, the twilight gap found from the sun's declination and two
 * hour angles. An empty result passes up through these steps and means there is no first adhan
 * that day. Apart from constant tables nothing is kept between calls.
 */
#include "core/prayer/first_fajr.h"

#include "core/l10n/numerals.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kFirstFajrDepression = -0.32114058236695664;  // -18.4 degrees
constexpr double kListedFajrDepression = -0.2617993877991494;  // -15 degrees

// Codes are matched exactly, including case: "LY.Benghazi" is listed, "LY.BENGHAZI" is not.
const QSet<QString>& secondFajrCities() {
    static const QSet<QString> codes{
        "LY.ABARIQAH",        "LY.ALBAYDAA",       "LY.ALGATRON",     "LY.ALKAFRAH",      "LY.AWJALH",
        "LY.Ajdabiya",        "LY.Almarag",        "LY.BRAK",         "LY.Benghazi",      "LY.DARNAH",
        "LY.Emsaed",          "LY.Hoon",           "LY.IJKHARRA",     "LY.Jalo",          "LY.M.abraq",
        "LY.M.barqinshatti",  "LY.M.beershahab",   "LY.M.edrishatti", "LY.M.harawa",      "LY.M.marsadefna",
        "LY.M.qaara",         "LY.M.qaserjadi",    "LY.M.qmenes",     "LY.M.qordashatti", "LY.M.qubba",
        "LY.M.salooq",        "LY.M.sokna",        "LY.M.tazerbo",    "LY.M.temesa",      "LY.M.trahgen",
        "LY.M.umrezam",       "LY.M.wadibawanees", "LY.M.wadiutba",   "LY.M.weddan",      "LY.M.zallah",
        "LY.SABHA",           "LY.Shahat",         "LY.Tobruk",       "LY.Ubari",         "LY.ghat",
        "LY.morzg_wadi_etba", "LY.mrada"};
    return codes;
}

// Angle between the sun's noon position and the point where it stands at the given altitude,
// negative below the horizon. All inputs are in radians, the result in degrees.
std::optional<double> hourAngleDegrees(double depressionRadians, double phi, double delta) {
    const double cosH =
        (std::sin(depressionRadians) - std::sin(phi) * std::sin(delta)) / (std::cos(phi) * std::cos(delta));
    // Outside this range the sun does not reach that altitude on the day, and acos would give NaN.
    // At latitude 50 in late June the value for 18.4 degrees is about -1.05, so the result is
    // empty.
    if (cosH < -1 || cosH > 1) return std::nullopt;
    return std::acos(cosH) / kDegToRad;
}

}  // namespace

bool FirstFajr::isSecondFajrCity(const std::optional<QString>& cityCode) {
    return cityCode && secondFajrCities().contains(*cityCode);
}

bool FirstFajr::enabledFor(std::optional<bool> storedSwitch, const std::optional<QString>& cityCode) {
    // A stored choice wins in both directions: false silences even a listed city. The list decides
    // only when nothing is stored.
    return storedSwitch ? *storedSwitch : isSecondFajrCity(cityCode);
}

int FirstFajr::validMinutes(std::optional<int> minutes) {
    if (!minutes) return 20;
    switch (*minutes) {
    case 10:
    case 15:
    case 20:
    case 30:
    case 45:
    case 60:
        return *minutes;
    default:
        return 20;
    }
}

std::optional<int> FirstFajr::leadMinutes(const std::optional<QString>& cityCode, const QDateTime& fajr, bool enabled,
                                          std::optional<int> userMinutes, std::optional<double> latitude) {
    if (!enabled) return std::nullopt;
    // From here on a listed city with a latitude ignores the user's minutes, even when no gap can
    // be computed.
    if (!isSecondFajrCity(cityCode) || !latitude) return validMinutes(userMinutes);
    const auto gap = twilightGapMinutes(fajr, *latitude);
    if (!gap) return std::nullopt;
    // Benghazi on 21 June 2024 has a gap of 21.89 minutes, which becomes a lead of 22.
    const int lead = static_cast<int>(std::round(*gap));
    if (lead <= 0) return std::nullopt;
    return lead;
}

std::optional<double> FirstFajr::twilightGapMinutes(const QDateTime& date, double latitude) {
    const double phi = latitude * kDegToRad;
    const double delta = declination(date) * kDegToRad;
    const auto first = hourAngleDegrees(kFirstFajrDepression, phi, delta);
    const auto listed = hourAngleDegrees(kListedFajrDepression, phi, delta);
    if (!first || !listed) return std::nullopt;
    // The sky turns one degree in 4 minutes. The deeper sun is farther from noon, so the first
    // angle is the larger and the difference is positive.
    return (*first - *listed) * 4.0;
}

double FirstFajr::declination(const QDateTime& date) {
    const QDate d = date.date();
    // Day of the year counted from 1, so the angle g below is 0 on 1 January; 21 June 2024 is day
    // 173 and gives about 2.96 radians.
    const int n = 1 + static_cast<int>(QDate(d.year(), 1, 1).daysTo(d));
    const double g = (n - 1) * 0.01721420632103996;
    return (0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
            0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g)) *
           180.0 / M_PI;
}

std::optional<QDateTime> FirstFajr::time(const std::optional<QString>& cityCode, bool enabled, const QDateTime& fajr,
                                         std::optional<int> userMinutes, std::optional<double> latitude) {
    const auto lead = leadMinutes(cityCode, fajr, enabled, userMinutes, latitude);
    if (!lead) return std::nullopt;
    // A lead of 22 moves a fajr of 04:10 to 03:48.
    return fajr.addSecs(-qint64(*lead) * 60);
}

// Has 90 and 120 beyond the choices of FirstFajr::validMinutes, so the two lists are not
// interchangeable.
bool PreFajrMinutes::isPreset(int minutes) {
    switch (minutes) {
    case 10:
    case 15:
    case 20:
    case 30:
    case 45:
    case 60:
    case 90:
    case 120:
        return true;
    default:
        return false;
    }
}

std::optional<int> PreFajrMinutes::parse(const QString& text) {
    // Run after trimming and digit conversion. It refuses signs, which toInt would accept, and
    // three digits at most cannot overflow; "007" passes and gives 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}\\z"));
    const QString western = toWesternNumerals(text.trimmed());
    if (!digits.match(western).hasMatch()) return std::nullopt;
    const int v = western.toInt();
    if (v < 1 || v > 240) return std::nullopt;
    return v;
}

// Pulls a number into range where parse() would refuse it: 300 becomes 240 and -5 becomes 0.
int PreFajrMinutes::clamp(int minutes) {
    if (minutes <= 0) return 0;
    return minutes > 240 ? 240 : minutes;
}
