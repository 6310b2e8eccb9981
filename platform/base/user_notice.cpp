#include "platform/base/user_notice.h"

#include <QList>
#include <QSet>

namespace user_notice {
namespace {

struct State {
    std::function<void(Kind)> presenter;
    QSet<int> told;
    QList<Kind> waiting;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void report(Kind kind) {
    State& s = state();
    if (s.told.contains(static_cast<int>(kind))) return;
    s.told.insert(static_cast<int>(kind));
    if (s.presenter)
        s.presenter(kind);
    else
        s.waiting.append(kind);
}

void setPresenter(std::function<void(Kind)> presenter) {
    State& s = state();
    s.presenter = std::move(presenter);
    if (!s.presenter) return;
    const QList<Kind> waiting = std::exchange(s.waiting, {});
    for (Kind kind : waiting) s.presenter(kind);
}

void resetForTesting() {
    State& s = state();
    s.told.clear();
    s.waiting.clear();
}

}  // namespace user_notice
