/*
 * Turns the ayah regions of a page into an ink map. A request is met from the cache, joins a build
 * under way or starts one; a build flattens the regions into runs, loads the drawing, hands both
 * to the worker pool and refines the answer with the word table. Cache and running builds sit in a
 * shared state that coroutines hold by pointer, so a build can outlive the repository that began
 * it.
 */
#include "features/quran_base/services/ink/mushaf_ink_repository.h"

#include "core/content/content_loader.h"
#include "core/content/shared_task.h"
#include "features/quran_base/services/ink/mushaf_ink_workers.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/words/mushaf_word_index.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "platform/assets/asset_bundle.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>

#include <algorithm>
#include <exception>
#include <limits>

// Sorts a copy of the regions, then writes one bounding box per usable segment. A box from (0.1,
// 0.1) to (0.3, 0.15) of the second ayah with ink becomes 1, 0, 0.1, 0.1, 0.3, 0.15.
MushafInkRuns inkRunsFor(int page, const QList<MushafAyahRegionRef>& regions) {
    QList<MushafAyahRegionRef> ordered = regions;
    std::stable_sort(ordered.begin(), ordered.end(), [](const MushafAyahRegionRef& a, const MushafAyahRegionRef& b) {
        return a->surah != b->surah ? a->surah < b->surah : a->ayah < b->ayah;
    });
    MushafInkRuns out;
    for (const MushafAyahRegionRef& region : ordered) {
        qsizetype index = -1;
        for (const MushafPageRegion& onPage : region->regions) {
            if (onPage.page != page) continue;
            for (const MushafRegionSegment& segment : onPage.segments) {
                // A segment without a kind is ink. An empty polygon must be skipped, or its box
                // would keep the infinities set below.
                if (segment.polygon.isEmpty() || (segment.kind && !segment.isMarker())) continue;
                // The box starts inside out, so the first point sets all four sides.
                double left = std::numeric_limits<double>::infinity(), top = left;
                double right = -left, bottom = -left;
                for (const QPointF& p : segment.polygon) {
                    left = std::min(left, p.x());
                    top = std::min(top, p.y());
                    right = std::max(right, p.x());
                    bottom = std::max(bottom, p.y());
                }
                // The key is added with the first run, so an ayah without runs leaves no gap in
                // the numbering.
                if (index < 0) {
                    index = out.keys.size();
                    out.keys.append(region->key());
                }
                out.runs.insert(out.runs.end(),
                                {double(index), segment.isMarker() ? 1.0 : 0.0, left, top, right, bottom});
            }
        }
    }
    return out;
}

MushafInkRepository::MushafInkRepository(std::shared_ptr<MushafWordRepository> words, MushafInkWorkers* pool,
                                         AssetBundle* bundle) {
    m_state->words = std::move(words);
    m_state->pool = pool ? pool : &MushafInkWorkers::shared();
    m_state->bundle = bundle;
    // Maps refined by an older word table are of no use once it is replaced;
    // builds under way see the change themselves and keep nothing.
    m_revision = m_state->words->revision.subscribe([state = m_state](const int&) { state->cache.clear(); });
}

QString MushafInkRepository::assetFor(int page) { return MushafPageSource::assetPath(page); }

// Splicing moves the list node itself, so the entry found is the one at the back afterwards.
MushafInkMapRef MushafInkRepository::peek(int page) {
    auto& cache = m_state->cache;
    const auto it = std::find_if(cache.begin(), cache.end(), [page](const auto& e) { return e.first == page; });
    if (it == cache.end()) return nullptr;
    cache.splice(cache.end(), cache, it);
    return cache.back().second;
}

QList<int> MushafInkRepository::cachedPages() const {
    QList<int> pages;
    for (const auto& e : m_state->cache) pages.append(e.first);
    return pages;
}

// The regions count only when a new build starts; a cached or running page answers whatever
// regions are passed.
QCoro::Task<MushafInkMapRef> MushafInkRepository::mapFor(int page, QList<MushafAyahRegionRef> regions) {
    if (MushafInkMapRef cached = peek(page)) co_return cached;
    const std::shared_ptr<State> state = m_state;
    QFuture<MushafInkMapRef> future;
    if (const auto running = state->building.find(page); running != state->building.end()) {
        future = running->second;
        state->pool->promote(page);
    } else {
        future = shareTask(buildAndForget(state, page, std::move(regions)));
        // A build that needed no worker is over already.
        if (!future.isFinished()) state->building[page] = future;
    }
    co_return co_await future;
}

// The error is held back so that the page leaves `building` on both paths, and does so before the
// waiting callers are answered.
QCoro::Task<MushafInkMapRef> MushafInkRepository::buildAndForget(std::shared_ptr<State> state, int page,
                                                                 QList<MushafAyahRegionRef> regions) {
    MushafInkMapRef map;
    std::exception_ptr error;
    try {
        map = co_await build(state, page, std::move(regions));
    } catch (...) {
        error = std::current_exception();
    }
    // A failed build is not kept either, so the next request tries again.
    state->building.erase(page);
    if (error) std::rethrow_exception(error);
    co_return map;
}

// Gives null for no runs, an unreadable drawing or an empty payload. These exits pass by the
// cache, so a later request starts over.
QCoro::Task<MushafInkMapRef> MushafInkRepository::build(std::shared_ptr<State> state, int page,
                                                        QList<MushafAyahRegionRef> regions) {
    // Read before the first suspension, to be compared once the map is ready.
    const int revision = state->words->revision.value();
    MushafInkRuns runs = inkRunsFor(page, regions);
    if (runs.runs.empty()) co_return MushafInkMapRef{};

    QByteArray bytes;
    bool readable = true;
    try {
        bytes = co_await loadContentBytes(assetFor(page), state->bundle);
    } catch (const FileSystemError&) {
        readable = false;
    }
    if (!readable) co_return MushafInkMapRef{};

    MushafInkRequest request{page, assetFor(page), std::move(bytes), std::move(runs.runs), std::move(runs.keys)};
    QFuture<MushafInkResult> building = state->pool->build(std::move(request), page);
    const MushafInkResult payload = co_await building;
    if (!payload) co_return MushafInkMapRef{};
    MushafPageInkMap map = payload->toMap();

    const MushafWordAssetRef table = co_await state->words->load();
    if (table && table->hasPage(page)) {
        MushafPageWordsRef words;
        try {
            // A page of the table that cannot be decoded costs only the refinement; the builder's
            // map is still returned.
            words = table->page(page);
        } catch (const MushafWordFormatError& e) {
            qDebug().noquote() << QStringLiteral("mushaf words: ") + e.message();
        }
        if (words)
            if (std::optional<MushafPageInkMap> refined = inkOwnedByWords(*words, map)) map = std::move(*refined);
    }

    auto shared = std::make_shared<const MushafPageInkMap>(std::move(map));
    // After a revision change during the build the caller still gets this map, but the cache,
    // cleared by that change, stays without it.
    if (state->words->revision.value() == revision) {
        auto& cache = state->cache;
        // Removing the page first keeps one entry per page, which `peek` and the capacity count
        // rely on.
        cache.remove_if([page](const auto& e) { return e.first == page; });
        cache.emplace_back(page, shared);
        while (int(cache.size()) > kCapacity) cache.pop_front();
    }
    co_return shared;
}
