/*
 * Builds reflow geometry page by page and joins it into whole surahs or parts of them. Page
 * requests go through pageOf(), which answers from the recent pages, joins a build under way or
 * starts one; surah() and part() first get the page range from range(), then fetch pages in groups
 * with pagesFrom(). The coroutines share one State, held by shared_ptr so that it lives while they
 * wait. A new revision of the word table raises the generation and empties the caches, and page
 * builds or whole surahs begun before it still answer their waiters but are not stored.
 */
#include "features/quran_base/reflow/reflow_source.h"

#include "core/content/content_loader.h"
#include "core/content/named_worker.h"
#include "core/content/shared_task.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>

#include <algorithm>
#include <exception>

bool reflowOffThread() {
    // Read once per process, so changing the variable later has no effect.
    static const bool offThread = qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen");
    return offThread;
}

// Flattens the words into plain number lists: three entries per word for surah, ayah and word, so
// the second word's key sits at 3 to 5, and x, y pairs for each cut's polygon.
ReflowPageRequest reflowPageRequest(int page, QByteArray bytes, const MushafPageWords& words,
                                    const QList<MushafAyahRegionRef>& regions) {
    ReflowPageRequest request;
    request.page = page;
    request.bytes = std::move(bytes);
    request.contourWords = words.owners;
    request.wordKeys.reserve(words.words.size() * 3);
    for (const MushafWord& w : words.words)
        request.wordKeys.insert(request.wordKeys.end(), {w.key.surah, w.key.ayah, w.key.word});
    // Each cut is listed under both its words; the first met stands.
    std::set<int> taken;
    for (const MushafWord& w : words.words)
        for (int index : w.cuts) {
            // An index outside the page's cut list is skipped; the sign is tested before the cast,
            // which would turn a negative into a huge number.
            if (index < 0 || size_t(index) >= words.cuts.size()) continue;
            const MushafWordCut& cut = words.cuts[size_t(index)];
            // Repeats are recognised by contour, not by index, so a contour gets at most one cut
            // record even if two entries name it.
            if (!taken.insert(cut.contour).second) continue;
            ReflowCutRecord record{cut.contour, cut.first, cut.second, {}};
            for (const QPointF& p : cut.points) record.polygon.insert(record.polygon.end(), {p.x(), p.y()});
            request.wordCuts.push_back(std::move(record));
        }
    request.markers = reflowMarkers(page, regions);
    return request;
}

// Surahs other than the first also take in the page before their first one. Above eight pages,
// every fourth page after the first is a mark: 10 to 20 gives start 9 and marks 14 and 18, while
// 10 to 17 gives none.
ReflowSurahPages reflowSurahPages(int surah, int first, int last) {
    ReflowSurahPages pages{surah == 1 ? first : first - 1, last, {}};
    if (last - first + 1 > 8)
        for (int mark = first + 4; mark <= last; mark += 4) pages.marks.push_back(mark);
    return pages;
}

ReflowSource::ReflowSource(std::shared_ptr<MushafGeometryRepository> geometry,
                           std::shared_ptr<MushafWordRepository> words, AssetBundle* bundle,
                           std::optional<bool> offThread) {
    m_state->geometry = std::move(geometry);
    m_state->words = std::move(words);
    m_state->bundle = bundle;
    m_state->offThread = offThread.value_or(reflowOffThread());
    // Units cut with an older word table name words it may no longer have.
    m_revision = m_state->words->revision.subscribe([state = m_state](const int&) {
        // Builds under way finish for their waiters but are not kept, and a
        // new asker starts afresh.
        ++state->generation;
        state->building.clear();
        state->pages.clear();
        state->surahs.clear();
        state->resolved.clear();
        state->ranges.clear();
    });
}

// Listed from the least to the most recently used, the order in which they would be dropped.
std::vector<int> ReflowSource::cachedPages() const {
    std::vector<int> out;
    for (const auto& entry : m_state->pages) out.push_back(entry.first);
    return out;
}

