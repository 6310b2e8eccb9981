#pragma once

#include "platform/base/teardown.h"
#include "platform/base/copy_of.h"

#include <QObject>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Tells waiting coroutines that a one-shot value has been settled.
class OneShotSignal : public QObject {
    Q_OBJECT

signals:
    void settled();
};

// A value settled at most once; later settles are ignored. Waiters resume
// when it is settled, or at once when it already is.
template <typename T>
class OneShot {
public:
    OneShot() : m_signal(std::make_shared<OneShotSignal>()) {}

    bool isSettled() const { return m_value.has_value(); }
    const std::optional<T>& value() const { return m_value; }

    // False when a value was already there.
    bool settle(T value) {
        if (m_value) return false;
        m_value = std::move(value);
        emit m_signal->settled();
        return true;
    }

    // The settled value. The signal object is kept alive by the waiter, so a
    // reset while it waits only leaves it waiting; the program's end throws
    // WaitCancelled, as there is no value to give.
    QCoro::Task<T> wait() {
        std::shared_ptr<OneShotSignal> signal = m_signal;
        if (!m_value) {
            const bool settled = co_await untilSignal(signal.get(), &OneShotSignal::settled);
            if (!settled || !m_value) throw WaitCancelled();
        }
        co_return copyOf(*m_value);
    }

    // The settled signal object (to wait for it alongside other things).
    OneShotSignal* signal() const { return m_signal.get(); }

private:
    std::optional<T> m_value;
    std::shared_ptr<OneShotSignal> m_signal;
};
