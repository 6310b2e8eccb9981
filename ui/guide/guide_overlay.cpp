/*
 * Runs a guided tour over a window: it dims the screen, leaves a spotlight round a step's target,
 * animates a gesture hint and shows a card. The coroutines open(), go() and close() run the steps'
 * actions and wait on the animations; m_busy and m_closing keep them from overlapping. A frame
 * timer drives onFrame(), which works out m_shown, the spotlight as drawn, and from it places the
 * card, the hole and the repaints. On a live step the user acts through the hole; eventFilter()
 * notes the press, and watchTick() calls goNext() once the target has changed.
 */
#include "ui/guide/guide_overlay.h"

#include <QCoreApplication>
#include <QPaintEvent>

#include "ui/guide/guide_card.h"
#include "ui/guide/guide_paint.h"
#include "ui/guide/guide_targets.h"
#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/animation_controller.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace std::chrono_literals;

namespace {

// The frame rate of a card resting alone: the spotlight of a step whose
// target shows late is picked up within a quarter second.
constexpr int kAloneFrameMs = 250;

// Progress of x through the stretch a to b, held to 0..1; a must be less than b. Two spans
// subtracted make a press: span(x, .18, .28) - span(x, .32, .42) rises to 1 at .28, holds until
// .32 and is 0 again from .42.
qreal span(qreal x, qreal a, qreal b) { return std::clamp((x - a) / (b - a), 0.0, 1.0); }
qreal easeInOutCubic(qreal t) {
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(std::clamp(t, 0.0, 1.0));
}
qreal easeOutCubic(qreal t) { return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp(t, 0.0, 1.0)); }

// (0, 0) is the centre and -1 or 1 an edge. In a 100x50 rectangle at the origin, (-0.8, 0.8) gives
// (50 - 40, 25 + 20) = (10, 45).
QPointF atAlignment(const QRectF& r, QPointF alignment) {
    return {r.center().x() + alignment.x() * r.width() / 2, r.center().y() + alignment.y() * r.height() / 2};
}

// With s = 0 this is an empty rectangle at the centre, where a new spotlight starts and a leaving
// one ends.
QRectF scaledAbout(const QRectF& r, qreal s) {
    const QPointF c = r.center();
    return {c.x() - r.width() * s / 2, c.y() - r.height() * s / 2, r.width() * s, r.height() * s};
}

QRectF lerp(const QRectF& a, const QRectF& b, qreal t) {
    return QRectF(QPointF(a.left() + (b.left() - a.left()) * t, a.top() + (b.top() - a.top()) * t),
                  QPointF(a.right() + (b.right() - a.right()) * t, a.bottom() + (b.bottom() - a.bottom()) * t));
}

// Completes at the controller's next status change, or when the controller
// is destroyed: a closed overlay takes its animations with it, and a wait
// on the signal alone would then never end (nor free the waiting frames).
QCoro::Task<void> nextStatusOrGone(AnimationController* controller) {
    auto woken = std::make_shared<QPromise<void>>();
    woken->start();
    QFuture<void> future = woken->future();
    // Both signals can arrive before the coroutine resumes; the first ends the wait and a later
    // one does nothing.
    const auto wake = [woken] {
        if (!woken->future().isFinished()) woken->finish();
    };
    const QMetaObject::Connection changed =
        QObject::connect(controller, &AnimationController::statusChanged, controller, wake);
    const QMetaObject::Connection gone = QObject::connect(controller, &QObject::destroyed, wake);
    QPointer<AnimationController> guard = controller;
    co_await future;
    // A controller that lives on is waited for again and again, so each wait takes its own
    // connections off.
    if (guard) {
        QObject::disconnect(changed);
        QObject::disconnect(gone);
    }
}

// Starts a controller towards its end and completes when it gets there.
QCoro::Task<void> runTo(AnimationController* controller, bool forward) {
    // The status is tested before each wait, so a controller already at its end returns at once,
    // and a change on the way only leads to another wait. If another caller turns the controller
    // round, the wait lasts until it reaches the wanted end after all or is destroyed; close() can
    // do this to a waiting showStep().
    QPointer<AnimationController> guard = controller;
    const auto done = [forward](AnimationController::Status s) {
        return forward ? s == AnimationController::Status::completed : s == AnimationController::Status::dismissed;
    };
    if (forward)
        controller->forward();
    else
        controller->reverse();
    while (guard && !done(guard->status())) co_await nextStatusOrGone(guard.data());
}