QCoro::Task<ReflowPageGeomRef> ReflowSource::page(int page) { return pageOf(m_state, page); }

QCoro::Task<ReflowPageGeomRef> ReflowSource::pageOf(std::shared_ptr<State> state, int page) {
    auto& pages = state->pages;
    if (auto it = std::find_if(pages.begin(), pages.end(), [page](const auto& e) { return e.first == page; });
        it != pages.end()) {
        // Moves the entry to the back, the end that is dropped last, without copying it.
        pages.splice(pages.end(), pages, it);
        // A copy: handing the entry itself to co_return would move it out of
        // the cache.
        ReflowPageGeomRef cached = pages.back().second;
        co_return cached;
    }
    QFuture<ReflowPageGeomRef> future;
    if (auto running = state->building.find(page); running != state->building.end()) {
        future = running->second;
    } else {
        future = shareTask(buildAndForget(state, page));
        // A build that finished at once has already run its erase in buildAndForget(), so storing
        // it now would leave an entry that nothing removes.
        if (!future.isFinished()) state->building[page] = future;
    }
    co_return co_await future;
}

// Wraps build() so that the page leaves the list of running builds whether it succeeds or fails.
// The error is held until that is done, then passed on to the waiters.
QCoro::Task<ReflowPageGeomRef> ReflowSource::buildAndForget(std::shared_ptr<State> state, int page) {
    const int generation = state->generation;
    ReflowPageGeomRef geometry;
    std::exception_ptr error;
    try {
        geometry = co_await build(state, page);
    } catch (...) {
        error = std::current_exception();
    }
    // After a revision the entry under this page may belong to a newer build, which must stay
    // joinable.
    if (generation == state->generation) state->building.erase(page);
    if (error) std::rethrow_exception(error);
    co_return geometry;
}

// Replaces an older entry for the page, so a page is listed once, and drops from the front when
// over capacity. A null geometry is kept too, so a page that cannot be built is not tried again
// until it is dropped or the word table changes.
ReflowPageGeomRef ReflowSource::keep(State& state, int page, ReflowPageGeomRef geometry) {
    state.pages.remove_if([page](const auto& e) { return e.first == page; });
    state.pages.emplace_back(page, geometry);
    while (int(state.pages.size()) > kCapacity) state.pages.pop_front();
    return geometry;
}

QCoro::Task<ReflowPageGeomRef> ReflowSource::build(std::shared_ptr<State> state, int page) {
    ++state->buildsStarted;
    // Taken before the first wait, so a revision arriving during any of the waits below is noticed
    // at the end.
    const int generation = state->generation;
    std::function keepIfCurrent = [&](ReflowPageGeomRef geometry) {
        return generation == state->generation ? keep(*state, page, std::move(geometry)) : geometry;
    };
    const MushafWordAssetRef table = co_await state->words->load();
    MushafPageWordsRef words;
    if (table && table->hasPage(page)) {
        try {
            words = table->page(page);
        } catch (const MushafWordFormatError& e) {
            // A malformed page of the table is logged and then treated like a page without words.
            qDebug().noquote() << QStringLiteral("mushaf words: ") + e.message();
        }
    }
    // No words means nothing to reflow; the null is kept as the page's answer, as it is for
    // unreadable bytes below.
    if (!words || words->words.empty()) co_return keepIfCurrent(nullptr);

    QByteArray bytes;
    bool readable = true;
    try {
        bytes = co_await loadContentBytes(MushafPageSource::assetPath(page), state->bundle);
    } catch (const std::exception&) {
        readable = false;
    }
    if (!readable) co_return keepIfCurrent(nullptr);

    const QList<MushafAyahRegionRef> regions = co_await state->geometry->listAyahsOnPage(page);
    ReflowPageRequest request = reflowPageRequest(page, std::move(bytes), *words, regions);

    std::optional<ReflowPageGeom> built;
    if (state->offThread) {
        // Made before the wait: the compiler mishandles captures made inside
        // an awaited expression.
        auto sent = std::make_shared<const ReflowPageRequest>(std::move(request));
        // The worker shares ownership of the request and touches nothing of the State; the result
        // is stored only after the wait.
        QFuture<std::optional<ReflowPageGeom>> working =
            runOnNamedWorker(QStringLiteral("reflow page %1").arg(page), [sent] { return buildReflowPage(*sent); });
        built = co_await working;
    } else {
        built = buildReflowPage(request);
    }
    co_return keepIfCurrent(built ? std::make_shared<const ReflowPageGeom>(std::move(*built)) : nullptr);
}

