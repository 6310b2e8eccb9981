#pragma once

// The page's surah and medallion cards are the navigation's card sheets.
#include "features/quran/cards/card_sheets.h"
#include "features/quran_base/view/geometry/print_page_placement.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

class MushafPage;

using MushafSurahCard = SurahCardBody;
using MushafThumnCard = ThumnCardBody;

namespace mushaf_page_cards {

// The card of a surah opened from `page`: its juz is the one the surah
// starts in, else the page's own; it plays, opens the tafsir at the surah's
// first ayah and exports the surah where the program offers those.
QCoro::Task<void> openSurahCard(QPointer<MushafPage> page, int surah);
// The card of a medallion of `page`: its thumn, hizb and divisions, and
// its ayah to listen to and read the tafsir of.
QCoro::Task<void> openMedallionCard(QPointer<MushafPage> page, PrintMedallion medallion);

}  // namespace mushaf_page_cards
