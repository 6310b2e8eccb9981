/*
 * Wraps a section's widget and moves one progress value from 0 to 1, which apply() turns into
 * opacity and a vertical offset. The child is placed by hand, without a layout, so its size hints
 * are passed through and the event filter forwards its layout requests.
 */
#include "features/home/screen/staggered_entry.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTimer>

StaggeredEntry::StaggeredEntry(QWidget* child, int index, QWidget* parent, Start start)
    : QWidget(parent), m_child(child), m_delayMs(index * kStepMs) {
    m_child->setParent(this);
    setSizePolicy(m_child->sizePolicy());
    m_child->installEventFilter(this);
    // With no fade effect and no timer, apply() only places the child at its final position.
    if (start == Start::settled) {
        apply(1.0);
        return;
    }
    m_fade = new QGraphicsOpacityEffect(this);
    m_child->setGraphicsEffect(m_fade);
    m_motion.setStartValue(0.0);
    m_motion.setEndValue(1.0);
    m_motion.setDuration(kDurationMs);
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { apply(v.toReal()); });
    // Puts the content at its transparent start at once, so it does not show during the delay.
    apply(0);
    QPointer<StaggeredEntry> self(this);
    QTimer::singleShot(m_delayMs, this, [self] {
        if (self) self->m_motion.start();
    });
}

void StaggeredEntry::apply(qreal value) {
    m_value = value;
    if (value >= 1.0 && m_fade) {
        m_child->setGraphicsEffect(nullptr);  // deletes the effect
        // Cleared so that a later resize, which calls apply() again, does not reach the deleted
        // effect.
        m_fade = nullptr;
    } else if (m_fade) {
        m_fade->setOpacity(QEasingCurve(QEasingCurve::OutQuad).valueForProgress(value));
    }
    const qreal slide = 1.0 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(value);
    // At a height of 200 the offset starts at 24 and is 3 at progress 0.5, where the cubic curve
    // has reached 0.875.
    m_child->setGeometry(0, qRound(0.12 * height() * slide), width(), height());
}

void StaggeredEntry::resizeEvent(QResizeEvent*) { apply(m_value); }

bool StaggeredEntry::eventFilter(QObject* watched, QEvent* event) {
    // The content's own size changes reach the feed's layout through us.
    if (watched == m_child && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::eventFilter(watched, event);
}

QSize StaggeredEntry::sizeHint() const { return m_child->sizeHint(); }
QSize StaggeredEntry::minimumSizeHint() const { return m_child->minimumSizeHint(); }
bool StaggeredEntry::hasHeightForWidth() const { return m_child->hasHeightForWidth(); }
int StaggeredEntry::heightForWidth(int width) const { return m_child->heightForWidth(width); }
