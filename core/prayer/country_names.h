#pragma once

#include <QString>

// English short names of 189 ISO 3166-1 alpha-2 codes. The name of a code
// (any case; "UK" counts as "GB"), or the code upper-cased when it is not in
// the table.
QString englishCountryNameForGeocode(const QString& code);

// Whether the upper-cased code is one of the table's keys.
bool isCountryNameTableKey(const QString& code);
int countryNameTableSize();
