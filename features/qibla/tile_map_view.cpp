/*
 * Draws a tile map around one camera and lets the user drag, scroll or key it about. Each paint
 * works out the tiles the view touches, draws those held in memory and requests the others; a
 * finished fetch puts its picture in the cache and schedules the next paint. User gestures become
 * a new camera that goes through moveCamera, which limits the values and emits the change. The
 * list, the hash, and the pending and failed sets are shared between painting and fetching, so a
 * key is kept in the same wrapped form in all of them.
 */
#include "features/qibla/tile_map_view.h"

#include "core/startup/detached_task.h"
#include "platform/http/http_client.h"

#include <QBuffer>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <cmath>

using TileMath::TileKey;

namespace {

// A map tile is a 256-pixel picture of some tens of kilobytes.
constexpr qint64 kMaxTileBytes = 1024 * 1024;

// A tile's picture, read only when its header names a tile-sized image: a
// small file may still declare a huge one.
QImage decodeTile(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the image header, before any pixels are decoded. A picture whose reader
    // can't tell its size is refused like an oversized one.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 1024 || size.height() > 1024) return {};
    return reader.read();
}

constexpr double kPanStep = 80;  // pixels per arrow key

// The world point's position in tile pixels at a zoom.
QPointF worldPixel(QPointF world, int zoom) { return world * TileMath::worldPixels(zoom); }

// The % operator keeps the sign of x, so n is added before the second %. At zoom 3, n is 8: column
// -1 becomes 7 and column 9 becomes 1.
int wrapX(int x, int z) {
    const int n = 1 << z;
    return ((x % n) + n) % n;
}

}  // namespace

// Guards moveCamera: a NaN would pass through std::clamp unchanged, as each of its comparisons is
// false.
bool MapCamera::isFinite() const {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::isfinite(zoom) && std::isfinite(rotation);
}

TileMapView::TileMapView(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_http(std::make_unique<HttpClient>()) {
    setObjectName(QStringLiteral("tileMapView"));
    // Qt no longer clears the widget before a paint, so render has to cover the whole area itself,
    // beginning with its background fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    HttpTimeouts timeouts;
    timeouts.bodyTotal = std::chrono::milliseconds(kFetchTimeoutMs);
    m_http->setDefaultTimeouts(timeouts);
    MapCamera start = m_options.camera;
    if (!std::isfinite(start.zoom)) start.zoom = 15;
    if (!std::isfinite(start.rotation)) start.rotation = 0;
    start.zoom = TileMath::clampZoom(start.zoom);
    // Set directly and not through moveCamera, so no cameraChanged is emitted during construction.
    m_camera = start;
    if (m_options.interactive) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::OpenHandCursor);
    } else {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// Requests still running end as cancelled when the client goes, possibly
// while it goes: they must find the view already marked as leaving.
TileMapView::~TileMapView() {
    // The QPointer held by a running fetch is still set while this body runs, so this flag is what
    // stops the fetch.
    m_leaving = true;
    m_http.reset();
}

bool TileMapView::moveCamera(MapCamera camera) {
    if (!camera.isFinite()) return false;
    camera.zoom = TileMath::clampZoom(camera.zoom);
    camera.latitude = std::clamp(camera.latitude, -TileMath::kMaxLatitude, TileMath::kMaxLatitude);
    // Folds the longitude into -180..180, so panning past the date line goes on: 190 becomes -170.
    camera.longitude = std::remainder(camera.longitude, 360.0);
    m_camera = camera;
    update();
    // Emitted after the new camera is stored, so a slot that reads camera() gets the limited
    // values.
    emit cameraChanged();
    return true;
}

void TileMapView::setBackground(const QColor& color) {
    m_options.background = color;
    update();
}

int TileMapView::tileZoom() const { return int(std::lround(TileMath::clampZoom(m_camera.zoom))); }

QPointF TileMapView::screenToWorld(QPointF point, QSize size) const {
    const int z = tileZoom();
    const double scale = std::exp2(m_camera.zoom - z);
    QTransform turn;
    turn.rotate(-m_camera.rotation);
    const QPointF offset = turn.map((point - QPointF(size.width() / 2.0, size.height() / 2.0)) / scale);
    const QPointF centre = worldPixel(TileMath::toWorld(m_camera.latitude, m_camera.longitude), z);
    return (centre + offset) / TileMath::worldPixels(z);
}

QList<TileKey> TileMapView::visibleTiles(QSize size) const {
    const int z = tileZoom();
    const int n = 1 << z;
    const double pixels = TileMath::worldPixels(z);
    // A turned view is a slanted rectangle on the tile grid, so the range is the upright box
    // around its four corners. It can include tiles that lie just outside the view.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (QPointF corner :
         {QPointF(0, 0), QPointF(size.width(), 0), QPointF(0, size.height()), QPointF(size.width(), size.height())}) {
        const QPointF p = screenToWorld(corner, size) * pixels;
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    const int x0 = int(std::floor(minX / TileMath::kTileSize));
    // The far edges are exclusive: a view ending on a tile border needs no more.
    const int x1 = int(std::ceil(maxX / TileMath::kTileSize)) - 1;
    // Rows stop at the north and south edges of the world. Columns are left unwrapped, below 0 or
    // past n - 1, so that render can place them on the far side of the date line.
    const int y0 = std::max(0, int(std::floor(minY / TileMath::kTileSize)));
    const int y1 = std::min(n - 1, int(std::ceil(maxY / TileMath::kTileSize)) - 1);
    QList<TileKey> tiles;
    // The second condition ends the row after n columns, one full turn of the world, however wide
    // the view is.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1 && x - x0 < n; ++x) tiles.append(TileKey{z, x, y});
    return tiles;
}

const QImage* TileMapView::cached(const TileKey& key) {
    auto it = m_cache.find(key);
    if (it == m_cache.end()) return nullptr;
    // Moving the node to the front copies no image and keeps its iterator valid, so the hash needs
    // no change. The returned pointer holds until an insert replaces or evicts that tile.
    m_lru.splice(m_lru.begin(), m_lru, it.value());
    return &m_lru.front().second;
}

void TileMapView::insertTile(const TileKey& key, QImage image) {
    if (image.isNull()) return;
    // These two formats are the ones Qt's raster painter draws fastest. Converting once here
    // spares a conversion at each paint.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        m_lru.erase(it.value());
        m_cache.erase(it);
    }
    m_lru.emplace_front(key, std::move(image));
    m_cache.insert(key, m_lru.begin());
    setTrouble(Trouble::none);
    // The limit is at least 1, so the tile just put in front survives even a cacheTiles of 0.
    while (int(m_lru.size()) > std::max(1, m_options.cacheTiles)) {
        // The hash entry goes first, because its key is read from the list node that is then
        // dropped.
        m_cache.remove(m_lru.back().first);
        m_lru.pop_back();
    }
    update();
}

