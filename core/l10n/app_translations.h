#pragma once

#include <QString>

// The interface's own words are written once, in Arabic, through Qt's
// translation functions; their English forms come from the catalogue built
// from translations/sabelune_en.ts and carried in the program's resources.
// The catalogue is in force exactly while the interface is English, so every
// tr() and QCoreApplication::translate() call answers in the language shown.
namespace AppTranslations {

// Installs the English catalogue for "en" and removes it for any other code.
// AppLanguage calls it on every change of the interface language; without an
// application object it does nothing.
void apply(const QString& languageCode);

// Whether the English catalogue is installed now.
bool englishLoaded();

}  // namespace AppTranslations
