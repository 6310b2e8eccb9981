/*
 * Paints the hero landscapes from code; a picture path serves only as a key and no image is
 * opened. paint() takes a prayer name and a number from the path, sceneFor() turns them into
 * colours, positions and counts, and the layers are laid back to front: sky, stars, glow with sun
 * or moon, clouds, two ranges of hills, then silhouettes. The number moves the body, the hills and
 * the horizon, and a generator seeded from name and number scatters stars and clouds, so a repaint
 * gives the same picture.
 */
#include "features/home/hero/hero_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>

#include <cmath>

namespace {

// sceneFor() fills this by position, so the order of the fields is part of every table there; a
// new field in the middle would shift the values after it.
struct Scene {
    QColor skyTop, skyMid, skyLow;
    QColor glow;        // around the sun or the moon
    QColor body;        // the sun or the moon
    qreal bodyX = 0.7;  // fractions of the box
    qreal bodyY = 0.3;
    qreal bodyR = 0.08;  // of the height
    bool moon = false;
    bool stars = false;
    int clouds = 0;
    QColor cloud;
    QColor farLand, nearLand;
};

// Deterministic pseudo-random numbers so each picture always looks the same.
class Seeded {
public:
    // The multiplication spreads neighbouring seeds apart. The + 1 keeps seed 0 from giving state
    // 0, which the shifts and XORs below could never leave.
    explicit Seeded(quint32 seed) : m_state(seed * 2654435761u + 1) {}
    // Returns steps of 0.0001 from 0 to 0.9999. Each call advances the state, so adding or
    // removing a draw changes everything drawn after it.
    qreal next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return (m_state % 10000) / 10000.0;
    }

private:
    quint32 m_state;
};

// Chooses the table for a prayer; an unknown name gives nullopt. The number shifts the body
// sideways and often sets the clouds: for asr, 1, 2 and 3 put the sun at 0.25, 0.5 and 0.75 of the
// width with as many clouds.
std::optional<Scene> sceneFor(const QString& prayer, int n) {
    Scene s;
    if (prayer == u"fajr") {
        // The sun's centre at 0.86 lies below the far hills, whose line stays between 0.73 and
        // 0.83 of the height. The land is painted later and covers the lower part of the disc,
        // leaving mainly the glow.
        s = {QColor(0x1B2344),
             QColor(0x4A3F6B),
             QColor(0xD98C6A),
             QColor(255, 190, 140, 120),
             QColor(0xFFD9A8),
             n == 1 ? 0.72 : 0.3,
             0.86,
             0.06,
             false,
             true,
             0,
             {},
             QColor(0x2A2A45),
             QColor(0x17172A)};
    } else if (prayer == u"shurouq") {
        s = {QColor(0x3D5A8A),
             QColor(0xE6A26B),
             QColor(0xF7D08A),
             QColor(255, 210, 120, 150),
             QColor(0xFFE08A),
             0.3 + 0.2 * (n - 1),
             0.8,
             0.09,
             false,
             false,
             n - 1,
             QColor(255, 236, 210, 150),
             QColor(0x8C5A3C),
             QColor(0x5A3A28)};
    } else if (prayer == u"dhuhr") {
        // The cloud count cycles through 2, 3 and 1 for the numbers 1, 2 and 3, so this sky is
        // never without clouds.
        s = {QColor(0x2F7BC0),
             QColor(0x68A9DA),
             QColor(0xBFDDF0),
             QColor(255, 250, 220, 130),
             QColor(0xFFF6D5),
             0.2 + 0.15 * (n - 1),
             0.2,
             0.075,
             false,
             false,
             1 + n % 3,
             QColor(255, 255, 255, 190),
             QColor(0xC9A66B),
             QColor(0xA07A45)};
    } else if (prayer == u"asr") {
        s = {QColor(0x4A86B8),
             QColor(0xA9B9C2),
             QColor(0xF0C987),
             QColor(255, 220, 150, 140),
             QColor(0xFFE3A3),
             0.25 + 0.25 * (n - 1),
             0.45,
             0.075,
             false,
             false,
             n,
             QColor(255, 245, 225, 170),
             QColor(0xB07E4A),
             QColor(0x7A5230)};
    } else if (prayer == u"maghrib") {
        s = {QColor(0x3B2A5A),
             QColor(0xC2566A),
             QColor(0xF39A4C),
             QColor(255, 140, 80, 150),
             QColor(0xFFB36B),
             n == 1 ? 0.35 : 0.68,
             0.8,
             0.1,
             false,
             false,
             n - 1,
             QColor(255, 170, 140, 120),
             QColor(0x4A2A3A),
             QColor(0x24141E)};
    } else if (prayer == u"isha") {
        s = {QColor(0x070B1E),
             QColor(0x121A3A),
             QColor(0x24325A),
             QColor(200, 215, 255, 70),
             QColor(0xF1F1E6),
             0.2 + 0.18 * (n - 1),
             0.25,
             0.065,
             true,
             true,
             0,
             {},
             QColor(0x141B33),
             QColor(0x090C18)};
    } else {
        return std::nullopt;
    }
    return s;
}

