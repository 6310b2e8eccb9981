/*
 * Runs modal sheets from opening to answer. An opener creates a SheetRoute over the window, gives
 * it either a draggable sheet or a fixed chrome, and then calls present(), which inserts it into
 * the overlay and starts the motion. Each change of the motion's value lays out and repaints the
 * body. close() emits the result at once and reverses the motion, and the route deletes itself
 * when that ends. The show functions wrap the opened route in a task that completes with the value
 * of `finished`.
 */
#include "ui/widgets/sheets/smooth_draggable_sheet.h"

#include "core/startup/platform_flags.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/native_view_guard.h"
#include "ui/widgets/sheets/cubic_curve.h"
#include "ui/widgets/sheets/sheet_liquid_chrome.h"
#include "ui/widgets/thin_scroll_bars.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include <QPointer>

#include <coroutine>
#include <memory>

#include <algorithm>

namespace {

constexpr int kMotionMs = 500;
// A fixed sheet flung down faster than this, or dragged below half its
// height, closes.
constexpr qreal kMinFlingVelocity = 700;
constexpr qreal kCloseProgressThreshold = 0.5;
// On the desktop the content of an adaptive sheet is at most this wide.
constexpr int kAdaptiveContentMaxWidth = 680;

const char kRouteProperty[] = "sabelune_sheetRoute";

// Places its one child at the top centre, at most `maxWidth` wide and as
// tall as itself.
class TopCentreBox : public QWidget {
public:
    TopCentreBox(QWidget* child, int maxWidth, QWidget* parent)
        : QWidget(parent), m_child(child), m_maxWidth(maxWidth) {
        child->setParent(this);
    }

protected:
    // A box 1000 wide with a limit of 680 puts the child at 160; a box of 600 gives it the full
    // width.
    void resizeEvent(QResizeEvent*) override {
        const int w = std::min(width(), m_maxWidth);
        m_child->setGeometry((width() - w) / 2, 0, w, height());
    }

private:
    QWidget* m_child;
    int m_maxWidth;
};

// Waits for a route's `finished`. The value is taken as the signal is
// emitted, also from the route's destructor, so a sheet deleted without
// closing answers with nothing rather than leaving its caller waiting. The
// caller resumes from the event loop, never inside the route's own signal
// or event handling, so it may delete the route or its window at once; a
// waiter destroyed before then is not resumed.
class SheetResult {
public:
    explicit SheetResult(SheetRoute* route) : m_route(route) {}
    ~SheetResult() {
        // Only the awaiter that suspended speaks for the waiting frame.
        if (!m_waiting) return;
        // The flag stops a resume already queued in the event loop, and the disconnect stops a
        // signal still to come.
        m_state->alive = false;
        QObject::disconnect(m_state->connection);
    }

    // With the route already gone there is no signal to wait for, so the caller goes on at once
    // with an invalid QVariant.
    bool await_ready() const noexcept { return m_route.isNull(); }
    void await_suspend(std::coroutine_handle<> waiting) {
        m_waiting = true;
        // The lambdas share the state rather than point at this awaiter, which may be destroyed
        // before they run.
        auto state = m_state;
        state->connection = QObject::connect(m_route, &SheetRoute::finished, [state, waiting](const QVariant& v) {
            if (!state->alive) return;
            QObject::disconnect(state->connection);
            state->value = v;
            QTimer::singleShot(0, [state, waiting] {
                if (state->alive) waiting.resume();
            });
        });
    }
    QVariant await_resume() { return m_state->value; }

private:
    struct State {
        QVariant value;
        QMetaObject::Connection connection;
        bool alive = true;
    };
    QPointer<SheetRoute> m_route;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    bool m_waiting = false;
};

// A QCoro task starts running when called, so `finished` is connected before the caller gets the
// task back.
QCoro::Task<QVariant> resultOf(SheetRoute* route) { co_return co_await SheetResult(route); }

}  // namespace

