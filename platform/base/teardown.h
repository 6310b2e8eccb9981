#pragma once

#include <QObject>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// The end of the application library's services. A coroutine suspended on
// something nothing will end once they are gone (a timer of a stopped event
// loop, a signal of a destroyed object, a reply the other side never sends)
// would stay suspended past the process, and what its frames hold with it.
// Such a wait registers here while it waits: the end wakes it with a
// "cancelled" answer, so the coroutine runs on to its end and frees all of it.
namespace Teardown {

// Runs `end` (the services' teardown) as the end: a wait begun meanwhile
// ends at once, and every wait still registered once `end` is done is woken,
// also one begun by a coroutine woken before it. Afterwards waits work again
// (a test process starts the library many times over).
void run(const std::function<void()>& end);
bool running();

using WaiterId = quint64;
// `wake` ends the wait; it is called at most once, and never after remove().
WaiterId add(std::function<void()> wake);
void remove(WaiterId id);

// Runs `resume` from the event loop's next pass, as a coroutine resumed out
// of the code that settled its wait. At the end no pass comes: the end's own
// round of wakes stands in for it. Without an application, at once.
void resumeLater(std::function<void()> resume);

}  // namespace Teardown

// Thrown by a wait that has no answer to give when the end cut it short;
// the detached runners let it pass unreported.
class WaitCancelled : public std::runtime_error {
public:
    WaitCancelled() : std::runtime_error("the wait ended with the program") {}
};

namespace teardown_detail {

// One wait: whichever of its wakes comes first resumes the coroutine, the
// others are cut off before it runs on.
class Wake {
public:
    ~Wake();
    bool done() const { return m_done; }
    bool result() const { return m_result; }
    void watch(QMetaObject::Connection connection) { m_connections.push_back(std::move(connection)); }
    void registerForTeardown();
    void fire(bool result);
    void suspend(std::coroutine_handle<> handle) { m_handle = handle; }

private:
    std::vector<QMetaObject::Connection> m_connections;
    std::coroutine_handle<> m_handle;
    Teardown::WaiterId m_id = 0;
    bool m_done = false;
    bool m_result = false;
};

struct WakeAwaiter {
    std::shared_ptr<Wake> wake;
    bool await_ready() const noexcept { return wake->done(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { wake->suspend(h); }
    bool await_resume() const noexcept { return wake->result(); }
};

}  // namespace teardown_detail

// Waits `ms` on the event loop. False when the end cut it short.
QCoro::Task<bool> pauseFor(std::chrono::milliseconds ms);

// Waits for `signal` of `sender`. False when the sender is gone (or none was
// given) or the end came first: the object the caller waited on is no more.
template <typename Sender, typename Signal>
QCoro::Task<bool> untilSignal(Sender* sender, Signal signal) {
    if (!sender || Teardown::running()) co_return false;
    auto wake = std::make_shared<teardown_detail::Wake>();
    std::weak_ptr<teardown_detail::Wake> weak = wake;
    // Resumed from the event loop, after the sender is done sending, as a
    // plain wait on a signal is; a sender that goes ends the wait as it goes.
    wake->watch(QObject::connect(
        sender, signal, sender,
        [weak] {
            if (auto w = weak.lock()) w->fire(true);
        },
        Qt::QueuedConnection));
    wake->watch(QObject::connect(sender, &QObject::destroyed, [weak] {
        if (auto w = weak.lock()) w->fire(false);
    }));
    wake->registerForTeardown();
    // A named awaiter: GCC 12 destroys a braced temporary of co_await twice.
    teardown_detail::WakeAwaiter awaiter{wake};
    const bool fired = co_await awaiter;
    co_return fired;
}
