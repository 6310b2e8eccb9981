/*
 * Shows a row of equally wide leaves with at most three widgets, which are bound to other leaves
 * as the fractional position moves. Drags, animations and jumps go through setPosition, which
 * clamps, binds, lays out and only then reports. m_scrolling pairs scrollStarted with scrollEnded
 * across a drag and the settling after it, while moveEnded marks the end of an animation, finished
 * or stopped, and is what animateTo waits for.
 */
#include "ui/widgets/snapping_pager.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <utility>

// The order of the members in the class matters: m_initial is clamped with m_count, and m_position
// and m_reported copy m_initial. As m_reported starts there, the first page is not announced by
// pageChanged.
SnappingPager::SnappingPager(int count, double viewportFraction, Leaves leaves, int initialIndex, QWidget* parent)
    : QWidget(parent), m_count(std::max(1, count)), m_fraction(std::clamp(viewportFraction, 0.05, 1.0)),
      m_leaves(std::move(leaves)), m_initial(std::clamp(initialIndex, 0, m_count - 1)), m_position(m_initial),
      m_reported(m_initial) {
    setAttribute(Qt::WA_NoSystemBackground);
    // Index −1 marks a widget not yet bound to a leaf; relayout hides it.
    for (int i = 0; i < std::min(3, m_count); ++i) m_slots.push_back({m_leaves.create(this), -1});
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setPosition(v.toDouble()); });
    connect(&m_anim, &QVariantAnimation::finished, this, [this] {
        endScroll();
        emit moveEnded();
    });
    bindAround();
}

QWidget* SnappingPager::leafAt(int index) const {
    for (const Slot& s : m_slots)
        if (s.index == index) return s.widget;
    return nullptr;
}

std::vector<QWidget*> SnappingPager::leaves() const {
    std::vector<QWidget*> out;
    for (const Slot& s : m_slots) out.push_back(s.widget);
    return out;
}

int SnappingPager::indexOf(const QWidget* leaf) const {
    for (const Slot& s : m_slots)
        if (s.widget == leaf) return s.index;
    return -1;
}

void SnappingPager::jumpTo(int index) {
    stopAnimation();
    if (m_dragging) {
        m_dragging = false;
        // Without a press point, the rest of this mouse gesture is ignored until the next press.
        m_pressAt.reset();
        endScroll();
    }
    // The leaf that comes into view is bound now; the one that comes beside
    // it (binding it starts its page) waits for the next turn of the loop,
    // after the frame that shows the jump, which it is no part of.
    m_centreOnly = true;
    setPosition(std::clamp(index, 0, m_count - 1));
    m_centreOnly = false;
    // Several jumps in one turn of the loop share one queued call, which binds around whatever
    // position it finds when it runs.
    if (std::exchange(m_neighboursQueued, true)) return;
    QTimer::singleShot(0, this, [this] {
        m_neighboursQueued = false;
        bindAround();
        relayout();
    });
}

QCoro::Task<void> SnappingPager::animateTo(int index, int durationMs, QEasingCurve curve) {
    const double target = std::clamp(index, 0, m_count - 1);
    stopAnimation();
    if (target == m_position) co_return;
    QPointer<SnappingPager> self(this);
    m_anim.setStartValue(m_position);
    m_anim.setEndValue(target);
    // An animation of zero length would finish inside start(), before the wait for moveEnded
    // begins.
    m_anim.setDuration(std::max(1, durationMs));
    m_anim.setEasingCurve(curve);
    startScroll();
    m_anim.start();
    co_await qCoro(this, &SnappingPager::moveEnded);
    if (!self) co_return;
}

// Stopping an animation before its end does not emit finished, so the scroll end and moveEnded are
// sent by hand. This also completes an animateTo that is still waiting.
void SnappingPager::stopAnimation() {
    if (m_anim.state() != QAbstractAnimation::Running) return;
    m_anim.stop();
    endScroll();
    emit moveEnded();
}

void SnappingPager::startScroll() {
    if (m_scrolling) return;
    m_scrolling = true;
    emit scrollStarted();
}

void SnappingPager::endScroll() {
    if (!m_scrolling) return;
    m_scrolling = false;
    emit scrollEnded();
}

void SnappingPager::setPosition(double position) {
    position = std::clamp(position, 0.0, double(m_count - 1));
    const bool moved = position != m_position;
    m_position = position;
    bindAround(m_centreOnly);
    relayout();
    // The signals come after binding and layout, so a receiver that calls leafAt finds the new
    // leaf in place. Halves round up: reaching 1.5 from 1.4 reports page 2.
    if (moved) emit positionChanged(m_position);
    const int nearest = int(std::lround(m_position));
    if (nearest != m_reported) {
        m_reported = nearest;
        emit pageChanged(nearest);
    }
}

