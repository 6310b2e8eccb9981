#pragma once

#include "ui/widgets/animation_controller.h"

#include <QWidget>

#include <functional>

class QPainter;
class MotionEffect;

// The unit step response of a damped spring, scaled so that it ends at
// exactly 1: it overshoots past 1 in the middle when under-damped.
struct AdhkarSpringCurve {
    double damping = 0.62;
    double stiffness = 180.0;
    double transform(double t) const;
};

// The ring of the classic badge: a faint gold track and a gold arc from the
// top, clockwise, over `progress` of the turn.
void paintAdhkarCompletionRing(QPainter& painter, const QSizeF& size, double progress);

// The count line: the count in the user's numerals and " ذكراً في هذا الورد".
QString adhkarCompletionCountLine(int total);

// What both completion screens share: one 1500 ms timeline from which the
// badge, the texts and the buttons are derived, centred right to left.
class AdhkarCompletionScreenBase : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDurationMs = 1500;

    AnimationController& controller() { return m_controller; }
    qreal value() const { return m_controller.value(); }
    int total() const { return m_total; }
    QWidget* restartButton() const { return m_restart; }
    QWidget* backButton() const { return m_back; }

protected:
    AdhkarCompletionScreenBase(int total, QWidget* parent);
    // Fades (and, when `rise` is above 0, lifts) a child along the
    // controller seen through `begin..end` with ease-out-cubic.
    void track(QWidget* child, double begin, double end, double rise);
    void finishLayout(QWidget* badge, const QList<QWidget*>& texts);
    void applyTimeline();

    AnimationController m_controller{kDurationMs};
    int m_total;
    QWidget* m_restart = nullptr;
    QWidget* m_back = nullptr;

private:
    struct Tracked {
        QWidget* child;
        MotionEffect* effect;
        double begin, end, rise;
    };
    QList<Tracked> m_tracked;
};

// The classic reader's completion: a ring that fills around a check mark,
// the blessing line, and the pill button that reads the wird again. Its
// back button closes the route.
class AdhkarClassicCompletionScreen : public AdhkarCompletionScreenBase {
    Q_OBJECT

public:
    AdhkarClassicCompletionScreen(int total, std::function<void()> onRestart, QWidget* parent = nullptr);
};

// The collections reader's completion: a springing check badge and the
// standard buttons. With reduced motion it shows its final state at once.
class AdhkarSharedCompletionScreen : public AdhkarCompletionScreenBase {
    Q_OBJECT

public:
    AdhkarSharedCompletionScreen(int total, std::function<void()> onRestart, std::function<void()> onBack,
                                 QWidget* parent = nullptr);
};
