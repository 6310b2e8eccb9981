#include "ui/widgets/settings/settings_observer.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QList<QWidget*> focusables(QWidget* root) {
    QList<QWidget*> out;
    if (!root) return out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->focusPolicy() & Qt::TabFocus) out.append(w);
    }
    return out;
}

}  // namespace

SettingsObserver::SettingsObserver(Builder builder, QWidget* parent) : QWidget(parent), m_builder(std::move(builder)) {
    setObjectName(QStringLiteral("settingsObserver"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rebuild();
}

void SettingsObserver::rebuild() {
    m_pending = false;
    // A keyboard user keeps their place: the control at the same position
    // in the new build takes the focus back.
    qsizetype focused = -1;
    if (m_content && m_content->isAncestorOf(QApplication::focusWidget()))
        focused = focusables(m_content).indexOf(QApplication::focusWidget());
    QWidget* next = m_builder ? m_builder() : nullptr;
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = next;
    ++m_builds;
    if (next) {
        layout()->addWidget(next);
        if (isVisible()) next->show();
        const auto controls = focusables(next);
        if (focused >= 0 && focused < controls.size()) controls[focused]->setFocus(Qt::OtherFocusReason);
    }
}

void SettingsObserver::scheduleRebuild() {
    if (m_pending) return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_pending) rebuild();
    });
}

void SettingsObserver::changeEvent(QEvent* e) {
    // The dark theme's switch on the appearance page depends on the
    // platform's brightness, which reaches screens as a new palette; a new
    // interface language reaches them as a language change, and the words
    // are built again in it.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::LanguageChange) scheduleRebuild();
    QWidget::changeEvent(e);
}
