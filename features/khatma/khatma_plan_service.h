#pragma once

#include "core/khatma/khatma_ayah_index.h"
#include "core/khatma/khatma_progress.h"
#include "data/khatma/khatma_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class KhatmaRepository;

// The built-in mushaf as reading plans see it: every ayah in order with the
// page it begins on and the last page its text reaches.
struct KhatmaMushaf {
    std::shared_ptr<const KhatmaAyahIndex> index;
    QList<int> lastPages;  // one per ayah of the index
};

// Where a reading plan meets the printed mushaf: turns a plan's wards into
// page ranges and credits the pages the reader reports to every active plan
// of the built-in mushaf. The mushaf is described once per process by the
// loader the program hands in (the Quran text and the print's regions).
class KhatmaPlanService {
public:
    using MushafLoader = std::function<QCoro::Task<KhatmaMushaf>()>;

    KhatmaPlanService(std::shared_ptr<KhatmaRepository> store, MushafLoader loader);

    // The plan reads in the built-in mushaf (no mushaf named, or that one).
    static bool readsHere(const KhatmaModel& plan);
    // One entry per ward; none for a plan without wards, of another mushaf,
    // or with a ward the mushaf cannot place.
    QCoro::Task<std::optional<QList<KhatmaWardPages>>> wardPages(KhatmaModel plan);
    // Credits the pages to each active plan in which they come in order;
    // with `dwell` only a page that ends the current ward. Never fails: a
    // failure ends the call, keeping the plans saved before it.
    QCoro::Task<void> creditPages(QList<int> pages, bool dwell = false);

private:
    QCoro::Task<std::shared_ptr<const KhatmaMushaf>> mushaf();
    QCoro::Task<void> credit(QList<int> pages, bool dwell);
    QCoro::Task<void> save(const KhatmaModel& plan, const QList<KhatmaWardPages>& wards, const KhatmaDoneSet& done,
                           int readThrough);

    std::shared_ptr<KhatmaRepository> m_store;
    MushafLoader m_loader;
    std::shared_ptr<const KhatmaMushaf> m_mushaf;
    QHash<QString, QList<KhatmaWardPages>> m_wardPages;
};
