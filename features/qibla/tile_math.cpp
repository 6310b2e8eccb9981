/*
 * Converts places to fractions of the square Mercator world and back, and turns tile keys into
 * hashes and addresses. A place goes through toWorld and is multiplied by worldPixels to give
 * pixels at a zoom. The host setting is checked by tileHostBase before tileUrl appends the tile
 * path to it.
 */
#include "features/qibla/tile_math.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TileMath {

// The latitude is clamped because the projection runs to infinity at the poles. On the equator the
// logarithm is 0, so y is 0.5.
QPointF toWorld(double latitude, double longitude) {
    const double lat = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    const double x = (longitude + 180.0) / 360.0;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / std::numbers::pi) / 2.0;
    return {x, y};
}

LatLng fromWorld(QPointF world) {
    const double longitude = world.x() * 360.0 - 180.0;
    const double n = std::numbers::pi * (1.0 - 2.0 * world.y());
    const double latitude = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {latitude, longitude};
}

double worldPixels(double zoom) { return kTileSize * std::exp2(zoom); }

double clampZoom(double zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

size_t qHash(const TileKey& key, size_t seed) {
    // Up to zoom 19 the column and row stay below 2^19, so the three fields do not overlap before
    // hashing.
    return ::qHash((quint64(quint32(key.z)) << 58) ^ (quint64(quint32(key.x)) << 29) ^ quint64(quint32(key.y)), seed);
}

std::optional<QString> tileHostBase(const QString& setting) {
    QString base = setting.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    if (base.isEmpty()) return std::nullopt;
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    // Tile requests tell the host where the user is, so they go out in the
    // clear only to this machine (a local tile server).
    const bool loopback = url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost") ||
                          url.host() == QLatin1String("::1");
    if (url.scheme() != QLatin1String("https") && !(url.scheme() == QLatin1String("http") && loopback))
        return std::nullopt;
    // The tile path is appended as text, so after a query or fragment it would no longer be part
    // of the path.
    if (url.hasQuery() || url.hasFragment()) return std::nullopt;
    return base;
}

QUrl tileUrl(const QString& hostBase, const TileKey& key) {
    // Joined as text: resolving against the host would drop a path prefix.
    return QUrl(hostBase + QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/%1/%2/%3")
                               .arg(key.z)
                               .arg(key.y)
                               .arg(key.x),
                QUrl::StrictMode);
}

}  // namespace TileMath
