/*
 * Passes notices to a single presenter and holds those that come before one is set. The report
 * functions go through deliver(), which drops repeats; setPresenter() then hands over what waited,
 * in order.
 */
#include "platform/base/user_notice.h"

#include <QList>
#include <QSet>

namespace user_notice {
namespace {

struct State {
    std::function<void(const Notice&)> presenter;
    QSet<int> told;
    QList<Notice> waiting;
};

State& state() {
    static State s;
    return s;
}

void deliver(const Notice& notice) {
    // With stores numbered 0 to 10, the factor 100 keeps keys apart: storeRebuilt (2) for
    // khatmaPlans (3) gives 203. The count kept is not part of the key.
    State& s = state();
    // A store's notice is told once per store, any other once per kind.
    const int key = static_cast<int>(notice.kind) * 100 + static_cast<int>(notice.store);
    if (s.told.contains(key)) return;
    // Marked before delivery, so a presenter that reports the same notice again does not recurse.
    s.told.insert(key);
    if (s.presenter)
        s.presenter(notice);
    else
        s.waiting.append(notice);
}

}  // namespace

void report(Kind kind) { deliver(Notice{kind}); }

void reportStoreRebuilt(Store store, qint64 kept) { deliver(Notice{Kind::storeRebuilt, store, kept}); }

void reportWriteKept(Kind kind, Store store) { deliver(Notice{kind, store}); }

void reportStoreRecopied(Store store) { deliver(Notice{Kind::storeRecopied, store}); }

void setPresenter(std::function<void(const Notice&)> presenter) {
    State& s = state();
    s.presenter = std::move(presenter);
    if (!s.presenter) return;
    const QList<Notice> waiting = std::exchange(s.waiting, {});
    for (const Notice& notice : waiting) s.presenter(notice);
}

void resetForTesting() {
    State& s = state();
    s.told.clear();
    s.waiting.clear();
}

}  // namespace user_notice
