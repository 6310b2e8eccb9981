/*
 * Paints the body of a sheet and the shadows around it. The widget fills its own surface and top
 * edge line and masks the content to the rounded corners, while the shadows fall outside its
 * bounds and are drawn by the caller's painter through paintShadow. Every shadow goes through
 * fillBlurred, which stretches a cached blurred image and blurs afresh only for shapes too small
 * to slice. The cache is static and shared by all sheets.
 */
#include "ui/widgets/sheets/sheet_liquid_chrome.h"

#include "core/startup/platform_flags.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/smooth_shape.h"
#include "ui/widgets/blur.h"
#include "ui/widgets/scope_markers.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

// Outside the sheet by this much on every side is where shadows may fall.
constexpr qreal kShadowReach = 96;

QPainterPath outline(const QRectF& r, const CornerRadii& c) {
    return roundedRectPath(r, c.topLeft, c.topRight, c.bottomRight, c.bottomLeft);
}

// A zero radius stays zero so that square corners remain square: grown by 0.5, 38 becomes 38.5 and
// 0 stays 0.
CornerRadii grown(const CornerRadii& c, qreal by) {
    auto g = [by](qreal v) { return v > 0 ? v + by : 0; };
    return {g(c.topLeft), g(c.topRight), g(c.bottomRight), g(c.bottomLeft)};
}

// A blurred rounded rectangle drawn from a nine-slice image, so a sheet that
// changes height on every frame of a drag does not blur anew each time.
// Keyed by radii, sigma and colour; the image holds a small rectangle whose
// straight middle row and column stretch to any size.
struct BlurredShape {
    QImage image;
    int corner = 0;  // the size of the corner slices (and the margin outside)
    int margin = 0;
};

// The reference points into the static cache and holds only until a later call inserts or clears,
// so use it at once and do not keep it.
const BlurredShape& blurredShape(const CornerRadii& r, qreal sigma, const QColor& color) {
    static QHash<QString, BlurredShape> cache;
    const QString key = QStringLiteral("%1/%2/%3/%4/%5/%6")
                            .arg(r.topLeft)
                            .arg(r.topRight)
                            .arg(r.bottomRight)
                            .arg(r.bottomLeft)
                            .arg(sigma)
                            .arg(color.rgba());
    auto it = cache.find(key);
    if (it != cache.end()) return *it;
    const qreal maxR = std::max({r.topLeft, r.topRight, r.bottomRight, r.bottomLeft});
    BlurredShape s;
    // The blur is taken to reach three sigma. With sigma 4 and a largest radius of 20, the margin
    // is 12 + 2 = 14, the corner 14 + 32 = 46 and the side 93. The middle pixel at 46 then lies 12
    // past the end of the arc at 34, so no corner rounding shows in the part that is stretched.
    s.margin = static_cast<int>(std::ceil(3 * sigma)) + 2;
    s.corner = s.margin + static_cast<int>(std::ceil(maxR + 3 * sigma));
    const int side = 2 * s.corner + 1;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(outline(QRectF(s.margin, s.margin, side - 2 * s.margin, side - 2 * s.margin), r), color);
    }
    s.image = sigma > 0 ? gaussianBlurred(img, sigma) : img;
    // Emptied before the insert, never after it, so the entry being returned survives.
    if (cache.size() > 32) cache.clear();
    return *cache.insert(key, s);
}

void fillBlurred(QPainter& p, const QRectF& rect, const CornerRadii& r, qreal sigma, const QColor& color) {
    const BlurredShape& s = blurredShape(r, sigma, color);
    const qreal m = s.margin, c = s.corner;
    const QRectF target = rect.adjusted(-m, -m, m, m);
    // The target includes the margin on both sides. With margin 14 and corner 46, a shape under 64
    // wide or high comes out below 92, and its corner slices would overlap.
    if (target.width() < 2 * c || target.height() < 2 * c) {
        // Too small for the slices: blur this shape itself.
        const QRect box = target.toAlignedRect();
        QImage img(box.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.fillPath(outline(rect.translated(-box.topLeft()), r), color);
        ip.end();
        p.drawImage(box.topLeft(), sigma > 0 ? gaussianBlurred(img, sigma) : img);
        return;
    }
    const qreal xs[] = {target.left(), target.left() + c, target.right() - c, target.right()};
    const qreal ys[] = {target.top(), target.top() + c, target.bottom() - c, target.bottom()};
    const qreal side = s.image.width();
    // The middle slice is a single pixel, for a side of 93 the one from 46 to 47; it is stretched
    // while the corner slices keep their size.
    const qreal us[] = {0, c, c + 1, side};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawImage(QRectF(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1])), s.image,
                        QRectF(QPointF(us[col], us[row]), QPointF(us[col + 1], us[row + 1])));
}

// Under the odd-even rule a point inside the sheet lies in both shapes and is left out, while the
// ring around it lies in one and stays. The reach has to exceed the widest shadow: a blur radius
// of 36 spreads 66, well within 96.
void clipOutside(QPainter& p, const QRectF& sheet, const CornerRadii& r, qreal reach) {
    QPainterPath clip;
    clip.setFillRule(Qt::OddEvenFill);
    clip.addRect(sheet.adjusted(-reach, -reach, reach, reach));
    clip.addPath(outline(sheet, r));
    p.setClipPath(clip, Qt::IntersectClip);
}

