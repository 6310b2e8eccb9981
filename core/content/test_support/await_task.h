#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Runs a task to its end in a nested event loop and gives its result, or
// throws what it threw. (A bare QCoro::waitFor never returns when the task
// throws.)
template <typename T>
T awaitTask(QCoro::Task<T> task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto run = [](QCoro::Task<T> t, std::exception_ptr& e) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (...) {
                e = std::current_exception();
            }
        };
        QCoro::waitFor(run(std::move(task), error));
        if (error) std::rethrow_exception(error);
    } else {
        auto run = [](QCoro::Task<T> t, std::exception_ptr& e) -> QCoro::Task<std::optional<T>> {
            try {
                co_return co_await std::move(t);
            } catch (...) {
                e = std::current_exception();
            }
            co_return std::nullopt;
        };
        std::optional<T> result = QCoro::waitFor(run(std::move(task), error));
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}