void TileMapView::request(const TileKey& key) {
    // A paint asks again for each tile it still lacks; the two sets keep that to one request per
    // key.
    if (!m_fetching || m_options.tileHostBase.isEmpty() || m_pending.contains(key) || m_failed.contains(key)) return;
    // Marked before the fetch starts, so that a fetch ending at once still finds its entry to
    // remove.
    m_pending.insert(key);
    startDetached(fetch(key));
}

// The key is taken by value because the coroutine outlives the caller's variable, a local of the
// loop in render.
QCoro::Task<void> TileMapView::fetch(TileKey key) {
    QPointer<TileMapView> self(this);
    HttpResponse response;
    bool ok = false;
    bool reached = true;
    try {
        HttpRequest tile;
        tile.url = TileMath::tileUrl(m_options.tileHostBase, key);
        tile.headers = {{"User-Agent", m_options.userAgent}};
        tile.maxBodyBytes = kMaxTileBytes;
        response = co_await m_http->send(std::move(tile));
        ok = true;
    } catch (const HttpError& e) {
        // No tile: the coarser stand-in or the background stays.
        // An answer too large or sent elsewhere still came from the host.
        reached = e.kind() == HttpError::Kind::bodyTooLarge || e.kind() == HttpError::Kind::redirect;
    }
    // Everything after the wait may run when the view is gone, so self is tested before the member
    // m_leaving is read.
    if (!self || m_leaving) co_return;
    m_pending.remove(key);
    QImage image;
    if (ok && response.isSuccess()) image = decodeTile(response.body);
    if (image.isNull()) {
        // Tried once per view: a host that fails is not asked again on every frame.
        m_failed.insert(key);
        // An answer with no usable picture leaves reached true and reports noImagery; a failed
        // connection reports unreachable.
        if (m_cache.isEmpty()) setTrouble(reached ? Trouble::noImagery : Trouble::unreachable);
        co_return;
    }
    insertTile(key, std::move(image));
}

void TileMapView::setTrouble(Trouble trouble) {
    if (m_trouble == trouble) return;
    m_trouble = trouble;
    emit troubleChanged();
}

