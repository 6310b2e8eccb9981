#include "features/prayer_times/qt_location_provider.h"

#include <qcoro/qcorotimer.h>

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QTimer>

#include <memory>

namespace {

std::unique_ptr<QGeoPositionInfoSource> createSource() {
    return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr));
}

bool sourceUsable(QGeoPositionInfoSource* source) {
    return source && source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
}

std::optional<GeoPosition> positionOf(const QGeoPositionInfo& info) {
    if (!info.isValid() || !info.coordinate().isValid()) return std::nullopt;
    return GeoPosition{info.coordinate().latitude(), info.coordinate().longitude()};
}

}  // namespace

QCoro::Task<LocationPermission> QtLocationProvider::checkPermission() {
    const auto source = createSource();
    co_return sourceUsable(source.get()) ? LocationPermission::whileInUse : LocationPermission::denied;
}

QCoro::Task<LocationPermission> QtLocationProvider::requestPermission() { return checkPermission(); }

QCoro::Task<bool> QtLocationProvider::isServiceEnabled() {
    const auto source = createSource();
    co_return sourceUsable(source.get());
}

QCoro::Task<std::optional<GeoPosition>> QtLocationProvider::currentPosition(int timeoutMs) {
    const auto source = createSource();
    if (!sourceUsable(source.get())) co_return std::nullopt;
    // A coarse fix is enough to find the nearest city.
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);

    std::optional<GeoPosition> result;
    // Whichever comes first ends the wait: a fix, an error (a time-out is one),
    // or our own limit in case the source never answers. `done` runs until
    // that limit and is cut short by the first answer; the coroutine waits
    // for its time-out. (It is awaited as a timer: a wait on its timeout
    // signal would be delivered queued, without the signal's private tag.)
    QTimer done;
    done.setSingleShot(true);
    const std::function finish = [&done] { done.start(0); };
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, &done,
                     [&result, finish](const QGeoPositionInfo& info) {
                         if (const auto position = positionOf(info)) result = position;
                         finish();
                     });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, &done,
                     [finish](QGeoPositionInfoSource::Error) { finish(); });
    done.start(timeoutMs + 500);
    source->requestUpdate(timeoutMs);
    co_await qCoro(done).waitForTimeout();
    co_return result;
}

QCoro::Task<std::optional<GeoPosition>> QtLocationProvider::lastKnownPosition() {
    const auto source = createSource();
    if (!sourceUsable(source.get())) co_return std::nullopt;
    co_return positionOf(source->lastKnownPosition());
}
