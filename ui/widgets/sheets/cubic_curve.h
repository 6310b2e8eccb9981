#pragma once

#include <QtGlobal>

// A cubic Bézier easing curve through (0, 0), (a, b), (c, d) and (1, 1):
// transform(t) is the curve's y where its x is t.
struct CubicCurve {
    qreal a, b, c, d;

    qreal transform(qreal t) const;
};

// The motion curves of sheets and rolling numbers.
namespace MotionCurves {
inline constexpr CubicCurve linearToEaseOut{0.35, 0.91, 0.33, 0.97};
inline constexpr CubicCurve easeInToLinear{0.67, 0.03, 0.65, 0.09};
inline constexpr CubicCurve easeIn{0.42, 0, 1, 1};
inline constexpr CubicCurve easeInOut{0.42, 0, 0.58, 1};
inline constexpr CubicCurve easeOutCubic{0.215, 0.61, 0.355, 1};
}  // namespace MotionCurves
