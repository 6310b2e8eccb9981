/*
 * Turns left-button drags on the content's viewport into either a new sheet size or a scroll of
 * the content, and carries the motion on after the release. The controller filters the viewport's
 * mouse events, hands each movement to the sheet's extent or to the scroll bar, and passes the
 * release velocity to goBallistic. That starts a settle towards a snap size or a fling of the
 * content, each driven by its own ticker. Sizes are fractions of the widget's height, and the
 * extent's callback keeps the content's geometry in step with them.
 */
#include "ui/widgets/sheets/spring_draggable_scrollable_sheet.h"

#include "ui/widgets/sheets/frame_ticker.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

// How far a mouse must move before a press becomes a drag of the sheet.
constexpr qreal kDragSlop = 2;
// Pointer samples older than this before the release do not count towards
// the release velocity.
constexpr qint64 kVelocityWindowMs = 100;

}  // namespace

SheetScrollController::SheetScrollController(SpringDraggableScrollableSheet* sheet) : QObject(sheet), m_sheet(sheet) {}

// A scroll area receives its mouse events on the viewport, so the filter goes there. Attaching
// another view releases the old one first; null only detaches.
void SheetScrollController::attach(QAbstractScrollArea* view) {
    if (m_view) m_view->viewport()->removeEventFilter(this);
    m_view = view;
    if (view) view->viewport()->installEventFilter(this);
}

qreal SheetScrollController::offset() const {
    if (!m_view) return 0;
    const QScrollBar* bar = m_view->verticalScrollBar();
    return bar->value() - bar->minimum();
}

// `delta` is the pointer's movement, positive downwards, and goes as a whole to one side, never
// split. For -20 either the sheet grows by 20 px or the scroll bar advances by 20. If the sheet
// does not take it and no view is attached, it is dropped.
void SheetScrollController::applyUserOffset(qreal delta) {
    const SheetExtent& extent = m_sheet->extent();
    if (sheetDragResizes(offset(), extent.isAtMin(), extent.isAtMax(), delta)) {
        m_sheet->m_extent->addPixelDelta(-delta);
    } else if (m_view) {
        // The content scrolls as usual: dragging down shows what is above.
        QScrollBar* bar = m_view->verticalScrollBar();
        bar->setValue(bar->value() - qRound(delta));
    }
}

// Positive means the pointer moves down. Samples (0 ms, 0), (10 ms, 10) and (20 ms, 20) give 200 /
// 200 = 1 px/ms, so 1000. A pointer held still for longer than the window leaves just the release
// sample, and the result is 0.
qreal SheetScrollController::releaseVelocity(qint64 releaseMs, qreal releaseY) const {
    // Least-squares slope of the recent samples, in pixels per second.
    QList<Sample> recent;
    for (const Sample& s : m_samples)
        if (releaseMs - s.ms <= kVelocityWindowMs) recent.append(s);
    recent.append({releaseMs, releaseY});
    if (recent.size() < 2 || recent.last().ms == recent.first().ms) return 0;
    qreal mt = 0, my = 0;
    for (const Sample& s : recent) {
        mt += s.ms;
        my += s.y;
    }
    mt /= recent.size();
    my /= recent.size();
    qreal num = 0, den = 0;
    for (const Sample& s : recent) {
        num += (s.ms - mt) * (s.y - my);
        den += (s.ms - mt) * (s.ms - mt);
    }
    return den > 0 ? num / den * 1000 : 0;
}

bool SheetScrollController::eventFilter(QObject* watched, QEvent* event) {
    if (!m_view || watched != m_view->viewport()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) return false;
        m_pressed = true;
        m_dragging = false;
        // Global coordinates, because the viewport moves with the sheet during a drag and local
        // positions would shift under a resting pointer.
        m_pressY = m_lastY = e->globalPosition().y();
        m_samples = {{static_cast<qint64>(e->timestamp()), m_lastY}};
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_pressed || !(e->buttons() & Qt::LeftButton)) return false;
        const qreal y = e->globalPosition().y();
        if (!m_dragging) {
            // Until the slop is passed the event goes on to the content, so clicks still work.
            // m_lastY keeps the press position meanwhile, so the first drag step includes the slop
            // and the sheet does not lag behind the pointer. A running motion is stopped here, not
            // at the press.
            if (std::abs(y - m_pressY) < kDragSlop) return false;
            m_dragging = true;
            m_sheet->stopActivity();
        }
        const qreal delta = y - m_lastY;
        m_lastY = y;
        m_samples.append({static_cast<qint64>(e->timestamp()), y});
        if (m_samples.size() > 20) m_samples.removeFirst();
        if (delta != 0) applyUserOffset(delta);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !m_pressed) return false;
        m_pressed = false;
        if (!m_dragging) return false;
        m_dragging = false;
        const qreal y = e->globalPosition().y();
        // The release may lie beyond the last move; that remainder is applied before the velocity
        // decides where to go.
        if (y != m_lastY) applyUserOffset(y - m_lastY);
        // The pointer moving up grows the sheet: positive sheet velocity.
        m_sheet->goBallistic(-releaseVelocity(static_cast<qint64>(e->timestamp()), y));
        m_samples.clear();
        return true;
    }
    default:
        return false;
    }
}

