/*
 * Draws a small one-colour picture for one of six prayers, either as a widget or through the
 * static paint on a painter and box the caller supplies. The shapes are laid out on a 24 by 24
 * grid, which paint scales to the box. Each case of the switch only collects geometry in two
 * paths, one to be filled and one to be stroked, and the shared code at the end draws both. A new
 * shape therefore needs grid coordinates and the right path, not painter calls of its own.
 */
#include "features/home/prayer_grid/prayer_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Rays around (cx, cy) from radius r0 to r1, `count` of them from angle a0.
void rays(QPainterPath& path, qreal cx, qreal cy, qreal r0, qreal r1, int count, qreal fromDeg, qreal toDeg) {
    for (int i = 0; i < count; ++i) {
        // Both end angles get a ray: three from 60 to 120 give t = 0, 0.5 and 1, so 60, 90 and 120
        // degrees. A single ray takes the middle angle, which also avoids dividing by zero.
        const qreal t = count == 1 ? 0.5 : qreal(i) / (count - 1);
        const qreal a = qDegreesToRadians(fromDeg + (toDeg - fromDeg) * t);
        // The sine is subtracted because y grows downwards, so 90 degrees points up.
        path.moveTo(cx + r0 * std::cos(a), cy - r0 * std::sin(a));
        path.lineTo(cx + r1 * std::cos(a), cy - r1 * std::sin(a));
    }
}

void segment(QPainterPath& path, const QPointF& from, const QPointF& to) {
    path.moveTo(from);
    path.lineTo(to);
}

}  // namespace

PrayerIcon::PrayerIcon(PrayerName prayer, qreal size, QColor color, QWidget* parent)
    : QWidget(parent), m_prayer(prayer), m_color(std::move(color)) {
    setFixedSize(qRound(size), qRound(size));
    // Clicks go to the widget underneath, so an icon on a card does not swallow the card's tap.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PrayerIcon::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

QString PrayerIcon::assetPath(PrayerName prayer) {
    return QStringLiteral("assets/images/home/prayer_icons/") + prayerNameKey(prayer) + QStringLiteral(".svg");
}

void PrayerIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An invalid colour, the constructor's default, means the palette's text colour, looked up
    // again at each paint.
    paint(p, QRectF(rect()), m_prayer, m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
}

void PrayerIcon::paint(QPainter& p, const QRectF& box, PrayerName prayer, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    // The axes scale separately, so a box that is not square stretches the picture. The pen scales
    // too: 1.7 units come to about 1.63 pixels in a 23 pixel box.
    p.scale(box.width() / 24.0, box.height() / 24.0);
    const QPen stroke(color, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPainterPath lines;  // stroked
    QPainterPath solid;  // filled

    switch (prayer) {
    case PrayerName::fajr: {
        // A thin arc of dawn over the horizon and the morning star.
        segment(lines, {2, 18}, {22, 18});
        lines.moveTo(6.5, 18);
        // Starting at 180 degrees with a negative sweep goes clockwise over the top, giving the
        // upper half of a circle of radius 5.5 around (12, 18).
        lines.arcTo(QRectF(6.5, 12.5, 11, 11), 180, -180);
        rays(lines, 12, 18, 7.5, 9.5, 3, 60, 120);
        solid.addEllipse(QPointF(19, 6), 1.3, 1.3);
        segment(lines, {19, 3.2}, {19, 4.2});
        segment(lines, {19, 7.8}, {19, 8.8});
        segment(lines, {16.2, 6}, {17.2, 6});
        segment(lines, {20.8, 6}, {21.8, 6});
        break;
    }
    case PrayerName::shurouq: {
        // The sun half risen, rays all round the upper half, an arrow up.
        segment(lines, {2, 17}, {22, 17});
        solid.moveTo(6.5, 17);
        solid.arcTo(QRectF(6.5, 11.5, 11, 11), 180, -180);
        solid.closeSubpath();
        rays(lines, 12, 17, 7.5, 10, 5, 20, 160);
        segment(lines, {12, 23}, {12, 19.5});
        lines.moveTo(10.5, 21);
        lines.lineTo(12, 19.5);
        lines.lineTo(13.5, 21);
        break;
    }
    case PrayerName::dhuhr: {
        // The high sun with eight rays.
        solid.addEllipse(QPointF(12, 12), 4.6, 4.6);
        // The last angle is 315 because both ends are drawn: eight rays then stand 45 degrees
        // apart, while 360 would put the last on the first.
        rays(lines, 12, 12, 7.2, 10, 8, 0, 315);
        break;
    }
    case PrayerName::asr: {
        // The sun leaning, a cloud in front of it.
        solid.addEllipse(QPointF(9, 9), 4, 4);
        rays(lines, 9, 9, 6.3, 8.3, 5, 45, 225);
        QPainterPath a, b, c;
        a.addEllipse(QRectF(8, 13, 7, 7));
        b.addEllipse(QRectF(12, 10.5, 8, 8));
        c.addRoundedRect(QRectF(7, 15.5, 15, 5), 2.5, 2.5);
        // Uniting the three shapes leaves one outline, so no inner edges are stroked.
        const QPainterPath cloud = a.united(b).united(c);
        // The sun stops a little short of the cloud's outline.
        QPainterPathStroker gap;
        // Half of this width falls outside the outline: 2 units, of which the cloud's own stroke
        // covers 0.85.
        gap.setWidth(4);
        solid = solid.subtracted(gap.createStroke(cloud).united(cloud));
        lines.addPath(cloud);
        break;
    }
    case PrayerName::maghrib: {
        // The sun sinking under the horizon, an arrow down.
        segment(lines, {2, 15}, {22, 15});
        solid.moveTo(7, 15);
        solid.arcTo(QRectF(7, 10, 10, 10), 180, -180);
        solid.closeSubpath();
        segment(lines, {12, 18}, {12, 22.5});
        lines.moveTo(10.5, 21);
        lines.lineTo(12, 22.5);
        lines.lineTo(13.5, 21);
        segment(lines, {5, 19}, {8, 19});
        segment(lines, {16, 19}, {19, 19});
        break;
    }
    case PrayerName::isha: {
        // The crescent and a star.
        QPainterPath disc;
        disc.addEllipse(QPointF(10.5, 13), 8, 8);
        QPainterPath bite;
        bite.addEllipse(QPointF(14.5, 10), 7, 7);
        solid = disc.subtracted(bite);
        QPainterPath star;
        const QPointF c(18.5, 5.5);
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart, alternating between radius 3 and 1.25, make five
            // points. The first is at the top, (18.5, 2.5).
            const qreal a = qDegreesToRadians(-90.0 + 36.0 * i);
            const qreal r = i % 2 == 0 ? 3.0 : 1.25;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        solid.addPath(star);
        break;
    }
    }

    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(solid);
    p.setPen(stroke);
    // Without this the brush would also fill the open arcs and the cloud.
    p.setBrush(Qt::NoBrush);
    p.drawPath(lines);
    p.restore();
}