// Base and amplitude are fractions of the height, measured downwards. The weights 0.6 and 0.4 add
// up to 1, so the line never leaves base ± amplitude: 0.78 and 0.05 keep it within 0.73 to 0.83.
// The shape is closed along the bottom of the box.
QPainterPath hills(const QRectF& box, qreal base, qreal amplitude, qreal phase, int waves) {
    QPainterPath path;
    path.moveTo(box.left(), box.bottom());
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        const qreal y = base - amplitude * (0.6 * std::sin(t * M_PI * waves + phase) +
                                            0.4 * std::sin(t * M_PI * 2 * waves + 2 * phase));
        path.lineTo(box.left() + t * box.width(), box.top() + y * box.height());
    }
    path.lineTo(box.right(), box.bottom());
    path.closeSubpath();
    return path;
}

// A mosque: a dome on a base and a minaret beside it, standing on `ground`.
QPainterPath mosque(qreal x, qreal ground, qreal h) {
    // x is the middle of the base and h a scale, not the full height: the base is 1.3 h wide and
    // the tip of the minaret reaches 1.55 h above the ground.
    QPainterPath path;
    const qreal w = h * 1.3;
    path.addRect(QRectF(x - w / 2, ground - h * 0.45, w, h * 0.45));
    path.addEllipse(QRectF(x - w * 0.32, ground - h * 0.85, w * 0.64, w * 0.64 * 0.9));
    const qreal mx = x + w * 0.7;
    path.addRect(QRectF(mx - h * 0.07, ground - h * 1.25, h * 0.14, h * 1.25));
    path.addEllipse(QRectF(mx - h * 0.1, ground - h * 1.4, h * 0.2, h * 0.22));
    path.addRect(QRectF(mx - h * 0.012, ground - h * 1.55, h * 0.024, h * 0.16));
    return path;
}

// The trunk leans right, so the crown sits at x + 0.12 h. Six fronds fan from -170° to -10°, with
// y growing downwards. Lowering each tip by 0.12 h makes the outer ones droop: the first ends
// about 0.07 h below the crown, the third about 0.15 h above it.
QPainterPath palm(qreal x, qreal ground, qreal h) {
    QPainterPath path;
    QPainterPath trunk;
    trunk.moveTo(x - h * 0.03, ground);
    trunk.quadTo(x + h * 0.02, ground - h * 0.5, x + h * 0.1, ground - h);
    trunk.lineTo(x + h * 0.14, ground - h);
    trunk.quadTo(x + h * 0.06, ground - h * 0.5, x + h * 0.03, ground);
    trunk.closeSubpath();
    path.addPath(trunk);
    const QPointF top(x + h * 0.12, ground - h);
    for (int i = 0; i < 6; ++i) {
        const qreal a = qDegreesToRadians(-170.0 + i * 32.0);
        const QPointF tip(top.x() + std::cos(a) * h * 0.45, top.y() + std::sin(a) * h * 0.28 + h * 0.12);
        QPainterPath frond;
        frond.moveTo(top);
        // Out along a higher curve and back along a lower one; the gap between the two control
        // points gives the frond its thickness.
        frond.quadTo(QPointF((top.x() + tip.x()) / 2, top.y() - h * 0.12), tip);
        frond.quadTo(QPointF((top.x() + tip.x()) / 2, top.y() - h * 0.02), top);
        path.addPath(frond);
    }
    return path;
}

void paintCloud(QPainter& p, const QPointF& at, qreal size, const QColor& color) {
    QPainterPath cloud;
    // The ellipses overlap, and the default odd-even rule would leave holes where two of them
    // meet.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(at.x(), at.y(), size * 1.2, size * 0.5));
    cloud.addEllipse(QRectF(at.x() + size * 0.3, at.y() - size * 0.25, size * 0.7, size * 0.6));
    cloud.addEllipse(QRectF(at.x() + size * 0.7, at.y() - size * 0.1, size * 0.8, size * 0.5));
    p.fillPath(cloud.simplified(), color);
}

}  // namespace

