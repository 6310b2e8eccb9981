/*
 * Paints a themed backdrop and then corrects its brightness to a given value. The id drives
 * everything: its prefix picks three colours and a figure, its last character varies the figure,
 * and its hash seeds the scattered shapes. drawShareBackground() lays down the gradient and the
 * figure, measures the result with measureImageLuminance(), and covers it with a thin layer of
 * white or black. The measuring has to come after the figure, since the figure shifts the
 * brightness as well.
 */
#include "features/share/share_background_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace {

// The gradient runs from top to bottom; figure is the base colour of the shapes, whose opacity is
// set where they are drawn. The "plain" grain uses black and white instead.
struct Scheme {
    QColor top;
    QColor bottom;
    QColor figure;
};

// Ids are matched by prefix, so numbered variants of a theme share colours. An id that matches
// nothing gets the last scheme, and drawFigure() likewise ends in the low sun for an unknown
// theme.
Scheme schemeOf(const QString& id) {
    if (id.startsWith(QLatin1String("desert"))) return {QColor(0xE9C79A), QColor(0xB9773F), QColor(0x8E5426)};
    if (id.startsWith(QLatin1String("libya-maghrib"))) return {QColor(0xF0A066), QColor(0x7A3A2A), QColor(0x4A2018)};
    if (id.startsWith(QLatin1String("forest"))) return {QColor(0xA8C8A0), QColor(0x2E5A36), QColor(0x1C3A22)};
    if (id.startsWith(QLatin1String("islamic-architecture")))
        return {QColor(0xD8C3A0), QColor(0x5E4A3A), QColor(0x3A2C22)};
    if (id.startsWith(QLatin1String("libya-dhuhr"))) return {QColor(0x9CC8E8), QColor(0xD8C8A8), QColor(0x6A5A48)};
    if (id.startsWith(QLatin1String("libya-isha"))) return {QColor(0x0C1A3A), QColor(0x2A3A6A), QColor(0x060C1C)};
    if (id.startsWith(QLatin1String("mountains"))) return {QColor(0xC8D4DC), QColor(0x5A6A7A), QColor(0x34404C)};
    if (id.startsWith(QLatin1String("night"))) return {QColor(0x08102A), QColor(0x2A3060), QColor(0xFFFFFF)};
    if (id.startsWith(QLatin1String("plain"))) return {QColor(0xB8B0A4), QColor(0x8A8278), QColor(0x6A6258)};
    if (id.startsWith(QLatin1String("sea"))) return {QColor(0xE8B89A), QColor(0x2A5A7A), QColor(0x1A3A5A)};
    return {QColor(0xF4A25A), QColor(0x5A2A4A), QColor(0xFFD08A)};  // sunset
}