// Draws the hint of a live step above its hole; pointers pass through it
// to the screen below.
class GuideHintLayer : public QWidget {
public:
    // The layer is a child of the window, so the mask that cuts the hole out of the overlay does
    // not clip it. onFrame() keeps it at the overlay's geometry, and paintHint() can use its own
    // coordinates here unchanged.
    GuideHintLayer(const GuideOverlay* overlay, QWidget* parent) : QWidget(parent), m_overlay(overlay) {
        setObjectName(QStringLiteral("guideHintLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // While the hole is shut the overlay paints the hint itself; painting it here too would
        // draw it twice.
        if (!m_overlay || !m_overlay->holeOpen()) return;
        QPainter p(this);
        m_overlay->paintHint(p);
    }

private:
    QPointer<const GuideOverlay> m_overlay;
};

}  // namespace

// Turns the phase x, 0 to 1 over one loop of the hint, into the finger's place and its effects.
// The alignment picks the point inside the spotlight round which the gesture plays. Fields that a
// gesture does not set at this x keep their defaults.
std::optional<GuidePose> GuidePose::of(GuideGesture gesture, const QRectF& spot, QPointF alignment, qreal x) {
    const QPointF P = atAlignment(spot, alignment);
    // Travel of a swipe or drag: 36% of the width, for the vertical drag too, and at most 120 px.
    // A 200 px wide spotlight gives 72 px, from 36 px on one side of the point to 36 px on the
    // other.
    const qreal A = std::min(spot.width() * 0.36, 120.0);
    GuidePose pose;
    pose.point = P;
    switch (gesture) {
    case GuideGesture::none:
        return std::nullopt;
    case GuideGesture::tap:
    case GuideGesture::click:
        pose.press = span(x, .18, .28) - span(x, .32, .42);
        // The ripple starts at .32, just as the press begins to lift.
        if (x >= .32) pose.ripple = span(x, .32, .80);
        break;
    case GuideGesture::doubleTap:
        pose.press = span(x, .12, .20) - span(x, .22, .30) + span(x, .36, .44) - span(x, .46, .54);
        if (x >= .22) pose.ripple = span(x, .22, .62);
        if (x >= .46) pose.secondRipple = span(x, .46, .86);
        break;
    case GuideGesture::longPress:
    case GuideGesture::rightClick:
        pose.press = span(x, .10, .18) - span(x, .78, .86);
        // The ring is full at .70, when the ripple starts, and stays full until the finger begins
        // to lift at .78.
        if (x >= .18 && x <= .78) pose.ring = span(x, .18, .70);
        if (x >= .70) pose.ripple = span(x, .70, 1);
        break;
    case GuideGesture::swipeForward:
        pose.point = P + QPointF(-A / 2 + A * easeInOutCubic(span(x, .20, .70)), 0);
        pose.press = span(x, .10, .20) - span(x, .70, .80);
        pose.opacity = 1 - span(x, .80, .95);
        break;
    case GuideGesture::swipeSideways:
        // Goes left by A until .45, waits, and is back by .85, when both easings are 1 and cancel
        // out. The loop so ends where it began, without a jump.
        pose.point = P + QPointF(A * (easeInOutCubic(span(x, .55, .85)) - easeInOutCubic(span(x, .15, .45))), 0);
        pose.press = span(x, .08, .15) - span(x, .88, .95);
        break;
    case GuideGesture::dragUp:
        pose.point = P + QPointF(0, A / 2 - A * easeInOutCubic(span(x, .20, .70)));
        pose.press = span(x, .10, .20) - span(x, .70, .80);
        pose.opacity = 1 - span(x, .80, .95);
        break;
    case GuideGesture::pinch: {
        // Very nearly a unit vector, pointing up to the right at about 55 degrees; the two fingers
        // lie along it on either side of P.
        const QPointF u(0.574, -0.819);
        const qreal e = std::min(0.32 * std::min(spot.width(), spot.height()), 84.0);
        // Half the distance between the fingers, which goes from 16 px to e. A 200x300 spotlight
        // gives e = 0.32 * 200 = 64, so h runs from 8 to 32. If the shorter side is under 50 px, e
        // is below 16 and the fingers close instead.
        const qreal h = ((e - 16) * easeInOutCubic(span(x, .12, .46)) + 16) / 2;
        if (x < .54) {
            pose.point = P + u * h;
            pose.second = P - u * h;
            pose.press = span(x, .06, .12) - span(x, .46, .52);
            pose.opacity = span(x, 0, .06);
        } else {
            // One finger is left from .54 on: it slides back to P by .62 and taps there twice. It
            // sets out from where the spreading left it, since h has stood at e / 2 from .46.
            pose.point = P + u * h * (1 - easeInOutCubic(span(x, .54, .62)));
            pose.press = span(x, .64, .68) - span(x, .70, .74) + span(x, .78, .82) - span(x, .84, .88);
            if (x >= .70) pose.ripple = span(x, .70, .96);
            if (x >= .84) pose.secondRipple = span(x, .84, 1);
            pose.opacity = 1 - span(x, .94, 1);
        }
        break;
    }
    case GuideGesture::holdDrag: {
        const qreal d = easeInOutCubic(span(x, .44, .80));
        const QPointF to = atAlignment(spot, QPointF(-0.8, 0.8));
        pose.point = P + (to - P) * d;
        pose.press = span(x, .06, .12) - span(x, .82, .88);
        if (x >= .12 && x < .46) pose.ring = span(x, .12, .42);
        if (x >= .42 && x < .80) pose.ripple = span(x, .42, .70);
        // Set from .42, while d is still 0 until .44, so the target begins to light up before the
        // finger moves. The painting code takes drag >= 0 as a drag under way.
        if (x >= .42) pose.drag = d;
        pose.opacity = span(x, 0, .06) - span(x, .90, 1);
        break;
    }
    }
    return pose;
}

// Pads the target, widens it to a square for a circle, then holds each edge 4 px inside the
// screen. A circle cut at the screen's edge is no longer square. A target wholly off the screen
// comes out with a negative side: unpadded and ending at x = -50, it gets left = 4 and a width of
// -54. The painting methods treat a side under 1 px as no spotlight.
std::optional<QRectF> GuideOverlay::spotlightFor(const GuideStep& step, std::optional<QRectF> target, QSizeF screen) {
    if (!step.targetId || !target) return std::nullopt;
    QRectF r = target->adjusted(-step.padding, -step.padding, step.padding, step.padding);
    if (step.shape == GuideShape::circle) {
        const qreal side = std::max(r.width(), r.height());
        const QPointF c = r.center();
        r = QRectF(c.x() - side / 2, c.y() - side / 2, side, side);
    }
    r.setLeft(std::max(r.left(), 4.0));
    r.setTop(std::max(r.top(), 4.0));
    r.setRight(std::min(r.right(), screen.width() - 4));
    r.setBottom(std::min(r.bottom(), screen.height() - 4));
    return r;
}

// A rectangle 40 px high gets 20, half its shorter side, and one 200 px high gets the cap of 26.
qreal GuideOverlay::cornerRadius(GuideShape shape, const QRectF& spot) {
    const qreal half = std::min(spot.width(), spot.height()) / 2;
    return shape == GuideShape::circle ? half : std::min(half, 26.0);
}

// Leaves 16 px free on each side, so a 360 px screen gives 328, and does not go below zero on a
// very narrow one.
qreal GuideOverlay::cardWidth(qreal screenWidth) { return std::max(0.0, std::min(screenWidth - 32, 420.0)); }

// Tries 18 px below the anchor, then 18 px above, and at last pins the card to the bottom, where
// it may cover the anchor. Take an 800 px high screen without safe margins, a 200 px card and an
// anchor from 500 to 600: below, the card would end at 818, past the limit of 784, so it goes
// above, at 282.
QPointF GuideOverlay::cardPosition(QSizeF screen, QSizeF card, std::optional<QRectF> anchor, QMarginsF safe) {
    const qreal W = card.width(), H = card.height();
    if (!anchor) return {(screen.width() - W) / 2, (screen.height() - H) / 2};
    // The inner max() matters on a narrow screen: std::clamp needs an upper bound that is not less
    // than the lower one.
    const qreal x = std::clamp(anchor->center().x() - W / 2, 16.0, std::max(16.0, screen.width() - W - 16));
    const qreal below = anchor->bottom() + 18;
    if (below + H < screen.height() - safe.bottom() - 16) return {x, below};
    const qreal above = anchor->top() - 18 - H;
    if (above >= safe.top() + 16) return {x, above};
    return {x, screen.height() - safe.bottom() - 16 - H};
}

GuideOverlay::GuideOverlay(GuideTour tour, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), m_tour(std::move(tour)), m_onDone(std::move(onDone)) {
    setObjectName(QStringLiteral("guideOverlay"));
    setAccessibleName(QStringLiteral("guide"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_appear = new AnimationController(280, 280, this);
    m_morph = new AnimationController(520, 520, this);
    m_cardAnim = new AnimationController(300, 300, this);
    m_tighten = new AnimationController(380, 380, this);
    m_clock.start();
    m_frame.setObjectName(QStringLiteral("guideFrame"));
    m_frame.setInterval(kFrameMs);
    connect(&m_frame, &QTimer::timeout, this, &GuideOverlay::onFrame);
    m_watch.setInterval(kWatchTickMs);
    connect(&m_watch, &QTimer::timeout, this, &GuideOverlay::watchTick);
    // The outline tightens round the target only when the glide is complete; until then the plain
    // spotlight is drawn.
    connect(m_morph, &AnimationController::statusChanged, this, [this](AnimationController::Status s) {
        m_frame.setInterval(kFrameMs);  // a glide takes the full rate from its first frame
        if (s != AnimationController::Status::completed || m_closing) return;
        if (stepOutline()) m_tighten->forward();
    });
    // open() reads step(), so a tour without steps stops here, with no event filter and no frames.
    if (m_tour.steps.isEmpty()) return;
    qApp->installEventFilter(this);
    QPointer<GuideOverlay> self(this);
    // Put off to the event loop, so that window() and geometry() are read after the caller's
    // current work. Until m_window is set, eventFilter() takes no widget for one of ours and lets
    // events pass.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->m_window = self->window();
        auto* layer = new GuideHintLayer(self.data(), self->window());
        layer->setGeometry(self->geometry());
        layer->show();
        self->m_hintLayer = layer;
        if (OverlayHost* host = OverlayHost::of(self->m_window)) {
            GuideOverlay* overlay = self.data();
            connect(host, &OverlayHost::entryInserted, overlay, [overlay](QWidget* content) {
                if (qobject_cast<SheetRoute*>(content)) overlay->restUnder(content);
            });
            connect(host, &OverlayHost::entryRemoved, overlay, &GuideOverlay::sheetGone);
        }
        GuideTargets::instance().setRootView(self->window());
        self->setFocus(Qt::OtherFocusReason);
        self->m_frame.start();
        startDetached(self->open());
    });
}

GuideOverlay::~GuideOverlay() {
    qApp->removeEventFilter(this);
    clearGuidePaintCache();
    // The layer's parent is the window, so it would otherwise outlive the overlay.
    delete m_hintLayer.data();
}

std::optional<QRectF> GuideOverlay::stepSpotlight() const {
    if (m_tour.steps.isEmpty() || !step().targetId) return std::nullopt;
    return spotlightFor(step(), GuideTargets::instance().rectOf(*step().targetId), QSizeF(size()));
}

// During the user's attempt the outline taken at the first press is kept, together with m_frozen,
// so the drawn edge does not follow a target being dragged. Apart from that, only a rect step with
// a target can have an outline.
std::optional<QPainterPath> GuideOverlay::stepOutline() const {
    if (m_frozenOutline) return m_frozenOutline;
    if (m_tour.steps.isEmpty() || step().shape != GuideShape::rect || !step().targetId) return std::nullopt;
    return GuideTargets::instance().outlineOf(*step().targetId);
}

// The coroutine holds id by reference, so the string must live until it is read here; callers pass
// a field of m_tour or a local of their own frame. An exception from the action passes on to the
// caller's try block.
QCoro::Task<void> GuideOverlay::runAction(const std::optional<QString>& id) {
    if (!id) co_return;
    co_await GuideActions::instance().run(*id);
}

// m_busy stays set until showStep() ends and turns go() away meanwhile; close() still works and is
// noticed through m_closing. A failed action is logged and the step shown all the same. With
// m_from empty, the first spotlight grows from its own centre. A first step whose target is
// missing is not passed over: its card stands in the middle.
QCoro::Task<void> GuideOverlay::open() {
    QPointer<GuideOverlay> self(this);
    m_busy = true;
    try {
        co_await runAction(step().beforeAction);
        if (!self) co_return;
        co_await settle();
    } catch (const std::exception& e) {
        qDebug().noquote() << "[guide] step action failed:" << e.what();
    }
    if (!self || m_closing) co_return;
    m_from.reset();
    m_tracked.reset();
    rebuildCard();
    m_appear->forward();
    co_await showStep();
}

// The common end of open() and go(). m_busy has to be cleared before updateHole(), which keeps the
// hole shut while it is set. If m_morph is still running at that point, onFrame() opens the hole
// when the glide is over.
QCoro::Task<void> GuideOverlay::showStep() {
    QPointer<GuideOverlay> self(this);
    restartHint();
    glide();
    co_await runTo(m_cardAnim, true);
    if (!self) co_return;
    m_busy = false;
    updateHole();
    emit stepShown(m_index);
}

// Waits for the target to come to rest, for 20 polls at most, so a target that keeps moving cannot
// hold up the tour. Without a target it waits four polls. A target missing four times in a row
// ends the wait too, and go() then passes the step over.
QCoro::Task<void> GuideOverlay::settle() {
    QPointer<GuideOverlay> self(this);
    const std::optional<QString> id = step().targetId;
    std::optional<QRectF> previous;
    int misses = 0, still = 0;
    for (int poll = 0; poll < 20; ++poll) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(kSettlePollMs));
        if (!self || m_closing) co_return;
        if (!id) {
            if (poll >= 3) co_return;
            continue;
        }
        const auto r = GuideTargets::instance().rectOf(*id);
        if (!r) {
            still = 0;
            previous.reset();
            if (++misses >= 4) co_return;
            continue;
        }
        misses = 0;
        // Compared with the poll before, not with the first one: two calm comparisons, so three
        // readings, count as rest. A drift of less than 1 px a poll passes for rest as well, and
        // onFrame() follows it from there.
        if (previous && std::abs(r->left() - previous->left()) < 1 && std::abs(r->top() - previous->top()) < 1 &&
            std::abs(r->width() - previous->width()) < 1 && std::abs(r->height() - previous->height()) < 1)
            ++still;
        else
            still = 0;
        previous = r;
        if (poll >= 2 && still >= 2) co_return;
    }
}