void TileMapView::render(QPainter& painter, QSize size) {
    painter.fillRect(QRect(QPoint(0, 0), size), m_options.background);
    const int z = tileZoom();
    const double scale = std::exp2(m_camera.zoom - z);
    const QPointF centre = worldPixel(TileMath::toWorld(m_camera.latitude, m_camera.longitude), z);
    painter.save();
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(m_camera.rotation);
    painter.scale(scale, scale);
    // The steps apply to a tile in reverse order: centre to the origin, scale, turn, then move to
    // the middle of the view.
    painter.translate(-centre);
    // With no scaling and no turn, one map pixel covers one screen pixel, and smoothing is not
    // needed.
    const bool exact = std::abs(scale - 1.0) < 1e-9 && std::fmod(m_camera.rotation, 360.0) == 0;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    for (const TileKey& key : visibleTiles(size)) {
        // The wrapped key finds the picture, while the target below keeps the unwrapped column, so
        // one tile can appear beyond the date line.
        const TileKey stored{z, wrapX(key.x, z), key.y};
        const QRectF target(key.x * TileMath::kTileSize, key.y * TileMath::kTileSize, TileMath::kTileSize,
                            TileMath::kTileSize);
        if (const QImage* tile = cached(stored)) {
            painter.drawImage(target, *tile);
            continue;
        }
        request(stored);
        // A coarser tile already here stands in, cut to this tile's part.
        for (int up = 1; up <= 4 && z - up >= 0; ++up) {
            // Each level up halves the column and row. For column 13 and up = 2, the parent is
            // column 3, a part is 64 pixels wide and the source starts at (13 - 12) * 64 = 64.
            const TileKey parent{z - up, stored.x >> up, stored.y >> up};
            if (const QImage* tile = cached(parent)) {
                const double part = double(TileMath::kTileSize) / (1 << up);
                const QRectF source((stored.x - (parent.x << up)) * part, (stored.y - (parent.y << up)) * part, part,
                                    part);
                painter.drawImage(target, *tile, source);
                break;
            }
        }
    }
    painter.restore();
}

void TileMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    render(painter, size());
}

void TileMapView::panBy(QPointF screenDelta) {
    // The new centre is the place that lies opposite the drag: moving the map 80 pixels right
    // brings what was 80 pixels left of the middle into it.
    const QPointF world = screenToWorld(QPointF(width() / 2.0, height() / 2.0) - screenDelta, size());
    const auto point = TileMath::fromWorld(world);
    MapCamera next = m_camera;
    next.latitude = point.latitude;
    next.longitude = point.longitude;
    moveCamera(next);
}

void TileMapView::zoomAround(QPointF point, double zoom) {
    // The place under the pointer stays under it.
    const QPointF anchor = screenToWorld(point, size());
    MapCamera next = m_camera;
    next.zoom = TileMath::clampZoom(zoom);
    const double pixels = TileMath::worldPixels(next.zoom);
    QTransform turn;
    turn.rotate(-next.rotation);
    const QPointF offset = turn.map(point - QPointF(width() / 2.0, height() / 2.0)) / pixels;
    // At zoom 3 a pointer 256 pixels right of the middle is 0.125 of the world from the centre, at
    // zoom 4 only 0.0625, so the centre moves 0.0625 towards it. At a zoom limit nothing shifts.
    const auto centre = TileMath::fromWorld(anchor - offset);
    next.latitude = centre.latitude;
    next.longitude = centre.longitude;
    moveCamera(next);
}

void TileMapView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_dragFrom = e->position();
    setCursor(Qt::ClosedHandCursor);
}

void TileMapView::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragFrom) return QWidget::mouseMoveEvent(e);
    const QPointF delta = e->position() - *m_dragFrom;
    // The camera has already followed the earlier moves, so each delta counts from the last
    // position and not from the press.
    m_dragFrom = e->position();
    panBy(delta);
}

void TileMapView::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_dragFrom) return QWidget::mouseReleaseEvent(e);
    m_dragFrom.reset();
    setCursor(Qt::OpenHandCursor);
}

void TileMapView::mouseDoubleClickEvent(QMouseEvent* e) {
    zoomAround(e->position(), m_camera.zoom + ((e->modifiers() & Qt::ShiftModifier) ? -1 : 1));
}

void TileMapView::wheelEvent(QWheelEvent* e) {
    // Qt reports 120 for one notch of a common wheel, which gives half a zoom level; a fine wheel
    // sending 30 gives an eighth. A purely sideways scroll gives 0.
    const double steps = e->angleDelta().y() / 120.0;
    if (steps == 0) return;
    zoomAround(e->position(), m_camera.zoom + steps * 0.5);
}

void TileMapView::keyPressEvent(QKeyEvent* e) {
    const QPointF middle(width() / 2.0, height() / 2.0);
    switch (e->key()) {
    case Qt::Key_Left:
        // The signs are those of the map's movement: the left arrow pushes the map right to show
        // what lies to the west when the map is not turned.
        panBy({kPanStep, 0});
        break;
    case Qt::Key_Right:
        panBy({-kPanStep, 0});
        break;
    case Qt::Key_Up:
        panBy({0, kPanStep});
        break;
    case Qt::Key_Down:
        panBy({0, -kPanStep});
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAround(middle, m_camera.zoom + 1);
        break;
    case Qt::Key_Minus:
        zoomAround(middle, m_camera.zoom - 1);
        break;
    default:
        return QWidget::keyPressEvent(e);
    }
    e->accept();
}
