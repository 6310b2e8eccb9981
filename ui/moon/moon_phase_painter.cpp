/*
 * Draws a moon from separate pieces: a painted face kept as a cached image, a shadow over its
 * unlit part, a thin rim and a surrounding glow. Each painter fits a circle into the box it is
 * given and takes its look from its own fields. The shadow and the glow are first drawn into
 * transparent layers, because blurring has to happen on an image before it is laid over the
 * target. The shadow's outline comes from the lit path, whose geometry also decides which way the
 * shading darkens.
 */
#include "ui/moon/moon_phase_painter.h"

#include "ui/theme/color_contrast.h"
#include "ui/widgets/blur.h"
#include "core/calendar/moon/moon_phase.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

QPainterPath diskPath(QPointF center, qreal radius) {
    QPainterPath p;
    p.addEllipse(center, radius, radius);
    return p;
}

// A clear image covering `box` at the painter's device resolution.
QImage transparentLayer(const QPainter& painter, const QRectF& box) {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Sizes round up so the box is fully covered: 100.5 units at ratio 2 take 201 pixels. The
    // minimum of 1 avoids a null image, which cannot be painted on.
    const QSize px(std::max(1, int(std::ceil(box.width() * dpr))), std::max(1, int(std::ceil(box.height() * dpr))));
    QImage layer(px, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels until it is filled.
    layer.fill(Qt::transparent);
    return layer;
}

// Paints `draw` into a transparent layer of the painter's device resolution,
// blurs the layer, and lays it over `box` clipped to `clip`.
template <typename Draw>
void paintBlurredLayer(QPainter& painter, const QRectF& box, qreal sigma, const QPainterPath& clip, Draw draw) {
    QImage layer = transparentLayer(painter, box);
    {
        // The scope ends this painter before the layer is read for blurring.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // Moves the box's corner to the layer's origin, so the callback can draw in the same
        // coordinates as the caller.
        p.translate(-box.topLeft());
        draw(p);
    }
    const QImage blurred = sigma > 0 ? gaussianBlurred(layer, sigma) : layer;
    painter.save();
    // An empty clip means no clipping at all. Intersecting keeps any clip the painter already has.
    if (!clip.isEmpty()) painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawImage(box, blurred);
    painter.restore();
}

// A soft-edged patch of darker ground: one sea of the painted moon.
struct Sea {
    // Positions and half-axes are fractions of the disk radius, measured from its centre with y
    // pointing down. The strength multiplies the opacity.
    qreal x, y, rx, ry, strength;
};

// Bright rayed craters and smaller pits.
struct Crater {
    qreal x, y, r;
    bool bright;
};

// Draws a circle of radius rx with a radial gradient and stretches it vertically by ry / rx, so
// gradient and outline become the same ellipse. For rx 0.30 and ry 0.50 the factor is about 1.67.
// rx must not be zero.
void paintSea(QPainter& p, QPointF c, qreal R, const Sea& s) {
    const QPointF at(c.x() + s.x * R, c.y() + s.y * R);
    p.save();
    // Translating before scaling keeps the stretch centred on the sea instead of shifting it.
    p.translate(at);
    p.scale(1.0, s.ry / s.rx);
    QRadialGradient g(QPointF(0, 0), s.rx * R);
    const QColor sea(0x7E, 0x7A, 0x74);
    g.setColorAt(0.0, withOpacity(sea, 0.55 * s.strength));
    g.setColorAt(0.45, withOpacity(sea, 0.42 * s.strength));
    g.setColorAt(0.8, withOpacity(sea, 0.16 * s.strength));
    g.setColorAt(1.0, withOpacity(sea, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), s.rx * R, s.rx * R);
    p.restore();
}

void paintCrater(QPainter& p, QPointF c, qreal R, const Crater& k) {
    const QPointF at(c.x() + k.x * R, c.y() + k.y * R);
    const qreal r = k.r * R;
    p.setPen(Qt::NoPen);
    if (k.bright) {
        // The ray system: a faint bright wash around the crater.
        QRadialGradient rays(at, r * 6);
        rays.setColorAt(0.0, QColor(255, 255, 250, 70));
        rays.setColorAt(1.0, QColor(255, 255, 250, 0));
        p.setBrush(rays);
        p.drawEllipse(at, r * 6, r * 6);
        QRadialGradient core(at, r);
        core.setColorAt(0.0, QColor(255, 255, 252, 235));
        core.setColorAt(1.0, QColor(240, 236, 228, 0));
        p.setBrush(core);
        p.drawEllipse(at, r, r);
        return;
    }
    // A pit lit from the upper left: dark floor, light far rim.
    QRadialGradient floor(at + QPointF(-r * 0.2, -r * 0.2), r);
    floor.setColorAt(0.0, QColor(0x6E, 0x6A, 0x64, 50));
    floor.setColorAt(0.8, QColor(0x6E, 0x6A, 0x64, 22));
    floor.setColorAt(1.0, QColor(0x6E, 0x6A, 0x64, 0));
    p.setBrush(floor);
    p.drawEllipse(at, r, r);
    p.setBrush(Qt::NoBrush);
    // The width has a floor of 0.6 so the rim does not vanish on small images.
    p.setPen(QPen(QColor(255, 255, 250, 45), std::max(0.6, r * 0.14)));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. The rim
    // therefore runs from the lower right at -60 degrees up to the top at 90.
    p.drawArc(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), -60 * 16, 150 * 16);
}