void GuideOverlay::goNext() { startDetached(go(m_index + 1)); }

void GuideOverlay::goBack() { startDetached(go(m_index - 1)); }

void GuideOverlay::closeTour() { startDetached(close()); }

// Moves to step n, or closes the tour when n is past the last. Calls during a transition or for a
// step before the first are dropped. The order matters: the old card leaves and its afterAction
// runs while m_index still names the old step; then come the new step's card, its beforeAction and
// the wait for its target.
QCoro::Task<void> GuideOverlay::go(int n) {
    if (m_busy || m_closing || n < 0) co_return;
    if (n >= m_tour.steps.size()) {
        co_await close();
        co_return;
    }
    QPointer<GuideOverlay> self(this);
    m_busy = true;
    updateHole();
    const bool forward = n > m_index;
    const std::optional<QString> after = step().afterAction;
    m_from = m_shown;
    try {
        m_tighten->reverse();
        co_await runTo(m_cardAnim, false);
        if (!self) co_return;
        co_await runAction(after);
        if (!self || m_closing) co_return;
        disarm();
        // At 0 the glide rests on m_from, so the old spotlight stays in place while the next
        // target is looked for; glide() sets it moving.
        m_morph->setValue(0);
        for (;;) {
            m_index = n;
            m_tracked.reset();
            m_trackMisses = 0;
            rebuildCard();
            co_await runAction(step().beforeAction);
            if (!self || m_closing) co_return;
            co_await settle();
            if (!self || m_closing) co_return;
            if (!step().targetId || stepSpotlight()) break;
            // The target is absent: pass the step over in the same direction.
            co_await runAction(step().afterAction);
            if (!self || m_closing) co_return;
            // From step 2 towards an absent step 3 this tries 4; from 3 back towards an absent 2
            // it tries 1. A step passed over has had both its actions run.
            n += forward ? 1 : -1;
            if (n >= m_tour.steps.size()) {
                m_busy = false;
                co_await close();
                co_return;
            }
            // Nothing earlier is left to try, so the first step is shown even though its target is
            // missing.
            if (n < 0) {
                m_index = 0;
                rebuildCard();
                break;
            }
        }
    } catch (const std::exception& e) {
        // A failed action ends this transition; the user can still go on or close.
        qDebug().noquote() << "[guide] step action failed:" << e.what();
        if (!self) co_return;
        // m_index still names the step whose action threw, so that is the step whose card comes
        // back.
        rebuildCard();
    }
    co_await showStep();
}

