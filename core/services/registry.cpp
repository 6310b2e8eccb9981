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
        if (!it->second.object) it->second.object = std::move(made);
    }
    return it->second.object;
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

void Registry::clear() {
    auto old = std::move(m_entries);
    m_entries.clear();
    old.clear();
}
