#include "ui/guide/guide_paint.h"

#include "ui/guide/guide_overlay.h"
#include "ui/widgets/fa_icon.h"

#include <QCache>
#include <QEasingCurve>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

QColor scaledAlpha(QColor c, qreal by) {
    c.setAlphaF(std::clamp(c.alphaF() * by, 0.0, 1.0));
    return c;
}

// The mouse pointer beside a finger, with its soft shadow, drawn once for
// each pixel ratio: blurring the shadow again for every frame of the hint
// cost more than the rest of the frame.
constexpr QPointF kPointerAt(10.2 - 14, 10.2 - 14);
constexpr qreal kPointerSide = 30 + 2 * 14;

const QImage& pointerPicture(qreal dpr) {
    static QImage picture;
    if (picture.isNull() || !qFuzzyCompare(picture.devicePixelRatio(), dpr)) {
        QImage image((QSizeF(kPointerSide, kPointerSide) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        FaIcon::paint(p, QRectF(14, 14, 30, 30), faSolid(0xF245), 22, Qt::white,
                      {FaShadow{QColor::fromRgba(0x88000000), {0, 1}, 6}});
        p.end();
        picture = image;
    }
    return picture;
}

// Rows (or columns) that a band from `from` to `to` covers, each with the
// share of it that the band covers.
template <typename Fill>
void coverRuns(qreal from, qreal to, Fill&& fill) {
    for (int i = int(std::floor(from)); i < int(std::ceil(to)); ++i) {
        const qreal share = std::min(to, qreal(i + 1)) - std::max(from, qreal(i));
        if (share > 0) fill(i, share);
    }
}

// The raster engine hands a fill of 96 rows or more to its helper threads;
// a taller side is filled in shorter runs.
constexpr int kRunRows = 64;

// The round parts of the hint and the ring, each drawn once into a small
// picture and then only copied: an antialiased round shape is enough rows
// of edge pieces for the raster engine to hand it to its helper threads,
// which for a pulse cost more than the drawing itself. Kept by bytes, and
// dropped with the tour.
QCache<quint64, QImage>& shapeCache() {
    static QCache<quint64, QImage> cache(6 << 20);
    return cache;
}

quint64 shapeKey(quint64 kind, quint64 a, quint64 b = 0, quint64 c = 0, qreal dpr = 1) {
    return kind << 56 | (a & 0xFFFF) << 40 | (b & 0xFF) << 32 | (c & 0xFF) << 24 | (quint64(qRound(dpr * 8)) & 0xFFFF);
}

// The picture of `size` logical pixels for `key`, drawn by `draw` when it is
// not kept.
template <typename Draw>
QImage shape(quint64 key, QSize size, qreal dpr, Draw&& draw) {
    if (const QImage* kept = shapeCache().object(key)) return *kept;
    QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    shapeCache().insert(key, new QImage(image), int(std::min<qsizetype>(image.sizeInBytes(), INT_MAX)));
    return image;
}

qreal deviceRatio(const QPainter& p) { return p.device() ? p.device()->devicePixelRatioF() : 1.0; }

// The finger's disc with its soft shadow, pressed `press` of the way; its
// centre lies at kDiscCentre of the picture.
constexpr QPoint kDiscCentre(26, 25);
constexpr QSize kDiscSize(52, 56);

}  // namespace

void clearGuidePaintCache() { shapeCache().clear(); }

qreal guideEaseOut(qreal t) { return QEasingCurve(QEasingCurve::OutQuad).valueForProgress(std::clamp(t, 0.0, 1.0)); }

QColor guideGold(qreal alpha) {
    QColor c = QColor::fromRgba(GuideOverlay::kAccent);
    c.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return c;
}

void paintGuideFinger(QPainter& p, QPointF at, qreal press, qreal ripple, qreal ripple2, qreal ring, bool mouse) {
    // Drawn on whole pixels, so that its pictures fit wherever it moves.
    const QPoint c(qRound(at.x()), qRound(at.y()));
    const qreal dpr = deviceRatio(p);
    for (qreal v : {ripple, ripple2}) {
        if (v < 0) continue;
        const qreal r = std::round((17 + 30 * guideEaseOut(v)) * 2) / 2;
        const int half = int(std::ceil(r + 2));
        const QImage ring =
            shape(shapeKey(1, quint64(r * 2), 0, 0, dpr), QSize(2 * half, 2 * half), dpr, [&](QPainter& q) {
                q.setBrush(Qt::NoBrush);
                q.setPen(QPen(QColor(255, 255, 255, int(255 * 0.7)), 2.5));
                q.drawEllipse(QPointF(half, half), r, r);
            });
        p.save();
        p.setOpacity(p.opacity() * (1 - v));
        p.drawImage(c - QPoint(half, half), ring);
        p.restore();
    }
    const int level = qRound(std::clamp(press, 0.0, 1.0) * 16);
    const QImage disc = shape(shapeKey(2, quint64(level), 0, 0, dpr), kDiscSize, dpr, [&](QPainter& q) {
        const qreal pressed = level / 16.0;
        const qreal d = 17 * (1 - 0.16 * pressed);
        const QPointF centre(kDiscCentre);
        q.setPen(Qt::NoPen);
        for (int i = 3; i >= 0; --i) {  // a soft shadow below the disc
            q.setBrush(QColor(0, 0, 0, 16));
            q.drawEllipse(centre + QPointF(0, 3), d + 1 + i * 1.5, d + 1 + i * 1.5);
        }
        q.setBrush(QColor(255, 255, 255, int(255 * (0.82 + 0.12 * pressed))));
        q.setPen(QPen(guideGold(), 2.5));
        q.drawEllipse(centre, d, d);
    });
    p.drawImage(c - kDiscCentre, disc);
    if (ring >= 0) {
        QPen pen(guideGold(), 4);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const qreal r = 17 * (1 - 0.16 * level / 16.0) + 7;
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 * 16, int(-ring * 360 * 16));
    }
    if (mouse) p.drawImage(QPointF(c) + kPointerAt, pointerPicture(dpr));
}

