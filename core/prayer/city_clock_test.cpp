/*
 * Checks CityClock::differsFromComputer with pairs of a computer zone and a city. Each pair is
 * tried at noon UTC in January and in July, so one expected answer has to hold on both sides of a
 * daylight-saving change.
 */
#include "core/prayer/city_clock.h"

#include "testing/zone_scope.h"

#include <gtest/gtest.h>

namespace {

// differsFromComputer reads just the country and the longitude; the other fields are fillers.
CityModel place(const char* country, double lat, double lng) {
    return CityModel{
        1,  QString::fromLatin1(country), QString::fromLatin1(country) + QStringLiteral(".X"), QStringLiteral("x"), lat,
        lng};
}

TEST(CityClockTest, TellsWhenTheCityKeepsAnotherClockThanTheComputer) {
    struct Case {
        const char* computer;
        CityModel city;
        bool differs;
    };
    const CityModel toronto = place("CA", 43.65, -79.38);
    // Longitude -176.56 is solar time -11.77 h. Chatham's standard offset of +12.75 h lies 24.52 h
    // away, which folds to 0.52 and so counts as near.
    const CityModel waitangi = place("NZ", -43.95, -176.56);
    const Case cases[] = {
        {"UTC", toronto, true},
        {"America/Toronto", toronto, false},
        {"America/Vancouver", toronto, true},
        {"Asia/Tokyo", toronto, true},
        {"Pacific/Chatham", waitangi, false},
        {"UTC", waitangi, true},
        {"Africa/Tripoli", place("LY", 32.9, 13.18), false},
        {"Europe/Berlin", place("TR", 41.01, 28.98), true},
        {"Europe/Istanbul", place("TR", 41.01, 28.98), false},
        {"Europe/Madrid", place("ES", 40.42, -3.7), false},
        {"Europe/London", place("UK", 51.5, -0.13), false},
        {"Europe/Berlin", place("UK", 51.5, -0.13), true},
    };
    for (const QDate& date : {QDate(2026, 1, 15), QDate(2026, 7, 15)}) {
        for (const Case& c : cases) {
            ZoneScope zone(c.computer);
            const QDateTime noon(date, QTime(12, 0), Qt::UTC);
            EXPECT_EQ(CityClock::differsFromComputer(c.city, noon), c.differs)
                << c.computer << " " << c.city.countryCode.toStdString() << " "
                << date.toString(Qt::ISODate).toStdString();
        }
    }
}

}  // namespace
