/*
 * Works out where the canvas and the body lie on the page at reveal t. The constructor fixes the
 * two end transforms, and splits the start into an axis-aligned part and a residual holding
 * whatever tilt or shear is left. In between, the axis-aligned part zooms towards the end while
 * the residual fades to identity. Points, rectangles and bounds are all mapped through the
 * resulting matrices, which are read right to left.
 */
#include "features/quran_base/view/geometry/print_full_page_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

struct AxisFit {
    double scale;
    double offset;
};

// Fits v = scale * u + offset by least squares, the line passing through both means. For u = 0,
// 10, 10, 0 and v = 5, 6, 6, 5 the sums are var 100 and cov 10, so the scale is 0.1 and the offset
// 5.5 - 0.1 * 5 = 5. A fixed scale still gets the offset that matches the means.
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

// The shift is the left factor, so it acts after the placement, in canvas units.
PrintMat3 bodyToCanvasOf(const PrintPagePlacement& placement, const PrintFrameLayout& layout) {
    return PrintMat3::scaleTranslate(1, layout.shiftX, 1, 0) * placement.matrix;
}

QRectF bodyBox(const PrintPagePlacement& placement) { return QRectF(QPointF(0, 0), placement.bodySize); }

}  // namespace

// Each body corner is sent both to the canvas and to the page, and the pairs are fitted one axis
// at a time. Tilt and shear cannot be expressed this way and end up in the residual.
PrintAffineStart printAffineStart(const PrintPagePlacement& placement, const QRectF& bodyRect,
                                  const PrintFrameLayout& layout, std::optional<double> fixedSx) {
    const PrintMat3 b = bodyToCanvasOf(placement, layout);
    const PrintMat3 r = PrintMat3::rectToRect(bodyBox(placement), bodyRect);
    const QRectF body = bodyBox(placement);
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

// At t = 0.08, u is 0.25 and the opacity 0.0625 * 2.5 = 0.156; from 0.32 on it stays 1.
double printFrameOpacity(double t) {
    const double u = std::clamp(t / 0.32, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

PrintFullPageGeometry::PrintFullPageGeometry(const PrintPagePlacement& placement, const QRectF& bodyRect,
                                             const QRectF& frameRect, const PrintFrameLayout& layout,
                                             std::optional<double> spineX, std::optional<PrintSpreadStart> spreadStart)
    : m_placement(placement), m_bodyRect(bodyRect), m_frameRect(frameRect), m_layout(layout), m_spineX(spineX) {
    m_bodyToCanvas = bodyToCanvasOf(placement, layout);
    m_bodyToPage = PrintMat3::rectToRect(bodyBox(placement), bodyRect);
    m_fullCanvasToPage = PrintMat3::rectToRect(layout.rect(), frameRect);
    // Canvas back to body, then body to page: exact at rest, tilt included.
    m_start = m_bodyToPage * m_bodyToCanvas.inverse();
    m_spread = spineX.has_value() && spreadStart.has_value();
    if (m_spread) {
        // The shared x scale is imposed before fitting, so tx stays this half's own while sx, sy
        // and ty agree with the facing half.
        const PrintAffineStart own = printAffineStart(placement, bodyRect, layout, spreadStart->sx);
        m_s0 = {own.sx, spreadStart->sy};
        m_t0 = {own.tx, spreadStart->ty};
    } else {
        const PrintAffineStart own = printAffineStart(placement, bodyRect, layout);
        m_s0 = {own.sx, own.sy};
        m_t0 = {own.tx, own.ty};
    }
    m_s1 = {m_fullCanvasToPage.m[0], m_fullCanvasToPage.m[4]};
    m_t1 = {m_fullCanvasToPage.m[2], m_fullCanvasToPage.m[5]};
    // Chosen so that residual * zoom(0) equals the start, which is why the start values must be
    // set first. Normalising makes the last entry 1, as in the identity it fades to.
    m_residual = (m_start * PrintMat3::scaleTranslate(m_s0.x(), m_t0.x(), m_s0.y(), m_t0.y()).inverse()).normalised();
}

PrintMat3 PrintFullPageGeometry::zoom(double t) const {
    auto axis = [t](double s0, double s1, double t0, double t1) {
        // Scales change by equal ratios: from 0.1 to 0.4, halfway is 0.2. Both ends must be
        // nonzero and of the same sign.
        const double s = s0 * std::pow(s1 / s0, t);
        const double diff = std::abs(s0 - s1);
        // Keep the point that both end transforms hold still fixed all along.
        if (!(diff < std::abs(s0) * 1e-9)) return std::pair{s, t0 + (t1 - t0) / (s0 - s1) * (s0 - s)};
        // Nearly equal scales have no usable fixed point, and the division above would blow up, so
        // the offset moves linearly.
        return std::pair{s, t0 + (t1 - t0) * t};
    };
    const auto [sx, tx] = axis(m_s0.x(), m_s1.x(), m_t0.x(), m_t1.x());
    const auto [sy, ty] = axis(m_s0.y(), m_s1.y(), m_t0.y(), m_t1.y());
    return PrintMat3::scaleTranslate(sx, tx, sy, ty);
}

PrintMat3 PrintFullPageGeometry::canvasToPage(double t) const {
    if (t >= 1) return m_fullCanvasToPage;
    // In a spread the canvas leaves out the residual even at rest, so it may differ from
    // `m_start`.
    if (m_spread) return zoom(std::isnan(t) ? t : std::max(t, 0.0));
    if (t > 0 || std::isnan(t)) return m_residual.lerp(t) * zoom(t);
    return m_start;
}

// Undoes the full placement first, because the picture was already drawn into the frame rectangle.
PrintMat3 PrintFullPageGeometry::frameTransform(double t) const {
    return canvasToPage(t) * m_fullCanvasToPage.inverse();
}

PrintMat3 PrintFullPageGeometry::bodyTransform(double t) const {
    if (t <= 0) return PrintMat3::identity();
    // In a spread both frames share one axis-aligned path while each body
    // keeps its own residual, so every body starts exactly on its rectangle.
    const PrintMat3 m = (m_spread && t < 1) ? m_residual.lerp(t) * zoom(t) : canvasToPage(t);
    // From the page back to the body, on to the canvas, then to the page at t.
    return m * m_bodyToCanvas * m_bodyToPage.inverse();
}

// At rest the input is returned as is, without rounding from a matrix; a NaN t is passed on to the
// transform.
QRectF PrintFullPageGeometry::rectFromBody(const QRectF& rect, double t) const {
    if (t > 0 || std::isnan(t)) return bodyTransform(t).applyRect(rect);
    return rect;
}

QPointF PrintFullPageGeometry::fromBody(const QPointF& point, double t) const {
    if (t > 0 || std::isnan(t)) return bodyTransform(t).apply(point);
    return point;
}

QPointF PrintFullPageGeometry::toBody(const QPointF& point, double t) const {
    if (t > 0 || std::isnan(t)) return bodyTransform(t).inverse().apply(point);
    return point;
}

// Uses a large finite limit; odd pages lie right of the spine, even pages left of it.
QRectF PrintFullPageGeometry::paintBounds() const {
    constexpr double far = 1e9;
    if (!m_spineX) return QRectF(QPointF(-far, -far), QPointF(far, far));
    if (m_placement.odd) return QRectF(QPointF(*m_spineX, -far), QPointF(far, far));
    return QRectF(QPointF(-far, -far), QPointF(*m_spineX, far));
}

std::vector<QPointF> PrintFullPageGeometry::bodyClip() const {
    std::vector<QPointF> points;
    points.reserve(m_placement.corners.size());
    // The corners are stored without the layout's shift, which `m_start` expects.
    // `canvasToPage(0)` would not do here, since in a spread it lacks the residual.
    for (const QPointF& c : m_placement.corners) points.push_back(m_start.apply(c + QPointF(m_layout.shiftX, 0)));
    return points;
}

QRectF PrintFullPageGeometry::pageBoundsAt(double t) const { return canvasToPage(t).applyRect(m_layout.rect()); }
