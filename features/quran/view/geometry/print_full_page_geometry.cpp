/*
 * Works out where the printed canvas and the page's body lie at any point of the reveal. The
 * constructor fits an axis-aligned start to the body's corners, reads the end from the frame
 * rectangle and keeps what the fit could not express, such as rotation, as a residual. In between,
 * zoom() travels from start to end while the residual fades to the identity, and the canvas, frame
 * and body transforms are built from these two.
 */
#include "features/quran/view/geometry/tavel_full_page_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

struct AxisFit {
    double scale;
    double offset;
};

// Fits v = scale · u + offset by least squares. For u = 0, 10, 10, 0 and v = 5, 25, 25, 5 the
// means are 5 and 15, the scale is 200 / 100 = 2 and the offset 15 − 2 · 5 = 5. A fixed scale
// still gets the offset that matches the means.
AxisFit fitAxis(const double (&u)[4], const double (&v)[4], std::optional<double> fixedScale) {
    double mu = 0, mv = 0;
    for (int k = 0; k < 4; ++k) {
        mu += u[k] / 4;
        mv += v[k] / 4;
    }
    if (fixedScale) return {*fixedScale, mv - *fixedScale * mu};
    double var = 0, cov = 0;
    for (int k = 0; k < 4; ++k) {
        var += (u[k] - mu) * (u[k] - mu);
        cov += (v[k] - mv) * (u[k] - mu);
    }
    // A NaN spread is not zero: it divides and stays NaN.
    const double scale = var != 0 ? cov / var : 1;
    return {scale, mv - scale * mu};
}

TavelMat3 bodyToCanvasOf(const TavelPagePlacement& placement, const TavelFrameLayout& layout) {
    return TavelMat3::scaleTranslate(1, layout.shiftX, 1, 0) * placement.matrix;
}

QRectF bodyBox(const TavelPagePlacement& placement) { return QRectF(QPointF(0, 0), placement.bodySize); }

}  // namespace

TavelAffineStart tavelAffineStart(const TavelPagePlacement& placement, const QRectF& bodyRect,
                                  const TavelFrameLayout& layout, std::optional<double> fixedSx) {
    const TavelMat3 b = bodyToCanvasOf(placement, layout);
    const TavelMat3 r = TavelMat3::rectToRect(bodyBox(placement), bodyRect);
    const QRectF body = bodyBox(placement);
    // Both transforms must see the corners in the same order, since the fit pairs them by index.
    const QPointF corners[] = {body.topLeft(), body.topRight(), body.bottomRight(), body.bottomLeft()};
    double ux[4], vx[4], uy[4], vy[4];
    for (int k = 0; k < 4; ++k) {
        const QPointF c = b.apply(corners[k]);
        const QPointF p = r.apply(corners[k]);
        ux[k] = c.x();
        vx[k] = p.x();
        uy[k] = c.y();
        vy[k] = p.y();
    }
    const AxisFit x = fitAxis(ux, vx, fixedSx);
    const AxisFit y = fitAxis(uy, vy, std::nullopt);
    return {x.scale, y.scale, x.offset, y.offset};
}

