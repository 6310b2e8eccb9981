#include "platform/engine/engine.h"

#include <QWidget>

HostEngine::HostEngine(EngineProject project) : m_project(std::move(project)) {}

HostEngine::~HostEngine() = default;

void HostEngine::setRootWidget(QWidget* root) {
    m_root = root;
    if (m_onRoot) m_onRoot(root);
}

void HostEngine::addNextFrameCallback(std::function<void()> callback) {
    m_frameCallbacks.push_back(std::move(callback));
}

void HostEngine::frameRendered() {
    auto callbacks = std::move(m_frameCallbacks);
    m_frameCallbacks.clear();
    for (auto& cb : callbacks) cb();
}
