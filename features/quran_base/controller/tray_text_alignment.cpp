/*
 * Forwards the tray's two lookups unchanged to the shared ayah number maps, one call for each
 * direction.
 */
#include "features/quran_base/controller/tray_text_alignment.h"

#include "core/quran/ayah_number_maps.h"

QList<int> trayHafsAyahsForQalun(int surah, int ayah) { return tafsirAyahNumbersForQalun(surah, ayah); }

QList<int> trayQalunAyahsForHafs(int surah, int hafsAyah) { return qalunAyahNumbersForTafsir(surah, hafsAyah); }