// A figure per theme; the number in the id varies the figure.
void drawFigure(QPainter& p, const QString& id, const Scheme& scheme, double W, double H, int variant) {
    p.setRenderHint(QPainter::Antialiasing);
    // Seeded from the id, so drawing the same id again repeats the same scatter. Each bounded()
    // call advances the sequence, so adding or moving one changes the shapes that follow.
    QRandomGenerator random(quint32(qHash(id)));
    // "libya-maghrib" must be caught here, before the general "libya" branch below, or it would
    // get the skyline instead of dunes.
    if (id.startsWith(QLatin1String("desert")) || id.startsWith(QLatin1String("libya-maghrib"))) {
        for (int band = 0; band < 3; ++band) {
            QPainterPath dune;
            // Three dunes start at 55, 69 and 83 % of the height, with opacity rising from 0.25 to
            // 0.65 so the nearer ones look denser. Adding band to the sine's phase keeps the
            // crests from lining up.
            const double base = H * (0.55 + 0.14 * band);
            dune.moveTo(0, base);
            for (int x = 0; x <= 20; ++x)
                dune.lineTo(W * x / 20.0, base - H * 0.05 * std::sin(x / 20.0 * 3.1416 * (1.5 + 0.4 * variant) + band));
            dune.lineTo(W, H);
            dune.lineTo(0, H);
            QColor c = scheme.figure;
            c.setAlphaF(0.25f + 0.2f * band);
            p.fillPath(dune, c);
        }
    } else if (id.startsWith(QLatin1String("forest"))) {
        for (int i = 0; i < 14; ++i) {
            // Positions and widths are fractions of the image width, so the trunks scale with it;
            // one near the right edge is simply cut off.
            const double x = W * random.bounded(1000) / 1000.0;
            const double w = W * (0.02 + 0.03 * random.bounded(100) / 100.0);
            QColor c = scheme.figure;
            c.setAlphaF(0.3f + 0.4f * float(random.bounded(100)) / 100.0f);
            p.fillRect(QRectF(x, 0, w, H), c);
        }
    } else if (id.startsWith(QLatin1String("islamic-architecture"))) {
        // Gives 3 to 5 arches: variant 4 makes 3 + 1 = 4.
        const int count = 3 + variant % 3;
        for (int i = 0; i < count; ++i) {
            const double w = W / count;
            QPainterPath arch;
            const double left = i * w + w * 0.12;
            const double right = (i + 1) * w - w * 0.12;
            // The sides rise straight to this height, then two curves meet at the tip. At 1080 ×
            // 1920 with 3 arches, w is 360, the sides end at y 864 and the tip is at 864 - 270 =
            // 594.
            const double spring = H * 0.45;
            arch.moveTo(left, H);
            arch.lineTo(left, spring);
            arch.quadTo(left, spring - w * 0.5, (left + right) / 2, spring - w * 0.75);
            arch.quadTo(right, spring - w * 0.5, right, spring);
            arch.lineTo(right, H);
            QColor c = scheme.figure;
            c.setAlphaF(0.45f);
            p.fillPath(arch, c);
        }
    } else if (id.startsWith(QLatin1String("libya"))) {
        // Minarets and a dome on the skyline.
        QPainterPath skyline;
        const double ground = H * 0.78;
        skyline.addRect(0, ground, W, H - ground);
        skyline.addEllipse(QPointF(W * 0.5, ground), W * 0.18, W * 0.18);
        for (const double x : {0.22, 0.78}) {
            // The shafts reach from 78 % of the height up to 46 %, and the caps end at 40 %. Each
            // cap is 0.01 W wider than its shaft on both sides.
            skyline.addRect(W * x - W * 0.025, ground - H * 0.32, W * 0.05, H * 0.32);
            QPainterPath cap;
            cap.moveTo(W * x - W * 0.035, ground - H * 0.32);
            cap.lineTo(W * x, ground - H * 0.38);
            cap.lineTo(W * x + W * 0.035, ground - H * 0.32);
            skyline.addPath(cap);
        }
        QColor c = scheme.figure;
        c.setAlphaF(0.8f);
        p.fillPath(skyline.simplified(), c);
        if (id.contains(QLatin1String("isha")))
            p.fillPath(
                [&] {
                    QPainterPath moon;
                    moon.addEllipse(QPointF(W * 0.75, H * 0.18), W * 0.05, W * 0.05);
                    return moon;
                }(),
                QColor(0xF4E6C0));
    } else if (id.startsWith(QLatin1String("mountains"))) {
        for (int band = 0; band < 3; ++band) {
            QPainterPath ridge;
            // Odd points are peaks and even ones lie on the base line. The peak height cycles
            // through 8, 10 and 12 % of the image: variant 1 gives its three ridges 10, 12 and 8
            // %.
            const double base = H * (0.5 + 0.15 * band);
            ridge.moveTo(0, H);
            for (int k = 0; k <= 6; ++k)
                ridge.lineTo(W * k / 6.0, base - (k % 2 ? H * (0.08 + 0.02 * ((variant + band) % 3)) : 0));
            ridge.lineTo(W, H);
            QColor c = scheme.figure;
            c.setAlphaF(0.25f + 0.25f * band);
            p.fillPath(ridge, c);
        }
    } else if (id.startsWith(QLatin1String("night"))) {
        for (int i = 0; i < 220; ++i) {
            // Stars keep to the upper 80 % of the image.
            const QPointF at(W * random.bounded(1000) / 1000.0, H * 0.8 * random.bounded(1000) / 1000.0);
            QColor c = scheme.figure;
            c.setAlphaF(0.3f + 0.7f * float(random.bounded(100)) / 100.0f);
            const double r = W * (0.001 + 0.003 * random.bounded(100) / 100.0);
            QPainterPath star;
            star.addEllipse(at, r, r);
            p.fillPath(star, c);
        }
    } else if (id.startsWith(QLatin1String("plain"))) {
        for (int i = 0; i < 1600; ++i) {
            const QPointF at(W * random.bounded(1000) / 1000.0, H * random.bounded(1000) / 1000.0);
            QColor c = random.bounded(2) ? QColor(Qt::white) : QColor(Qt::black);
            c.setAlphaF(0.06f);
            p.fillRect(QRectF(at, QSizeF(W * 0.006, W * 0.006)), c);
        }
    } else if (id.startsWith(QLatin1String("sea"))) {
        for (int band = 0; band < 5; ++band) {
            QPainterPath wave;
            // The five layers overlap at 0.2 opacity, so the water deepens downwards: under all
            // five the cover is 1 - 0.8^5, about 0.67.
            const double base = H * (0.6 + 0.08 * band);
            wave.moveTo(0, H);
            for (int x = 0; x <= 24; ++x)
                wave.lineTo(W * x / 24.0, base + H * 0.01 * std::sin(x * (0.9 + 0.1 * variant) + band));
            wave.lineTo(W, H);
            QColor c = scheme.figure;
            c.setAlphaF(0.2f);
            p.fillPath(wave, c);
        }
    } else {
        // Full colour at the centre, fading to nothing at 0.4 W; the dark strips drawn afterwards
        // cross the glow.
        QRadialGradient sun(QPointF(W * 0.5, H * 0.62), W * 0.4);
        sun.setColorAt(0, scheme.figure);
        sun.setColorAt(0.25, QColor(scheme.figure.red(), scheme.figure.green(), scheme.figure.blue(), 160));
        sun.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(0, 0, W, H), sun);
        for (int band = 0; band < 4; ++band) {
            QColor c(Qt::black);
            c.setAlphaF(0.08f);
            p.fillRect(QRectF(0, H * (0.2 + 0.1 * band), W, H * 0.02), c);
        }
    }
}

}  // namespace