// At t = 0.16, u is 0.5 and the opacity 0.5; from 0.32 on it stays at 1.
double tavelFrameOpacity(double t) {
    const double u = std::clamp(t / 0.32, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

TavelFullPageGeometry::TavelFullPageGeometry(const TavelPagePlacement& placement, const QRectF& bodyRect,
                                             const QRectF& frameRect, const TavelFrameLayout& layout,
                                             std::optional<double> spineX,
                                             std::optional<TavelSpreadStart> spreadStart)
    : m_placement(placement), m_bodyRect(bodyRect), m_frameRect(frameRect), m_layout(layout), m_spineX(spineX) {
    m_bodyToCanvas = bodyToCanvasOf(placement, layout);
    m_bodyToPage = TavelMat3::rectToRect(bodyBox(placement), bodyRect);
    m_fullCanvasToPage = TavelMat3::rectToRect(layout.rect(), frameRect);
    m_start = m_bodyToPage * m_bodyToCanvas.inverse();
    m_spread = spineX.has_value() && spreadStart.has_value();
    if (m_spread) {
        // The halves share the x scale and all of y, but each keeps its own x offset, fitted with
        // that shared scale so that its body stays centred on its rectangle.
        const TavelAffineStart own = tavelAffineStart(placement, bodyRect, layout, spreadStart->sx);
        m_s0 = {own.sx, spreadStart->sy};
        m_t0 = {own.tx, spreadStart->ty};
    } else {
        const TavelAffineStart own = tavelAffineStart(placement, bodyRect, layout);
        m_s0 = {own.sx, own.sy};
        m_t0 = {own.tx, own.ty};
    }
    m_s1 = {m_fullCanvasToPage.m[0], m_fullCanvasToPage.m[4]};
    m_t1 = {m_fullCanvasToPage.m[2], m_fullCanvasToPage.m[5]};
    // Chosen so that residual · zoom(0) equals m_start, which lets the path begin without a jump.
    m_residual =
        (m_start * TavelMat3::scaleTranslate(m_s0.x(), m_t0.x(), m_s0.y(), m_t0.y()).inverse()).normalised();
}

TavelMat3 TavelFullPageGeometry::zoom(double t) const {
    // The scale moves by equal ratios: from 1 to 0.25 it is 0.5 halfway. With offsets 0 and 75 the
    // offset there is 75 / 0.75 · 0.5 = 50, so the point 100 stays at 100. Nearly equal scales
    // would divide by almost zero, so their offset moves linearly.
    auto axis = [t](double s0, double s1, double t0, double t1) {
        const double s = s0 * std::pow(s1 / s0, t);
        const double diff = std::abs(s0 - s1);
        // Keep the point that both end transforms hold still fixed all along.
        if (!(diff < std::abs(s0) * 1e-9)) return std::pair{s, t0 + (t1 - t0) / (s0 - s1) * (s0 - s)};
        return std::pair{s, t0 + (t1 - t0) * t};
    };
    const auto [sx, tx] = axis(m_s0.x(), m_s1.x(), m_t0.x(), m_t1.x());
    const auto [sy, ty] = axis(m_s0.y(), m_s1.y(), m_t0.y(), m_t1.y());
    return TavelMat3::scaleTranslate(sx, tx, sy, ty);
}

// The end is returned exactly as stored, free of rounding. At or below 0 a single page gets its
// exact start, while a spread half gets the shared axis-aligned one, without its residual.
TavelMat3 TavelFullPageGeometry::canvasToPage(double t) const {
    if (t >= 1) return m_fullCanvasToPage;
    if (m_spread) return zoom(std::isnan(t) ? t : std::max(t, 0.0));
    if (t > 0 || std::isnan(t)) return m_residual.lerp(t) * zoom(t);
    return m_start;
}

// Undoes the final placement, then applies the one at t, so a picture drawn once into frameRect
// can be reused throughout the reveal.
TavelMat3 TavelFullPageGeometry::frameTransform(double t) const {
    return canvasToPage(t) * m_fullCanvasToPage.inverse();
}

TavelMat3 TavelFullPageGeometry::bodyTransform(double t) const {
    if (t <= 0) return TavelMat3::identity();
    // In a spread both frames share one axis-aligned path while each body
    // keeps its own residual, so every body starts exactly on its rectangle.
    const TavelMat3 m = (m_spread && t < 1) ? m_residual.lerp(t) * zoom(t) : canvasToPage(t);
    // Read from the right: page to body, body to canvas, canvas to page at t.
    return m * m_bodyToCanvas * m_bodyToPage.inverse();
}

QRectF TavelFullPageGeometry::rectFromBody(const QRectF& rect, double t) const {
    if (t > 0 || std::isnan(t)) return bodyTransform(t).applyRect(rect);
    return rect;
}

QPointF TavelFullPageGeometry::fromBody(const QPointF& point, double t) const {
    if (t > 0 || std::isnan(t)) return bodyTransform(t).apply(point);
    return point;
}

// Inverse of fromBody() at the same t, for taking a point on the revealed page back to the bare
// body's coordinates.
QPointF TavelFullPageGeometry::toBody(const QPointF& point, double t) const {
    if (t > 0 || std::isnan(t)) return bodyTransform(t).inverse().apply(point);
    return point;
}

// Odd pages lie to the right of the spine and even ones to the left. A spine alone is enough for
// this limit, even without a shared spread start.
QRectF TavelFullPageGeometry::paintBounds() const {
    constexpr double far = 1e9;
    if (!m_spineX) return QRectF(QPointF(-far, -far), QPointF(far, far));
    if (m_placement.odd) return QRectF(QPointF(*m_spineX, -far), QPointF(far, far));
    return QRectF(QPointF(-far, -far), QPointF(*m_spineX, far));
}
