#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <array>
#include <optional>

class SolarEphemeris;

// Asr begins when an object's shadow equals its noon shadow plus its length
// (Shafi) or plus twice its length (Hanafi).
enum class Madhab { shafi, hanafi };

// How fajr and isha are bounded where twilight lasts long or all night: the
// night runs from sunset to the next sunrise; fajr is never earlier than
// sunrise minus half of it, isha never later than sunset plus half of it.
enum class HighLatitudeRule { middleOfTheNight };

// Whole minutes added to each computed time, in the order of the day.
struct PrayerAdjustments {
    int fajr = 0;
    int sunrise = 0;
    int dhuhr = 0;
    int asr = 0;
    int maghrib = 0;
    int isha = 0;
    bool operator==(const PrayerAdjustments&) const = default;
};

struct CalculationParameters {
    double fajrAngle = 18;  // degrees of the sun below the horizon
    double ishaAngle = 17;  // used when ishaInterval is 0
    int ishaInterval = 0;   // minutes after sunset; 1 or more replaces the angle
    Madhab madhab = Madhab::shafi;
    HighLatitudeRule highLatitudeRule = HighLatitudeRule::middleOfTheNight;
    PrayerAdjustments methodAdjustments;  // the method's own corrections
    PrayerAdjustments adjustments;        // the user's corrections
    bool operator==(const CalculationParameters&) const = default;
};

struct GeoCoordinates {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

// One day's six instants as seconds since the Unix epoch, each rounded to
// the nearest minute (30 seconds and more round up) after its adjustments.
struct PrayerInstants {
    enum Slot { fajr, sunrise, dhuhr, asr, maghrib, isha, slotCount };
    std::array<qint64, slotCount> seconds{};

    qint64 operator[](int slot) const { return seconds[slot]; }
    // The instant as a date-time of the computer's own time zone.
    QDateTime localTime(int slot) const;
};

// Prayer times by the standard astronomical method: the sun's position at 0h
// UT of the day and its neighbours, transit and hour angles interpolated
// between them and corrected once, asr by shadow length, and the
// high-latitude bound. The date is a calendar day taken in UTC; the answer
// is a set of instants. No times exist where the sun does not rise or set
// that day (or the next), and the answer is then empty.
class PrayerCalculator {
public:
    static std::optional<PrayerInstants> compute(const GeoCoordinates& place, int year, int month, int day,
                                                 const CalculationParameters& parameters);

    // The same for day `dayIndex` of a table shared by many places.
    static std::optional<PrayerInstants> compute(const GeoCoordinates& place, const SolarEphemeris& ephemeris,
                                                 int dayIndex, const CalculationParameters& parameters);
};