SheetRoute::SheetRoute(QWidget* window, Kind kind)
    : QWidget(window), m_kind(kind), m_motion(kMotionMs, kMotionMs, this) {
    setProperty(kRouteProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    setFocusPolicy(Qt::StrongFocus);
    connect(&m_motion, &AnimationController::valueChanged, this, [this] {
        layoutBody();
        update();
    });
    connect(&m_motion, &AnimationController::statusChanged, this, [this](AnimationController::Status s) {
        // Being dismissed is not enough: a drag can also bring the value down to nothing without
        // closing. Deletion is deferred because m_motion is a member of this route and is still
        // emitting here.
        if (s == AnimationController::Status::dismissed && m_closing) {
            if (m_entry) m_entry->remove();
            hide();
            deleteLater();
        }
    });
}

// Covers a route destroyed without close(), for example along with its window. Whichever of the
// two comes first sets m_closing, so `finished` is emitted once; it is set before the signal so
// that a listener calling close() returns at once.
SheetRoute::~SheetRoute() {
    if (!m_closing) {
        m_closing = true;
        GlassRouteObserver::instance().didPop(this);
        emit finished(QVariant());
    }
}

// Starts at the widget itself and walks up its parents. A widget without the property yields a
// null pointer and the walk goes on.
SheetRoute* SheetRoute::of(const QWidget* inside) {
    for (const QWidget* w = inside; w; w = w->parentWidget())
        if (auto* route = qobject_cast<SheetRoute*>(w->property(kRouteProperty).value<QObject*>())) return route;
    return nullptr;
}

// The body must be set before this call, since layoutBody() places it here for the current
// progress, ahead of the first frame. When no overlay host is found from the parent, one is
// attached to the window.
void SheetRoute::present() {
    GlassRouteObserver::markRoute(this);
    OverlayHost* host = OverlayHost::of(parentWidget());
    if (!host) host = OverlayHost::attach(parentWidget()->window());
    m_entry = host->insert(this);
    GlassRouteObserver::instance().didPush(this);
    setFocus(Qt::OtherFocusReason);
    layoutBody();
    m_motion.forward();
}

// During a drag the raw value is used, so the sheet moves exactly with the pointer. Otherwise the
// direction picks the curve; the two mirror each other, so closing falls as quickly at first as
// opening rises.
qreal SheetRoute::progress() const {
    const qreal v = m_motion.value();
    if (m_fixedDragging) return v;
    const auto s = m_motion.status();
    const bool back = s == AnimationController::Status::reverse || s == AnimationController::Status::dismissed;
    return back ? MotionCurves::easeInToLinear.transform(v) : MotionCurves::linearToEaseOut.transform(v);
}

SheetLiquidChrome* SheetRoute::chrome() const {
    if (m_fixedChrome) return m_fixedChrome;
    return m_sheet ? qobject_cast<SheetLiquidChrome*>(m_sheet->content()) : nullptr;
}

QRect SheetRoute::bodyColumn() const {
    const int w = std::min(width(), kMaxSheetWidth);
    return QRect((width() - w) / 2, 0, w, height());
}

// The box as it stands fully open, before any slide offset. The draggable sheet fills the column
// and reports its box in its own coordinates, hence the translation.
QRect SheetRoute::openBoxGeometry() const {
    const QRect column = bodyColumn();
    if (m_sheet) return m_sheet->boxGeometry().translated(column.topLeft());
    const qreal factor = m_heightFactor ? std::clamp(m_heightFactor(this), 0.0, 1.0) : 0.5;
    const int h = qRound(factor * column.height());
    // QRect::bottom() is one less than the true lower edge. In a column 800 high with factor 0.5,
    // the top is 799 + 1 - 400 = 400.
    return QRect(column.left(), column.bottom() + 1 - h, column.width(), h);
}

void SheetRoute::layoutBody() {
    const QRect column = bodyColumn();
    const QRect box = openBoxGeometry();
    // How far the body still hangs below its open place: a box 400 high at progress 0.25 is moved
    // down by 300. The draggable sheet moves as a whole column, the fixed one as just its box.
    const int drop = qRound((1 - progress()) * box.height());
    if (m_sheet) m_sheet->setGeometry(column.translated(0, drop));
    if (m_fixedChrome) m_fixedChrome->setGeometry(box.translated(0, drop));
}

void SheetRoute::resizeEvent(QResizeEvent*) { layoutBody(); }

void SheetRoute::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor barrier = appModalBottomSheetBarrierColor();
    // The barrier fades with the slide, so half way it has an alpha of about 0.27 instead of 0.54.
    barrier.setAlphaF(barrier.alphaF() * std::clamp(progress(), 0.0, 1.0));
    p.fillRect(rect(), barrier);
    if (SheetLiquidChrome* c = chrome()) {
        const QRect box(c->mapTo(this, QPoint(0, 0)), c->size());
        // Painted by the route because the shadow lies outside the chrome; the chrome, as a child,
        // is then drawn on top of it.
        c->paintShadow(p, box, width());
    }
}