namespace HeroArt {

void paintSolid(QPainter& p, const QRectF& box, bool dark) {
    QLinearGradient g(box.topRight(), box.bottomLeft());
    g.setColorAt(0, dark ? QColor(0x4A3826) : QColor(0x1F5E60));
    g.setColorAt(1, dark ? QColor(0x1E150E) : QColor(0x0D3436));
    p.fillRect(box, g);
}

bool paint(QPainter& p, const QRectF& box, const QString& path) {
    // Needs a slash, a lower-case name, an underscore, digits and .jpg at the very end:
    // "a/asr_2.jpg" gives asr and 2. Any other path returns false before the painter is touched.
    static const QRegularExpression name(QStringLiteral("/([a-z]+)_([0-9]+)\\.jpg\\z"));
    const auto match = name.match(path);
    if (!match.hasMatch()) return false;
    // A number too long for an int becomes 0 and still paints a scene.
    const int n = match.captured(2).toInt();
    const auto scene = sceneFor(match.captured(1), n);
    if (!scene) return false;
    const Scene& s = *scene;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps the caller's clip, such as the rounded corners of the card.
    p.setClipRect(box, Qt::IntersectClip);
    QLinearGradient sky(box.topLeft(), box.bottomLeft());
    sky.setColorAt(0, s.skyTop);
    sky.setColorAt(0.55, s.skyMid);
    sky.setColorAt(1, s.skyLow);
    p.fillRect(box, sky);

    Seeded random(quint32(qHash(match.captured(1))) + quint32(n) * 97);
    if (s.stars) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 70; ++i) {
            const QPointF at(box.left() + random.next() * box.width(), box.top() + random.next() * box.height() * 0.6);
            const qreal r = 0.4 + random.next() * 1.1;
            p.setBrush(QColor(255, 255, 255, int(90 + random.next() * 150)));
            p.drawEllipse(at, r, r);
        }
    }

    // Taken from the height alone, so the disc keeps its size and stays round however wide the box
    // is.
    const qreal radius = s.bodyR * box.height();
    const QPointF body(box.left() + s.bodyX * box.width(), box.top() + s.bodyY * box.height());
    QRadialGradient glow(body, radius * 5);
    glow.setColorAt(0, s.glow);
    glow.setColorAt(1, QColor(s.glow.red(), s.glow.green(), s.glow.blue(), 0));
    p.fillRect(box, glow);
    p.setPen(Qt::NoPen);
    p.setBrush(s.body);
    if (s.moon) {
        QPainterPath disc;
        disc.addEllipse(body, radius, radius);
        QPainterPath bite;
        // The cut-out is slightly smaller and shifted right and up, which leaves a crescent that
        // is thickest at the lower left.
        bite.addEllipse(body + QPointF(radius * 0.45, -radius * 0.25), radius * 0.85, radius * 0.85);
        p.drawPath(disc.subtracted(bite));
    } else {
        p.drawEllipse(body, radius, radius);
    }

    // A count of zero or less draws none; the number 0 gives -1 in some scenes.
    for (int i = 0; i < s.clouds; ++i) {
        const QPointF at(box.left() + random.next() * box.width() * 0.85,
                         box.top() + (0.12 + random.next() * 0.35) * box.height());
        paintCloud(p, at, box.height() * (0.16 + random.next() * 0.1), s.cloud);
    }

    const qreal phase = n * 1.3;
    p.fillPath(hills(box, 0.78, 0.05, phase, 2), s.farLand);
    const QPainterPath near = hills(box, 0.9, 0.04, phase + 2, 3);
    p.fillPath(near, s.nearLand);
    // The middle line of the near hills. Silhouettes share the hills' colour, so they merge with
    // them.
    const qreal ground = box.top() + box.height() * 0.9;
    // Alternate horizons: a mosque, palms, or both.
    if (n % 2 == 1)
        p.fillPath(mosque(box.left() + box.width() * (n % 4 == 1 ? 0.2 : 0.78), ground, box.height() * 0.22),
                   s.nearLand);
    // Number 1 gets only the mosque, 2 only palms, and 3 gets both, with the mosque moved to 0.78
    // so that the palms have the left side.
    if (n % 2 == 0 || n >= 3) {
        for (int i = 0; i < 2; ++i) {
            const qreal x = box.left() + box.width() * (n % 4 == 0 ? 0.62 + i * 0.07 : 0.08 + i * 0.08);
            // Feet are set 2 below the ground line, and the second palm is shorter: 0.20 of the
            // height against 0.26.
            p.fillPath(palm(x, ground + 2, box.height() * (0.26 - i * 0.06)), s.nearLand);
        }
    }
    p.restore();
    return true;
}

}  // namespace HeroArt
