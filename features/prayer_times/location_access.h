#pragma once

#include "features/prayer_times/location_provider.h"

#include <qcoro/qcorotask.h>

#include <QString>

// Remembers whether the user granted location access, so that detections
// started by the application itself never prompt: only a detection the
// user asks for goes through request().
class LocationAccess {
public:
    static inline const QString kGrantedKey = QStringLiteral("location_access_granted");

    // True only when the grant is remembered and the platform still allows
    // it; a permission found gone clears the remembered grant. Never prompts.
    static QCoro::Task<bool> grantedQuietly();
    // The permission after asking the platform when it was denied; remembers
    // whether access is now granted.
    static QCoro::Task<LocationPermission> request();
    // Whether the platform's location service is on; false on any error.
    static QCoro::Task<bool> serviceEnabled();

    // The provider registered in the Registry, else Qt Positioning's.
    static LocationProvider& provider();
};

// Whether the point lies inside the (coarse) outline of Libya.
bool isInLibya(double latitude, double longitude);