// Runs once: later calls stop at m_closing, which also holds off go() and keeps the hole shut. The
// overlay fades out first, then the step's afterAction runs, and m_onDone follows even if that
// action failed.
QCoro::Task<void> GuideOverlay::close() {
    if (m_closing) co_return;
    QPointer<GuideOverlay> self(this);
    m_closing = true;
    disarm();
    updateHole();
    // The band's picture shows the scrim at full strength: gone before the fade.
    dropStill();
    if (m_hintLayer) m_hintLayer->hide();
    m_cardAnim->reverse();
    co_await runTo(m_appear, false);
    if (!self) co_return;
    try {
        co_await runAction(step().afterAction);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[guide] step action failed:" << e.what();
    }
    if (!self || m_doneCalled) co_return;
    m_doneCalled = true;
    m_frame.stop();
    if (m_onDone) m_onDone();
    // m_onDone may delete the overlay, so the guard is read again before the signal.
    if (self) emit finished();
}

void GuideOverlay::glide() {
    m_morph->setValue(0);
    // Back to the plain spotlight; the end of m_morph starts the tightening again.
    m_tighten->setValue(0);
    m_morph->forward();
}

void GuideOverlay::restartHint() {
    const GuideGesture g = step().gesture;
    m_hintDurationMs = g == GuideGesture::holdDrag ? 3400 : g == GuideGesture::pinch ? 3600 : 2200;
    // The loop starts now, but hintPose() gives nothing until the glide is over, so the first part
    // of the first loop goes unseen.
    m_hintStartMs = tourMs();
}

// One pulse takes 1800 ms: at a tour time of 2250 ms the phase is 450 / 1800 = 0.25.
qreal GuideOverlay::pulsePhase() const { return double(tourMs() % 1800) / 1800.0; }

qreal GuideOverlay::hintPhase() const {
    return double((tourMs() - m_hintStartMs) % m_hintDurationMs) / double(m_hintDurationMs);
}

qint64 GuideOverlay::nowMs() const { return m_now ? m_now() : m_clock.elapsed(); }

// Time without the rests, so the hint and the pulse go on where they stopped. A rest from 5000 to
// 8000 holds it at 5000; m_restedMs is then 3000, and at 9000 it reads 6000.
qint64 GuideOverlay::tourMs() const { return m_restingSince.value_or(nowMs()) - m_restedMs; }

// Sheets can lie on one another: the first starts the rest, and only when the list is empty again
// does sheetGone() end it.
void GuideOverlay::restUnder(QWidget* sheet) {
    m_sheetsAbove.append(sheet);
    // A sheet deleted without leaving the overlay (its window going) ends the rest too.
    connect(sheet, &QObject::destroyed, this, [this] { sheetGone(nullptr); });
    if (m_restingSince) return;
    m_restingSince = nowMs();
    m_frame.stop();
    dropStill();
    if (m_hintLayer) m_hintLayer->hide();
}

// Called with the sheet when it leaves the host, and with null when it is destroyed, by which time
// its pointer in the list has cleared itself. Both can come for one sheet; the second changes
// nothing.
void GuideOverlay::sheetGone(QWidget* sheet) {
    m_sheetsAbove.removeIf([sheet](const QPointer<QWidget>& s) { return !s || s == sheet; });
    if (!m_restingSince || !m_sheetsAbove.isEmpty()) return;
    m_restedMs += nowMs() - *std::exchange(m_restingSince, std::nullopt);
    // The next frame shows the hint again where the step still wants it.
    if (!m_doneCalled) m_frame.start();
}

