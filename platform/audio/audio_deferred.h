#pragma once

#include "platform/base/teardown.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

// A result that arrives later, awaited by one coroutine. The side that holds
// it resolves or rejects it once; later attempts are ignored. The waiting
// coroutine is resumed from the event loop, never from inside resolve(), so
// whoever settles it (an event handler, a destructor) finishes its own work
// first. The coroutine keeps the shared state alive while it waits, so it may
// outlive the object that created it. One coroutine waits at a time.
template <typename T>
class AudioDeferred : public std::enable_shared_from_this<AudioDeferred<T>> {
public:
    AudioDeferred(const AudioDeferred&) = delete;
    AudioDeferred& operator=(const AudioDeferred&) = delete;

    static std::shared_ptr<AudioDeferred> create() { return std::shared_ptr<AudioDeferred>(new AudioDeferred()); }

    bool settled() const { return m_settled; }

    bool resolve(T value) {
        if (m_settled) return false;
        m_value.emplace(std::move(value));
        settle();
        return true;
    }

    bool reject(std::exception_ptr error) {
        if (m_settled) return false;
        m_error = std::move(error);
        settle();
        return true;
    }

    template <typename E>
    bool reject(E error) {
        return reject(std::make_exception_ptr(std::move(error)));
    }

    // What a coroutine awaits: `co_await deferred->wait()`. It keeps the
    // state alive while it waits.
    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<AudioDeferred> state) : m_state(std::move(state)) {}
        bool await_ready() const noexcept { return m_state->m_settled; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { m_state->m_waiter = waiter; }
        T await_resume() {
            if (m_state->m_error) std::rethrow_exception(m_state->m_error);
            return std::move(*m_state->m_value);
        }

    private:
        std::shared_ptr<AudioDeferred> m_state;
    };

    Awaiter wait() { return Awaiter(this->shared_from_this()); }

private:
    AudioDeferred() = default;

    void settle() {
        m_settled = true;
        if (!m_waiter) return;
        auto self = this->shared_from_this();
        Teardown::resumeLater([self] {
            if (auto waiter = std::exchange(self->m_waiter, {})) waiter.resume();
        });
    }

    bool m_settled = false;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    std::coroutine_handle<> m_waiter;
};
