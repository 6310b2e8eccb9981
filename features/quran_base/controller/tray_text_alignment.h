#pragma once

#include <QList>

// Hafs ayahs a mushaf ayah covers, and the mushaf ayahs of a Hafs ayah, as
// the tray places Hafs-numbered tafsir: by the shipped text's own alignment,
// or by the fixed tables without it.
QList<int> trayHafsAyahsForQalun(int surah, int ayah);
QList<int> trayQalunAyahsForHafs(int surah, int hafsAyah);
