/*
 * Moves the reader's position and sends the following views after it. Each move, whether asked for
 * by page, found through a resolver or reported by a view, ends in issue(), which publishes the
 * page and starts one order per follower; the callers then await those orders or let them run
 * detached. The model, its followers' handles and its running coroutines meet in a shared State,
 * which the latter two hold weakly while waiting, so any of them may go first. Two counters keep
 * order: serial numbers the moves, requests tells a look-up that it has been overtaken.
 */
#include "features/quran_base/controller/reader_model.h"

#include "core/startup/detached_task.h"

#include <QDebug>

#include <algorithm>

struct ReaderModel::State {
    struct Entry {
        int id = 0;
        // Shared so that issue() can keep the callable alive while it runs, even if an order drops
        // this follower.
        std::shared_ptr<MoveOrder> onMove;
        // The serial of the order under way, 0 for none.
        quint64 busy = 0;
    };

    // Null once the model is gone; a State locked elsewhere can outlast it, so both pointers have
    // to be checked.
    ReaderModel* model = nullptr;
    int total = 1;
    Resolvers resolvers;
    quint64 serial = 0;
    // Every request and every accepted report: a resolve that a later one
    // has overtaken is dropped.
    quint64 requests = 0;
    ReaderJumpOrigin origin = ReaderJumpOrigin::restore;
    std::vector<Entry> followers;
    int nextId = 0;

    // The pointer holds only until followers changes, so it is looked up afresh after each wait.
    Entry* find(int id) {
        for (Entry& e : followers)
            if (e.id == id) return &e;
        return nullptr;
    }
};

namespace {

// The orders are already running when they arrive here, so waiting for them in turn takes as long
// as the slowest, not the sum.
QCoro::Task<void> awaitAll(std::vector<QCoro::Task<void>> orders) {
    for (QCoro::Task<void>& order : orders) co_await std::move(order);
}

}  // namespace

// ----- the follower's handle