void GuideOverlay::onFrame() {
    if (m_tour.steps.isEmpty()) return;
    // Follow the target, smoothed; a target that vanishes is kept 40 frames.
    const auto target = stepSpotlight();
    if (!target) {
        if (m_tracked && ++m_trackMisses > 40) m_tracked.reset();
    } else {
        m_trackMisses = 0;
        if (!m_tracked) {
            m_tracked = target;
        } else {
            // Each frame closes 30% of the gap: 100 px become 70, then 49. The snap at half a
            // pixel ends the chase, so that two frames can compare equal and repaintWhatMoves()
            // can find the tour still.
            QRectF next = lerp(*m_tracked, *target, 0.3);
            if ((next.topLeft() - target->topLeft()).manhattanLength() <= 0.5 &&
                (next.bottomRight() - target->bottomRight()).manhattanLength() <= 0.5)
                next = *target;
            m_tracked = next;
        }
    }
    // m_frozen holds the spotlight in place during the user's attempt. Below, the old spotlight
    // shrinks away, glides to the new one, or a new one grows from its centre. After shrinking,
    // m_shown is an empty rectangle rather than unset, so its readers test the size too.
    const std::optional<QRectF> to = m_frozen ? m_frozen : m_tracked;
    const qreal t = easeInOutCubic(m_morph->value());
    if (!to && !m_from)
        m_shown.reset();
    else if (!to)
        m_shown = scaledAbout(*m_from, 1 - t);
    else if (m_from)
        m_shown = lerp(*m_from, *to, t);
    else
        m_shown = scaledAbout(*to, t);
    placeCard();
    updateHole();
    if (m_hintLayer) {
        if (m_hintLayer->geometry() != geometry()) m_hintLayer->setGeometry(geometry());
        // It also carries the band's pieces, above everything of the window.
        const bool shown = m_holeOpen || m_stillShown;
        m_hintLayer->setVisible(shown);
        // The last child is the topmost, so the layer is raised only when something else has come
        // above it, not on each frame.
        if (shown && m_window && m_window->children().constLast() != m_hintLayer) m_hintLayer->raise();
    }
    repaintWhatMoves();
}

bool GuideOverlay::hintShowsPointer() const {
    const GuideGesture g = step().gesture;
    return g == GuideGesture::click || g == GuideGesture::rightClick || g == GuideGesture::holdDrag;
}

// Has to cover all that paintHint() draws, or parts of the finger would stay behind when it moves
// on. The second finger is drawn without ripples, hence the -1.
QRegion GuideOverlay::hintReach(const GuidePose& pose) const {
    QRegion reach(guideFingerReach(pose.point, pose.ripple, pose.secondRipple, hintShowsPointer()).toAlignedRect());
    if (pose.second) reach += guideFingerReach(*pose.second, -1, -1, false).toAlignedRect();
    return reach;
}

// No hint during a transition or a glide, nor from the moment the user presses inside the hole;
// watchTick() allows it again if nothing came of the attempt.
std::optional<GuidePose> GuideOverlay::hintPose() const {
    const bool settled = m_morph->status() == AnimationController::Status::completed && !m_busy;
    if (!settled || m_engaged || !m_shown || m_tour.steps.isEmpty()) return std::nullopt;
    return GuidePose::of(step().gesture, *m_shown, step().hintAlignment, hintPhase());
}

// Chooses between a full repaint at the full rate, while anything in Painted changes or a
// transition runs, and a small one at rest: the pulse's band, and the hint's old and new places.
void GuideOverlay::repaintWhatMoves() {
    const Painted now{m_shown,
                      {m_appear->value(), m_morph->value(), m_cardAnim->value(), m_tighten->value()},
                      m_engaged,
                      m_holeOpen,
                      m_index};
    const bool still = m_painted && *m_painted == now && !m_busy && !m_closing;
    m_painted = now;
    // The pose is worked out once a frame and kept for painting, so the old one tells which region
    // has to be cleared.
    const std::optional<GuidePose> was = std::exchange(m_pose, hintPose());
    // Gliding and fading take every frame; a resting pulse moves by less than
    // a pixel in a frame of the slower rate; a card alone is only watched.
    const int interval = !still ? kFrameMs : !m_shown || m_shown->isEmpty() ? kAloneFrameMs : kRestingFrameMs;
    if (m_frame.interval() != interval) m_frame.setInterval(interval);
    if (!still) {
        dropStill();
        update();
        return;
    }
    // A card alone over a still scrim: nothing moves.
    if (!m_shown || m_shown->isEmpty()) return;
    if (!stillAllowed())
        dropStill();
    else if (!m_stillShown || nowMs() - m_stillTakenMs >= kStillRefreshMs)
        showStill();
    QRegion moving;
    // The pieces, painted whole each frame, draw the hint where it crosses
    // them.
    QRegion pieces;
    if (m_stillShown) {
        for (const auto& piece : m_stills)
            if (piece && piece->isVisible()) {
                piece->update();
                pieces += piece->geometry();
            }
    } else {
        // The ring grows up to 12 pixels out of the spotlight with a 2.5
        // pixel pen; a tightened outline's glow reaches 12 pixels out of the
        // target, which lies `padding` inside the spotlight. The card, 18
        // pixels off, stays out.
        const qreal reach = std::max(kBandReach, 13.0 - step().padding);
        // With a padding of 8 the glow needs 13 - 8 = 5 px; the larger of that and kBandReach is
        // used.
        moving += m_shown->adjusted(-reach, -reach, reach, reach).toAlignedRect();
    }
    // The hint, where it was and where it goes, unless it stands still.
    if (was != m_pose) {
        for (const auto& pose : {was, m_pose}) {
            if (!pose) continue;
            moving += hintReach(*pose);
            // A dragging hint lights the target down to the finger.
            if (pose->drag >= 0) moving += m_shown->toAlignedRect();
        }
    }
    // The pieces have been asked to repaint their own area already.
    moving -= pieces;
    // On a step that is not live the card hides the hint, save at its
    // rounded corners.
    if (!m_holeOpen && m_card && m_card->isVisible()) {
        // The insets are those of the panel inside GuideCardFrame, rounded up to whole pixels. The
        // two strips taken away form a cross that leaves out the 22 px corner squares, where the
        // layer below shows through.
        const QRect card = m_card->geometry().adjusted(5, 3, -5, -7);
        moving -= card.adjusted(0, 22, 0, -22);
        moving -= card.adjusted(22, 0, -22, 0);
    }
    if (!moving.isEmpty()) update(moving);
}

