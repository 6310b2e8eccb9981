#pragma once

#include <QList>

class AyahAlignment;

// The shipped Quran text's own Qalun-Hafs alignment (the build writes it
// from a word-by-word alignment of the two texts), read once for each asset
// folder; empty when it is not shipped. The tray places Hafs-numbered tafsir
// with it, since the fixed range tables part ways with this text in places
// (Qalun 2:254 is the second half of Hafs 2:255, not Hafs 2:256).
const AyahAlignment& shippedAyahAlignment();

// Hafs ayahs a mushaf ayah covers, and the mushaf ayahs of a Hafs ayah: by
// the shipped alignment, or by the fixed tables without it.
QList<int> trayHafsAyahsForQalun(int surah, int ayah);
QList<int> trayQalunAyahsForHafs(int surah, int hafsAyah);