// Later calls do nothing, so the first value stands. `finished` goes out before the sheet slides
// away, so callers need not wait for the motion. Clearing the drag flag gives the curve back to
// progress().
void SheetRoute::close(const QVariant& value) {
    if (m_closing) return;
    m_closing = true;
    m_fixedDragging = false;
    GlassRouteObserver::instance().didPop(this);
    emit finished(value);
    m_motion.reverse();
}

void SheetRoute::mousePressEvent(QMouseEvent* e) {
    // Tests against the box where it is now, slide included. A press elsewhere is on the barrier
    // and closes with no value. Presses that the content ignores also arrive here, which is how a
    // fixed sheet can be dragged by its content.
    if (!openBoxGeometry().translated(0, qRound((1 - progress()) * openBoxGeometry().height())).contains(e->pos())) {
        close();
        return;
    }
    if (m_kind == Kind::fixed && e->button() == Qt::LeftButton && !m_closing) {
        m_fixedDragging = true;
        m_dragStartY = m_lastMoveY = e->position().y();
        m_dragStartValue = m_motion.value();
        m_lastMoveMs = e->timestamp();
        m_dragVelocity = 0;
        // Stopped so that a motion still running does not fight the pointer; the drag goes on from
        // the value reached.
        m_motion.stop();
    }
}

void SheetRoute::mouseMoveEvent(QMouseEvent* e) {
    if (!m_fixedDragging) return;
    const qreal h = std::max(1, openBoxGeometry().height());
    const qreal y = e->position().y();
    const qint64 dt = static_cast<qint64>(e->timestamp()) - m_lastMoveMs;
    // Pixels per second, positive downwards: 12 pixels in 10 ms make 1200, a fling. Two events
    // with the same timestamp keep the last velocity and avoid dividing by zero.
    if (dt > 0) m_dragVelocity = (y - m_lastMoveY) / dt * 1000;
    m_lastMoveMs = e->timestamp();
    m_lastMoveY = y;
    // Measured from the start of the drag, not added up per move: 100 pixels down on a box 400
    // high takes 1 to 0.75. The clamp stops the sheet from rising above its open place.
    m_motion.setValue(std::clamp(m_dragStartValue - (y - m_dragStartY) / h, 0.0, 1.0));
}

void SheetRoute::mouseReleaseEvent(QMouseEvent*) {
    if (!m_fixedDragging) return;
    m_fixedDragging = false;
    // A fast fling closes from any height, otherwise the position decides; at exactly half the
    // sheet goes back up.
    if (m_dragVelocity > kMinFlingVelocity || m_motion.value() < kCloseProgressThreshold)
        close();
    else
        m_motion.forward();
}

void SheetRoute::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void SheetRoute::changeEvent(QEvent* e) {
    // A change of theme builds the content again (the builder keeps it
    // while the theme's brightness and true-black choice stay the same).
    // The children hear of the new palette after this widget, so look at
    // the theme once the change has gone all the way down.
    if ((e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) && m_sheet)
        QTimer::singleShot(0, m_sheet, &SpringDraggableScrollableSheet::rebuildContent);
    QWidget::changeEvent(e);
}

// Requires minSize to be no greater than maxSize, as std::clamp does. Without given snap sizes,
// 0.25, 0.5 and 0.9 become the three stops; an initial size of 0.95 is clamped to 0.9 and the
// duplicate dropped, leaving 0.25 and 0.9. Given snap sizes are taken unchanged.
SheetSizes SmoothDraggableSheet::sizesFor(qreal initialSize, qreal maxSize, qreal minSize,
                                          const std::optional<QList<qreal>>& snapSizes) {
    SheetSizes sizes;
    sizes.minSize = minSize;
    sizes.maxSize = maxSize;
    sizes.initialSize = std::clamp(initialSize, minSize, maxSize);
    QList<qreal> snaps;
    if (snapSizes) {
        snaps = *snapSizes;
    } else {
        snaps = {minSize, sizes.initialSize, maxSize};
        // Sorted first because std::unique removes only neighbouring duplicates.
        std::sort(snaps.begin(), snaps.end());
        snaps.erase(std::unique(snaps.begin(), snaps.end()), snaps.end());
    }
    sizes.snapSizes = std::make_shared<const QList<qreal>>(snaps);
    sizes.snap = true;
    sizes.closeAtMinimum = true;
    return sizes;
}