// Builds a new card for m_index, with opacity 0 until placeCard() sets it from the animations. The
// cached height is thrown away, because other texts wrap differently at the same width.
void GuideOverlay::rebuildCard() {
    delete m_card;
    m_cardHeight = {-1, 0};
    const GuideInk ink = guideInkFor(this);
    const GuideStep& s = step();
    const int count = int(m_tour.steps.size());
    const bool last = m_index == count - 1;
    auto* card = new GuideCardFrame(ink, this);
    m_card = card;
    card->setObjectName(QStringLiteral("guideCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    if (s.icon) {
        auto* disc = new QLabel;
        disc->setFixedSize(30, 30);
        disc->setStyleSheet(
            QStringLiteral("background:%1;border-radius:15px;").arg(guideGold(0.16).name(QColor::HexArgb)));
        auto* icon = new FaIcon(*s.icon, 13, guideGold(), disc);
        icon->setGeometry(0, 0, 30, 30);
        header->addWidget(disc);
    }
    header->addWidget(new GuideProgress(m_index, count, ink, card));
    header->addStretch(1);
    if (!last) {
        auto* skip = guideTextAction(QCoreApplication::translate("GuideOverlay", "تخطّي الجولة"), true, ink, card);
        skip->setObjectName(QStringLiteral("guideSkip"));
        connect(skip, &QPushButton::clicked, this, &GuideOverlay::closeTour);
        header->addWidget(skip);
    }
    column->addLayout(header);
    column->addSpacing(14);
    auto* title = new QLabel(s.title);
    title->setObjectName(QStringLiteral("guideTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color:%1;font-size:17px;font-weight:800;").arg(ink.title.name()));
    column->addWidget(title);
    column->addSpacing(8);
    // The text is shown as rich text for its line height, so angle brackets and ampersands in it
    // have to be escaped.
    auto* body = new QLabel(QStringLiteral("<div style=\"line-height:165%\">%1</div>").arg(s.body.toHtmlEscaped()));
    body->setObjectName(QStringLiteral("guideBody"));
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color:%1;font-size:14px;").arg(ink.secondary.name()));
    column->addWidget(body);
    column->addSpacing(18);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // In a tour of one step the step is both first and last; the test for the last comes first and
    // decides the label.
    const QString label = last                            ? QCoreApplication::translate("GuideOverlay", "تم")
                          : (m_index == 0 && !s.targetId) ? QCoreApplication::translate("GuideOverlay", "ابدأ الجولة")
                                                          : QCoreApplication::translate("GuideOverlay", "التالي");
    auto* primary = new QPushButton(label, card);
    primary->setObjectName(QStringLiteral("guidePrimary"));
    primary->setCursor(Qt::PointingHandCursor);
    primary->setFocusPolicy(Qt::NoFocus);
    primary->setMinimumHeight(42);
    primary->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:#2E251B;border:none;border-radius:21px;"
                                          "font-size:15px;font-weight:700;}")
                               .arg(guideGold().name()));
    connect(primary, &QPushButton::clicked, this, &GuideOverlay::goNext);
    buttons->addWidget(primary, 1);
    if (m_index > 0) {
        auto* back = guideTextAction(QCoreApplication::translate("GuideOverlay", "السابق"), false, ink, card);
        back->setObjectName(QStringLiteral("guideBack"));
        connect(back, &QPushButton::clicked, this, &GuideOverlay::goBack);
        buttons->addWidget(back);
    }
    column->addLayout(buttons);
    auto* fade = new QGraphicsOpacityEffect(card);
    fade->setOpacity(0);
    card->setGraphicsEffect(fade);
    card->show();
    placeCard();
}

void GuideOverlay::placeCard() {
    if (!m_card) return;
    const qreal W = cardWidth(width());
    // Placed every frame: the wrapped texts are measured once a width.
    if (m_cardHeight.first != int(W)) {
        m_cardHeight = {int(W), m_card->layout()->hasHeightForWidth() ? m_card->layout()->totalHeightForWidth(int(W))
                                                                      : m_card->sizeHint().height()};
    }
    const int h = m_cardHeight.second;
    // The card is placed by the tracked target and not by the gliding m_shown, so it stands at its
    // final place while the spotlight is still on its way. With no spotlight it goes to the
    // middle.
    std::optional<QRectF> anchor = m_tracked ? m_tracked : stepSpotlight();
    if (!m_shown) anchor.reset();
    const QPointF at = cardPosition(QSizeF(size()), QSizeF(W, h), anchor);
    const qreal c = m_cardAnim->value();
    // The card rises by 6% of its height as it appears: one 200 px high starts 12 px low.
    const int slide = int(std::round((1 - easeOutCubic(c)) * 0.06 * h));
    m_card->setGeometry(QRect(QPoint(int(at.x()), int(at.y()) + slide), QSize(int(W), h)));
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_card->graphicsEffect())) {
        const qreal opacity = std::clamp(c * guideEaseOut(m_appear->value()), 0.0, 1.0);
        fade->setOpacity(opacity);
        // Through the effect, any paint over the card draws all of it
        // offscreen first; a card at full opacity is painted as it is.
        fade->setEnabled(opacity < 1);
    }
}

// The hole opens only on a live step with its card in and its glide complete. This runs on every
// frame, and the early return spares setting the same mask again.
void GuideOverlay::updateHole(bool force) {
    const bool open = !m_tour.steps.isEmpty() && step().isLive() && !m_busy && !m_closing && m_shown &&
                      m_morph->status() == AnimationController::Status::completed;
    const QRect hole = open ? m_shown->toAlignedRect() : QRect();
    if (!force && open == m_holeOpen && hole == m_hole) return;
    m_holeOpen = open;
    m_hole = hole;
    if (!open) {
        clearMask();
        return;
    }
    // Pointers inside the hole reach the screen below; its corners follow
    // the spotlight's rounding, so the dimming stays around it.
    QPainterPath rounded;
    const qreal radius = cornerRadius(step().shape, *m_shown);
    rounded.addRoundedRect(*m_shown, radius, radius);
    setMask(QRegion(rect()) - QRegion(rounded.toFillPolygon().toPolygon()));
}

