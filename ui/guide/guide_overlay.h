#pragma once

#include "ui/guide/guide_tour.h"

#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QMarginsF>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <array>
#include <optional>
#include <set>
#include <vector>

class AnimationController;
class GuideStill;
class QLabel;
class QFrame;
class QPainter;

// One frame of the gesture hint. Progress values run from 0 to 1; -1 means
// the part is not drawn.
struct GuidePose {
    QPointF point;
    std::optional<QPointF> second;  // the other finger of a pinch
    qreal press = 0;
    qreal ripple = -1;
    qreal secondRipple = -1;
    qreal ring = -1;
    qreal opacity = 1;
    qreal drag = -1;
    bool operator==(const GuidePose&) const = default;

    // The hint of `gesture` at `phase` (0..1, repeating) over `spotlight`;
    // nothing for a step that only explains.
    static std::optional<GuidePose> of(GuideGesture gesture, const QRectF& spotlight, QPointF alignment, qreal phase);
};

// The full-window layer that plays one tour: a dimmed window with a
// spotlight cut over the step's target, an animated pointer showing the
// gesture, and a card with the step's texts placed next to the spotlight.
// Steps whose target no screen provides are passed over in the direction of
// travel. On a live step the spotlight is a hole: the user performs the real
// gesture on the screen below, and the tour moves on once the screen has
// changed and held still. Read right to left: Left arrow, Enter and Space go
// on, Right arrow goes back, Escape ends the tour.
class GuideOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr quint32 kAccent = 0xFFC5A059;
    static constexpr int kSettlePollMs = 60;
    static constexpr int kWatchTickMs = 80;
    static constexpr int kFrameMs = 16;
    static constexpr int kRestingFrameMs = 33;
    static constexpr int kStillRefreshMs = 1000;
    static constexpr int kPointerRestMs = 500;
    // How far past the spotlight the pulse and its ring reach.
    static constexpr qreal kBandReach = 14;

    // `onDone` is called once, after the closing fade and the last step's
    // after action.
    GuideOverlay(GuideTour tour, std::function<void()> onDone, QWidget* parent = nullptr);
    ~GuideOverlay() override;

    int currentIndex() const { return m_index; }
    bool isBusy() const { return m_busy; }
    bool isClosing() const { return m_closing; }
    const GuideTour& tour() const { return m_tour; }
    // The spotlight of the latest frame.
    std::optional<QRectF> shownSpotlight() const { return m_shown; }
    // Whether the spotlight lets the pointer through to the screen below.
    bool holeOpen() const { return m_holeOpen; }
    QFrame* card() const { return m_card; }
    // Whether its frames run: they rest while a sheet lies over the tour.
    bool isAnimating() const { return m_frame.isActive(); }
    // Draws the gesture hint of the latest frame.
    void paintHint(QPainter& painter) const;
    // Where the tour's time comes from, in milliseconds (its pulse and hint,
    // and when the band's picture is taken again); a monotonic clock unless
    // set.
    void setClock(std::function<qint64()> elapsedMs) { m_now = std::move(elapsedMs); }

    void goNext();
    void goBack();
    void closeTour();

    // Where the current step's spotlight is for a target rectangle on a
    // screen of `screen`: grown by the padding, squared for a circle, and
    // held 4 pixels inside the screen.
    static std::optional<QRectF> spotlightFor(const GuideStep& step, std::optional<QRectF> target, QSizeF screen);
    static qreal cornerRadius(GuideShape shape, const QRectF& spotlight);
    // The card's width on a screen: min(width - 32, 420), never negative.
    static qreal cardWidth(qreal screenWidth);
    // The card's top-left: centred without an anchor, else below the anchor,
    // above it, or pinned to the bottom, whichever fits first.
    static QPointF cardPosition(QSizeF screen, QSizeF card, std::optional<QRectF> anchor, QMarginsF safe = {});

