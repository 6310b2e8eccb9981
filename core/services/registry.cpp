#include "core/services/registry.h"

#include "platform/base/errors.h"

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

std::shared_ptr<void> Registry::resolve(std::type_index type) {
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw StateError(QStringLiteral("service not registered: ") + QString::fromUtf8(type.name()));
    if (!it->second.object) {
        auto factory = it->second.factory;  // the factory may register other services
        auto made = factory();
        it = m_entries.find(type);
        if (it == m_entries.end()) return made;
        if (!it->second.object) {
            it->second.object = std::move(made);
            it->second.builtAt = ++m_built;
            it->second.scopes.clear();
            it->second.heldForProcess = false;
        }
    }
    Entry& e = it->second;
    if (e.routeLifetime && !e.heldForProcess) {
        // Found outside any route, it is the process's from now on.
        if (m_currentScope == 0) {
            e.heldForProcess = true;
            e.scopes.clear();
        } else {
            e.scopes.insert(m_currentScope);
        }
    }
    return e.object;
}

bool Registry::removeType(std::type_index type, bool force) {
    auto it = m_entries.find(type);
    if (it == m_entries.end()) return false;
    if (it->second.permanent && !force) return false;
    if (it->second.factory && !force) {
        const bool had = it->second.object != nullptr;
        auto released = std::move(it->second.object);
        it->second.object.reset();
        released.reset();  // destroyed after the entry is consistent
        return had;
    }
    auto released = std::move(it->second.object);
    m_entries.erase(it);
    return true;
}

int Registry::closeRouteScope(quint64 scope) {
    if (scope == 0) return 0;
    if (m_currentScope == scope) m_currentScope = 0;
    int released = 0;
    std::set<const Entry*> orphaned;
    for (auto& [type, entry] : m_entries) {
        if (entry.scopes.erase(scope) && entry.scopes.empty() && entry.object) orphaned.insert(&entry);
    }
    // One at a time, the newest first, as at the end: a destructor may look
    // up or build another service.
    for (;;) {
        Entry* newest = nullptr;
        for (auto& [type, entry] : m_entries)
            if (orphaned.count(&entry) && entry.object && (!newest || entry.builtAt > newest->builtAt)) newest = &entry;
        if (!newest) return released;
        orphaned.erase(newest);
        auto instance = std::move(newest->object);
        newest->object.reset();
        instance.reset();
        ++released;
    }
}

void Registry::clear() {
    // One instance at a time, the newest first: its destructor may still
    // look up (or even build) another service, which stays consistent.
    for (;;) {
        Entry* newest = nullptr;
        for (auto& [type, entry] : m_entries)
            if (entry.object && (!newest || entry.builtAt > newest->builtAt)) newest = &entry;
        if (!newest) break;
        auto released = std::move(newest->object);
        newest->object.reset();
        released.reset();
    }
    m_currentScope = 0;
    auto old = std::move(m_entries);
    m_entries.clear();
    old.clear();
}
