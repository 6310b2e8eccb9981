/*
 * Answers whether the position may be used and whether a point lies in Libya. A remembered grant
 * in the preferences opens the quiet path; a request rewrites it, and a quiet check that finds the
 * permission gone clears it.
 */
#include "features/prayer_times/location_access.h"

#include "core/services/registry.h"
#include "features/prayer_times/qt_location_provider.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <array>
#include <utility>

namespace {

void rememberGrant(bool granted) {
    try {
        Preferences::instance().setBool(LocationAccess::kGrantedKey, granted);
    } catch (...) {
        // The grant is only a convenience: without it the next detection asks again.
    }
}

// Latitude, longitude.
constexpr std::array<std::pair<double, double>, 23> kLibyaOutline{{
    {33.2, 11.56}, {33.1, 12.1},  {33.05, 13.2}, {32.6, 15.3},   {31.4, 16.6},  {30.25, 19.3},
    {32.3, 20.0},  {33.0, 21.8},  {32.95, 22.7}, {32.25, 24.0},  {31.7, 25.15}, {29.25, 24.95},
    {22.0, 25.0},  {19.5, 24.0},  {23.0, 15.98}, {23.52, 11.99}, {24.7, 10.2},  {26.6, 9.4},
    {29.8, 9.45},  {30.25, 9.47}, {31.0, 10.1},  {32.0, 10.73},  {32.6, 11.25},
}};

}  // namespace

// Looked up on every call, so a provider registered later takes over; the Qt one is built on first
// need.
LocationProvider& LocationAccess::provider() {
    if (auto* registered = Registry::instance().tryFind<LocationProvider>()) return *registered;
    static QtLocationProvider qtProvider;
    return qtProvider;
}

QCoro::Task<bool> LocationAccess::grantedQuietly() {
    try {
        // Anything but a stored true ends here, before the platform is asked.
        if (prefs::readBool(Preferences::instance(), kGrantedKey) != true) co_return false;
        const LocationPermission permission = co_await provider().checkPermission();
        if (isLocationGranted(permission)) co_return true;
        rememberGrant(false);
        co_return false;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<LocationPermission> LocationAccess::request() {
    LocationPermission permission = co_await provider().checkPermission();
    // Only a plain denial leads to a prompt; deniedForever and unableToDetermine are returned as
    // they are.
    if (permission == LocationPermission::denied) permission = co_await provider().requestPermission();
    rememberGrant(isLocationGranted(permission));
    co_return permission;
}

QCoro::Task<bool> LocationAccess::serviceEnabled() {
    try {
        co_return co_await provider().isServiceEnabled();
    } catch (...) {
        co_return false;
    }
}

bool isInLibya(double latitude, double longitude) {
    // Counts the outline's edges east of the point: an odd count means inside. At 32.9, 13.2 the
    // edges crossing that latitude at about 13.9, 21.5 and 22.8 lie east, so three flips give
    // true.
    bool inside = false;
    const std::size_t n = kLibyaOutline.size();
    // Starting j at the last point closes the outline without repeating the first.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const auto [latI, lngI] = kLibyaOutline[i];
        const auto [latJ, lngJ] = kLibyaOutline[j];
        // True only when the ends lie on different sides, so the division below never meets equal
        // latitudes.
        if ((latI > latitude) != (latJ > latitude)) {
            const double x = (lngJ - lngI) * (latitude - latI) / (latJ - latI) + lngI;
            if (longitude < x) inside = !inside;
        }
    }
    return inside;
}
