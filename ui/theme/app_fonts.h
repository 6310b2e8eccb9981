#pragma once

#include <QString>
#include <QStringList>

// The font families the program names, and the start-up step that loads the
// shipped font files and maps every named family onto what is there.
//
// Only the icon font is always shipped. The interface, Quran, book and hadith
// families are the program's own names; they resolve to the shipped or
// installed faces listed in `substitutesOf`, and to the system's fonts when
// none of those is present.
namespace AppFonts {

inline const QString interface = QStringLiteral("ThmanyahSans");
inline const QString interfaceLatin = QStringLiteral("ReadexLatin");
inline const QString quran = QStringLiteral("QuranicFont");
inline const QString hafs = QStringLiteral("HafsUthmanic");
inline const QString book = QStringLiteral("NotoNaskhArabic");
inline const QString bookMarks = QStringLiteral("VoduRirid");
inline const QString hadith = QStringLiteral("AmiriQuran");

// The real families of the icon font's faces (solid and regular share one
// family and differ by weight).
inline const QString iconFree = QStringLiteral("Font Awesome 6 Free");
inline const QString iconBrands = QStringLiteral("Font Awesome 6 Brands");

// The faces a named family resolves to, in order of preference.
QStringList substitutesOf(const QString& family);

// Loads every .ttf/.otf under `<assetsFolder>/fonts` into the application's
// font database and installs the substitutions. Safe to call again (files
// already loaded are skipped). Returns the number of files newly loaded.
int install(const QString& assetsFolder);

// Whether the icon font's solid and regular faces are loaded.
bool iconFontLoaded();

}  // namespace AppFonts