QColor blackAt(qreal opacity) { return QColor(0, 0, 0, qRound(opacity * 255)); }

}  // namespace

CornerRadii sheetRadiusFor(bool desktop) { return desktop ? CornerRadii::all(20) : CornerRadii{38, 38, 0, 0}; }
CornerRadii sheetRadius() { return sheetRadiusFor(kIsDesktop()); }

QColor appModalBottomSheetBarrierColor() { return QColor(0, 0, 0, qRound(0.54 * 255)); }

// A radius of 6 gives about 3.96 and 36 about 21.28. Without the test, a radius of 0 would still
// blur by 0.5.
qreal sheetBlurSigma(qreal radius) { return radius > 0 ? radius * 0.57735 + 0.5 : 0; }

void SheetShadowPainter::paintFloatingEdge(QPainter& p, const QRectF& sheet, const CornerRadii& r, bool dark,
                                           QColor onSurface) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    clipOutside(p, sheet, r, kShadowReach);
    fillBlurred(p, sheet, r, sheetBlurSigma(6), blackAt(dark ? 0.34 : 0.06));
    fillBlurred(p, sheet, r, sheetBlurSigma(36), blackAt(dark ? 0.50 : 0.14));
    onSurface.setAlphaF(dark ? 0.18 : 0.12);
    p.setPen(QPen(onSurface, 1));
    p.setBrush(Qt::NoBrush);
    // The path runs half a pixel outside the sheet, so the one-pixel line lies wholly beyond its
    // edge and the clip does not cut it in half.
    p.drawPath(outline(sheet.adjusted(-0.5, -0.5, 0.5, 0.5), grown(r, 0.5)));
    p.restore();
}

void SheetShadowPainter::paintTopShadow(QPainter& p, const QRectF& sheet, const CornerRadii& r, bool dark) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    clipOutside(p, sheet, r, kShadowReach);
    // The shadow is moved up by 2, but the clip stays on the sheet's real outline, so the shift
    // shows above the top edge and nothing is painted within.
    fillBlurred(p, sheet.translated(0, -2), r, sheetBlurSigma(28), blackAt(dark ? 0.22 : 0.08));
    p.restore();
}

SheetLiquidChrome::SheetLiquidChrome(QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content), m_clip(new QWidget(this)), m_radius(sheetRadius()) {
    ScopeMarkers::mark(m_clip, ScopeMarkers::kSheetGuard);
    if (m_content) {
        m_content->setParent(m_clip);
        // Changing the parent hides a widget, so the content has to be shown again.
        m_content->show();
    }
}

// Lines are kept half a pixel inside so a one-pixel pen stays sharp. For 400 by 300 and radius 38,
// the path starts at (0.5, 38), arcs to (38, 0.5), runs to (362, 0.5) and arcs down to (399.5,
// 38). A radius of 0.5 or less leaves out the arcs. Both ends use the top-left radius, so the two
// top corners are taken to be equal.
QPainterPath SheetLiquidChrome::topEdgePath(const QSizeF& size, qreal topLeftRadius) {
    const qreal w = size.width();
    const qreal r = std::clamp(topLeftRadius, 0.0, std::min(w, size.height()) / 2);
    QPainterPath path(QPointF(0.5, r));
    if (r > 0.5) {
        const qreal a = r - 0.5;  // the arc's radius, centred at (r, r)
        path.arcTo(QRectF(r - a, r - a, 2 * a, 2 * a), 180, -90);
    }
    path.lineTo(w - r, 0.5);
    if (r > 0.5) {
        const qreal a = r - 0.5;
        path.arcTo(QRectF(w - r - a, r - a, 2 * a, 2 * a), 90, -90);
    }
    return path;
}

void SheetLiquidChrome::paintShadow(QPainter& painter, const QRectF& sheetRect, qreal screenWidth) const {
    const AppTheme& theme = AppTheme::of(this);
    if (SheetShadowPainter::usesFloatingEdge(screenWidth))
        SheetShadowPainter::paintFloatingEdge(painter, sheetRect, m_radius, theme.dark, theme.onSurface);
    else
        SheetShadowPainter::paintTopShadow(painter, sheetRect, m_radius, theme.dark);
}

void SheetLiquidChrome::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(
        roundedSuperellipsePath(r, m_radius.topLeft, m_radius.topRight, m_radius.bottomRight, m_radius.bottomLeft),
        theme.surface);
    QColor line = theme.onSurface;
    line.setAlphaF(theme.dark ? 0.10 : 0.08);
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(topEdgePath(r.size(), m_radius.topLeft));
}

void SheetLiquidChrome::resizeEvent(QResizeEvent*) {
    // The clip box is sized first because the content takes its rectangle from it. The mask
    // belongs to one size and has to be made again on each resize.
    m_clip->setGeometry(rect());
    if (m_content) m_content->setGeometry(m_clip->rect());
    // The content is clipped to the sheet's rounded rectangle.
    const QPainterPath shape =
        roundedRectPath(QRectF(rect()), m_radius.topLeft, m_radius.topRight, m_radius.bottomRight, m_radius.bottomLeft);
    m_clip->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}
