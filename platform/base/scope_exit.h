#pragma once

#include <functional>
#include <utility>

// Runs its action as it goes out of scope. Its type is one of the program's,
// so a coroutine may keep it across a suspension: a guard whose type is a
// lambda's (or a class local to the coroutine) may not be a member of the
// coroutine's frame, itself a class of the program.
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> action) : m_action(std::move(action)) {}
    ~ScopeExit() {
        if (m_action) m_action();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> m_action;
};
