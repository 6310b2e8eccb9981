#pragma once

#include <QString>

// The interface's own words are written once, in Arabic, through Qt's
// translation functions; their English forms come from the catalogue built
// from translations/sabelune_en.ts and carried in the program's resources.
// The catalogue is in force exactly while the interface is English, so every
// tr() and QCoreApplication::translate() call answers in the language shown.
// While it is Arabic, the catalogue from translations/sabelune_ar.ts is in
// force instead: it holds only counted phrases (tr("…%n…", nullptr, n)),
// whose Arabic forms for zero, one, two, few, many and other it picks.
namespace AppTranslations {

// Installs the English catalogue for "en" and the Arabic one for any other
// code, in place of the one in force.
// AppLanguage calls it on every change of the interface language; without an
// application object it does nothing.
void apply(const QString& languageCode);

// Whether the English catalogue is installed now.
bool englishLoaded();

}  // namespace AppTranslations
