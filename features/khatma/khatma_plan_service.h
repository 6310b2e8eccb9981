#pragma once

#include "core/khatma/khatma_ayah_index.h"
#include "core/khatma/khatma_progress.h"
#include "data/khatma/khatma_model.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class KhatmaRepository;

// The built-in mushaf as reading plans see it: every ayah in order with the
// page it begins on and the last page its text reaches, and the surah names
// as printed.
struct KhatmaMushaf {
    std::shared_ptr<const KhatmaAyahIndex> index;
    QList<int> lastPages;              // one per ayah of the index
    QHash<int, QString> surahNames{};  // surah number to its Arabic name

    // The name of surah n, "" when it has none.
    QString surah(int n) const { return surahNames.value(n); }
    // "البقرة ٥ إلى ٢٠", "البقرة ٥ إلى آل عمران ٣" and the like.
    QString rangeLabel(const KhatmaAyah& from, const KhatmaAyah& to) const;
    // The range as a reader names it: the whole Quran, a juz, hizb, rub or
    // thumn, whole surahs, or from one ayah to another.
    QString describe(const KhatmaAyah& from, const KhatmaAyah& to) const;
};

// Where a reading plan meets the printed mushaf: turns a plan's wards into
// page ranges and labels, credits the pages the reader reports to every
// active plan of the built-in mushaf, and makes every change a user asks of
// a plan. The mushaf is described once per process by the loader the program
// hands in (the Quran text and the print's regions). Every change ends by
// raising the store's revision and running the change hook (the reminders).
class KhatmaPlanService {
public:
    using MushafLoader = std::function<QCoro::Task<KhatmaMushaf>()>;
    using ChangeHook = std::function<QCoro::Task<void>()>;

    KhatmaPlanService(std::shared_ptr<KhatmaRepository> store, MushafLoader loader);

    // Run after every saved change; the program plans the reminders anew.
    void setOnPlansChanged(ChangeHook hook) { m_onPlansChanged = std::move(hook); }

    // The built-in mushaf; a failed or empty load is tried again next time.
    QCoro::Task<std::shared_ptr<const KhatmaMushaf>> mushaf();

    // The plan reads in the built-in mushaf (no mushaf named, or that one).
    static bool readsHere(const KhatmaModel& plan);
    // One entry per ward; none for a plan without wards, of another mushaf,
    // or with a ward the mushaf cannot place.
    QCoro::Task<std::optional<QList<KhatmaWardPages>>> wardPages(KhatmaModel plan);
    // The ward's first ayah; none for a legacy plan or an index outside it.
    QCoro::Task<std::optional<KhatmaAyah>> wardStart(KhatmaModel plan, int ward);
    // The ward's ayah range; "" when it cannot be placed.
    QCoro::Task<QString> wardLabel(KhatmaModel plan, int ward);
    static QString pagesLabel(const KhatmaWardPages& pages);
    QCoro::Task<QString> scopeLabel(KhatmaModel plan);

    // Credits the pages to each active plan in which they come in order;
    // with `dwell` only a page that ends the current ward. Never fails: a
    // failure ends the call, keeping the plans saved before it.
    QCoro::Task<void> creditPages(QList<int> pages, bool dwell = false);
    QCoro::Task<void> markWard(KhatmaModel plan, int ward, bool done = true);
    // The first n wards done, the rest not; no day is recorded.
    QCoro::Task<void> setPosition(KhatmaModel plan, int n);
    QCoro::Task<void> restart(KhatmaModel plan);
    QCoro::Task<void> rename(KhatmaModel plan, QString title);
    // Moves the start so that the next undone ward is due today.
    QCoro::Task<void> reschedule(KhatmaModel plan);
    // Converts the old page plans of this mushaf into ward plans; callers
    // that ask while one runs wait for the same run.
    QCoro::Task<void> upgradeLegacy();

private:
    QCoro::Task<std::shared_ptr<const KhatmaMushaf>> loadOnce();
    QCoro::Task<void> credit(QList<int> pages, bool dwell);
    QVariantMap saveValues(const KhatmaModel& plan, const std::optional<QList<KhatmaWardPages>>& wards,
                           const KhatmaDoneSet& done, int readThrough) const;
    QCoro::Task<void> save(const KhatmaModel& plan, const std::optional<QList<KhatmaWardPages>>& wards,
                           const KhatmaDoneSet& done, int readThrough);
    QCoro::Task<void> afterChange();
    QCoro::Task<void> runUpgrade();

    std::shared_ptr<KhatmaRepository> m_store;
    MushafLoader m_loader;
    ChangeHook m_onPlansChanged;
    std::shared_ptr<const KhatmaMushaf> m_mushaf;
    // Callers that ask while the mushaf or the upgrade is under way wait for
    // the run in progress instead of starting another.
    std::optional<QFuture<std::shared_ptr<const KhatmaMushaf>>> m_loading;
    std::optional<QFuture<void>> m_upgrading;
    QHash<QString, QList<KhatmaWardPages>> m_wardPages;
};
