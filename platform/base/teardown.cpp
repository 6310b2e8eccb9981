/*
 * Keeps one table of wake functions for the process and empties it when the services end. A wait
 * made by pauseFor() is a Wake that its timer or the table can fire; the first to do so stores the
 * result, cuts the other off and resumes the coroutine.
 */
#include "platform/base/teardown.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>

namespace {

struct Waiters {
    // The oldest wait is woken first.
    std::map<Teardown::WaiterId, std::function<void()>> wakes;
    // Starts at 1, since an id of 0 means "not registered" in Wake.
    Teardown::WaiterId next = 1;
    bool running = false;
};

Waiters& waiters() {
    static Waiters w;
    return w;
}

}  // namespace

namespace Teardown {

void run(const std::function<void()>& end) {
    Waiters& w = waiters();
    // A nested run() empties the table too, but only the outermost clears the flag.
    const bool outer = !w.running;
    w.running = true;
    if (end) end();
    // Each woken coroutine may register (and at once end) waits of its own.
    while (!w.wakes.empty()) {
        // The entry is taken out before its call, because a wake may add or remove entries;
        // begin() is read afresh each round for the same reason.
        auto it = w.wakes.begin();
        std::function<void()> wake = std::move(it->second);
        w.wakes.erase(it);
        if (wake) wake();
    }
    if (outer) w.running = false;
}

bool running() { return waiters().running; }

WaiterId add(std::function<void()> wake) {
    Waiters& w = waiters();
    const WaiterId id = w.next++;
    w.wakes.emplace(id, std::move(wake));
    return id;
}

void remove(WaiterId id) { waiters().wakes.erase(id); }

void resumeLater(std::function<void()> resume) {
    if (running()) {
        add(std::move(resume));
    } else if (auto* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(resume), Qt::QueuedConnection);
    } else {
        resume();
    }
}

}  // namespace Teardown

namespace teardown_detail {

Wake::~Wake() {
    for (const QMetaObject::Connection& c : m_connections) QObject::disconnect(c);
    if (m_id) Teardown::remove(m_id);
}

void Wake::registerForTeardown() {
    m_id = Teardown::add([this] {
        // run() has already erased this entry, so fire() has nothing to remove.
        m_id = 0;
        fire(false);
    });
}

void Wake::fire(bool result) {
    if (m_done) return;
    m_done = true;
    m_result = result;
    for (const QMetaObject::Connection& c : m_connections) QObject::disconnect(c);
    m_connections.clear();
    if (m_id) Teardown::remove(std::exchange(m_id, 0));
    // Comes last, as the resumed coroutine may run to its end and destroy this Wake. With no
    // handle yet, the stored result lets the awaiter go on without suspending.
    if (auto handle = std::exchange(m_handle, nullptr)) handle.resume();
}

}  // namespace teardown_detail

QCoro::Task<bool> pauseFor(std::chrono::milliseconds ms) {
    if (Teardown::running()) co_return false;
    auto wake = std::make_shared<teardown_detail::Wake>();
    // A plain pointer will do: the coroutine's frame owns the Wake, whose destructor disconnects
    // the timer.
    teardown_detail::Wake* raw = wake.get();
    QTimer timer;
    timer.setSingleShot(true);
    wake->watch(QObject::connect(&timer, &QTimer::timeout, [raw] { raw->fire(true); }));
    wake->registerForTeardown();
    timer.start(ms);
    teardown_detail::WakeAwaiter awaiter{wake};
    const bool slept = co_await awaiter;
    co_return slept;
}
