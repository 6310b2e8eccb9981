#pragma once

#include "features/quran_base/view/geometry/print_frame_layout.h"
#include "features/quran_base/view/geometry/print_mat3.h"
#include "features/quran_base/view/geometry/print_page_placement.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

// The axis-aligned transform (x' = sx·x + tx, y' = sy·y + ty) that best
// carries a body's canvas corners onto their page positions.
struct PrintAffineStart {
    double sx = 1;
    double sy = 1;
    double tx = 0;
    double ty = 0;
};

// The start both halves of a spread share, so their frames move together.
struct PrintSpreadStart {
    double sx = 1;
    double sy = 1;
    double ty = 0;
};

// Least-squares fit over the four body corners; `fixedSx` fixes the x scale.
PrintAffineStart printAffineStart(const PrintPagePlacement& placement, const QRectF& bodyRect,
                                  const PrintFrameLayout& layout = {}, std::optional<double> fixedSx = std::nullopt);

// The frame's opacity at reveal t: a smooth step over the first 0.32.
double printFrameOpacity(double t);

// Where the printed-page canvas and the body are drawn, in page-view
// coordinates, for any reveal value t from 0 (the bare body on `bodyRect`)
// to 1 (the layout's window of the canvas filling `frameRect`). Immutable.
class PrintFullPageGeometry {
public:
    PrintFullPageGeometry(const PrintPagePlacement& placement, const QRectF& bodyRect, const QRectF& frameRect,
                          const PrintFrameLayout& layout = {}, std::optional<double> spineX = std::nullopt,
                          std::optional<PrintSpreadStart> spreadStart = std::nullopt);

    const PrintPagePlacement& placement() const { return m_placement; }
    const QRectF& bodyRect() const { return m_bodyRect; }
    const QRectF& frameRect() const { return m_frameRect; }
    const PrintFrameLayout& layout() const { return m_layout; }
    std::optional<double> spineX() const { return m_spineX; }
    QRectF canvasRect() const { return m_layout.rect(); }
    const PrintMat3& bodyToCanvas() const { return m_bodyToCanvas; }
    const PrintMat3& bodyToPage() const { return m_bodyToPage; }
    const PrintMat3& fullCanvasToPage() const { return m_fullCanvasToPage; }
    const PrintMat3& start() const { return m_start; }
    const PrintMat3& residual() const { return m_residual; }
    bool isSpread() const { return m_spread; }

    PrintMat3 canvasToPage(double t) const;
    // Puts a picture drawn into frameRect where the canvas is at t.
    PrintMat3 frameTransform(double t) const;
    // From the bare body's page position (t = 0) to its position at t.
    PrintMat3 bodyTransform(double t) const;
    QRectF rectFromBody(const QRectF& rect, double t) const;
    QPointF fromBody(const QPointF& point, double t) const;
    QPointF toBody(const QPointF& point, double t) const;
    // The half plane a half of a spread may paint into; unbounded otherwise.
    QRectF paintBounds() const;
    // The printed text block's outline on screen at rest; empty when the
    // placement has none.
    std::vector<QPointF> bodyClip() const;
    // The screen box of the whole layout window at t.
    QRectF pageBoundsAt(double t) const;
    // The axis-aligned part of the reveal path.
    PrintMat3 zoom(double t) const;

private:
    PrintPagePlacement m_placement;
    QRectF m_bodyRect;
    QRectF m_frameRect;
    PrintFrameLayout m_layout;
    std::optional<double> m_spineX;
    PrintMat3 m_bodyToCanvas;
    PrintMat3 m_bodyToPage;
    PrintMat3 m_fullCanvasToPage;
    PrintMat3 m_start;
    bool m_spread = false;
    QPointF m_s0, m_t0, m_s1, m_t1;
    PrintMat3 m_residual;
};