ReaderModel::Follower& ReaderModel::Follower::operator=(Follower&& other) noexcept {
    if (this != &other) {
        // The old registration has to be erased while its id is still known.
        release();
        m_state = std::exchange(other.m_state, {});
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ReaderModel::Follower::~Follower() { release(); }

// An empty or moved-from handle has no State to lock, so releasing it, even twice, does nothing.
void ReaderModel::Follower::release() {
    if (auto state = m_state.lock())
        std::erase_if(state->followers, [this](const State::Entry& e) { return e.id == m_id; });
    m_state.reset();
}

bool ReaderModel::Follower::moving() const {
    auto state = m_state.lock();
    const State::Entry* entry = state ? state->find(m_id) : nullptr;
    return entry && entry->busy != 0;
}

bool ReaderModel::Follower::reportSettled(int page) {
    auto state = m_state.lock();
    if (!state || !state->model) return false;
    const State::Entry* entry = state->find(m_id);
    // A view on its way to an order passes pages that are not the user's.
    if (!entry || entry->busy != 0) return false;
    std::optional<std::vector<QCoro::Task<void>>> orders = state->model->issue(page, ReaderJumpOrigin::view, m_id);
    if (!orders) return false;
    startDetached(awaitAll(std::move(*orders)));
    return true;
}

// ----- the model

ReaderModel::ReaderModel(int totalPages, Resolvers resolvers) : m_state(std::make_shared<State>()) {
    m_state->model = this;
    m_state->total = std::max(1, totalPages);
    m_state->resolvers = std::move(resolvers);
}

// Tells look-ups and handles that still reach the State that there is no model left to move.
ReaderModel::~ReaderModel() { m_state->model = nullptr; }

int ReaderModel::totalPages() const { return m_state->total; }

void ReaderModel::setLayout(ReaderLayoutMode mode) {
    layout.set(mode);
    zoomed.set(false);
}
quint64 ReaderModel::serial() const { return m_state->serial; }
ReaderJumpOrigin ReaderModel::lastOrigin() const { return m_state->origin; }

// Ids start at 1, which leaves 0 free to mean "no reporter" in issue(). A new follower gets no
// order for the current page; it has to read that itself.
ReaderModel::Follower ReaderModel::follow(MoveOrder onMove) {
    const int id = ++m_state->nextId;
    m_state->followers.push_back({id, std::make_shared<MoveOrder>(std::move(onMove)), 0});
    return Follower(m_state, id);
}

std::optional<std::vector<QCoro::Task<void>>> ReaderModel::issue(int target, ReaderJumpOrigin origin, int reporter) {
    target = std::clamp(target, 1, m_state->total);
    if (target == page.value()) return std::nullopt;
    // A view reporting the leaf the position already stands on (the first
    // page of a spread the position names the second of) has not moved.
    if (reporter != 0 && readerLeafIn(layout.value(), target) == leaf()) return std::nullopt;
    // Reached only by a real move: asking for the page already shown does not overtake a look-up
    // under way.
    ++m_state->requests;
    // Built before page changes, as leaf() still has to give the old leaf. In a spread, going from
    // page 1 to 7 gives leaf 3, from leaf 0.
    const ReaderMove move{target, readerLeafIn(layout.value(), target), leaf(), ++m_state->serial, origin};
    m_state->origin = origin;
    page.set(target);
    // Listed first: an order may add or drop followers.
    std::vector<std::pair<int, std::shared_ptr<MoveOrder>>> targets;
    for (State::Entry& e : m_state->followers) {
        if (e.id == reporter) continue;
        // All followers are marked before the first order runs, so a report made from inside an
        // order is already ignored.
        e.busy = move.serial;
        targets.emplace_back(e.id, e.onMove);
    }
    std::vector<QCoro::Task<void>> orders;
    std::weak_ptr<State> weak = m_state;
    for (auto& [id, onMove] : targets) {
        // Captures nothing and takes everything as parameters: those are copied into the
        // coroutine's frame, while captures would die with this lambda when issue() returns.
        std::function run = [](std::weak_ptr<State> weak, int id, quint64 serial,
                               QCoro::Task<void> order) -> QCoro::Task<void> {
            try {
                co_await std::move(order);
            } catch (const std::exception& e) {
                qDebug().noquote() << QStringLiteral("[reader] a view did not follow to the page: %1").arg(e.what());
            }
            // Only the latest order may clear the mark: if a turn for serial 2 ends after serial 3
            // was given, the view is still busy with 3.
            if (auto state = weak.lock())
                if (State::Entry* entry = state->find(id); entry && entry->busy == serial) entry->busy = 0;
        };
        QCoro::Task<void> order = (*onMove)(move);
        orders.push_back(run(weak, id, move.serial, std::move(order)));
    }
    return orders;
}

bool ReaderModel::movePage(int target, ReaderJumpOrigin origin) {
    std::optional<std::vector<QCoro::Task<void>>> orders = issue(target, origin, 0);
    if (!orders) return false;
    startDetached(awaitAll(std::move(*orders)));
    return true;
}

QCoro::Task<bool> ReaderModel::requestPage(int target, ReaderJumpOrigin origin) {
    std::optional<std::vector<QCoro::Task<void>>> orders = issue(target, origin, 0);
    if (!orders) co_return true;
    QCoro::Task<void> all = awaitAll(std::move(*orders));
    co_await std::move(all);
    co_return true;
}

QCoro::Task<bool> ReaderModel::requestAyah(int surah, int ayah, ReaderJumpOrigin origin) {
    if (!m_state->resolvers.ayahPage) co_return false;
    QCoro::Task<std::optional<int>> target = m_state->resolvers.ayahPage(surah, ayah);
    QCoro::Task<bool> move = resolved(std::move(target), origin);
    co_return co_await std::move(move);
}

QCoro::Task<bool> ReaderModel::requestDivision(ReaderDivision division, int number, ReaderJumpOrigin origin) {
    if (!m_state->resolvers.divisionPage) co_return false;
    QCoro::Task<std::optional<int>> target = m_state->resolvers.divisionPage(division, number);
    QCoro::Task<bool> move = resolved(std::move(target), origin);
    co_return co_await std::move(move);
}

// Waits for a look-up and moves only if nothing newer came in between. After the wait the model
// may be gone, so the code goes through the locked State and never through this.
QCoro::Task<bool> ReaderModel::resolved(QCoro::Task<std::optional<int>> target, ReaderJumpOrigin origin) {
    std::weak_ptr<State> weak = m_state;
    const quint64 mine = ++m_state->requests;
    const std::optional<int> found = co_await std::move(target);
    auto state = weak.lock();
    // Gone, not in the book, or overtaken by a later request or a turn.
    if (!state || !state->model || !found || state->requests != mine) co_return false;
    std::optional<std::vector<QCoro::Task<void>>> orders = state->model->issue(*found, origin, 0);
    // The place found is on the page already shown: there is nothing to order, but the request is
    // met.
    if (!orders) co_return true;
    QCoro::Task<void> all = awaitAll(std::move(*orders));
    co_await std::move(all);
    co_return true;
}
