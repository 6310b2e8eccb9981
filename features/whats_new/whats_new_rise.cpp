/*
 * Turns one shared entrance value into a staggered fade and slide for a single list item.
 * setEntrance() derives the item's own progress and updates the opacity, and place() moves the
 * child inside this widget, whose own geometry stays put.
 */
#include "features/whats_new/whats_new_rise.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLayout>

#include <algorithm>

qreal whatsNewRiseProgress(qreal value, int index) {
    const qreal total = WhatsNewRise::kEntranceMs;
    const qreal begin = 40.0 * std::min(index, 14) / total;
    const qreal end = std::min<qreal>(1, begin + 420.0 / total);
    if (value <= begin) return 0;
    if (value >= end) return 1;
    // At value 0.5, or 490 ms, item 7 has run 210 of its 420 ms since 280, giving 1 - 0.5 cubed =
    // 0.875.
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress((value - begin) / (end - begin));
}

WhatsNewRise::WhatsNewRise(QWidget* child, int index, QWidget* parent)
    : QWidget(parent), m_child(child), m_index(index) {
    child->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WhatsNewRise::sizeHint() const { return m_child->sizeHint(); }
QSize WhatsNewRise::minimumSizeHint() const {
    return {0, m_child->hasHeightForWidth() ? 0 : m_child->minimumSizeHint().height()};
}
int WhatsNewRise::heightForWidth(int width) const {
    if (m_child->hasHeightForWidth()) return m_child->heightForWidth(width);
    if (m_child->layout() && m_child->layout()->hasHeightForWidth())
        return m_child->layout()->totalHeightForWidth(width);
    return m_child->sizeHint().height();
}

void WhatsNewRise::setEntrance(qreal value) {
    const qreal next = whatsNewRiseProgress(value, m_index);
    // The comparison is relative and unreliable near zero, hence the added 1.
    if (qFuzzyCompare(next + 1, m_progress + 1)) return;
    m_progress = next;
    // The fade exists only while the item enters: an item in place is
    // drawn directly.
    if (m_progress < 1) {
        if (!m_fade) {
            m_fade = new QGraphicsOpacityEffect;
            m_child->setGraphicsEffect(m_fade);
        }
        m_fade->setOpacity(m_progress);
    } else if (m_fade) {
        m_child->setGraphicsEffect(nullptr);  // deletes it
        m_fade = nullptr;
    }
    place();
}

void WhatsNewRise::resizeEvent(QResizeEvent*) { place(); }

void WhatsNewRise::place() {
    // A 100 px item starts 12 px low; the part pushed past the bottom edge is clipped.
    const int offset = qRound(0.12 * height() * (1 - m_progress));
    m_child->setGeometry(0, offset, width(), height());
}
