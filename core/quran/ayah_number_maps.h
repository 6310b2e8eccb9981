#pragma once

#include <QList>

// Conversions between the mushaf's Qalun ayah numbers and the Hafs numbers
// of tafsir books, the English translation, study material and word data.
// One ayah of one numbering can cover several of the other, so each answer
// is a list: first the shifted number, then the extra ayahs it also covers.
// Surahs outside 1..114 and ayahs outside the tables map to themselves.
// The shipped text's own alignment answers where it is shipped; the fixed
// range tables answer elsewhere, and always in the fixed* forms.

// Hafs ayahs a mushaf ayah covers (tafsir, translation, study material).
QList<int> tafsirAyahNumbersForQalun(int surah, int ayah);
// As tafsirAyahNumbersForQalun, but in surah 1 the basmala (Hafs 1:1) is
// dropped from a list of two or more: it carries no words of the Qalun text.
QList<int> wordAyahNumbersForQalun(int surah, int ayah);
// Hafs ayahs whose commentary belongs under a mushaf ayah: as
// tafsirAyahNumbersForQalun, but al-Fatiha's first ayah leaves the basmala
// (Hafs 1:1) out, so that it reads the commentary on «الحمد لله»; the
// basmala's own commentary stands with the basmala.
QList<int> commentaryAyahNumbersForQalun(int surah, int ayah);
// Mushaf ayahs a Hafs ayah covers.
QList<int> qalunAyahNumbersForTafsir(int surah, int ayah);

// The fixed range tables alone.
QList<int> fixedHafsAyahNumbersForQalun(int surah, int ayah);
QList<int> fixedQalunAyahNumbersForHafs(int surah, int ayah);
