#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Runs a coroutine to completion on the event loop and hands back its
// result or rethrows its exception. (QCoro::waitFor never returns when the
// task throws.) Fails the wait after `limitMs` so that a hung task ends the
// test instead of the run.
namespace testing_support {

template <typename T>
class Running {
public:
    explicit Running(QCoro::Task<T> task) : m_runner(run(std::move(task))) {}
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    bool done() const { return m_done; }

    T wait(int limitMs = 5000) {
        if (!m_done) {
            QEventLoop loop;
            m_loop = &loop;
            QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
            loop.exec();
            m_loop = nullptr;
        }
        if (!m_done) throw std::runtime_error("the task did not finish in time");
        if (m_error) std::rethrow_exception(m_error);
        if constexpr (!std::is_void_v<T>) return std::move(*m_result);
    }

private:
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    QCoro::Task<> run(QCoro::Task<T> task) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
            } else {
                m_result = co_await task;
            }
        } catch (...) {
            m_error = std::current_exception();
        }
        m_done = true;
        if (m_loop) m_loop->quit();
    }

    std::optional<Stored> m_result;
    std::exception_ptr m_error;
    bool m_done = false;
    QEventLoop* m_loop = nullptr;
    QCoro::Task<> m_runner;
};

template <typename T>
T awaitTask(QCoro::Task<T> task, int limitMs = 5000) {
    Running<T> running(std::move(task));
    return running.wait(limitMs);
}

}  // namespace testing_support

using testing_support::awaitTask;