QCoro::Task<std::optional<ReflowSurahPages>> ReflowSource::pagesOf(int surah) { return range(m_state, surah); }

QCoro::Task<std::optional<ReflowSurahPages>> ReflowSource::range(std::shared_ptr<State> state, int surah) {
    QFuture<std::optional<ReflowSurahPages>> future;
    if (auto it = state->ranges.find(surah); it != state->ranges.end()) {
        future = it->second;
    } else {
        future = shareTask(rangeOf(state, surah));
        // One that finished empty is not stored, since rangeOf() has already run its erase and the
        // empty answer would stay. One still running is stored so that others can join it.
        if (!future.isFinished() || future.result()) state->ranges[surah] = future;
    }
    co_return co_await future;
}

QCoro::Task<std::optional<ReflowSurahPages>> ReflowSource::rangeOf(std::shared_ptr<State> state, int surah) {
    const std::optional<MushafPageRange> range = co_await state->geometry->pageRangeForSurah(surah);
    if (!range) {
        // Asked again next time: the regions may not have been readable yet.
        state->ranges.erase(surah);
        co_return std::nullopt;
    }
    co_return reflowSurahPages(surah, range->first, range->last);
}

QCoro::Task<std::vector<ReflowItem>> ReflowSource::surah(int surah) {
    const std::shared_ptr<State> state = m_state;
    // The map holds finished futures as well as running ones, so a second asker either joins the
    // work or gets its result.
    if (auto it = state->surahs.find(surah); it != state->surahs.end()) co_return co_await it->second;
    QFuture<std::vector<ReflowItem>> future = shareTask(wholeSurah(state, surah));
    // If it finished at once, wholeSurah() has already done its erase, and storing an empty or
    // failed result would make it permanent.
    if (!future.isFinished()) state->surahs[surah] = future;
    co_return co_await future;
}

QCoro::Task<std::vector<ReflowItem>> ReflowSource::wholeSurah(std::shared_ptr<State> state, int surah) {
    const int generation = state->generation;
    std::vector<ReflowItem> items;
    std::exception_ptr error;
    try {
        const std::optional<ReflowSurahPages> pages = co_await range(state, surah);
        if (pages) {
            std::vector<ReflowPageGeomRef> built;
            // A batch is awaited in full before the next starts, which limits how many pages a
            // long surah has building at once. The last batch is cut short at the surah's last
            // page.
            for (int first = pages->start; first <= pages->last; first += kBatch) {
                std::vector<ReflowPageGeomRef> batch =
                    co_await pagesFrom(state, first, std::min(first + kBatch - 1, pages->last));
                built.insert(built.end(), batch.begin(), batch.end());
            }
            items = reflowSequence(surah, built, std::set<int>(pages->marks.begin(), pages->marks.end()));
        }
    } catch (...) {
        error = std::current_exception();
    }
    // An empty or failed surah is asked for again next time; one built from
    // an older word table is not kept.
    if (generation != state->generation) {
    } else if (error || items.empty()) {
        state->surahs.erase(surah);
    } else {
        // Plain items beside the future, so part() can see that the whole surah is ready without
        // waiting for it.
        state->resolved[surah] = items;
    }
    if (error) std::rethrow_exception(error);
    co_return items;
}