double measureImageLuminance(const QImage& image) {
    if (image.isNull()) return 0.0;
    // RGBA8888 stores bytes as R, G, B, A on any platform, which the weights below rely on.
    QImage small(64, 64, QImage::Format_RGBA8888);
    small.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&small);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, 64, 64), image);
    }
    double sum = 0;
    for (int y = 0; y < 64; ++y) {
        const uchar* row = small.constScanLine(y);
        for (int x = 0; x < 64; ++x)
            sum += (0.2126 * row[4 * x] + 0.7152 * row[4 * x + 1] + 0.0722 * row[4 * x + 2]) / 255.0;
    }
    return sum / 4096.0;
}

QImage drawShareBackground(const ShareBackground& background, QSize size) {
    const double W = size.width();
    const double H = size.height();
    const Scheme scheme = schemeOf(background.id);
    // Only the last character counts: an id ending in "12" gives 2, and one ending in a letter
    // gives 0.
    const int variant = background.id.right(1).toInt();
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, H);
        sky.setColorAt(0, scheme.top);
        sky.setColorAt(1, scheme.bottom);
        p.fillRect(QRectF(0, 0, W, H), sky);
        drawFigure(p, background.id, scheme, W, H, variant);
    }
    // The luminance formula is linear in the channel values, so blending
    // towards white or black by t moves it exactly to the catalogue's value.
    const double measured = measureImageLuminance(image);
    const double target = background.luminance;
    QColor towards;
    double t = 0;
    if (target > measured && measured < 1) {
        towards = Qt::white;
        // Measured 0.40 and target 0.55 give t = 0.15 / 0.60 = 0.25, and 0.40 × 0.75 + 0.25 =
        // 0.55. The check for measured below 1 avoids dividing by zero on an all-white image.
        t = (target - measured) / (1 - measured);
    } else if (measured > 0) {
        towards = Qt::black;
        // Measured 0.40 and target 0.30 give t = 0.25, and 0.40 × 0.75 = 0.30. A white image with
        // a target above 1 gets a negative t here and is left alone.
        t = 1 - target / measured;
    }
    if (t > 0) {
        QPainter p(&image);
        p.setOpacity(std::clamp(t, 0.0, 1.0));
        p.fillRect(QRectF(0, 0, W, H), towards);
    }
    return image;
}
