#pragma once

#include "features/quran_base/reflow/reflow_layout.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QFuture>

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class AssetBundle;
struct MushafPageWords;
class MushafGeometryRepository;
class MushafWordRepository;

// The pages a surah's sequence is built from: from the page before its
// first (where its header or basmala may stand) to its last, and for a
// surah of more than eight pages every fourth page as a place a part of it
// may begin.
struct ReflowSurahPages {
    int start = 0;
    int last = 0;
    std::vector<int> marks;

    bool operator==(const ReflowSurahPages&) const = default;
};

// A run of a surah's sequence, or all of it.
struct ReflowPart {
    std::vector<ReflowItem> items;
    bool whole = true;
};

// Whether page builds go to a worker thread: not in a headless run, where
// the tests want them done in line.
bool reflowOffThread();

// The reflow geometry of pages on demand, one object for every reflowed
// view: each page built once (off the UI thread outside headless runs), the
// last 64 kept, concurrent askers for one page sharing one build, every
// surah's sequence built four pages at a time and kept. A new word table
// empties it.
class ReflowSource {
public:
    static constexpr int kCapacity = 64;
    static constexpr int kBatch = 4;

    ReflowSource(std::shared_ptr<MushafGeometryRepository> geometry, std::shared_ptr<MushafWordRepository> words,
                 AssetBundle* bundle = nullptr, std::optional<bool> offThread = std::nullopt);

    // Null when the page has no words, its drawing is not installed or
    // cannot be cut. An error inside the cutting reaches every waiter.
    QCoro::Task<ReflowPageGeomRef> page(int page);
    QCoro::Task<std::optional<ReflowSurahPages>> pagesOf(int surah);
    // The surah's whole sequence; empty when nothing could be built.
    QCoro::Task<std::vector<ReflowItem>> surah(int surah);

    // The run of a long surah that holds word `at` (ayah, word number) of
    // `page`: from the part boundary at or before the page to one at least
    // two pages after it, so a view can open there without building the
    // whole surah. The whole sequence when the surah is short or already
    // built. Not kept.
    QCoro::Task<ReflowPart> part(int surah, int page, std::pair<int, int> at);

    // Least recently used first.
    std::vector<int> cachedPages() const;
    int buildsStarted() const { return m_state->buildsStarted; }

private:
    struct State {
        std::shared_ptr<MushafGeometryRepository> geometry;
        std::shared_ptr<MushafWordRepository> words;
        AssetBundle* bundle = nullptr;
        bool offThread = true;
        std::list<std::pair<int, ReflowPageGeomRef>> pages;  // least recently used first
        std::map<int, QFuture<ReflowPageGeomRef>> building;
        std::map<int, QFuture<std::vector<ReflowItem>>> surahs;
        std::map<int, QFuture<std::optional<ReflowSurahPages>>> ranges;
        std::map<int, std::vector<ReflowItem>> resolved;
        int buildsStarted = 0;
        int generation = 0;  // of the word table
    };
    static QCoro::Task<ReflowPageGeomRef> build(std::shared_ptr<State> state, int page);
    static QCoro::Task<ReflowPageGeomRef> buildAndForget(std::shared_ptr<State> state, int page);
    static ReflowPageGeomRef keep(State& state, int page, ReflowPageGeomRef geometry);
    static QCoro::Task<std::optional<ReflowSurahPages>> rangeOf(std::shared_ptr<State> state, int surah);
    static QCoro::Task<std::optional<ReflowSurahPages>> range(std::shared_ptr<State> state, int surah);
    static QCoro::Task<ReflowPageGeomRef> pageOf(std::shared_ptr<State> state, int page);
    static QCoro::Task<std::vector<ReflowItem>> wholeSurah(std::shared_ptr<State> state, int surah);
    static QCoro::Task<std::vector<ReflowPageGeomRef>> pagesFrom(std::shared_ptr<State> state, int first, int last);

    std::shared_ptr<State> m_state = std::make_shared<State>();
    Subscription m_revision;
};

// What cutting a page needs: its stored drawing, its words and cuts from the
// word table, and its ayah-end markers from the regions.
ReflowPageRequest reflowPageRequest(int page, QByteArray bytes, const MushafPageWords& words,
                                    const QList<MushafAyahRegionRef>& regions);

// The surah's pages from its printed range.
ReflowSurahPages reflowSurahPages(int surah, int first, int last);
