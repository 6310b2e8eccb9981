#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

// Spherical (web) Mercator as the 256 px raster tiles use it. World
// coordinates are fractions of the whole map, 0..1 from the west and the
// north edge; at zoom z the world is 256 · 2^z pixels wide.
namespace TileMath {

inline constexpr int kTileSize = 256;
inline constexpr double kMinZoom = 3;
inline constexpr double kMaxZoom = 19;
// The latitude where the square Mercator world ends.
inline constexpr double kMaxLatitude = 85.0511287798066;

QPointF toWorld(double latitude, double longitude);
// Latitude in x's place would read wrong, so the answer names them.
struct LatLng {
    double latitude;
    double longitude;
};
LatLng fromWorld(QPointF world);

double worldPixels(double zoom);
double clampZoom(double zoom);

struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileKey&, const TileKey&) = default;
};
size_t qHash(const TileKey& key, size_t seed = 0);

// The tile host as the user set it, without a trailing "/", when it is an
// https address with a host (or http to this machine); none otherwise (the
// map is offline).
std::optional<QString> tileHostBase(const QString& setting);
// "<host>/ArcGIS/rest/services/World_Imagery/MapServer/tile/<z>/<y>/<x>".
QUrl tileUrl(const QString& hostBase, const TileKey& key);

}  // namespace TileMath