// Forgets the user's attempt on the step. go() calls it only after the old card has faded and its
// afterAction has run, so the spotlight stays frozen until then.
void GuideOverlay::disarm() {
    m_watch.stop();
    m_down.clear();
    m_baseline.reset();
    m_engaged = false;
    m_frozen.reset();
    m_frozenOutline.reset();
}

// Sums up the target so that two readings can be compared. With a stateId the named state counts
// and the position does not; otherwise the rectangle counts, on a grid of 4 px: 101 becomes 100
// and 103 becomes 104, so that small shifts around a grid point do not pass for a change. A target
// replaced by another object differs in both cases.
QVariant GuideOverlay::signature() const {
    const GuideStep& s = step();
    if (!s.targetId) return {};
    auto& targets = GuideTargets::instance();
    const auto identity = QVariant::fromValue(quintptr(targets.identityOf(*s.targetId).get()));
    if (s.stateId) return QVariantList{identity, targets.stateOf(*s.stateId)};
    const auto r = targets.rectOf(*s.targetId);
    if (!r) return QVariantList{identity, QVariant()};
    const auto q = [](qreal v) { return qRound(v / 4) * 4; };
    return QVariantList{identity, QRect(QPoint(q(r->left()), q(r->top())), QPoint(q(r->right()), q(r->bottom())))};
}

// Called when the last button is let go. The baseline from the press is left as it is, and
// m_watchIndex ties the ticks to this step.
void GuideOverlay::startWatch() {
    m_watch.stop();
    m_lastSignature.reset();
    m_stableTicks = 0;
    m_idleTicks = 0;
    m_watchIndex = m_index;
    m_watch.start();
}

// Judges what the user's gesture led to. Twelve ticks equal to the baseline, in all and not in a
// row, give the step back for another try. A changed signature is noted on one tick and has to be
// met again on the next three before the tour moves on, so a screen still in motion is not taken
// for the result.
void GuideOverlay::watchTick() {
    if (m_index != m_watchIndex || m_busy || m_closing || !m_down.empty() || !m_baseline) {
        m_watch.stop();
        return;
    }
    const QVariant now = signature();
    if (now == *m_baseline) {
        m_stableTicks = 0;
        if (++m_idleTicks >= 12) {
            // Nothing changed: show the hint again so the user can retry.
            m_watch.stop();
            m_baseline.reset();
            m_engaged = false;
            m_frozen.reset();
            m_frozenOutline.reset();
        }
        return;
    }
    if (m_lastSignature && now == *m_lastSignature)
        ++m_stableTicks;
    else
        m_stableTicks = 0;
    m_lastSignature = now;
    if (m_stableTicks >= 3) {
        m_watch.stop();
        goNext();
    }
}

// Sees the events of the whole application but acts on those of the tour's window. Pointer events
// are noted and passed on, so the screen below works as usual. Keys are kept from it until
// m_doneCalled is set, so during the fade-out too.
bool GuideOverlay::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool ours = widget && m_window && widget->window() == m_window;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        // What the pointer stirs on the screen below shows at once.
        if (ours || (m_window && watched == m_window->windowHandle())) notePointer();
        return false;
    case QEvent::ShortcutOverride:
        if (!ours || m_doneCalled) return false;
        // Taken here so that no shortcut of the window fires during a tour.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Press and release are both swallowed, or the screen below would get a release without
        // its press.
        if (!ours || m_doneCalled) return false;
        if (event->type() == QEvent::KeyPress) handleKey(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        if (ours) notePointer();
        if (!ours || !m_holeOpen || widget == this || !m_shown) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The event's own position is relative to the widget that receives it, while m_shown is in
        // the overlay's coordinates.
        const QPointF at = mapFromGlobal(mouse->globalPosition());
        const int id = int(mouse->button());
        if (event->type() == QEvent::MouseButtonPress) {
            // Qt offers a press that a widget ignores to its parents, and each offer passes
            // through this filter; a button already in m_down is not counted again.
            if (!m_shown->contains(at) || m_down.count(id)) return false;
            // The filter runs before the widget gets the press, so the baseline shows the target
            // untouched. Another press during the watch keeps the first baseline.
            if (m_down.empty() && !m_baseline) {
                m_baseline = signature();
                m_frozen = m_shown;
                m_frozenOutline = stepOutline();
            }
            m_down.insert(id);
            m_watch.stop();
            m_engaged = true;
        } else if (m_down.erase(id) && m_down.empty()) {
            // Only a press that began inside the spotlight is in m_down, but its release counts
            // anywhere, as at the end of a drag.
            startWatch();
        }
        return false;
    }
    default:
        return false;
    }
}

// The tour reads from right to left, so the left arrow goes on and the right one goes back.
// Repeats are ignored: a key held down moves one step.
bool GuideOverlay::handleKey(QKeyEvent* e) {
    if (e->isAutoRepeat()) return true;
    switch (e->key()) {
    case Qt::Key_Escape:
        closeTour();
        break;
    case Qt::Key_Left:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Space:
        goNext();
        break;
    case Qt::Key_Right:
        goBack();
        break;
    default:
        break;
    }
    return true;
}

void GuideOverlay::keyPressEvent(QKeyEvent* e) { handleKey(e); }

// With the hole shut, a press on the spotlight lands here too and moves on. An open hole is cut
// out of the mask, so presses in it go to the screen below.
void GuideOverlay::mousePressEvent(QMouseEvent* e) {
    e->accept();
    goNext();
}

void GuideOverlay::resizeEvent(QResizeEvent*) {
    dropStill();
    // Forced, because the mask is cut from rect() and is out of date after a resize even if the
    // hole is the same.
    updateHole(true);
    placeCard();
}

