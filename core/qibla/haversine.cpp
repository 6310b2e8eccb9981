/*
 * Computes distance and direction on a sphere, converting degrees to radians first and using atan2
 * for the final angle. The distance and bearing functions do not check their input;
 * isUsablePosition is the separate test for that.
 */
#include "core/qibla/haversine.h"

#include <cmath>

namespace {

constexpr double kDegToRad = M_PI / 180.0;
constexpr double kEarthRadiusKm = 6371.0;
constexpr double kKaabaLatitude = 21.4225;
constexpr double kKaabaLongitude = 39.8262;

}  // namespace

double haversineDistance(double lat1, double lat2, double lng1, double lng2) {
    const double phi1 = lat1 * kDegToRad;
    const double phi2 = lat2 * kDegToRad;
    const double dPhi = phi2 - phi1;
    const double dLambda = (lng2 - lng1) * kDegToRad;
    const double sinHalfPhi = std::sin(dPhi / 2);
    const double sinHalfLambda = std::sin(dLambda / 2);
    const double a = sinHalfPhi * sinHalfPhi + std::cos(phi1) * std::cos(phi2) * sinHalfLambda * sinHalfLambda;
    // For antipodes a is 1, so atan2(1, 0) is a quarter turn and the result half the
    // circumference, about 20015 km.
    return 2 * kEarthRadiusKm * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

double qiblaBearing(double latitude, double longitude) {
    const double phi = latitude * kDegToRad;
    const double phiK = kKaabaLatitude * kDegToRad;
    const double dLambda = (kKaabaLongitude - longitude) * kDegToRad;
    const double y = std::sin(dLambda) * std::cos(phiK);
    const double x = std::cos(phi) * std::sin(phiK) - std::sin(phi) * std::cos(phiK) * std::cos(dLambda);
    const double theta = std::atan2(y, x) * 180.0 / M_PI;
    // atan2 yields −180 to 180; adding 360 before the remainder turns −90 into 270 and leaves 90
    // as 90.
    const double r = std::fmod(theta + 360.0, 360.0);
    return r < 0 ? r + 360.0 : r;
}

bool isUsablePosition(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
           longitude >= -180 && longitude <= 180;
}