void paintNearSide(QPainter& p, qreal side) {
    p.fillRect(QRectF(0, 0, side, side), QColor(0x0B, 0x0B, 0x0D));
    const QPointF c(side / 2, side / 2);
    // The disk spans 81 percent of the side, leaving a dark margin. A caller's scale of about
    // 1.235 makes it fill the square.
    const qreal R = side * 0.405;
    p.setPen(Qt::NoPen);

    // The gradient's centre lies up and to the left, so the lower right of the disk comes out
    // darkest.
    QRadialGradient ground(c + QPointF(-0.18 * R, -0.22 * R), 1.25 * R);
    ground.setColorAt(0.0, QColor(0xF5, 0xF2, 0xEB));
    ground.setColorAt(0.55, QColor(0xDE, 0xD8, 0xCC));
    ground.setColorAt(1.0, QColor(0xB4, 0xAD, 0xA0));
    p.setBrush(ground);
    p.drawEllipse(c, R, R);

    p.save();
    // Everything up to the restore stays inside the disk, whatever positions the tables hold.
    p.setClipPath(diskPath(c, R));
    static constexpr Sea kSeas[] = {
        {-0.56, 0.02, 0.30, 0.50, 1.0},    // the great western ocean
        {-0.30, -0.40, 0.30, 0.25, 1.1},   // the sea of showers
        {0.12, -0.38, 0.17, 0.16, 1.15},   // the sea of serenity
        {0.28, -0.08, 0.21, 0.17, 1.1},    // the sea of tranquillity
        {0.67, -0.30, 0.12, 0.10, 1.2},    // the sea of crises
        {0.55, 0.14, 0.13, 0.17, 0.9},     // the sea of fertility
        {0.35, 0.32, 0.09, 0.09, 0.9},     // the sea of nectar
        {-0.20, 0.36, 0.21, 0.15, 0.85},   // the sea of clouds
        {-0.50, 0.42, 0.10, 0.09, 0.95},   // the sea of moisture
        {-0.05, -0.70, 0.40, 0.10, 0.45},  // the sea of cold
        {0.02, 0.02, 0.10, 0.08, 0.6},     // the central bay
    };
    for (const Sea& s : kSeas) paintSea(p, c, R, s);
    static constexpr Crater kCraters[] = {
        {-0.12, 0.69, 0.035, true}, {-0.33, -0.12, 0.035, true}, {-0.62, -0.06, 0.022, true},
        {0.58, -0.62, 0.05, false}, {0.30, 0.62, 0.06, false},   {-0.40, 0.72, 0.05, false},
        {0.05, 0.50, 0.045, false}, {0.72, 0.38, 0.04, false},   {-0.75, 0.35, 0.035, false},
        {0.45, -0.80, 0.04, false}, {-0.10, -0.52, 0.03, false}, {0.15, 0.80, 0.04, false},
    };
    // Craters come after the seas, so the bright rays lie over the dark ground.
    for (const Crater& k : kCraters) paintCrater(p, c, R, k);

    // Limb darkening: the sphere's edge turns away from the sun.
    QRadialGradient limb(c, R);
    limb.setColorAt(0.0, QColor(0, 0, 0, 0));
    limb.setColorAt(0.78, QColor(0, 0, 0, 0));
    limb.setColorAt(1.0, QColor(0x20, 0x1C, 0x16, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(limb);
    p.drawEllipse(c, R, R);
    p.restore();
}

}  // namespace

// Builds the lit area from the half disk on the lit side and an ellipse as high as the disk. Below
// half illumination the ellipse is cut out and leaves a crescent; from half on it is added. With
// radius 100 and illumination 0.25 the ellipse is 100 wide, so the crescent runs from 50 to 100
// right of the centre while waxing. At 0.75 the same ellipse extends the lit half 50 past the
// centre. The lit share of the area equals the illumination.
QPainterPath moonLitTerminatorPath(QPointF center, bool waxing, qreal radius, qreal illumination) {
    const QRectF circle(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    QPainterPath half;
    half.moveTo(center.x(), center.y() - radius);
    // From the top, clockwise on screen through the right side while
    // waxing, anticlockwise through the left while waning.
    half.arcTo(circle, 90, waxing ? -180 : 180);
    half.closeSubpath();

    const qreal width = 2 * radius * std::abs(2 * illumination - 1);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(center.x() - width / 2, center.y() - radius, width, 2 * radius));
    return illumination >= 0.5 ? half.united(ellipse) : half.subtracted(ellipse);
}

// Returns the horizontal direction of the night side, 1 for right and -1 for left. Two points at
// 0.42 of the radius are tested against the lit path. When both are lit or both dark, as for thin
// crescents and nearly full disks, the waxing flag decides.
int moonNightGradientSign(const QPainterPath& lit, QPointF center, bool waxing, qreal radius) {
    const bool rightInside = lit.contains(center + QPointF(0.42 * radius, 0));
    const bool leftInside = lit.contains(center - QPointF(0.42 * radius, 0));
    if (!rightInside && leftInside) return 1;
    if (!leftInside && rightInside) return -1;
    return waxing ? -1 : 1;
}

void MoonPhaseUnlitOverlayPainter::paint(QPainter& painter, const QRectF& box) const {
    const qreal f = illumination;
    // An almost full moon gets no shadow.
    if (f >= 0.995) return;
    const QPointF c = box.center();
    const qreal r = std::min(box.width(), box.height()) / 2;
    const QColor shade = isDark ? QColor(0x0C, 0x0B, 0x09) : QColor(0x1C, 0x1A, 0x18);
    const qreal s = isDark ? 0.88 : 0.84;
    const QPainterPath disk = diskPath(c, r);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Near new moon there is no useful terminator, so a veil covers the whole disk, denser towards
    // the edge.
    if (f <= 0.015) {
        QRadialGradient veil(c, r);
        veil.setColorAt(0.4, withOpacity(shade, isDark ? 0.62 : 0.54));
        veil.setColorAt(1.0, withOpacity(shade, isDark ? 0.78 : 0.70));
        painter.setPen(Qt::NoPen);
        painter.setBrush(veil);
        painter.drawPath(disk);
        painter.restore();
        return;
    }
    const bool isWaxing = ageDays < MoonPhase::kWaningFrom;
    const QPainterPath lit = moonLitTerminatorPath(c, isWaxing, r, f);
    const QPainterPath shadow = disk.subtracted(lit);
    const int sign = moonNightGradientSign(lit, c, isWaxing, r);
    // Lighter for the thinnest crescents, full strength from about a fifth lit.
    const qreal k = std::clamp((f - 0.015) / 0.2, 0.0, 1.0);
    // At 0.115 lit, k is 0.5 and the shadow has 0.86 of its strength; from 0.215 on it has all of
    // it.
    const qreal m = 0.72 + 0.28 * k;
    // The gradient starts just on the night side of the centre and ends slightly past the limb.
    // Nearer the lit side the first colour simply continues.
    QLinearGradient g(c + QPointF(sign * 0.11 * r, 0), c + QPointF(sign * 1.08 * r, 0));
    g.setColorAt(0.0, withOpacity(shade, 0.64 * s * m));
    g.setColorAt(0.42, withOpacity(shade, 0.84 * s * m));
    g.setColorAt(1.0, withOpacity(shade, s * m));
    // A radius of 100 gives a blur of 9. Below about 44 it stays at 4, and above about 133 at 12.
    const qreal sigma = std::clamp(0.09 * r, 4.0, 12.0);
    // The blur softens the terminator, and clipping to the disk keeps the spread from darkening
    // the surroundings.
    paintBlurredLayer(painter, box, sigma, disk, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(shadow);
    });
    painter.restore();
}

