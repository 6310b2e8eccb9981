/*
 * Draws a compass dial with a needle for the qibla and turns both smoothly. Angles come in as
 * degrees and are kept as fractions of a turn: the needle holds the bearing, the dial the negated
 * heading. Setting either one starts an animation whose steps request repaints. paintEvent then
 * rotates the painter for the dial and its labels and adds the needle's rotation on top, so the
 * needle shows the bearing relative to the heading. The Kaaba image in its middle is rendered once
 * per size and cached.
 */
#include "features/qibla/compass_dial.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "platform/assets/asset_bundle.h"
#include "ui/theme/color_contrast.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
const QColor kGreen(0x34, 0xC7, 0x59);

}  // namespace

CompassVisual::CompassVisual(double bearing, std::optional<double> heading, bool aligned, QWidget* parent)
    : QWidget(parent), m_bearing(bearing), m_heading(heading), m_aligned(aligned) {
    setObjectName(QStringLiteral("compassVisual"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kSide, kSide);
    // The first values are set without animation; a bearing of 90 gives 0.25. Values that are not
    // finite start at 0.
    m_needle.value = std::isfinite(bearing) ? bearing / 360.0 : 0;
    m_dial.value = heading && std::isfinite(*heading) ? -*heading / 360.0 : 0;
}

// Starts or redirects a turn from the value shown now, so a new target in mid-turn causes no jump.
// The lambda keeps a reference to turn, which must live as long as the widget.
void CompassVisual::animate(Turn& turn, double target) {
    if (!std::isfinite(target)) return;
    if (!turn.animation) {
        turn.animation = new QVariantAnimation(this);
        turn.animation->setDuration(kTurnMs);
        turn.animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(turn.animation, &QVariantAnimation::valueChanged, this, [this, &turn](const QVariant& v) {
            turn.value = v.toDouble();
            update();
        });
    }
    // Stopped before the comparison, or a running animation would carry on past a target that is
    // already reached.
    turn.animation->stop();
    if (turn.value == target) return;
    turn.animation->setStartValue(turn.value);
    turn.animation->setEndValue(target);
    turn.animation->start();
}

void CompassVisual::setBearing(double bearing) {
    m_bearing = bearing;
    animate(m_needle, bearing / 360.0);
}

void CompassVisual::setHeading(std::optional<double> heading) {
    m_heading = heading;
    // Without a heading the dial swings back to north at the top.
    animate(m_dial, heading && std::isfinite(*heading) ? -*heading / 360.0 : 0);
}

void CompassVisual::setAligned(bool aligned) {
    if (m_aligned == aligned) return;
    m_aligned = aligned;
    update();
}

std::optional<CompassVisual::Tick> CompassVisual::tickAt(int degrees, QPointF centre, double radius) {
    // The quarter directions get no tick, as the labels mark them, which leaves 32 ticks.
    if (degrees <= 0 || degrees >= 360 || degrees % 10 != 0 || degrees % 90 == 0) return std::nullopt;
    // Screen angle 0 points right and y grows downwards, so 90 is taken off to start at the top:
    // 30 degrees gives (0.5, -0.87), up and to the right.
    const double a = (degrees - 90) * kPi / 180;
    const QPointF u(std::cos(a), std::sin(a));
    Tick tick;
    tick.major = degrees % 30 == 0;
    tick.outer = centre + u * 0.88 * radius;
    tick.inner = centre + u * (tick.major ? 0.78 : 0.83) * radius;
    return tick;
}

QImage CompassVisual::kaabaImage(int pixels) {
    // A failed load is cached as a null image too, so the file is not tried again for that size.
    // The gold is baked into the cached pixels.
    static QHash<int, QImage> cache;
    if (auto it = cache.constFind(pixels); it != cache.constEnd()) return *it;
    QImage image;
    QSvgRenderer renderer(AssetBundle::root().filePath(QStringLiteral("assets/images/qibla/kaaba.svg")));
    if (renderer.isValid()) {
        image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // SourceIn keeps the alpha of the drawn shape and replaces its colours with gold.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), AppColors::gold());
    }
    cache.insert(pixels, image);
    return image;
}

void CompassVisual::paintDial(QPainter& painter, QPointF c, double r) const {
    const AppTheme& theme = AppTheme::of(this);
    const bool dark = theme.dark;
    QColor inner, outer;
    if (dark) {
        inner = theme.trueBlack ? QColor(0x0A, 0x0A, 0x0A) : withOpacity(QColor(0x1E, 0x1C, 0x18), 0.98);
        outer = theme.trueBlack ? QColor(Qt::black) : withOpacity(QColor(0x15, 0x13, 0x0F), 0.94);
    } else {
        inner = withOpacity(Qt::white, 0.98);
        outer = withOpacity(QColor(0xF7, 0xF5, 0xF0), 0.94);
    }
    // The gradient reaches to r but the disc ends at 0.9 r, so its rim shows the colour 90 percent
    // of the way to outer.
    QRadialGradient disc(c, r);
    disc.setColorAt(0, inner);
    disc.setColorAt(1, outer);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(c, 0.9 * r, 0.9 * r);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(dark ? withOpacity(Qt::white, 0.16) : withOpacity(Qt::black, 0.08), 1.2));
    painter.drawEllipse(c, 0.9 * r, 0.9 * r);

    const QColor majorColor = dark ? withOpacity(Qt::white, 0.62) : withOpacity(Qt::black, 0.40);
    const QColor minorColor = dark ? withOpacity(Qt::white, 0.36) : withOpacity(Qt::black, 0.20);
    for (int d = 10; d < 360; d += 10) {
        const auto tick = tickAt(d, c, r);
        if (!tick) continue;
        painter.setPen(QPen(tick->major ? majorColor : minorColor, tick->major ? 3 : 2, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(tick->inner, tick->outer);
    }
}

void CompassVisual::paintLabels(QPainter& painter, QPointF c, double r) const {
    const bool dark = AppTheme::of(this).dark;
    struct Label {
        const char* text;
        QPointF alignment;
        double angle;
        bool highlighted;
    };
    const Label labels[] = {{QT_TRANSLATE_NOOP("CompassDial", "شمال"), {0, -0.72}, 0, true},
                            {QT_TRANSLATE_NOOP("CompassDial", "شرق"), {0.72, 0}, kPi / 2, false},
                            // Upright like the north: a word turned over cannot be read.
                            {QT_TRANSLATE_NOOP("CompassDial", "جنوب"), {0, 0.72}, 0, false},
                            {QT_TRANSLATE_NOOP("CompassDial", "غرب"), {-0.72, 0}, -kPi / 2, false}};
    QFont font = this->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (const Label& label : labels) {
        // The context has to match the one in QT_TRANSLATE_NOOP, or the translation is not found.
        const QString text = QCoreApplication::translate("CompassDial", label.text);
        // With r = 100 and a box 40 wide, the east label is centred 0.72 * (100 - 20) = 57.6 to
        // the right.
        const QSizeF box(metrics.horizontalAdvance(text) + 4, metrics.height());
        // The label's own centre lies that fraction of the way to the edge.
        const QPointF at(c.x() + label.alignment.x() * (r - box.width() / 2),
                         c.y() + label.alignment.y() * (r - box.height() / 2));
        painter.save();
        painter.translate(at);
        painter.rotate(label.angle * 180 / kPi);
        const QRectF rect(-box.width() / 2, -box.height() / 2, box.width(), box.height());
        if (dark) {
            painter.setPen(withOpacity(Qt::black, 0.45));
            for (QPointF offset : {QPointF(1, 1), QPointF(-1, 1), QPointF(0, 2)})
                painter.drawText(rect.translated(offset), Qt::AlignCenter, text);
        }
        painter.setPen(label.highlighted ? AppColors::gold()
                       : dark            ? withOpacity(Qt::white, 0.8)
                                         : withOpacity(Qt::black, 0.6));
        painter.drawText(rect, Qt::AlignCenter, text);
        painter.restore();
    }
}

void CompassVisual::paintNeedle(QPainter& painter) const {
    const double w = kNeedleSide, h = kNeedleSide;
    // A drop shape pointing up: for a side of 100 the tip is at y = 5, the half circle spans x
    // from 24 to 76 and its lowest point is y = 76.
    const double cx = w / 2, cy = h / 2, L = 0.45 * w, R = 0.26 * w;
    QPainterPath outline;
    outline.moveTo(cx, cy - L);
    outline.quadTo(cx - R, cy - 0.4 * L, cx - R, cy);
    // Through the bottom: from the left end of the base to its right end.
    outline.arcTo(QRectF(cx - R, cy - R, 2 * R, 2 * R), 180, 180);
    outline.quadTo(cx + R, cy - 0.4 * L, cx, cy - L);
    outline.closeSubpath();

    painter.save();
    painter.translate(0, 3);
    // Strokes of width 6, 4 and 2 overlap, so the shadow darkens towards the outline.
    for (int i = 3; i >= 1; --i) {
        painter.setPen(QPen(withOpacity(Qt::black, 0.5 / 3), 2.0 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(withOpacity(Qt::black, 0.5 / 3));
        painter.drawPath(outline);
    }
    painter.restore();

    const QColor accent = m_aligned ? kGreen : AppColors::gold();
    QLinearGradient fill(QPointF(0, 0), QPointF(0, h));
    fill.setColorAt(0, accent);
    fill.setColorAt(1, withOpacity(accent, 0.7));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(outline);

    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(cx, cy), 16, 16);
    const qreal dpr = devicePixelRatioF();
    // Rendered in device pixels to stay sharp: a ratio of 1.5 gives 27 for 18 logical pixels.
    const QImage kaaba = kaabaImage(int(std::ceil(18 * dpr)));
    if (!kaaba.isNull()) painter.drawImage(QRectF(cx - 9, cy - 9, 18, 18), kaaba);
}

void CompassVisual::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double r = std::min(width(), height()) / 2.0;
    painter.translate(c);
    painter.rotate(m_dial.value * 360);
    painter.translate(-c);
    paintDial(painter, c, r);
    paintLabels(painter, c, r);
    painter.translate(c);
    // The dial's rotation is still in force, so the two add up: bearing 100 and heading 40 put the
    // needle 60 degrees clockwise from the top.
    painter.rotate(m_needle.value * 360);
    painter.translate(-kNeedleSide / 2.0, -kNeedleSide / 2.0);
    paintNeedle(painter);
}
