#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <set>
#include <typeindex>
#include <unordered_map>

// Process-wide service registry, looked up by type.
//
// put() registers an instance; permanent ones live until the process ends
// and are not removed by remove() without force. lazyPut() keeps the factory:
// the instance is built on first find(), and after remove() releases it the
// entry stays registered and the next find() builds a new one.
//
// A lazy entry of route lifetime belongs to the routes that found it while
// they were on top (or being built): when the last of them closes, the
// instance is released and the next find() builds a fresh one. Found outside
// any route, it stays for the process. Only types whose users are pages are
// given this lifetime, since a holder elsewhere would be left with a released
// instance.
class Registry {
public:
    enum class Lifetime { process, route };

    static Registry& instance();

    template <typename T>
    T& put(std::shared_ptr<T> object, bool permanent = true) {
        auto& e = m_entries[typeid(T)];
        e = Entry{};
        e.object = object;
        e.permanent = permanent;
        e.builtAt = ++m_built;
        return *object;
    }

    // A process-wide object (a singleton of its own) handed to the registry,
    // which must never delete it.
    template <typename T>
    static std::shared_ptr<T> unowned(T& object) {
        return std::shared_ptr<T>(&object, [](T*) {});
    }

    template <typename T>
    T& put(std::unique_ptr<T> object, bool permanent = true) {
        return put<T>(std::shared_ptr<T>(std::move(object)), permanent);
    }

    template <typename T>
    void lazyPut(std::function<std::shared_ptr<T>()> factory, Lifetime lifetime = Lifetime::process) {
        auto& e = m_entries[typeid(T)];
        e = Entry{};
        e.factory = [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); };
        e.routeLifetime = lifetime == Lifetime::route;
    }

    // Route scopes: the navigator opens one per route, makes it current while
    // the route is built and on top, and closes it when the route is gone.
    quint64 openRouteScope() { return ++m_lastScope; }
    void setCurrentRouteScope(quint64 scope) { m_currentScope = scope; }
    quint64 currentRouteScope() const { return m_currentScope; }
    // Drops `scope` from every route-lifetime instance and releases those no
    // open route holds any more, newest first; their factories stay. Returns
    // how many were released.
    int closeRouteScope(quint64 scope);

    template <typename T>
    bool isRegistered() const {
        return m_entries.count(typeid(T)) != 0;
    }

    // Throws StateError when T is not registered. A throwing factory leaves
    // the entry registered and its error reaches the caller.
    template <typename T>
    T& find() {
        return *static_cast<T*>(resolve(typeid(T)).get());
    }

    template <typename T>
    std::shared_ptr<T> findShared() {
        return std::static_pointer_cast<T>(resolve(typeid(T)));
    }

    // Returns null when T is not registered.
    template <typename T>
    T* tryFind() {
        if (!isRegistered<T>()) return nullptr;
        return &find<T>();
    }

    // Releases T: a lazy entry drops its instance and keeps its factory;
    // an instance put() is forgotten. Permanent entries stay unless forced.
    // Returns whether anything was released.
    template <typename T>
    bool remove(bool force = false) {
        return removeType(typeid(T), force);
    }

    // Whether an instance of T exists now (a lazy entry may not be built yet).
    template <typename T>
    bool isBuilt() const {
        auto it = m_entries.find(typeid(T));
        return it != m_entries.end() && it->second.object != nullptr;
    }

    // Destroys every instance, the last built first, so that a service
    // still finds the ones it was built on while it goes; then forgets every
    // entry. The program calls it at its end while the application object
    // still lives, tests between programs.
    void clear();

private:
    struct Entry {
        std::shared_ptr<void> object;
        std::function<std::shared_ptr<void>()> factory;
        bool permanent = false;
        bool routeLifetime = false;
        // The open route scopes that found the instance; none while it is
        // held for the process.
        std::set<quint64> scopes;
        bool heldForProcess = false;
        quint64 builtAt = 0;  // when the instance was made, for the order of teardown
    };

    std::shared_ptr<void> resolve(std::type_index type);
    bool removeType(std::type_index type, bool force);

    std::unordered_map<std::type_index, Entry> m_entries;
    quint64 m_built = 0;
    quint64 m_lastScope = 0;
    quint64 m_currentScope = 0;
};
