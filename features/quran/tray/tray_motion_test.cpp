/*
 * Checks the tray's motion by its numbers, without any widgets or timers. The spring's constants
 * are tied to each other first, then the curve built on them, then the drag that produces such
 * curves, and last the two exits. Tables hold the boundary cases, so a changed threshold shows up
 * as the row that fails.
 */
#include "features/quran/tray/tray_motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TraySpring, IsCriticallyDampedAtTheStatedFrequency) {
    // With a mass of 1, stiffness is ω² and critical damping is 2ω; changing one constant alone
    // breaks this tie.
    EXPECT_NEAR(TraySpring::kStiffness, TraySpring::kOmega * TraySpring::kOmega, 1e-9);
    EXPECT_NEAR(TraySpring::kDamping, 2 * TraySpring::kOmega, 1e-9);
    EXPECT_NEAR(TraySpring::kOmega, 2 * M_PI / 0.35, 1e-9);
}

TEST(TraySpringCurve, TheDefaultCurvePassesItsSamplesAndEndsAtOne) {
    const AyahTraySpringCurve curve;
    const struct {
        // At t = 0.5 the raw spring reads about 0.9112 after 225 ms; dividing by its end value,
        // about 0.9972, gives 0.914.
        double t, value;
    } samples[] = {{0, 0}, {0.1, 0.195}, {0.25, 0.601}, {0.5, 0.914}, {0.75, 0.986}, {1, 1}};
    for (const auto& s : samples) EXPECT_NEAR(curve.transform(s.t), s.value, 5e-4) << s.t;
    // A start velocity makes the curve leave faster and still land on 1.
    const AyahTraySpringCurve flung(10);
    EXPECT_GT(flung.transform(0.1), curve.transform(0.1));
    EXPECT_NEAR(flung.transform(1), 1, 1e-12);
}

TEST(TraySpringCurve, FromNormalisesTheVelocityByTheDistance) {
    const struct {
        // 5000 / 50 is 100 per second, which is capped at ω; 200 / -40 is -5, which reads as 0.
        double distance, velocity, reads;
    } cases[] = {{100, 500, 5}, {0.4, 500, 0}, {-40, 200, 0}, {50, 5000, TraySpring::kOmega}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AyahTraySpringCurve::from(c.distance, c.velocity).velocity(), c.reads) << c.distance;
    EXPECT_DOUBLE_EQ(AyahTraySpringCurve::from(-40, 200).storedVelocity(), -5);
    EXPECT_EQ(AyahTraySpringCurve::from(-40, 200), AyahTraySpringCurve(0));
    EXPECT_NE(AyahTraySpringCurve(0, 320), AyahTraySpringCurve(0));
    // Equality compares clamped velocities, so the hash must use them too, or equal curves would
    // land apart in a hash.
    EXPECT_EQ(qHash(AyahTraySpringCurve::from(-40, 200)), qHash(AyahTraySpringCurve(0)));
}

TEST(TraySheetDrag, ReleaseDismissesPastSixtyFourOrOnAFastFling) {
    const struct {
        double dragged, velocity;
        bool dismisses;
    } cases[] = {{60, 400, false}, {65, 0, true}, {10, 600, true}, {-30, -800, false}};
    for (const auto& c : cases) {
        AyahTraySheetDrag drag;
        drag.update(c.dragged);
        const AyahTraySheetDrag::Release r = drag.end(c.velocity);
        EXPECT_EQ(r.dismiss, c.dismisses) << c.dragged << " at " << c.velocity;
        EXPECT_FALSE(drag.dragging());
        if (c.dismisses) {
            EXPECT_EQ(r.exitVelocity, std::max(0.0, c.velocity));
            // The sheet stays where the finger left it.
            EXPECT_EQ(drag.offset(), std::max(-12.0, c.dragged));
        } else {
            EXPECT_EQ(drag.offset(), 0);
        }
    }
}

TEST(TraySheetDrag, FollowsDownFreelyAndUpByTwelveAtMost) {
    AyahTraySheetDrag drag;
    drag.update(-30);
    EXPECT_TRUE(drag.dragging());
    EXPECT_EQ(drag.offset(), -12);
    drag.update(50);
    EXPECT_EQ(drag.offset(), 38);
    // Springing back from 38 at 190 px/s up the screen is a release towards 0.
    const AyahTraySheetDrag::Release r = drag.end(-190);
    EXPECT_FALSE(r.dismiss);
    // Both signs are negative, so they cancel: -190 / -38 = 5 per second towards rest.
    EXPECT_DOUBLE_EQ(r.springBack.storedVelocity(), 5);
}

TEST(TrayExit, ADockedSheetSlidesAndAnyOtherTrayFadesInTheFirst140ms) {
    EXPECT_EQ(ayahTrayDockedExitShift(0, 0, 852), 0);
    EXPECT_NEAR(ayahTrayDockedExitShift(1, 0, 852), 1, 1e-12);
    // A flung sheet keeps the finger's speed: further along at the same time.
    EXPECT_GT(ayahTrayDockedExitShift(0.2, 1200, 852), ayahTrayDockedExitShift(0.2, 0, 852));
    EXPECT_EQ(ayahTrayFadeExitOpacity(0), 1);
    EXPECT_NEAR(ayahTrayFadeExitOpacity(70.0 / 360), 0.5, 1e-12);
    // Both sides divide 140 by 360 in doubles, so the quotient is exactly 1 and an exact
    // comparison holds.
    EXPECT_EQ(ayahTrayFadeExitOpacity(140.0 / 360), 0);
    EXPECT_EQ(ayahTrayFadeExitOpacity(0.9), 0);
}

}  // namespace
