#pragma once

#include "features/qibla/tile_math.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <list>
#include <memory>

class HttpClient;
class QPainter;

// Where the map looks: the centre, the zoom and the turn (degrees the map is
// turned clockwise, so that a heading can point up).
struct MapCamera {
    double latitude = 0;
    double longitude = 0;
    double zoom = 15;
    double rotation = 0;

    bool isFinite() const;
};

// A raster map of 256 px tiles in web Mercator, fetched from the tile host
// and kept in memory. Qt 6.4 has no map view for widgets, so the map draws
// itself: the tiles of the nearest whole zoom, scaled to the camera's zoom,
// with a coarser cached tile standing in while a finer one is on its way.
// Interactive maps pan by dragging and zoom with the wheel, a double click
// and the keyboard (arrows, + and -); rotation is never a gesture.
class TileMapView : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString tileHostBase{};  // from TileMath::tileHostBase
        QByteArray userAgent{};
        MapCamera camera;
        bool interactive = false;
        QColor background{};
        int cacheTiles = 256;
    };

    static constexpr int kFetchTimeoutMs = 10000;

    // Why the map shows no imagery at all: the host could not be reached, or
    // it answered without a tile. Cleared by the first tile that arrives; a
    // tile failing once others are drawn changes nothing.
    enum class Trouble { none, unreachable, noImagery };

    explicit TileMapView(Options options, QWidget* parent = nullptr);
    ~TileMapView() override;

    const MapCamera& camera() const { return m_camera; }
    // Refuses (and keeps the camera) when a value is not finite; the zoom is
    // held within 3..19.
    bool moveCamera(MapCamera camera);
    void setBackground(const QColor& color);

    // The map as it is now, including asking for the tiles it lacks.
    void render(QPainter& painter, QSize size);
    // Gives a tile to the cache, as a finished download does.
    void insertTile(const TileMath::TileKey& key, QImage image);
    int cachedTileCount() const { return int(m_cache.size()); }
    int requestsInFlight() const { return int(m_pending.size()); }
    // The tiles the view would draw for its size now, fetched or not.
    QList<TileMath::TileKey> visibleTiles(QSize size) const;
    Trouble trouble() const { return m_trouble; }
    // Whether requests for missing tiles go out (off in benchmarks).
    void setFetching(bool on) { m_fetching = on; }

signals:
    void cameraChanged();
    void troubleChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    int tileZoom() const;
    QPointF screenToWorld(QPointF point, QSize size) const;
    void panBy(QPointF screenDelta);
    void zoomAround(QPointF point, double zoom);
    const QImage* cached(const TileMath::TileKey& key);
    void request(const TileMath::TileKey& key);
    QCoro::Task<void> fetch(TileMath::TileKey key);
    void setTrouble(Trouble trouble);

    Options m_options;
    MapCamera m_camera;
    std::unique_ptr<HttpClient> m_http;
    // Most recently used first; the hash points into the list.
    std::list<std::pair<TileMath::TileKey, QImage>> m_lru;
    QHash<TileMath::TileKey, std::list<std::pair<TileMath::TileKey, QImage>>::iterator> m_cache;
    QSet<TileMath::TileKey> m_pending;
    QSet<TileMath::TileKey> m_failed;
    std::optional<QPointF> m_dragFrom;
    bool m_fetching = true;
    bool m_leaving = false;
    Trouble m_trouble = Trouble::none;
};
