/*
 * Lays pages side by side around one fractional position, where 4.0 is page 4 at rest and 4.3 is
 * partly on the way to page 5. Drags and glides both feed setPosition, which clamps the value, has
 * place create, move and drop pages, and then reports a new nearest page. Letting go of a drag
 * hands over to animateTo, which settles on a whole page.
 */
#include "features/asma_husna/asma_pager.h"

#include <QMouseEvent>

#include <cmath>

namespace {

// How far a drag must carry a page before letting go turns it.
constexpr qreal kTurnFraction = 0.18;

}  // namespace

// Runs the builder before returning, through place, so whatever it captures must be ready by then.
AsmaPager::AsmaPager(int count, int initial, Builder build, QWidget* parent)
    : QWidget(parent), m_count(qMax(0, count)), m_build(std::move(build)),
      m_position(qBound(0, initial, qMax(0, count - 1))), m_reported(static_cast<int>(m_position)) {
    setObjectName(QStringLiteral("asmaPager"));
    connect(&m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setPosition(v.toReal()); });
    place();
}

QWidget* AsmaPager::page(int index) const {
    const auto it = m_pages.find(index);
    return it == m_pages.end() ? nullptr : it->second;
}

void AsmaPager::animateTo(int index, int durationMs) {
    if (index < 0 || index >= m_count) return;
    // Starting from m_position lets a new glide take over from a running one without a jump.
    m_glide.stop();
    m_glide.setStartValue(m_position);
    m_glide.setEndValue(static_cast<qreal>(index));
    m_glide.setDuration(durationMs);
    m_glide.setEasingCurve(QEasingCurve::OutCubic);
    m_glide.start();
}

void AsmaPager::setPosition(qreal position) {
    m_position = qBound<qreal>(0, position, qMax(0, m_count - 1));
    place();
    const int nearest = static_cast<int>(std::lround(m_position));
    if (nearest != m_reported) {
        // Stored before the signal, so a slot that reads currentPage sees the new page.
        m_reported = nearest;
        emit pageChanged(nearest);
    }
}

void AsmaPager::place() {
    if (m_count == 0) return;
    // At position 4.3 pages 3 to 6 are kept and 4 and 5 shown; at rest on 4, pages 3 to 5 are kept
    // and only 4 is visible.
    const int low = static_cast<int>(std::floor(m_position));
    const int high = static_cast<int>(std::ceil(m_position));
    // Keep the neighbours of the page in view, so a drag shows them at once.
    const int keepFrom = qMax(0, low - 1), keepTo = qMin(m_count - 1, high + 1);
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it->first < keepFrom || it->first > keepTo) {
            delete it->second;
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    const int w = width();
    for (int i = keepFrom; i <= keepTo; ++i) {
        QWidget*& page = m_pages[i];
        if (!page) {
            // The builder must return a widget; the pager owns it from here.
            page = m_build(i);
            page->setParent(this);
        }
        // Right to left: a later page lies to the left of the one in view.
        const int x = static_cast<int>(std::lround((m_position - i) * w));
        page->setGeometry(x, 0, w, height());
        const bool inView = i >= low && i <= high;
        page->setVisible(inView);
    }
}

void AsmaPager::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void AsmaPager::mousePressEvent(QMouseEvent* e) {
    // The width check guards the division in mouseMoveEvent.
    if (e->button() != Qt::LeftButton || width() <= 0) return QWidget::mousePressEvent(e);
    m_glide.stop();
    m_dragging = true;
    m_pressX = e->position().x();
    m_pressPosition = std::round(m_position);
    e->accept();
}

void AsmaPager::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) return QWidget::mouseMoveEvent(e);
    // Dragging to the right brings in the next page from the left.
    setPosition(m_pressPosition + (e->position().x() - m_pressX) / width());
    e->accept();
}

void AsmaPager::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_dragging) return QWidget::mouseReleaseEvent(e);
    m_dragging = false;
    const qreal moved = m_position - m_pressPosition;
    // In a pager 400 wide a drag of 80 gives 0.2 and turns the page, while 60 gives 0.15 and
    // glides back. A longer drag still turns one page at most.
    int target = static_cast<int>(m_pressPosition);
    if (moved > kTurnFraction)
        target += 1;
    else if (moved < -kTurnFraction)
        target -= 1;
    target = qBound(0, target, m_count - 1);
    animateTo(target, 280);
    e->accept();
}