SpringDraggableScrollableSheet::SpringDraggableScrollableSheet(const SheetSizes& sizes, Builder builder,
                                                               QWidget* parent)
    : QWidget(parent), m_sizes(sizes), m_builder(std::move(builder)), m_extent(std::make_unique<SheetExtent>(sizes)),
      m_controller(new SheetScrollController(this)), m_settleTicker(new FrameTicker(this)),
      m_flingTicker(new FrameTicker(this)) {
    // The builder runs inside this constructor and receives the controller, which therefore has to
    // exist by now.
    wireExtent();
    rebuildContent();
}

// The tickers are child objects and outlive the members their callbacks use, so they are stopped
// before those members go.
SpringDraggableScrollableSheet::~SpringDraggableScrollableSheet() { stopActivity(); }

void SpringDraggableScrollableSheet::wireExtent() {
    // The box is laid out before the signal, so listeners already see the new geometry.
    m_extent->onSizeChanged = [this](const SheetSizeNotification& n) {
        layoutBox();
        emit sizeNotified(n.size, n.minSize, n.closeAtMinimum);
    };
}

void SpringDraggableScrollableSheet::rebuildContent() {
    QWidget* next = m_builder ? m_builder(this, m_controller) : nullptr;
    // A builder may return the widget it returned before; it is then kept, along with its scroll
    // position. A replaced widget is deleted later, since the rebuild may have been triggered from
    // its own event handling.
    if (next == m_content) return;
    if (m_content) m_content->deleteLater();
    m_content = next;
    if (m_content) {
        m_content->setParent(this);
        // setParent hides a widget, even when the parent stays the same, so it has to be shown
        // again.
        m_content->show();
    }
    layoutBox();
}

QRect SpringDraggableScrollableSheet::boxGeometry() const {
    // The box stands on the bottom edge: size 0.62 in a height of 1000 is 620 px high and starts
    // at y = 380.
    const int h = qRound(m_extent->currentSize() * height());
    return QRect(0, height() - h, width(), h);
}

void SpringDraggableScrollableSheet::layoutBox() {
    if (m_content) m_content->setGeometry(boxGeometry());
}

void SpringDraggableScrollableSheet::resizeEvent(QResizeEvent*) {
    // The extent receives drags in pixels, so it needs the pixel height of its maximum: 0.94 of
    // 1000 is 940.
    m_extent->setAvailablePixels(m_extent->maxSize() * height());
    layoutBox();
}

Tolerance SpringDraggableScrollableSheet::tolerance() const {
    return Tolerance::forDevicePixelRatio(devicePixelRatioF());
}

void SpringDraggableScrollableSheet::setSizes(const SheetSizes& sizes) {
    // A running settle was built on the extent replaced below, so it must end first.
    stopActivity();
    // Compared before m_sizes is overwritten.
    const bool newSnapList = sizes.snapSizes != m_sizes.snapSizes;
    auto next = std::make_unique<SheetExtent>(m_extent->replacedBy(sizes));
    m_extent = std::move(next);
    m_sizes = sizes;
    m_extent->setAvailablePixels(m_extent->maxSize() * height());
    layoutBox();
    if (newSnapList && m_controller->view()) {
        // Settles on the new snap sizes from the event loop, after the caller has finished; with
        // `this` as context the call is dropped if the sheet is destroyed first.
        QTimer::singleShot(0, this, [this] { goBallistic(0); });
    }
}

void SpringDraggableScrollableSheet::stopActivity() {
    m_settleTicker->stop();
    m_settle.reset();
    m_flingTicker->stop();
    m_fling.reset();
}

bool SpringDraggableScrollableSheet::isSettling() const { return m_settle != nullptr; }
bool SpringDraggableScrollableSheet::isFlingingContent() const { return m_fling.has_value(); }

// Positive velocity grows the sheet, or scrolls the content towards its end.
void SpringDraggableScrollableSheet::goBallistic(qreal velocity) {
    const Tolerance tol = tolerance();
    if (sheetReleaseGoesToContent(*m_extent, velocity, m_controller->offset(), tol)) {
        flingContent(velocity);
        return;
    }
    stopActivity();
    m_settle = std::make_unique<SheetSettleMotion>(*m_extent, velocity, tol);
    m_settleTicker->start([this](qreal t) {
        // `step` is a copy, so its content velocity can still be read after m_settle is reset.
        const auto step = m_settle->advance(t);
        if (step.kind == SheetSettleMotion::Step::Kind::running) return;
        m_settleTicker->stop();
        m_settle.reset();
        flingContent(step.contentVelocity);
    });
}

void SpringDraggableScrollableSheet::flingContent(qreal velocity) {
    const Tolerance tol = tolerance();
    QAbstractScrollArea* view = m_controller->view();
    if (!view || std::abs(velocity) < tol.velocity) return;
    QScrollBar* bar = view->verticalScrollBar();
    m_fling.emplace(bar->value(), velocity, tol);
    // The content can be replaced during a fling, so the bar is held weakly and checked on each
    // tick.
    m_flingTicker->start([this, bar = QPointer<QScrollBar>(bar)](qreal t) {
        if (!bar || !m_fling) {
            m_flingTicker->stop();
            m_fling.reset();
            return;
        }
        // The position is computed from the elapsed time, not from the bar's rounded value, so
        // rounding errors do not add up.
        const qreal x = m_fling->x(t);
        bar->setValue(qRound(x));
        const bool pinned = x <= bar->minimum() || x >= bar->maximum();
        if (pinned || m_fling->isDone(t)) {
            m_flingTicker->stop();
            m_fling.reset();
        }
    });
}
