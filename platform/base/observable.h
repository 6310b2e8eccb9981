#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Unsubscribes when destroyed. Outliving the observable is safe.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (auto fn = std::exchange(m_cancel, {})) fn();
    }
    bool active() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};

// A value that tells its listeners when it changes. set() notifies only when
// the new value differs; refresh() always notifies. Listeners may subscribe
// or unsubscribe (even themselves) while being notified.
template <typename T>
class Observable {
public:
    using Listener = std::function<void(const T&)>;

    Observable() : m_state(std::make_shared<State>()) {}
    explicit Observable(T initial) : m_value(std::move(initial)), m_state(std::make_shared<State>()) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& value() const { return m_value; }
    const T& operator()() const { return m_value; }

    void set(T next) {
        if constexpr (std::equality_comparable<T>) {
            if (next == m_value) return;
        }
        m_value = std::move(next);
        notify();
    }

    // Changes the value in place, then notifies.
    template <typename Fn>
    void update(Fn&& fn) {
        fn(m_value);
        notify();
    }

    void refresh() { notify(); }

    [[nodiscard]] Subscription subscribe(Listener listener) {
        const int id = ++m_state->nextId;
        m_state->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        std::weak_ptr<State> weak = m_state;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) {
                auto& e = state->entries;
                for (auto it = e.begin(); it != e.end(); ++it) {
                    if (it->id == id) {
                        e.erase(it);
                        break;
                    }
                }
            }
        });
    }

    int listenerCount() const { return static_cast<int>(m_state->entries.size()); }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
    };
    struct State {
        std::vector<Entry> entries;
        int nextId = 0;
    };

    void notify() {
        // Snapshot so that listeners can change the list; a listener removed
        // during this round is skipped.
        const auto snapshot = m_state->entries;
        std::weak_ptr<State> weak = m_state;
        for (const auto& entry : snapshot) {
            auto state = weak.lock();
            if (!state) return;
            bool stillThere = false;
            for (const auto& e : state->entries) {
                if (e.id == entry.id) {
                    stillThere = true;
                    break;
                }
            }
            if (stillThere) (*entry.fn)(m_value);
        }
    }

    T m_value{};
    std::shared_ptr<State> m_state;
};

// Several observables followed as one: a listener of the group hears of a
// change of any of them. A group names a kind of value once (the alert
// switches of the prayers, say) so that every screen that follows that kind
// follows the same list. It holds references: the observables outlive it.
class ObservableGroup {
public:
    ObservableGroup() = default;
    template <typename... T>
    explicit ObservableGroup(Observable<T>&... values) {
        (add(values), ...);
    }

    // This group followed together with `other`.
    ObservableGroup operator+(const ObservableGroup& other) const {
        ObservableGroup both = *this;
        both.m_subscribers.insert(both.m_subscribers.end(), other.m_subscribers.begin(), other.m_subscribers.end());
        return both;
    }

    // One subscription per member; dropping them unsubscribes.
    [[nodiscard]] std::vector<Subscription> subscribe(const std::function<void()>& onChange) const {
        std::vector<Subscription> subscriptions;
        subscriptions.reserve(m_subscribers.size());
        for (const auto& subscriber : m_subscribers) subscriptions.push_back(subscriber(onChange));
        return subscriptions;
    }

    std::size_t size() const { return m_subscribers.size(); }

private:
    template <typename T>
    void add(Observable<T>& value) {
        m_subscribers.push_back([&value](const std::function<void()>& onChange) {
            return value.subscribe([onChange](const T&) { onChange(); });
        });
    }

    std::vector<std::function<Subscription(const std::function<void()>&)>> m_subscribers;
};
