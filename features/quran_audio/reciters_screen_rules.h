#pragma once

#include "features/quran_audio/recitation.h"
#include "features/quran_audio/reciter_download_watcher.h"

#include <QString>

// The second line under a reciter's name. Incomplete recordings say how many
// surahs they have; recordings that play whole surahs only show their
// riwayah; the others add "آية بآية", with the riwayah shortened in `short`
// form and left out in `compact` form.
QString reciterCatalogueSubtitle(const Recitation& recitation, bool compact = false, bool shortForm = false);

// The riwayah without the common "قالون …" prefix: what follows its first
// " - ", or nothing.
QString shortRiwayah(const QString& riwayah);

// The count under the catalogue's title; `savedCopy` when the list is the
// copy kept on the device because no server answered.
QString reciterCountLine(int count, bool savedCopy);

// The selected reciter card's download line.
QString selectedReciterDownloadLine(const ReciterDownloadStats& stats, int total);
