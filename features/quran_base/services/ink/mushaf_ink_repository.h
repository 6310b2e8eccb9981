#pragma once

#include "features/quran_base/services/ink/mushaf_ink_map.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <list>
#include <map>
#include <memory>
#include <vector>

class AssetBundle;
class MushafInkWorkers;
class MushafWordRepository;

// The ink runs of a page: six numbers per run (ayah index into `keys`, 1 for
// an ayah-number marker else 0, left, top, right, bottom as page fractions)
// and the page's ayahs in the order of their first run.
struct MushafInkRuns {
    std::vector<double> runs;
    QStringList keys;
};

// The ink and marker segments of the regions on the page, the ayahs taken
// by surah, then ayah; tap areas and other kinds carry no ink.
MushafInkRuns inkRunsFor(int page, const QList<MushafAyahRegionRef>& regions);

// The ink maps of pages, built on the ink worker pool, refined by the word
// table when it has the page, and kept for the six pages used last. Callers
// asking for a page being built share its build.
class MushafInkRepository {
public:
    static constexpr int kCapacity = 6;

    // `pool` defaults to the process's shared pool, `bundle` to the
    // application's asset bundle.
    explicit MushafInkRepository(std::shared_ptr<MushafWordRepository> words, MushafInkWorkers* pool = nullptr,
                                 AssetBundle* bundle = nullptr);

    // Null when the page has no ink runs or its drawing is not installed or
    // cannot be read; a builder failure throws a StateError "ink map: …".
    QCoro::Task<MushafInkMapRef> mapFor(int page, QList<MushafAyahRegionRef> regions);
    // The cached map, which becomes the most recently used.
    MushafInkMapRef peek(int page);

    static QString assetFor(int page);

    // Most recently used last.
    QList<int> cachedPages() const;

private:
    struct State {
        std::shared_ptr<MushafWordRepository> words;
        MushafInkWorkers* pool = nullptr;
        AssetBundle* bundle = nullptr;
        std::list<std::pair<int, MushafInkMapRef>> cache;  // least recently used first
        std::map<int, QFuture<MushafInkMapRef>> building;
    };
    static QCoro::Task<MushafInkMapRef> build(std::shared_ptr<State> state, int page,
                                              QList<MushafAyahRegionRef> regions);
    static QCoro::Task<MushafInkMapRef> buildAndForget(std::shared_ptr<State> state, int page,
                                                       QList<MushafAyahRegionRef> regions);

    std::shared_ptr<State> m_state = std::make_shared<State>();
    Subscription m_revision;
};
