#pragma once

#include "core/prayer/city_model.h"

#include <QDateTime>

// Whether a city's own clock shows another time than this computer's at an
// instant. Every prayer time is a clock time of the computer (it is what
// the user lives by), so a text that names a city beside a time says whose
// clock it is when the two differ.
//
// The city's zone is not stored with it: it is found from Qt's zone
// database by the city's country, which is exact for a country of one
// zone. In a country of several, the computer's own zone counts as the
// city's when it is one of that country's and its standard offset lies
// within two and a half hours of the city's solar time (longitude / 15);
// neighbouring zones of one country can then be taken for one another (an
// approximation). Without a country, the longitude alone decides, with the
// same margin. Saying whose clock it is where none was needed is still true.
namespace CityClock {

bool differsFromComputer(const CityModel& city, const QDateTime& instant);

}  // namespace CityClock