QRectF guideFingerReach(QPointF c, qreal ripple, qreal ripple2, bool mouse) {
    // The disc's shadow reaches 26 pixels below it, a hold ring 26 around.
    qreal r = 28;
    for (qreal v : {ripple, ripple2})
        if (v >= 0) r = std::max(r, 17 + 30 * guideEaseOut(v) + 3);
    QRectF reach(c - QPointF(r, r), c + QPointF(r, r));
    if (mouse) reach |= QRectF(c + kPointerAt, QSizeF(kPointerSide, kPointerSide)).adjusted(-1, -1, 1, 1);
    return reach;
}

void paintGuideRing(QPainter& p, const QRectF& spot, qreal radius, qreal grow, qreal width, const QColor& color,
                    const QRectF& within) {
    if (color.alpha() == 0 || spot.isEmpty()) return;
    const QRectF g = spot.adjusted(-grow, -grow, grow, grow);
    const qreal r = std::clamp(radius + grow, 0.0, std::min(g.width(), g.height()) / 2);
    const qreal half = width / 2;
    p.save();
    p.setBrush(Qt::NoBrush);
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // The corners: a quarter of a circle each, about the same centre
    // whatever the ring has grown to.
    const struct {
        QPointF centre;
        int from;  // degrees, counter-clockwise from three o'clock
        QPointF out;
    } corners[] = {
        {{g.left() + r, g.top() + r}, 90, {-1, -1}},
        {{g.right() - r, g.top() + r}, 0, {1, -1}},
        {{g.left() + r, g.bottom() - r}, 180, {-1, 1}},
        {{g.right() - r, g.bottom() - r}, 270, {1, 1}},
    };
    const qreal dpr = deviceRatio(p);
    const qreal rq = std::round(r * 4) / 4;
    for (const auto& corner : corners) {
        const QRectF quarter = QRectF(corner.centre, corner.centre + corner.out * (rq + half + 1)).normalized();
        if (rq <= 0 || !quarter.intersects(within)) continue;
        // A quarter picture in the tour's gold, laid with the ring's alpha;
        // its corner lies on the whole pixel at or before the centre.
        const QPoint origin(int(std::floor(quarter.left())), int(std::floor(quarter.top())));
        const QSize size(int(std::ceil(quarter.right())) - origin.x() + 1,
                         int(std::ceil(quarter.bottom())) - origin.y() + 1);
        const QPointF offset = corner.centre - QPointF(origin);
        const quint64 fraction = quint64(qRound((offset.x() - std::floor(offset.x())) * 8)) << 4 |
                                 quint64(qRound((offset.y() - std::floor(offset.y())) * 8));
        const quint64 key =
            shapeKey(3, quint64(rq * 4), quint64(corner.from / 90) << 6 | quint64(width * 2), fraction, dpr) |
            quint64(qHash(color.rgb()) & 0xFF) << 16;
        const QImage arc = shape(key, size, dpr, [&](QPainter& q) {
            QPen arcPen(QColor(color.rgb()), width);
            arcPen.setCapStyle(Qt::FlatCap);
            q.setPen(arcPen);
            q.setBrush(Qt::NoBrush);
            q.drawArc(QRectF(offset - QPointF(rq, rq), QSizeF(2 * rq, 2 * rq)), corner.from * 16, 90 * 16);
        });
        p.save();
        p.setOpacity(p.opacity() * color.alphaF());
        p.drawImage(origin, arc);
        p.restore();
    }
    p.setPen(Qt::NoPen);
    // The sides, between the corners.
    const int left = qRound(g.left() + rq), right = qRound(g.right() - rq);
    const int top = qRound(g.top() + rq), bottom = qRound(g.bottom() - rq);
    for (const qreal y : {g.top(), g.bottom()}) {
        if (right <= left || !QRectF(left, y - half - 1, right - left, width + 2).intersects(within)) continue;
        coverRuns(y - half, y + half, [&](int row, qreal share) {
            p.fillRect(QRect(left, row, right - left, 1), scaledAlpha(color, share));
        });
    }
    for (const qreal x : {g.left(), g.right()}) {
        if (bottom <= top || !QRectF(x - half - 1, top, width + 2, bottom - top).intersects(within)) continue;
        const int from = std::max(top, int(std::floor(within.top()))),
                  to = std::min(bottom, int(std::ceil(within.bottom())));
        coverRuns(x - half, x + half, [&](int column, qreal share) {
            const QColor ink = scaledAlpha(color, share);
            for (int y = from; y < to; y += kRunRows) p.fillRect(QRect(column, y, 1, std::min(kRunRows, to - y)), ink);
        });
    }
    p.restore();
}

