#pragma once

#include "core/prayer/city_model.h"

#include <QString>

// A city's name in the interface language. Arabic: the name it is shown
// under everywhere. English: the Latin name the city's code is made of (the
// shipped list keeps its English names there: "LY.TRIPOLI" is "Tripoli"),
// or the Arabic name when the code holds none.
QString cityNameInInterfaceLanguage(const CityModel& city);
