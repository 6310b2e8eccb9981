/*
 * Loads the ayah region map once and answers page, surah and point queries from it. Two shared
 * futures carry the state, the parsed map and a per-page index built from it, and a further cache
 * holds the sorted ayah list. The queries are coroutines that first wait for one of these, so a
 * query made during the load joins it. An unusable file leaves the index empty, so queries that go
 * through the index need no check, while those that read the map directly test `verified` first.
 */
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"

#include "core/content/content_loader.h"
#include "core/content/json_asset.h"
#include "core/content/named_worker.h"
#include "core/content/shared_task.h"
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"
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
    return [bytes = std::move(bytes)] { return parseMushafRegionMap(bytes); };
}

// Failures of the read or the parse end as an empty map, so whoever waits can dereference the
// result without a check. `assetName` is taken by value because it is used again after a
// suspension, when a caller's string could be gone.
QCoro::Task<MushafRegionMapRef> loadMap(AssetBundle* bundle, QString assetName) {
    MushafRegionMapRef map;
    try {
        QByteArray bytes = co_await loadContentBytes(assetName, bundle);
        // The switch that keeps workers off for the process (as under the
        // test harness) parses on the calling thread instead.
        if (JsonAsset::offThread()) {
            map = co_await runOnNamedWorker(QString::fromLatin1(MushafGeometryRepository::kWorkerName),
                                            parseJob(std::move(bytes)));
        } else {
            map = parseMushafRegionMap(bytes);
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("mushaf ayah regions: none this run — ") +
                                  errorText(std::current_exception());
        co_return MushafRegionMap::empty();
    }
    // The unverified map is still returned with its ayahs in it; refusing to use them is left to
    // the index and to the queries.
    if (!map->verified)
        qDebug().noquote() << QStringLiteral("mushaf ayah regions: none this run — ") + assetName +
                                  QStringLiteral(" is not marked verified");
    co_return map;
}

// Lists the ayahs per page in file order. An ayah is appended once per region, so one with two
// regions on page 4 stands twice in that page's list; distinctAyahsOnPage() removes the repeat,
// while hitTest() and getDisplaySurahForPage() read the list as it is.
QCoro::Task<std::shared_ptr<const QHash<int, QList<MushafAyahRegionRef>>>>
buildPageIndex(QFuture<MushafRegionMapRef> load) {
    const MushafRegionMapRef map = co_await load;
    auto index = std::make_shared<QHash<int, QList<MushafAyahRegionRef>>>();
    if (map->verified)
        for (const MushafAyahRegionRef& ayah : map->ayahs)
            for (const MushafPageRegion& region : ayah->regions) (*index)[region.page].append(ayah);
    co_return index;
}

// Hit areas carry no ink, so export crops ignore them.
template <typename Visit>
void forInkCorners(const QList<MushafAyahRegionRef>& ayahs, int page, auto&& accept, Visit&& visit) {
    for (const MushafAyahRegionRef& ayah : ayahs) {
        if (!accept(*ayah)) continue;
        for (const MushafPageRegion& region : ayah->regions) {
            if (region.page != page) continue;
            for (const MushafRegionSegment& segment : region.segments) {
                // A segment without a kind is plain ink and passes, as does a roundel; any other
                // kind is skipped.
                if (segment.kind && !segment.isMarker()) continue;
                for (const QPointF& corner : segment.polygon) visit(corner);
            }
        }
    }
}

}  // namespace

MushafGeometryRepository::MushafGeometryRepository(AssetBundle* bundle, QString assetName)
    : m_bundle(bundle), m_assetName(std::move(assetName)) {}

QCoro::Task<MushafRegionMapRef> MushafGeometryRepository::map() {
    // Nothing suspends between the test and the assignment, so queries on one thread cannot start
    // two loads. The wait is on a copy of the future, which shares the one result.
    if (!m_map) m_map = shareTask(loadMap(m_bundle, m_assetName));
    QFuture<MushafRegionMapRef> load = *m_map;
    co_return co_await load;
}

QCoro::Task<MushafGeometryRepository::PageIndex> MushafGeometryRepository::pageIndex() {
    if (!m_pageIndex) {
        // The load is started here as in map(), because buildPageIndex() takes the future itself
        // and not the finished map.
        if (!m_map) m_map = shareTask(loadMap(m_bundle, m_assetName));
        m_pageIndex = shareTask(buildPageIndex(*m_map));
    }
    QFuture<PageIndex> index = *m_pageIndex;
    co_return co_await index;
}

QCoro::Task<QList<MushafAyahRegionRef>> MushafGeometryRepository::distinctAyahsOnPage(int page) {
    const PageIndex index = co_await pageIndex();
    const QList<MushafAyahRegionRef> listed = index->value(page);
    if (listed.isEmpty()) co_return listed;
    QList<MushafAyahRegionRef> distinct;
    // Comparing pointers is enough: the map holds one object per surah and ayah, and a repeat in
    // the list is that same object.
    QSet<const MushafAyahRegion*> seen;
    for (const MushafAyahRegionRef& ayah : listed)
        if (!seen.contains(ayah.get())) {
            seen.insert(ayah.get());
            distinct.append(ayah);
        }
    co_return distinct;
}

QCoro::Task<QList<MushafAyahRegionRef>> MushafGeometryRepository::listAyahsOnPage(int page) {
    co_return co_await distinctAyahsOnPage(page);
}