// While m_capturing is set, the ring and the hint are left out and only the part that stands still
// is painted.
void GuideOverlay::paintEvent(QPaintEvent* event) {
    if (m_tour.steps.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect bounds = event->region().boundingRect();
    paintStatic(p, bounds);
    // The mask of an open hole would clip a hint drawn here: the layer
    // above the hole draws it then. Lying over this widget, it is painted
    // with every region painted here; asking it for a paint from here
    // would start a new pass after each pass, without end.
    if (!m_capturing) paintMoving(p, QRectF(bounds), !m_holeOpen);
}

// Paints the scrim with the spotlight cut out and the gold line round it, all faded by m_appear.
// As m_tighten runs, the line passes from the spotlight to the target's own outline.
void GuideOverlay::paintStatic(QPainter& p, const QRect& bounds) const {
    p.save();
    p.setOpacity(guideEaseOut(m_appear->value()));
    const bool dark = AppColors::isDark(this);
    // The alpha is 183 over a dark theme and 158 over a light one.
    const QColor scrim(0, 0, 0, int(255 * (dark ? 0.72 : 0.62)));
    const QRectF area = QRectF(bounds) & QRectF(rect());
    if (!m_shown || m_shown->width() < 1 || m_shown->height() < 1) {
        fillGuideRows(p, area.toAlignedRect(), scrim);
        p.restore();
        return;
    }
    const QRectF spot = *m_shown;
    const qreal radius = cornerRadius(step().shape, spot);
    // Well inside the spotlight, clear of its rounded corners and its
    // outline's pen, there is nothing of this layer's to paint.
    const qreal inset = radius * (1 - M_SQRT1_2) + 2;
    // A corner of 26 px cuts in by 26 * (1 - 0.707) = 7.6 px, and 2 more clear the pen. A
    // tightened outline is drawn inside the spotlight, so this short cut holds only while
    // m_tighten is 0.
    if (spot.adjusted(inset, inset, -inset, -inset).contains(area) && m_tighten->value() <= 0) {
        p.restore();
        return;
    }
    QPainterPath R;
    R.addRoundedRect(spot, radius, radius);
    // Filled only as far as this paint reaches: a path as large as the
    // window costs its whole height, however little of it is asked for.
    // Where the spotlight pokes out of the area, the even-odd fill lies
    // outside what is painted.
    if (!area.intersects(spot)) {
        fillGuideRows(p, area.toAlignedRect(), scrim);
    } else {
        QPainterPath scrimPath;
        scrimPath.setFillRule(Qt::OddEvenFill);
        scrimPath.addRect(area);
        scrimPath.addPath(R);
        p.fillPath(scrimPath, scrim);
    }
    const qreal tight = easeInOutCubic(m_tighten->value());
    const std::optional<QPainterPath> outline = tight > 0 ? stepOutline() : std::nullopt;
    const qreal tighten = outline ? tight : 0;
    // Darkens the strip between the spotlight and the outline, up to the strength of the scrim.
    if (outline && tighten > 0) {
        QColor c = scrim;
        c.setAlphaF(scrim.alphaF() * tighten);
        p.fillPath(R.subtracted(*outline), c);
    }
    // The two lines cross-fade: at tighten = 0.25 the spotlight's has 0.95 * 0.75 = 0.71 of the
    // gold and the outline's 0.24.
    const qreal c = outline ? 1 - tighten : 1;
    if (c > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(guideGold(0.95 * c), 2));
        p.drawPath(R);
    }
    if (outline && tighten > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(guideGold(0.95 * tighten), 2));
        p.drawPath(*outline);
    }
    p.restore();
}

// Paints the drag's light, the pulse and, if asked, the hint, over what paintStatic() drew. It
// uses the pose kept by the last frame and not a new one, so the finger fits the region that
// repaintWhatMoves() asked for.
void GuideOverlay::paintMoving(QPainter& p, const QRectF& within, bool withHint) const {
    if (!m_shown || m_shown->width() < 1 || m_shown->height() < 1) return;
    p.save();
    p.setOpacity(guideEaseOut(m_appear->value()));
    const QRectF spot = *m_shown;
    const qreal radius = cornerRadius(step().shape, spot);
    const std::optional<GuidePose>& pose = m_pose;
    const qreal tight = easeInOutCubic(m_tighten->value());
    std::optional<QPainterPath> outline;
    if (tight > 0 || (pose && pose->drag >= 0)) outline = stepOutline();
    const qreal tighten = outline ? tight : 0;
    if (pose && pose->drag >= 0 && pose->opacity > 0) {
        QPainterPath R;
        R.addRoundedRect(spot, radius, radius);
        p.save();
        // Lights the target from the top down to 16 px below the finger.
        p.setClipRect(QRectF(spot.left(), spot.top(), spot.width(), pose->point.y() + 16 - spot.top()));
        p.fillPath(outline ? *outline : R, guideGold(0.28 * pose->opacity));
        p.restore();
    }
    const qreal pulse = guideEaseOut(pulsePhase());
    const qreal c = outline ? 1 - tighten : 1;
    // The ring goes from 2 to 12 px out while it fades: with pulse at 0.5 it stands 7 px out at a
    // strength of 0.225.
    if (c > 0) paintGuideRing(p, spot, radius, 2 + 10 * pulse, 2.5, guideGold(0.45 * (1 - pulse) * c), within);
    if (outline && tighten > 0) {
        p.setBrush(Qt::NoBrush);
        QPainterPath outside;
        outside.addRect(rect());
        // The pen is centred on the outline and the clip hides its inner half, so a width of 4 to
        // 24 px shows as 2 to 12 px outside the target.
        p.setClipPath(outside.subtracted(*outline));
        p.setPen(QPen(guideGold(0.40 * (1 - pulse) * tighten), 4 + 20 * pulse));
        p.drawPath(*outline);
    }
    // Takes the clip off before the hint is drawn; it would cut the finger away inside the target.
    p.restore();
    if (withHint) paintHint(p);
}

// Called by the hint layer while the hole is open and by paintMoving() while it is shut. The fade
// of the whole overlay and the pose's own opacity are multiplied.
void GuideOverlay::paintHint(QPainter& p) const {
    if (!m_pose || m_tour.steps.isEmpty() || m_capturing) return;
    const GuidePose& pose = *m_pose;
    const bool mouse = hintShowsPointer();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(guideEaseOut(m_appear->value()) * std::clamp(pose.opacity, 0.0, 1.0));
    if (pose.second) {
        paintGuideFinger(p, pose.point, pose.press, -1, -1, -1, false);
        paintGuideFinger(p, *pose.second, pose.press, -1, -1, -1, false);
    } else {
        paintGuideFinger(p, pose.point, pose.press, pose.ripple, pose.secondRipple, pose.ring, mouse);
    }
    p.restore();
}
