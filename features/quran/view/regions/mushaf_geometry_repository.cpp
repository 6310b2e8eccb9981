/*
 * Reads the map of ayah regions from an asset once and answers questions about it by page, by
 * surah and by point. The first query starts the load; its shared future is kept, so later queries
 * wait on the same result. Page queries go through a second shared result that groups the ayahs by
 * page, while surah queries go through a sorted list cached on first use. A map that is not marked
 * verified is still handed out by map(), but the other queries treat it as having no ayahs, so
 * they answer with an empty list, a null ref or no value.
 */
#include "features/quran/view/regions/libyan_mushaf_geometry_repository.h"

#include "core/content/content_loader.h"
#include "core/content/json_asset.h"
#include "core/content/named_worker.h"
#include "core/content/shared_task.h"
#include "features/quran/view/regions/libyan_ayah_hit_testing.h"
#include "platform/base/error_text.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// Built outside the coroutine: GCC 12 mishandles lambda captures that move
// from a coroutine's own variables.
auto parseJob(QByteArray bytes) {
    // The job owns its bytes, so it does not depend on the frame of the coroutine that started it.
    return [bytes = std::move(bytes)] { return parseLibyanMushafMap(bytes); };
}

QCoro::Task<LibyanMushafMapRef> loadMap(AssetBundle* bundle, QString assetName) {
    LibyanMushafMapRef map;
    try {
        QByteArray bytes = co_await loadContentBytes(assetName, bundle);
        // The switch that keeps workers off for the process (as under the
        // test harness) parses on the calling thread instead.
        if (JsonAsset::offThread()) {
            // The bytes are moved into the job here, so nothing after this call may read them.
            map = co_await runOnNamedWorker(QString::fromLatin1(LibyanMushafGeometryRepository::kWorkerName),
                                            parseJob(std::move(bytes)));
        } else {
            map = parseLibyanMushafMap(bytes);
        }
    } catch (...) {
        // A failed read or parse ends here as an empty map instead of an exception. The repository
        // keeps that result in m_map, so later queries do not try the asset again.
        qDebug().noquote() << QStringLiteral("mushaf ayah regions: none this run — ") +
                                  errorText(std::current_exception());
        co_return LibyanMushafMap::empty();
    }
    if (!map->verified)
        qDebug().noquote() << QStringLiteral("mushaf ayah regions: none this run — ") + assetName +
                                  QStringLiteral(" is not marked verified");
    co_return map;
}

// Turns the loaded map into lists of ayahs keyed by page, each in the map's own order. An
// unverified map gives an empty index, not a null one, so callers can look up a page without a
// check.
QCoro::Task<std::shared_ptr<const QHash<int, QList<LibyanAyahRegionRef>>>> buildPageIndex(
    QFuture<LibyanMushafMapRef> load) {
    const LibyanMushafMapRef map = co_await load;
    auto index = std::make_shared<QHash<int, QList<LibyanAyahRegionRef>>>();
    // One entry is added per region, not per ayah: an ayah with regions on pages 10, 10 and 11 is
    // listed twice under 10 and once under 11.
    if (map->verified)
        for (const LibyanAyahRegionRef& ayah : map->ayahs)
            for (const LibyanPageRegion& region : ayah->regions) (*index)[region.page].append(ayah);
    co_return index;
}

// Hit areas carry no ink, so export crops ignore them.
template <typename Visit>
void forInkCorners(const QList<LibyanAyahRegionRef>& ayahs, int page, auto&& accept, Visit&& visit) {
    for (const LibyanAyahRegionRef& ayah : ayahs) {
        if (!accept(*ayah)) continue;
        for (const LibyanPageRegion& region : ayah->regions) {
            // An ayah listed for this page may carry regions of other pages too, and their corners
            // must not be mixed in.
            if (region.page != page) continue;
            for (const LibyanRegionSegment& segment : region.segments) {
                // A segment without a kind counts as ink, and so does a marker; other kinds are
                // passed over.
                if (segment.kind && !segment.isMarker()) continue;
                for (const QPointF& corner : segment.polygon) visit(corner);
            }
        }
    }
}

}  // namespace

LibyanMushafGeometryRepository::LibyanMushafGeometryRepository(AssetBundle* bundle, QString assetName)
    : m_bundle(bundle), m_assetName(std::move(assetName)) {}

QCoro::Task<LibyanMushafMapRef> LibyanMushafGeometryRepository::map() {
    // Stored before anything is awaited, so a query that comes while the load is running joins it
    // instead of starting another.
    if (!m_map) m_map = shareTask(loadMap(m_bundle, m_assetName));
    QFuture<LibyanMushafMapRef> load = *m_map;
    co_return co_await load;
}

QCoro::Task<LibyanMushafGeometryRepository::PageIndex> LibyanMushafGeometryRepository::pageIndex() {
    if (!m_pageIndex) {
        // Starts the load itself instead of awaiting map(): with no wait between the test and the
        // assignment, two early callers cannot both build an index.
        if (!m_map) m_map = shareTask(loadMap(m_bundle, m_assetName));
        m_pageIndex = shareTask(buildPageIndex(*m_map));
    }
    QFuture<PageIndex> index = *m_pageIndex;
    co_return co_await index;
}

// Drops the repeats that the page index holds for an ayah with several regions on a page, keeping
// the order of first appearance.
QCoro::Task<QList<LibyanAyahRegionRef>> LibyanMushafGeometryRepository::distinctAyahsOnPage(int page) {
    const PageIndex index = co_await pageIndex();
    const QList<LibyanAyahRegionRef> listed = index->value(page);
    if (listed.isEmpty()) co_return listed;
    QList<LibyanAyahRegionRef> distinct;
    // Comparing addresses is enough because the index repeats the same ref. The raw pointers stay
    // valid while `listed` holds the refs.
    QSet<const LibyanAyahRegion*> seen;
    for (const LibyanAyahRegionRef& ayah : listed)
        if (!seen.contains(ayah.get())) {
            seen.insert(ayah.get());
            distinct.append(ayah);
        }
    co_return distinct;
}

