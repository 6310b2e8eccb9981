/*
 * Keeps the callbacks the library registers, and runs them when the host reports a painted frame
 * or the engine is destroyed.
 */
#include "platform/engine/engine.h"

#include <QWidget>

HostEngine::HostEngine(EngineProject project) : m_project(std::move(project)) {}

HostEngine::~HostEngine() {
    auto callbacks = std::move(m_shutdownCallbacks);
    m_shutdownCallbacks.clear();
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) (*it)();
}

void HostEngine::addShutdownCallback(std::function<void()> callback) {
    m_shutdownCallbacks.push_back(std::move(callback));
}

void HostEngine::setRootWidget(QWidget* root) {
    m_root = root;
    if (m_onRoot) m_onRoot(root);
}

void HostEngine::addNextFrameCallback(std::function<void()> callback) {
    m_frameCallbacks.push_back(std::move(callback));
}

void HostEngine::frameRendered() {
    // Moved out first, so a callback that asks for another frame is added to the emptied member,
    // not to the list being walked, and runs after the next frame.
    auto callbacks = std::move(m_frameCallbacks);
    m_frameCallbacks.clear();
    for (auto& cb : callbacks) cb();
}
