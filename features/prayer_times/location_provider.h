#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

// What the platform says about the application's use of the position.
enum class LocationPermission { denied, deniedForever, whileInUse, always, unableToDetermine };

inline bool isLocationGranted(LocationPermission permission) {
    return permission == LocationPermission::whileInUse || permission == LocationPermission::always;
}

struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
};

// The platform's position service. Registered in the Registry under this
// type where a test or a platform supplies its own; otherwise the Qt
// Positioning implementation is used.
class LocationProvider {
public:
    virtual ~LocationProvider() = default;

    // Reads the permission without ever prompting.
    virtual QCoro::Task<LocationPermission> checkPermission() = 0;
    // Asks the user where the platform prompts; answers the permission after.
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    virtual QCoro::Task<bool> isServiceEnabled() = 0;
    // One low-accuracy fix within `timeoutMs`, or none on time-out or error.
    virtual QCoro::Task<std::optional<GeoPosition>> currentPosition(int timeoutMs) = 0;
    // The fix the platform already holds, at once and however old; none
    // when it holds none.
    virtual QCoro::Task<std::optional<GeoPosition>> lastKnownPosition() = 0;
};