void fillGuideRows(QPainter& p, const QRect& area, const QColor& color) {
    for (int y = area.top(); y <= area.bottom(); y += kRunRows)
        p.fillRect(QRect(area.left(), y, area.width(), std::min(kRunRows, area.bottom() + 1 - y)), color);
}

void drawGuideRows(QPainter& p, QPoint at, const QImage& picture, const QRect& within) {
    const qreal dpr = picture.devicePixelRatio();
    const QRect shown = QRect(at, (QSizeF(picture.size()) / dpr).toSize()) & within;
    for (int y = shown.top(); y <= shown.bottom(); y += kRunRows) {
        const QRect run(shown.left(), y, shown.width(), std::min(kRunRows, shown.bottom() + 1 - y));
        const QRectF source((run.left() - at.x()) * dpr, (run.top() - at.y()) * dpr, run.width() * dpr,
                            run.height() * dpr);
        p.drawImage(QRectF(run), picture, source);
    }
}

std::vector<QRect> guideBandPieces(const QRectF& spot, qreal radius, qreal reach, const QRect& bounds) {
    const QRect outer = spot.adjusted(-reach, -reach, reach, reach).toAlignedRect() & bounds;
    if (outer.isEmpty()) return {};
    // Past these the corners' arcs never reach, at any growth.
    const int l = int(std::ceil(spot.left() + radius)) + 1;
    const int r = int(std::floor(spot.right() - radius)) - 1;
    const int t = int(std::ceil(spot.top() + radius)) + 1;
    const int b = int(std::floor(spot.bottom() - radius)) - 1;
    if (l >= r || t >= b) return {outer};
    const int inL = int(std::floor(spot.left())), inR = int(std::ceil(spot.right()));
    const int inT = int(std::floor(spot.top())), inB = int(std::ceil(spot.bottom()));
    const QRect all[] = {
        QRect(QPoint(outer.left(), outer.top()), QPoint(l - 1, t - 1)),
        QRect(QPoint(r, outer.top()), QPoint(outer.right(), t - 1)),
        QRect(QPoint(outer.left(), b), QPoint(l - 1, outer.bottom())),
        QRect(QPoint(r, b), QPoint(outer.right(), outer.bottom())),
        QRect(QPoint(l, outer.top()), QPoint(r - 1, inT)),
        QRect(QPoint(l, inB - 1), QPoint(r - 1, outer.bottom())),
        QRect(QPoint(outer.left(), t), QPoint(inL, b - 1)),
        QRect(QPoint(inR - 1, t), QPoint(outer.right(), b - 1)),
    };
    std::vector<QRect> pieces;
    for (const QRect& piece : all)
        if (const QRect kept = piece & bounds; !kept.isEmpty()) pieces.push_back(kept);
    return pieces;
}

GuideStill::GuideStill(PaintMoving moving, QWidget* parent) : QWidget(parent), m_moving(std::move(moving)) {
    setObjectName(QStringLiteral("guideStill"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void GuideStill::setPicture(QImage picture) {
    m_picture = std::move(picture);
    update();
}

void GuideStill::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-pos());
    if (m_moving) m_moving(p, geometry());
}
