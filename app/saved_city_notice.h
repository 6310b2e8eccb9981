#pragma once

#include <QString>

class SabeluneApp;

// The words of the notice shown when the city the user chose is no longer
// in the city list, in the interface language.
QString savedCityNotFoundNotice(const QString& cityName);

// Shows that notice once, as soon as the prayer times learn of it, with an
// action that opens the city picker. Lives as long as `app`.
void watchSavedCityNotFound(SabeluneApp* app);
