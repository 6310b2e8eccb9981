#pragma once

#include "features/prayer_times/location_provider.h"

// The position from Qt Positioning's default source. Qt 6.4 has no
// permission model, so a machine that offers a position source counts as
// granted and one without a source as denied (there is nothing to ask).
class QtLocationProvider : public LocationProvider {
public:
    QCoro::Task<LocationPermission> checkPermission() override;
    QCoro::Task<LocationPermission> requestPermission() override;
    QCoro::Task<bool> isServiceEnabled() override;
    QCoro::Task<std::optional<GeoPosition>> currentPosition(int timeoutMs) override;
    QCoro::Task<std::optional<GeoPosition>> lastKnownPosition() override;
};
