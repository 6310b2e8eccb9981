#include "core/qibla/haversine.h"
#include "core/qibla/qibla_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(QiblaGeometryTest, BearingTowardsTheKaaba) {
    // At the Kaaba both terms of atan2 vanish. From (0, 0): y = sin 39.8262 *
    // cos 21.4225 = 0.59623, x = sin 21.4225 = 0.36520, atan2 = 58.508. For
    // Tripoli the great circle leaves east-south-east (109.19), where the
    // rhumb line would point further south.
    EXPECT_DOUBLE_EQ(qiblaBearing(21.4225, 39.8262), 0.0);
    EXPECT_NEAR(qiblaBearing(0, 0), 58.508, 0.001);
    EXPECT_NEAR(qiblaBearing(32.9029, 13.1803), 109.193, 0.001);
    // West of the Kaaba's meridian the answer stays in [0, 360): from
    // Jakarta, east of it, the bearing points west of north.
    const double fromJakarta = qiblaBearing(-6.2088, 106.8456);
    EXPECT_GT(fromJakarta, 270.0);
    EXPECT_LT(fromJakarta, 360.0);
}

TEST(QiblaGeometryTest, HaversineDistance) {
    // One degree of the equator: 6371 * pi / 180 km.
    EXPECT_NEAR(haversineDistance(0, 0, 0, 1), 111.195, 0.001);
    EXPECT_DOUBLE_EQ(haversineDistance(32.9029, 32.9029, 13.1803, 13.1803), 0.0);
    // Both latitudes first: Tripoli to Benghazi, swapped or not.
    const double ab = haversineDistance(32.9029, 32.1167, 13.1803, 20.0667);
    EXPECT_DOUBLE_EQ(ab, haversineDistance(32.1167, 32.9029, 20.0667, 13.1803));
    EXPECT_NEAR(ab, 650, 10);
    // Antipodes: half the circumference.
    EXPECT_NEAR(haversineDistance(0, 0, 0, 180), M_PI * 6371, 1e-6);
}

TEST(QiblaGeometryTest, AngleNormalisation) {
    struct Row {
        double in, out;
    };
    for (const Row r : {Row{-30, 330}, Row{720, 0}, Row{359.5, 359.5}, Row{-720.25, 359.75}, Row{kInf, 0},
                        Row{-kInf, 0}, Row{kNaN, 0}, Row{-1e-20, 0}}) {
        EXPECT_DOUBLE_EQ(normalizeBearingDeg(r.in), r.out) << r.in;
    }
    EXPECT_FALSE(normalizeNullableBearingDeg(kNaN));
    EXPECT_FALSE(normalizeNullableBearingDeg(kInf));
    EXPECT_FALSE(normalizeNullableBearingDeg(std::nullopt));
    EXPECT_DOUBLE_EQ(*normalizeNullableBearingDeg(-90), 270.0);
}

TEST(QiblaGeometryTest, MapRotationAndRelativeBearing) {
    EXPECT_DOUBLE_EQ(mapRotationFromHeadingDeg(std::nullopt), 0.0);
    EXPECT_DOUBLE_EQ(mapRotationFromHeadingDeg(kNaN), 0.0);
    EXPECT_DOUBLE_EQ(mapRotationFromHeadingDeg(-90), 270.0);
    EXPECT_DOUBLE_EQ(qiblaRelativeBearingDeg(std::nullopt, 100), 100.0);
    EXPECT_DOUBLE_EQ(qiblaRelativeBearingDeg(350, 10), 20.0);
    EXPECT_DOUBLE_EQ(qiblaRelativeBearingDeg(10, 350), 340.0);
    EXPECT_DOUBLE_EQ(qiblaRelativeBearingDeg(kNaN, -20), 340.0);
}

}  // namespace
