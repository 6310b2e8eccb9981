#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

// A linear 0..1 animation value that runs forward over `duration` and in
// reverse over `reverseDuration`, from wherever it currently is (a reverse
// during the forward run turns back at that point). Views map the value
// through the curve of the current direction (`curved`).
class AnimationController : public QObject {
    Q_OBJECT

public:
    enum class Status { dismissed, forward, reverse, completed };

    explicit AnimationController(int durationMs, int reverseDurationMs = -1, QObject* parent = nullptr);

    qreal value() const { return m_value; }
    Status status() const { return m_status; }
    bool isAnimating() const;

    // The value through `forwardCurve` while going forward or completed, and
    // through `reverseCurve` while reversing or dismissed.
    qreal curved(QEasingCurve::Type forwardCurve, QEasingCurve::Type reverseCurve) const;

    void forward();
    void reverse();
    void stop();
    void setValue(qreal value);

    // Tests that walk through many animated steps run every controller's
    // time faster (0.25 is four times as fast); 1 is the real pace. The
    // runs keep their frames and their ends, only sooner.
    static void setTimeScaleForTesting(double scale);

signals:
    void valueChanged(qreal value);
    // Emitted when a run reaches its end (completed or dismissed).
    void statusChanged(AnimationController::Status status);

private:
    void runTo(qreal target, int fullDurationMs);

    int m_duration;
    int m_reverseDuration;
    qreal m_value = 0;
    Status m_status = Status::dismissed;
    QVariantAnimation m_anim;
};