void MoonDiskRimPainter::paint(QPainter& painter, const QRectF& box) const {
    if (isDark) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, qRound(0.14 * 255)), 0.8));
    // The inset of 0.5 exceeds half the pen width, so the line stays inside the box.
    const qreal radius = std::min(box.width(), box.height()) / 2 - 0.5;
    painter.drawEllipse(box.center(), radius, radius);
    painter.restore();
}

void MoonDiskGlowPainter::paint(QPainter& painter, const QRectF& box) const {
    const QPointF c = box.center();
    const qreal R = std::min(box.width(), box.height()) / 2;
    const qreal k = std::clamp(illumination, 0.0, 1.0);
    QImage layer = transparentLayer(painter, box);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.translate(-box.topLeft());
        // Each circle gets a layer of its own, so its blur does not soften the circles already in
        // the shared layer.
        auto blurredCircle = [&](qreal radius, const QBrush& brush, qreal sigma) {
            QImage disc = transparentLayer(painter, box);
            QPainter d(&disc);
            d.setRenderHint(QPainter::Antialiasing);
            d.setPen(Qt::NoPen);
            d.translate(-box.topLeft());
            d.setBrush(brush);
            d.drawEllipse(c, radius, radius);
            // The painter must finish before its image is read.
            d.end();
            p.drawImage(box, gaussianBlurred(disc, sigma));
        };
        if (!isDark) {
            blurredCircle(R + 4, QColor(0, 0, 0, qRound(0.06 * 255)), 8);
        } else {
            QRadialGradient halo(c, R + 36);
            // The halo's inner opacity grows with the lit share, from 0.04 at new moon to 0.26 at
            // full.
            halo.setColorAt(0.42, withOpacity(QColor(0xEC, 0xE8, 0xE0), 0.22 * k + 0.04));
            halo.setColorAt(0.72, withOpacity(QColor(0xC5, 0xA0, 0x59), 0.10 * k + 0.02));
            halo.setColorAt(1.0, QColor(0xC5, 0xA0, 0x59, 0));
            blurredCircle(R + 14, halo, 18);
            blurredCircle(R + 3, withOpacity(QColor(0xF8, 0xF6, 0xF0), 0.14 * k + 0.05), 10);
        }
        // The glow reaches past the view; fade it out inside the view's
        // inscribed circle so no straight edge of the widget shows in it.
        QRadialGradient fade(c, R);
        fade.setColorAt(0.0, Qt::black);
        fade.setColorAt(0.72, Qt::black);
        fade.setColorAt(1.0, Qt::transparent);
        // This mode multiplies what the layer already holds by the fade's alpha, so it has to come
        // after the circles. The fade's colour has no effect.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.setBrush(fade);
        p.drawRect(box);
    }
    painter.drawImage(box, layer);
}

QImage moonNearSideImage(int pixelSide, qreal scale) {
    static QHash<QPair<int, int>, QImage> cache;
    // Scales are told apart to a thousandth, so 1.2341 and 1.2344 share an image. The cache is
    // static and has no lock, so calls must come from one thread.
    const QPair<int, int> key(pixelSide, qRound(scale * 1000));
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QImage image(pixelSide, pixelSide, QImage::Format_ARGB32_Premultiplied);
    // At scales below 1 the painted square does not reach the image's edges, and this black shows
    // there.
    image.fill(Qt::black);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal side = pixelSide;
        // The two translations make the scaling work about the image's centre.
        p.translate(side / 2, side / 2);
        p.scale(scale, scale);
        p.translate(-side / 2, -side / 2);
        paintNearSide(p, side);
    }
    // The cache is emptied as a whole instead of entry by entry, so it holds at most 25 images.
    if (cache.size() > 24) cache.clear();
    cache.insert(key, image);
    return image;
}
