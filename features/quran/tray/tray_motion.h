#pragma once

#include "ui/widgets/sheets/spring_simulation.h"

#include <QtGlobal>

#include <cstddef>

// Everything in the ayah tray moves with one critically damped spring that
// settles in about 0.35 s.
namespace TraySpring {
inline constexpr double kMass = 1;
inline constexpr double kStiffness = 322.27279677026473;
inline constexpr double kDamping = 35.90391604102621;
// Natural angular frequency, 2π / 0.35 s.
inline constexpr double kOmega = 17.951958020513104;
SpringDescription description();
}  // namespace TraySpring

// The spring as a 0..1 curve over `spanMs`, started with a normalised
// velocity (per second) and scaled so that it ends exactly at 1.
class AyahTraySpringCurve {
public:
    static constexpr int kDefaultSpanMs = 450;

    explicit AyahTraySpringCurve(double velocity = 0, int spanMs = kDefaultSpanMs)
        : m_velocity(velocity), m_spanMs(spanMs) {}
    // The curve of a motion over `distance` that starts at `velocity`
    // (both in pixels): velocity ÷ distance, 0 for a distance under 0.5.
    static AyahTraySpringCurve from(double distance, double velocity, int spanMs = kDefaultSpanMs);

    // The stored velocity kept within 0..ω.
    double velocity() const;
    double storedVelocity() const { return m_velocity; }
    int spanMs() const { return m_spanMs; }
    double transform(double t) const;

    bool operator==(const AyahTraySpringCurve& other) const {
        return velocity() == other.velocity() && m_spanMs == other.m_spanMs;
    }

private:
    double m_velocity;
    int m_spanMs;
};
size_t qHash(const AyahTraySpringCurve& curve, size_t seed = 0);

// The docked sheet's drag: it follows the finger down freely and up by at
// most 12; on release a pull past 64 or a fling faster than 500 px/s
// downward dismisses the tray, anything else springs the sheet back.
class AyahTraySheetDrag {
public:
    static constexpr double kMaxLift = 12;
    static constexpr double kDismissDistance = 64;
    static constexpr double kDismissVelocity = 500;

    struct Release {
        bool dismiss = false;
        // Downward speed a dismissing sheet leaves with.
        double exitVelocity = 0;
        // The curve a returning sheet springs back on.
        AyahTraySpringCurve springBack;
    };

    double offset() const { return m_offset; }
    bool dragging() const { return m_dragging; }
    void update(double dy);
    Release end(double velocity);
    void reset();

private:
    double m_offset = 0;
    bool m_dragging = false;
};

// The exit of a docked tray: how far down it has gone (as a fraction of its
// own height) `g` of the way through the page's 360 ms exit, for a sheet
// flung at `velocity` px/s on a screen `screenHeight` high.
double ayahTrayDockedExitShift(double g, double velocity, double screenHeight);
// Any other tray fades out in the first 140 ms of the exit.
double ayahTrayFadeExitOpacity(double g);
inline constexpr int kAyahTrayExitMs = 360;
inline constexpr int kAyahTrayEnterMs = 180;
inline constexpr int kAyahTrayExitFadeMs = 140;