signals:
    void stepShown(int index);
    void finished();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const GuideStep& step() const { return m_tour.steps.at(m_index); }
    std::optional<QRectF> stepSpotlight() const;
    QCoro::Task<void> open();
    // Glides to the current step and brings its card in.
    QCoro::Task<void> showStep();
    QCoro::Task<void> go(int wanted);
    QCoro::Task<void> close();
    QCoro::Task<void> settle();
    QCoro::Task<void> runAction(const std::optional<QString>& id);
    void glide();
    void restartHint();
    void onFrame();
    // A full repaint while something moves the whole picture (a glide, a
    // fade, the card); once all is still, only the pulsing ring and the
    // gesture hint around the spotlight are repainted.
    void repaintWhatMoves();
    std::optional<GuidePose> hintPose() const;
    // Whether the hint shows a mouse pointer beside its finger.
    bool hintShowsPointer() const;
    // Everything the hint may draw in the pose.
    QRegion hintReach(const GuidePose& pose) const;
    // The scrim with its spotlight and the outlines that stand still,
    // filled only as far as `bounds`.
    void paintStatic(QPainter& p, const QRect& bounds) const;
    // The pulse (and the hint, if `withHint`) where it meets `within`.
    void paintMoving(QPainter& p, const QRectF& within, bool withHint) const;
    // While the picture rests and the pointer is away, the band around the
    // spotlight is shown as a picture of what lies below it, with the pulse
    // drawn over it: a frame then repaints the band's pieces alone, not the
    // screen below and this layer with it. The picture is taken again every
    // kStillRefreshMs, and dropped as soon as anything moves or the pointer
    // stirs, so that it never hides a change for long.
    bool stillAllowed() const;
    bool showStill();
    void dropStill();
    void notePointer();
    void rebuildCard();
    void placeCard();
    // The mask follows the hole only when it changed, unless forced.
    void updateHole(bool force = false);
    void disarm();
    void startWatch();
    void watchTick();
    QVariant signature() const;
    bool handleKey(QKeyEvent* event);
    qreal pulsePhase() const;
    qreal hintPhase() const;
    // The tour's own time: it stands still while the tour rests.
    qint64 tourMs() const;
    qint64 nowMs() const;
    // A sheet opened over the tour (a click through a live step's spotlight
    // may open one) hides it behind its barrier: the frames and the hint
    // above the hole rest until the last such sheet has gone.
    void restUnder(QWidget* sheet);
    void sheetGone(QWidget* sheet);
    std::optional<QPainterPath> stepOutline() const;

    GuideTour m_tour;
    std::function<void()> m_onDone;
    bool m_doneCalled = false;
    int m_index = 0;
    bool m_busy = true;  // opening until the first step is in place
    bool m_closing = false;
    std::optional<QRectF> m_from;
    std::optional<QRectF> m_shown;
    std::optional<QRectF> m_tracked;
    int m_trackMisses = 0;
    AnimationController* m_appear = nullptr;
    AnimationController* m_morph = nullptr;
    AnimationController* m_cardAnim = nullptr;
    AnimationController* m_tighten = nullptr;
    QElapsedTimer m_clock;
    std::optional<qint64> m_restingSince;
    qint64 m_restedMs = 0;
    QList<QPointer<QWidget>> m_sheetsAbove;
    qint64 m_hintStartMs = 0;
    int m_hintDurationMs = 2200;
    QTimer m_frame;
    QFrame* m_card = nullptr;
    std::pair<int, int> m_cardHeight{-1, 0};  // for a width
    qreal m_cardSlide = 0;
    // Live steps.
    bool m_holeOpen = false;
    QRect m_hole;
    std::set<int> m_down;
    std::optional<QVariant> m_baseline;
    bool m_engaged = false;
    std::optional<QRectF> m_frozen;
    std::optional<QPainterPath> m_frozenOutline;
    QTimer m_watch;
    int m_watchIndex = -1;
    std::optional<QVariant> m_lastSignature;
    int m_stableTicks = 0;
    int m_idleTicks = 0;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_hintLayer;
    std::optional<GuidePose> m_pose;
    std::function<qint64()> m_now;
    bool m_capturing = false;  // drawing what the band's picture shows
    bool m_stillShown = false;
    qint64 m_stillTakenMs = 0;
    std::optional<qint64> m_pointerMs;
    std::vector<QPointer<GuideStill>> m_stills;
    // What the last frame showed, to tell a still picture from a moving one.
    struct Painted {
        std::optional<QRectF> shown;
        std::array<qreal, 4> animations{};
        bool engaged = false;
        bool holeOpen = false;
        int index = -1;
        bool operator==(const Painted&) const = default;
    };
    std::optional<Painted> m_painted;
};