// Starts all the pages before awaiting the first, so they can build side by side. Results come in
// page order whichever finishes first, and null pages are left out, so the list can be shorter
// than the range.
QCoro::Task<std::vector<ReflowPageGeomRef>> ReflowSource::pagesFrom(std::shared_ptr<State> state, int first, int last) {
    std::vector<QFuture<ReflowPageGeomRef>> running;
    for (int p = first; p <= last; ++p) running.push_back(shareTask(pageOf(state, p)));
    std::vector<ReflowPageGeomRef> built;
    for (QFuture<ReflowPageGeomRef>& f : running) {
        ReflowPageGeomRef page = co_await f;
        if (page) built.push_back(std::move(page));
    }
    co_return built;
}

// Finds a stretch around the word `at` (ayah, word) that begins and ends at split marks, widening
// it until it fits; the flag in the result tells whether it is the whole surah. With pages 10 to
// 20, marks 14 and 18 and page 15, it fetches 14 to 18 and returns the items from the split on 14
// up to the one on 18.
QCoro::Task<ReflowPart> ReflowSource::part(int surah, int page, std::pair<int, int> at) {
    const std::shared_ptr<State> state = m_state;
    const std::optional<ReflowSurahPages> pages = co_await range(state, surah);
    if (!pages) co_return ReflowPart{};
    // Checked after the wait, so a surah completed in the meantime is used whole.
    if (auto done = state->resolved.find(surah); done != state->resolved.end())
        co_return ReflowPart{done->second, true};
    if (!pages->marks.empty()) {
        // Boundaries to try, nearest first; none stands for the surah's
        // own start or end.
        std::vector<std::optional<int>> starts, ends;
        for (auto it = pages->marks.rbegin(); it != pages->marks.rend(); ++it)
            if (*it <= page) starts.push_back(*it);
        starts.push_back(std::nullopt);
        // An end mark lies at least two pages on, so the part reaches beyond the asked page: for
        // page 17, mark 18 is too near and the surah's end is used.
        for (int mark : pages->marks)
            if (mark >= page + 2) ends.push_back(mark);
        ends.push_back(std::nullopt);
        const std::set<int> marks(pages->marks.begin(), pages->marks.end());
        size_t s = 0, e = 0;
        // Each round returns or moves one boundary outward. An index advances only from a real
        // mark, so neither can pass the closing empty entry; when both stand on it, only the whole
        // surah is left.
        while (starts[s] || ends[e]) {
            const std::vector<ReflowPageGeomRef> built =
                co_await pagesFrom(state, starts[s].value_or(pages->start), ends[e].value_or(pages->last));
            std::vector<ReflowItem> items = reflowSequence(surah, built, marks);
            // Gives the end iterator when no item on the mark's page is a split, in which case
            // that mark cannot serve as a boundary.
            std::function splitOn = [&](int mark) {
                return std::find_if(items.begin(), items.end(),
                                    [mark](const ReflowItem& i) { return i.split && i.page->page == mark; });
            };
            const auto wanted = std::find_if(items.begin(), items.end(), [&](const ReflowItem& i) {
                return i.unit->kind == ReflowUnitKind::word && i.unit->ayah == at.first &&
                       i.unit->wordNumber == at.second;
            });
            auto from = items.begin();
            if (starts[s]) {
                from = splitOn(*starts[s]);
                // The page opens inside an ayah begun earlier: start a part sooner.
                if (from == items.end() || wanted == items.end() || wanted < from) {
                    ++s;
                    continue;
                }
            }
            // The pages fetched already run to the surah's last, so the rest of the items is the
            // part. It is not whole, as the loop's condition means a start mark is still in use.
            if (!ends[e]) co_return ReflowPart{std::vector<ReflowItem>(from, items.end()), false};
            const auto to = splitOn(*ends[e]);
            // The item at the end mark is left out; it is where the following stretch begins.
            if (to != items.end()) co_return ReflowPart{std::vector<ReflowItem>(from, to), false};
            ++e;
        }
    }
    // Reached when the surah has no marks or no pair of boundaries fitted.
    std::vector<ReflowItem> whole = co_await this->surah(surah);
    co_return ReflowPart{std::move(whole), true};
}
