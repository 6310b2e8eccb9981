#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What describes an ayah selected on a page: its text for copying and the
// tray, its label, and the Hafs-numbered ayahs whose tafsir belongs to it.

// The Hafs ayahs whose tafsir belongs to a selected ayah where the general
// mapping of the two numberings does not hold; none where it does.
std::optional<QList<int>> mushafTafsirAyahNumbers(int surah, int ayah);

// "سورة <name> · آية <n>"; the surah's number stands in for a name not known.
QString mushafSelectionLabel(int surah, int ayah, const QString& surahName);

// The ayah's text: a fixed text for the ayahs the text database words apart
// from the print, else the database's text, else the label.
QString mushafSelectionText(int surah, int ayah, const std::optional<QString>& verseText, const QString& label);
