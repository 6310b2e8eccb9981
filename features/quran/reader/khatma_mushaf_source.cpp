/*
 * Joins three sources into the page tables the reading plans work from: the verses give order and
 * letter weight, the regions give first and last pages, and the thumuns give the division starts.
 * The ayah, start, last and weight lists grow in step, so one index means the same ayah in each of
 * them.
 */
#include "features/quran/reader/khatma_mushaf_source.h"

#include "data/quran/quran_repository.h"
#include "data/quran/thumun_repository.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"

#include <QHash>

QCoro::Task<KhatmaMushaf> loadKhatmaMushaf(std::shared_ptr<QuranRepository> quran,
                                           std::shared_ptr<MushafGeometryRepository> geometry,
                                           std::shared_ptr<ThumunRepository> thumuns) {
    const VerseList verses = co_await quran->getAllVerses();
    const QList<MushafAyahRegionRef> regions = co_await geometry->listAyahsInOrder();
    // Thumn starts only matter to plans cut by divisions; without the thumn
    // list the pages of every plan are still known.
    try {
        co_await thumuns->init();
    } catch (const std::exception&) {}

    // Surah and ayah share one integer key: 2:255 becomes 2255. Ayah numbers stay below 1000, so
    // two ayahs cannot share a key.
    QHash<int, MushafAyahRegionRef> byAyah;
    for (const MushafAyahRegionRef& r : regions) byAyah.insert(r->surah * 1000 + r->ayah, r);

    QList<KhatmaAyah> ayahs;
    QList<int> starts, lasts, weights;
    int running = 1;
    for (const VerseModel& v : *verses) {
        const MushafAyahRegionRef region = byAyah.value(v.surahNum * 1000 + v.ayahNum);
        int last = 0;
        if (region) {
            // `running` outlives the loop turn, so an ayah without a region takes the start page
            // of the one before it.
            running = region->startPage();
            last = region->page;
            for (const MushafPageRegion& part : region->regions) last = std::max(last, part.page);
        }
        ayahs.append({v.surahNum, v.ayahNum});
        starts.append(running);
        // Without a region `last` is still 0, and the maximum makes the ayah end on the page it
        // begins on.
        lasts.append(std::max(running, last));
        weights.append(KhatmaAyahIndex::letterWeight(v.textAr));
    }
    QList<KhatmaAyah> thumnStarts;
    for (const ThumunModel& t : thumuns->allThumuns())
        if (t.openingAyah) thumnStarts.append({t.openingAyah->surah, t.openingAyah->ayah});
    QHash<int, QString> names;
    for (const SurahModel& surah : co_await quran->getAllSurahs()) names.insert(surah.num, surah.nameAr);
    co_return KhatmaMushaf{std::make_shared<const KhatmaAyahIndex>(ayahs, starts, thumnStarts, weights), lasts, names};
}
