#pragma once

#include <QObject>
#include <QVariantAnimation>

#include <functional>

// How far the continuous list stands raised so that the ayah with an open
// docked tray stays above it: each new lift is reached from the lift of the
// moment over 450 ms on the tray's spring (at once when motion is reduced).
class TrayLift : public QObject {
public:
    static constexpr int kMs = 450;

    explicit TrayLift(QObject* parent = nullptr);
    void setLift(double lift);
    // The lift asked for, and the lift drawn now.
    double target() const { return m_target; }
    double value() const { return m_value; }

    // Told every drawn step.
    std::function<void(double)> onChanged;

private:
    void apply(double value);

    double m_target = 0;
    double m_value = 0;
    double m_from = 0;
    QVariantAnimation m_anim;
};
