#pragma once

#include "features/quran/view/geometry/tavel_frame_layout.h"
#include "features/quran/view/geometry/tavel_mat3.h"
#include "features/quran/view/geometry/tavel_page_placement.h"

#include <QPointF>
#include <QRectF>

#include <optional>

// The axis-aligned transform (x' = sx·x + tx, y' = sy·y + ty) that best
// carries a body's canvas corners onto their page positions.
struct TavelAffineStart {
    double sx = 1;
    double sy = 1;
    double tx = 0;
    double ty = 0;
};

// The start both halves of a spread share, so their frames move together.
struct TavelSpreadStart {
    double sx = 1;
    double sy = 1;
    double ty = 0;
};

// Least-squares fit over the four body corners; `fixedSx` fixes the x scale.
TavelAffineStart tavelAffineStart(const TavelPagePlacement& placement, const QRectF& bodyRect,
                                  const TavelFrameLayout& layout = {}, std::optional<double> fixedSx = std::nullopt);

// The frame's opacity at reveal t: a smooth step over the first 0.32.
double tavelFrameOpacity(double t);

// Where the printed-page canvas and the body are drawn, in page-view
// coordinates, for any reveal value t from 0 (the bare body on `bodyRect`)
// to 1 (the layout's window of the canvas filling `frameRect`). Immutable.
class TavelFullPageGeometry {
public:
    TavelFullPageGeometry(const TavelPagePlacement& placement, const QRectF& bodyRect, const QRectF& frameRect,
                          const TavelFrameLayout& layout = {}, std::optional<double> spineX = std::nullopt,
                          std::optional<TavelSpreadStart> spreadStart = std::nullopt);

    const TavelPagePlacement& placement() const { return m_placement; }
    const QRectF& bodyRect() const { return m_bodyRect; }
    const QRectF& frameRect() const { return m_frameRect; }
    const TavelFrameLayout& layout() const { return m_layout; }
    std::optional<double> spineX() const { return m_spineX; }
    QRectF canvasRect() const { return m_layout.rect(); }
    const TavelMat3& bodyToCanvas() const { return m_bodyToCanvas; }
    const TavelMat3& bodyToPage() const { return m_bodyToPage; }
    const TavelMat3& fullCanvasToPage() const { return m_fullCanvasToPage; }
    const TavelMat3& start() const { return m_start; }
    const TavelMat3& residual() const { return m_residual; }
    bool isSpread() const { return m_spread; }

    TavelMat3 canvasToPage(double t) const;
    // Puts a picture drawn into frameRect where the canvas is at t.
    TavelMat3 frameTransform(double t) const;
    // From the bare body's page position (t = 0) to its position at t.
    TavelMat3 bodyTransform(double t) const;
    QRectF rectFromBody(const QRectF& rect, double t) const;
    QPointF fromBody(const QPointF& point, double t) const;
    QPointF toBody(const QPointF& point, double t) const;
    // The half plane a half of a spread may paint into; unbounded otherwise.
    QRectF paintBounds() const;
    // The axis-aligned part of the reveal path.
    TavelMat3 zoom(double t) const;

private:
    TavelPagePlacement m_placement;
    QRectF m_bodyRect;
    QRectF m_frameRect;
    TavelFrameLayout m_layout;
    std::optional<double> m_spineX;
    TavelMat3 m_bodyToCanvas;
    TavelMat3 m_bodyToPage;
    TavelMat3 m_fullCanvasToPage;
    TavelMat3 m_start;
    bool m_spread = false;
    QPointF m_s0, m_t0, m_s1, m_t1;
    TavelMat3 m_residual;
};