QCoro::Task<QList<LibyanAyahRegionRef>> LibyanMushafGeometryRepository::listAyahsOnPage(int page) {
    co_return co_await distinctAyahsOnPage(page);
}

QCoro::Task<LibyanAyahRegionRef> LibyanMushafGeometryRepository::getAyah(int surah, int ayah) {
    const LibyanMushafMapRef loaded = co_await map();
    if (!loaded->verified) co_return LibyanAyahRegionRef{};
    co_return loaded->find(surah, ayah);
}

QCoro::Task<QList<LibyanAyahRegionRef>> LibyanMushafGeometryRepository::listAyahsInOrder() {
    // Copies: co_return moves from what it is given, and the cache stays.
    if (m_inOrder) co_return QList<LibyanAyahRegionRef>(*m_inOrder);
    const LibyanMushafMapRef loaded = co_await map();
    if (!loaded->verified) co_return QList<LibyanAyahRegionRef>{};
    if (m_inOrder) co_return QList<LibyanAyahRegionRef>(*m_inOrder);  // sorted by a query that waited alongside
    // Sorting works on a copy, since the loaded map is shared with the other queries and must keep
    // its order.
    QList<LibyanAyahRegionRef> sorted = loaded->ayahs;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a->surah != b->surah ? a->surah < b->surah : a->ayah < b->ayah;
    });
    m_inOrder = sorted;
    co_return sorted;
}

QCoro::Task<QList<LibyanAyahRegionRef>> LibyanMushafGeometryRepository::listAyahsInSurah(int surah) {
    const QList<LibyanAyahRegionRef> all = co_await listAyahsInOrder();
    QList<LibyanAyahRegionRef> inSurah;
    for (const LibyanAyahRegionRef& ayah : all)
        if (ayah->surah == surah) inSurah.append(ayah);
    co_return inSurah;
}

QCoro::Task<std::optional<LibyanPageRange>> LibyanMushafGeometryRepository::pageRangeForSurah(int surah) {
    const QList<LibyanAyahRegionRef> ayahs = co_await listAyahsInSurah(surah);
    if (ayahs.isEmpty()) co_return std::nullopt;
    // Both start outside the expected range so that the first region replaces them: regions on
    // pages 5, 6 and 5 give 5 to 6.
    int first = 1 << 30, last = 0;
    for (const LibyanAyahRegionRef& ayah : ayahs)
        for (const LibyanPageRegion& region : ayah->regions) {
            first = std::min(first, region.page);
            last = std::max(last, region.page);
        }
    // Still 0 means that no region had a page above 0, so `first` may still hold its start value
    // and must not be returned.
    if (last == 0) co_return std::nullopt;
    co_return LibyanPageRange{first, last};
}

QCoro::Task<std::optional<int>> LibyanMushafGeometryRepository::getDisplaySurahForPage(int page) {
    const PageIndex index = co_await pageIndex();
    const QList<LibyanAyahRegionRef> listed = index->value(page);
    if (listed.isEmpty()) co_return std::nullopt;
    // The highest surah number on the page wins: a page with ayahs of 112, 113 and 114 gives 114.
    // Repeats in the list do not change a maximum, so they are left in.
    int highest = listed.first()->surah;
    for (const LibyanAyahRegionRef& ayah : listed) highest = std::max(highest, ayah->surah);
    co_return highest;
}

QCoro::Task<LibyanAyahRegionRef> LibyanMushafGeometryRepository::hitTest(QPointF point, int page) {
    const PageIndex index = co_await pageIndex();
    co_return hitTestLibyanAyahs(index->value(page), point, page);
}

QCoro::Task<std::optional<LibyanPageMetrics>> LibyanMushafGeometryRepository::getPageMetrics(int page) {
    const LibyanMushafMapRef loaded = co_await map();
    if (!loaded->verified) co_return std::nullopt;
    const auto it = loaded->pageMetrics.constFind(page);
    if (it == loaded->pageMetrics.cend()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<std::optional<LibyanInkExtent>> LibyanMushafGeometryRepository::surahInkExtentOnPage(int surah, int page) {
    const QList<LibyanAyahRegionRef> ayahs = co_await distinctAyahsOnPage(page);
    // The start values are the wrong way round on purpose and suit heights from 0 to 1: corners at
    // 0.2 and 0.35 give top 0.2 and bottom 0.35.
    double top = 1, bottom = 0;
    bool seen = false;
    forInkCorners(
        ayahs, page, [surah](const LibyanAyahRegion& a) { return a.surah == surah; },
        [&](QPointF corner) {
            seen = true;
            top = std::min(top, corner.y());
            bottom = std::max(bottom, corner.y());
        });
    // Without this, a surah with no ink on the page would come back as top 1, bottom 0.
    if (!seen) co_return std::nullopt;
    co_return LibyanInkExtent{top, bottom};
}

QCoro::Task<std::optional<double>> LibyanMushafGeometryRepository::inkBottomBeforeSurahOnPage(int surah, int page) {
    const QList<LibyanAyahRegionRef> ayahs = co_await distinctAyahsOnPage(page);
    double bottom = 0;
    bool seen = false;
    forInkCorners(
        ayahs, page, [surah](const LibyanAyahRegion& a) { return a.surah < surah; },
        [&](QPointF corner) {
            seen = true;
            bottom = std::max(bottom, corner.y());
        });
    if (!seen) co_return std::nullopt;
    co_return bottom;
}
