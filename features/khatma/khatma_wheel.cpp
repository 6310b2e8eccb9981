/*
 * Keeps one chosen row and paints its neighbours around it. The mouse wheel, the keys, a click and
 * the end of a drag go through moveTo, which restarts a short timer, so a burst of moves ends in
 * one settled signal with the last row. During a drag jumpTo moves the row without starting the
 * timer.
 */
#include "features/khatma/khatma_wheel.h"

#include "features/khatma/khatma_labels.h"
#include "features/khatma/khatma_widgets.h"
#include "ui/theme/color_contrast.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

// An empty list gives the range 0 to 0, so the selection is 0. count() reads m_items here, so that
// member must stay declared before m_selected.
KhatmaWheel::KhatmaWheel(QStringList items, int initial, QWidget* parent)
    : QWidget(parent), m_items(std::move(items)), m_selected(std::clamp(initial, 0, std::max(0, count() - 1))) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kRowHeight * kVisibleRows);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_settle.setSingleShot(true);
    m_settle.setInterval(160);
    // Reads the row when the timer fires, so a jumpTo made during the wait changes what is
    // reported.
    connect(&m_settle, &QTimer::timeout, this, [this] { emit settled(m_selected); });
}

QSize KhatmaWheel::sizeHint() const { return {120, kRowHeight * kVisibleRows}; }

void KhatmaWheel::jumpTo(int item) {
    const int next = std::clamp(item, 0, std::max(0, count() - 1));
    if (next == m_selected) return;
    m_selected = next;
    update();
}

void KhatmaWheel::moveTo(int item) {
    const int next = std::clamp(item, 0, std::max(0, count() - 1));
    if (next != m_selected) {
        m_selected = next;
        update();
    }
    // Starts even if the row did not change: a drag has already put the row in place through
    // jumpTo and still has to be reported.
    m_settle.start();
}

void KhatmaWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;
    const QRectF band(4, middle - kRowHeight / 2.0, width() - 8, kRowHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(khatma_colors::gold, 0.14));
    p.drawRoundedRect(band, 10, 10);
    if (hasFocus()) {
        p.setPen(QPen(khatma_colors::gold, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(band, 10, 10);
    }
    const QColor fg = khatmaFg(this), subtle = khatmaSubtle(this);
    // 5 / 2 + 1 = 3 rows each way, one beyond the two that fit, for a widget taller than five
    // rows.
    const int around = kVisibleRows / 2 + 1;
    for (int d = -around; d <= around; ++d) {
        const int i = m_selected + d;
        if (i < 0 || i >= count()) continue;
        const QRectF row(10, middle - kRowHeight / 2.0 + d * kRowHeight, width() - 20, kRowHeight);
        p.setFont(khatmaFont(d == 0 ? 15 : 13.5, d == 0 ? 700 : 400));
        QColor c = d == 0 ? fg : subtle;
        // Rows fade with distance: 0.55 next to the middle, 0.3 after that, then the floor of
        // 0.25.
        c.setAlphaF(d == 0 ? 1.0 : std::max(0.25, 0.8 - 0.25 * std::abs(d)));
        p.setPen(c);
        const QString text = p.fontMetrics().elidedText(m_items.at(i), Qt::ElideRight, int(row.width()));
        p.drawText(row, Qt::AlignCenter, text);
    }
}

void KhatmaWheel::wheelEvent(QWheelEvent* e) {
    m_wheelRemainder += e->angleDelta().y();
    // Small deltas add up: three of 50 make 150, which is one step with 30 kept. A positive delta
    // moves to an earlier row.
    const int steps = m_wheelRemainder / 120;
    if (steps != 0) {
        m_wheelRemainder -= steps * 120;
        moveTo(m_selected - steps);
    }
    e->accept();
}

void KhatmaWheel::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Up:
        moveTo(m_selected - 1);
        return;
    case Qt::Key_Down:
        moveTo(m_selected + 1);
        return;
    case Qt::Key_PageUp:
        moveTo(m_selected - kVisibleRows);
        return;
    case Qt::Key_PageDown:
        moveTo(m_selected + kVisibleRows);
        return;
    case Qt::Key_Home:
        moveTo(0);
        return;
    case Qt::Key_End:
        moveTo(count() - 1);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void KhatmaWheel::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_dragStartY = qRound(e->position().y());
    m_dragStartItem = m_selected;
    m_dragged = false;
}

void KhatmaWheel::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragStartY) return;
    const int dy = qRound(e->position().y()) - *m_dragStartY;
    if (std::abs(dy) > 4) m_dragged = true;
    // Counted from the row at the press, so rounding does not build up. Dragging down 70 pixels
    // from row 10 gives 70 / 34 = 2, so row 8.
    if (m_dragged) jumpTo(m_dragStartItem - dy / kRowHeight);
}

void KhatmaWheel::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_dragStartY) return;
    m_dragStartY.reset();
    if (m_dragged) {
        moveTo(m_selected);
        return;
    }
    // A click on a row brings it to the middle.
    const int d = static_cast<int>(std::floor((e->position().y() - height() / 2.0 + kRowHeight / 2.0) / kRowHeight));
    // At height 170 a click at y 120 gives 52 / 34, floored to 1, the next row. At y 60 it gives
    // -8 / 34, floored to -1, where truncation would give 0.
    moveTo(m_selected + d);
}