SheetRoute* SmoothDraggableSheet::open(QWidget* context, Builder builder, qreal initialSize, qreal maxSize,
                                       qreal minSize, std::optional<QList<qreal>> snapSizes) {
    auto* route = new SheetRoute(context->window(), SheetRoute::Kind::draggable);
    struct Kept {
        // Turns null when the chrome is deleted, so the next build makes a new one instead of
        // returning a dangling pointer.
        QPointer<SheetLiquidChrome> chrome;
        bool dark = false;
        bool trueBlack = false;
    };
    auto kept = std::make_shared<Kept>();
    auto wrapped = [builder = std::move(builder), kept](QWidget* parent, SheetScrollController* c) -> QWidget* {
        const bool dark = AppTheme::of(parent).dark;
        const bool trueBlack = AppColors::trueBlack();
        if (kept->chrome && kept->dark == dark && kept->trueBlack == trueBlack) return kept->chrome;
        auto* chrome = new SheetLiquidChrome(builder(parent, c), parent);
        *kept = {chrome, dark, trueBlack};
        return chrome;
    };
    route->m_sheet = new SpringDraggableScrollableSheet(sizesFor(initialSize, maxSize, minSize, snapSizes),
                                                        std::move(wrapped), route);
    QObject::connect(route->m_sheet, &SpringDraggableScrollableSheet::sizeNotified, route,
                     [route](qreal size, qreal min, bool closeAtMinimum) {
                         // Reaching the minimum size is how a draggable sheet is dismissed by
                         // hand; it closes with no value.
                         if (closeAtMinimum && size == min) route->close();
                     });
    route->present();
    return route;
}

QCoro::Task<QVariant> SmoothDraggableSheet::show(QWidget* context, Builder builder, qreal initialSize, qreal maxSize,
                                                 qreal minSize, std::optional<QList<qreal>> snapSizes) {
    return resultOf(open(context, std::move(builder), initialSize, maxSize, minSize, std::move(snapSizes)));
}

void SmoothDraggableSheet::close(const QWidget* inside, const QVariant& value) {
    if (SheetRoute* route = SheetRoute::of(inside)) route->close(value);
}

SheetRoute* openAdaptiveSheet(QWidget* context, qreal initialSize, AdaptiveSheetOptions options) {
    // The options are captured by copy because this builder outlives the call and runs again after
    // a change of theme.
    auto content = [options](QWidget* parent, SheetScrollController* controller) -> QWidget* {
        QWidget* inner = nullptr;
        if (options.scrollableBuilder) {
            inner = options.scrollableBuilder(parent, controller);
        } else {
            auto* scroll = new QScrollArea(parent);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            useThinScrollBars(scroll);
            scroll->viewport()->setAutoFillBackground(false);
            if (options.builder) {
                QWidget* built = options.builder(scroll);
                built->setAutoFillBackground(false);
                scroll->setWidget(built);
            }
            controller->attach(scroll);
            inner = scroll;
        }
        // TopCentreBox uses its child without a check, so a builder that returned null is passed
        // on unwrapped.
        if (!kIsDesktop() || !inner) return inner;
        return new TopCentreBox(inner, kAdaptiveContentMaxWidth, parent);
    };
    return SmoothDraggableSheet::open(context, std::move(content), initialSize, options.maxSize, options.minSize,
                                      options.snapSizes);
}

QCoro::Task<QVariant> showAdaptiveSheet(QWidget* context, qreal initialSize, AdaptiveSheetOptions options) {
    return resultOf(openAdaptiveSheet(context, initialSize, std::move(options)));
}

// The height factor and the chrome are set before present(), whose first layout already uses them.
// The factor is asked again on each layout, so the height can follow the window. A missing builder
// gives an empty sheet.
SheetRoute* AppModalBottomSheet::open(Builder builder, QWidget* context, HeightFactor heightFactor) {
    auto* route = new SheetRoute(context->window(), SheetRoute::Kind::fixed);
    route->m_heightFactor = std::move(heightFactor);
    route->m_fixedChrome = new SheetLiquidChrome(builder ? builder(route) : nullptr, route);
    route->present();
    return route;
}

QCoro::Task<QVariant> AppModalBottomSheet::show(Builder builder, QWidget* context, HeightFactor heightFactor) {
    return resultOf(open(std::move(builder), context, std::move(heightFactor)));
}