QCoro::Task<MushafAyahRegionRef> MushafGeometryRepository::getAyah(int surah, int ayah) {
    const MushafRegionMapRef loaded = co_await map();
    // find() would still return ayahs of an unverified map, so the flag has to be tested before
    // it.
    if (!loaded->verified) co_return MushafAyahRegionRef{};
    co_return loaded->find(surah, ayah);
}

QCoro::Task<QList<MushafAyahRegionRef>> MushafGeometryRepository::listAyahsInOrder() {
    // Copies: co_return moves from what it is given, and the cache stays.
    if (m_inOrder) co_return QList<MushafAyahRegionRef>(*m_inOrder);
    const MushafRegionMapRef loaded = co_await map();
    if (!loaded->verified) co_return QList<MushafAyahRegionRef>{};
    if (m_inOrder) co_return QList<MushafAyahRegionRef>(*m_inOrder);  // sorted by a query that waited alongside
    // The sort works on a copy, as the loaded map is shared and its file order must stay. Numbers
    // are compared, not keys: 2:10 follows 2:9, which text order would reverse.
    QList<MushafAyahRegionRef> sorted = loaded->ayahs;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a->surah != b->surah ? a->surah < b->surah : a->ayah < b->ayah;
    });
    m_inOrder = sorted;
    co_return sorted;
}

QCoro::Task<QList<MushafAyahRegionRef>> MushafGeometryRepository::listAyahsInSurah(int surah) {
    const QList<MushafAyahRegionRef> all = co_await listAyahsInOrder();
    QList<MushafAyahRegionRef> inSurah;
    for (const MushafAyahRegionRef& ayah : all)
        if (ayah->surah == surah) inSurah.append(ayah);
    co_return inSurah;
}

QCoro::Task<std::optional<MushafPageRange>> MushafGeometryRepository::pageRangeForSurah(int surah) {
    const QList<MushafAyahRegionRef> ayahs = co_await listAyahsInSurah(surah);
    if (ayahs.isEmpty()) co_return std::nullopt;
    // Both start outside the expected pages, so the first region sets them: regions on pages 3 and
    // 4 give 3 and 4. A `last` still at 0 means that the surah's ayahs have no region, and the
    // untouched `first` must not get out.
    int first = 1 << 30, last = 0;
    for (const MushafAyahRegionRef& ayah : ayahs)
        for (const MushafPageRegion& region : ayah->regions) {
            first = std::min(first, region.page);
            last = std::max(last, region.page);
        }
    if (last == 0) co_return std::nullopt;
    co_return MushafPageRange{first, last};
}

QCoro::Task<std::optional<int>> MushafGeometryRepository::getDisplaySurahForPage(int page) {
    const PageIndex index = co_await pageIndex();
    const QList<MushafAyahRegionRef> listed = index->value(page);
    if (listed.isEmpty()) co_return std::nullopt;
    // The list is in file order, which need not be surah order, so the entries are all compared
    // instead of taking the last.
    int highest = listed.first()->surah;
    for (const MushafAyahRegionRef& ayah : listed) highest = std::max(highest, ayah->surah);
    co_return highest;
}

QCoro::Task<MushafAyahRegionRef> MushafGeometryRepository::hitTest(QPointF point, int page) {
    const PageIndex index = co_await pageIndex();
    co_return hitTestMushafAyahs(index->value(page), point, page);
}

QCoro::Task<std::optional<MushafPageMetrics>> MushafGeometryRepository::getPageMetrics(int page) {
    const MushafRegionMapRef loaded = co_await map();
    if (!loaded->verified) co_return std::nullopt;
    const auto it = loaded->pageMetrics.constFind(page);
    if (it == loaded->pageMetrics.cend()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<std::optional<MushafInkExtent>> MushafGeometryRepository::surahInkExtentOnPage(int surah, int page) {
    const QList<MushafAyahRegionRef> ayahs = co_await distinctAyahsOnPage(page);
    // The span starts inverted, so the first corner inside the page replaces both ends: corners at
    // 0.10 and 0.31 give top 0.10 and bottom 0.31. `seen` tells a page without ink of this surah
    // from a real span.
    double top = 1, bottom = 0;
    bool seen = false;
    forInkCorners(
        ayahs, page, [surah](const MushafAyahRegion& a) { return a.surah == surah; },
        [&](QPointF corner) {
            seen = true;
            top = std::min(top, corner.y());
            bottom = std::max(bottom, corner.y());
        });
    if (!seen) co_return std::nullopt;
    co_return MushafInkExtent{top, bottom};
}

// Counts all lower surahs, whether or not `surah` itself is on the page. With nothing before it
// the answer is null and not 0, which would read as ink ending at the top edge.
QCoro::Task<std::optional<double>> MushafGeometryRepository::inkBottomBeforeSurahOnPage(int surah, int page) {
    const QList<MushafAyahRegionRef> ayahs = co_await distinctAyahsOnPage(page);
    double bottom = 0;
    bool seen = false;
    forInkCorners(
        ayahs, page, [surah](const MushafAyahRegion& a) { return a.surah < surah; },
        [&](QPointF corner) {
            seen = true;
            bottom = std::max(bottom, corner.y());
        });
    if (!seen) co_return std::nullopt;
    co_return bottom;
}