void SnappingPager::bindAround(bool centreOnly) {
    const int centre = int(std::lround(m_position));
    std::vector<int> wanted;
    for (int i : {centre, centre + 1, centre - 1})
        if (i >= 0 && i < m_count) wanted.push_back(i);
    // Widgets that already show a wanted leaf are kept first, and only the missing leaves take the
    // free ones. Moving from 1 to 2 keeps the widgets of 1 and 2 and binds the one of 0 to leaf 3,
    // a single bind.
    std::vector<bool> kept(m_slots.size(), false);
    std::vector<int> missing;
    for (int i : wanted) {
        bool found = false;
        for (size_t s = 0; s < m_slots.size() && !found; ++s)
            if (!kept[s] && m_slots[s].index == i) kept[s] = found = true;
        if (!found) missing.push_back(i);
    }
    for (int i : missing) {
        if (centreOnly && i != centre) continue;
        for (size_t s = 0; s < m_slots.size(); ++s) {
            if (kept[s]) continue;
            kept[s] = true;
            m_slots[s].index = i;
            m_leaves.bind(m_slots[s].widget, i);
            break;
        }
    }
}

void SnappingPager::relayout() {
    const double w = leafWidth();
    const double left = (width() - w) / 2;
    const double sign = directionSign();
    // Every leaf takes the pixels the leaf at rest in view covers (its place
    // rounded outward), moved by whole pixels, and the leaves stand a whole
    // number of those apart: rounded outward where each stood, a leaf at
    // another fraction came out a pixel wider than the one in view, so what
    // it drew beside the view no longer fitted once it was there.
    const QRectF atRest(left, 0, w, height());
    // At width 401 and fraction 0.5 a leaf covers 100.25 to 300.75, rounded outward to 100 to 301,
    // so the leaves stand 201 apart.
    const int step = atRest.toAlignedRect().width();
    for (const Slot& s : m_slots) {
        if (s.index < 0) {
            s.widget->hide();
            continue;
        }
        const QRectF natural(left + sign * (s.index - m_position) * step, 0, w, height());
        const QRectF placed = leafGeometry ? leafGeometry(s.index, natural) : natural;
        // The resting place goes through leafGeometry too, so the size comes from there and only
        // the shift is rounded. With a step of 201, at position 1.25 leaf 2 is shifted by 150.75,
        // so by 151 pixels.
        const QRectF restPlaced = leafGeometry ? leafGeometry(s.index, atRest) : atRest;
        const QPointF shift = placed.topLeft() - restPlaced.topLeft();
        s.widget->setGeometry(restPlaced.toAlignedRect().translated(qRound(shift.x()), qRound(shift.y())));
        s.widget->show();
    }
}

void SnappingPager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // hasPosition reads this; a resize to zero width turns it false again.
    m_laidOut = width() > 0;
    relayout();
}

void SnappingPager::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) relayout();
}

void SnappingPager::mousePressEvent(QMouseEvent* event) {
    if (!m_interactive || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressAt = event->position();
    m_pressPosition = m_position;
    m_lastMove = event->position();
    m_moveClock.start();
    m_velocity = 0;
    event->accept();
}

void SnappingPager::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressAt) {
        event->ignore();
        return;
    }
    const double dx = event->position().x() - m_pressAt->x();
    if (!m_dragging) {
        // Until the pointer has gone 6 pixels sideways the press moves nothing.
        if (!m_interactive || std::abs(dx) < kDragSlop) return;
        m_dragging = true;
        stopAnimation();
        // An animation may have moved the row since the press, so the drag starts from where it is
        // now. Moving the press point here as well keeps the row from jumping by the 6 pixels
        // already travelled.
        m_pressPosition = m_position;
        m_pressAt = event->position();
        startScroll();
        return;
    }
    const qint64 ns = std::max<qint64>(1, m_moveClock.nsecsElapsed());
    // Speed over the latest move alone, in pixels per second: 5 pixels in 10 ms give 500. The
    // minimum of 1 ns avoids dividing by zero.
    m_velocity = (event->position().x() - m_lastMove.x()) / (ns / 1e9);
    m_moveClock.start();
    m_lastMove = event->position();
    const double w = std::max(1.0, leafWidth());
    // Pulling left moves on in a left-to-right layout: with leaves 300 wide, 150 pixels to the
    // left take position 1 to 1.5.
    setPosition(m_pressPosition - directionSign() * (event->position().x() - m_pressAt->x()) / w);
}

void SnappingPager::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressAt) {
        event->ignore();
        return;
    }
    m_pressAt.reset();
    if (!m_dragging) return;
    m_dragging = false;
    // A flick goes on to the next leaf in its direction; a slow drag rests
    // on the nearest one.
    double target = std::round(m_position);
    if (std::abs(m_velocity) >= kFlickPxPerSec) {
        const double forward = -directionSign() * m_velocity;
        target = forward > 0 ? std::ceil(m_position) : std::floor(m_position);
        // A flick goes at most one leaf from where the drag began: pulled from 1 to 2.3 and
        // flicked on, rounding up gives 3, which is cut to 2.
        if (std::abs(target - m_pressPosition) > 1) target = m_pressPosition + (forward > 0 ? 1 : -1);
    }
    target = std::clamp(target, 0.0, double(m_count - 1));
    // Already at rest, so no animation will run and the scroll has to end here. Otherwise the
    // finished handler ends it, or stopAnimation if the settling is cut short.
    if (target == m_position) {
        endScroll();
        return;
    }
    m_anim.setStartValue(m_position);
    m_anim.setEndValue(target);
    m_anim.setDuration(kSettleMs);
    m_anim.setEasingCurve(QEasingCurve::OutCubic);
    m_anim.start();
}
