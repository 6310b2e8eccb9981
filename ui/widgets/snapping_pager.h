#pragma once

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

// A horizontal row of leaves that comes to rest on one leaf at a time. Each
// leaf is `viewportFraction` of the pager's width, so a pager made wider than
// the space it is shown in (and clipped by it) can bring its neighbours into
// sight. Only the leaf in view and its two neighbours exist as widgets; they
// are made once and bound to other leaves as the position moves on.
//
// The position is fractional while the row moves. In a right-to-left
// interface the next leaf enters from the left. A mouse drag (or a touch the
// platform turns into one) pulls the row and lets go onto the nearest leaf,
// or onto the next one in the direction of a quick flick.
class SnappingPager : public QWidget {
    Q_OBJECT
public:
    struct Leaves {
        std::function<QWidget*(QWidget* parent)> create;
        std::function<void(QWidget* leaf, int index)> bind;
    };

    static constexpr int kSettleMs = 300;
    static constexpr double kDragSlop = 6;
    static constexpr double kFlickPxPerSec = 400;

    SnappingPager(int count, double viewportFraction, Leaves leaves, int initialIndex, QWidget* parent = nullptr);

    int count() const { return m_count; }
    double viewportFraction() const { return m_fraction; }
    double position() const { return m_position; }
    int initialIndex() const { return m_initial; }
    // The pager has been laid out once and its position means something.
    bool hasPosition() const { return m_laidOut; }
    bool isScrolling() const { return m_dragging || m_anim.state() == QAbstractAnimation::Running; }
    double leafWidth() const { return width() * m_fraction; }

    // Without animation; an animation or drag under way is dropped.
    void jumpTo(int index);
    // Completes when the move ends, also when another move cuts it short.
    QCoro::Task<void> animateTo(int index, int durationMs, QEasingCurve curve = QEasingCurve::OutCubic);
    // Off: drags pass through untouched (the leaf in view keeps them).
    void setInteractive(bool on) { m_interactive = on; }
    bool interactive() const { return m_interactive; }

    QWidget* leafAt(int index) const;
    std::vector<QWidget*> leaves() const;
    int indexOf(const QWidget* leaf) const;

    // Where a leaf goes, given where it would rest: lets a caller shrink or
    // shift leaves (an overview) without owning the layout.
    std::function<QRectF(int index, const QRectF& natural)> leafGeometry;
    void relayout();

signals:
    // The leaf nearest the position changed (while dragging, animating or
    // by a jump).
    void pageChanged(int index);
    void scrollStarted();
    void scrollEnded();
    void positionChanged(double position);
    void moveEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setPosition(double position);
    // Binds the leaves to the leaf at `position` and the ones beside it; with
    // `centreOnly`, binds the leaf in view alone and keeps the others as
    // they are, for a jump that shows its leaf before it binds its neighbours.
    void bindAround(bool centreOnly = false);
    void stopAnimation();
    void startScroll();
    void endScroll();
    double directionSign() const { return layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0; }

    struct Slot {
        QWidget* widget = nullptr;
        int index = -1;
    };

    int m_count;
    double m_fraction;
    Leaves m_leaves;
    int m_initial;
    double m_position;
    int m_reported;
    bool m_laidOut = false;
    bool m_interactive = true;
    std::vector<Slot> m_slots;
    QVariantAnimation m_anim;
    bool m_scrolling = false;

    std::optional<QPointF> m_pressAt;
    double m_pressPosition = 0;
    bool m_dragging = false;
    bool m_centreOnly = false;
    bool m_neighboursQueued = false;
    QPointF m_lastMove;
    QElapsedTimer m_moveClock;
    double m_velocity = 0;
};
