/*
 * Turns zoom and pan requests into one transform per controller, held so the page cannot be
 * dragged far out of its viewport. Requests read the controller's scale and translation, work out
 * new ones, pass them through the shared clamp and store them, which notifies listeners. Zooming
 * about the centre also needs a viewport size, kept in a process-wide table that a layout must
 * fill first. The settled view separately decides when a new scale is worth adopting.
 */
#include "features/quran_base/view/geometry/mushaf_zoom.h"

#include "features/quran_base/view/geometry/print_mat3.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Keyed by address, so an entry must go when its controller dies; otherwise a new controller at
// the same address would inherit the old size.
QHash<const MushafZoomController*, QSizeF>& viewports() {
    static QHash<const MushafZoomController*, QSizeF> map;
    return map;
}

}  // namespace

// Emits without comparing, so setting an equal transform also notifies.
void MushafZoomController::setValue(const QTransform& value) {
    m_value = value;
    emit changed();
}

double MushafZoomController::scale() const { return std::max(std::abs(m_value.m11()), std::abs(m_value.m22())); }

void MushafZoom::zoomBy(MushafZoomController& controller, const QPointF& focal, const QSizeF& viewport, double factor,
                        double margin) {
    const double s0 = controller.scale();
    const double s = std::clamp(factor * s0, kMinScale, kMaxScale);
    if (s > 1.001 || std::isnan(s)) {
        const double tx = controller.value().dx();
        const double ty = controller.value().dy();
        const double ratio = s / s0;
        // The content point under the focal is (focal - t) / s0; solving for the translation that
        // keeps it there at scale s gives this. From fit, doubling about x = 200 gives 200 - 2 *
        // 200 = -200. The clamp may then shift the point.
        controller.setValue(
            clamped(viewport, focal.x() - ratio * (focal.x() - tx), focal.y() - ratio * (focal.y() - ty), s, margin));
    } else {
        controller.setValue(QTransform());
    }
}

void MushafZoom::panBy(MushafZoomController& controller, const QPointF& delta, const QSizeF& viewport, double margin) {
    const double s = controller.scale();
    // Written as a negation so that a NaN scale also returns.
    if (!(s > 1.001)) return;
    const QTransform& t = controller.value();
    controller.setValue(clamped(viewport, t.dx() + delta.x(), t.dy() + delta.y(), s, margin));
}

QTransform MushafZoom::clamped(const QSizeF& viewport, double tx, double ty, double s, double margin) {
    const double w = viewport.width();
    const double h = viewport.height();
    // At width 400, scale 2 and margin 72 the range is -472 … 72. The outer min keeps the lower
    // bound from passing the upper one at scales under 1, which std::clamp requires.
    const double lowX = std::min(w - w * s - margin, margin);
    const double lowY = std::min(h - h * s - margin, margin);
    return QTransform(s, 0, 0, s, std::clamp(tx, lowX, margin), std::clamp(ty, lowY, margin));
}

void MushafZoom::zoomAtCentre(MushafZoomController& controller, double factor) {
    const QSizeF size = viewportOf(controller);
    if (size.isEmpty()) return;
    zoomBy(controller, QPointF(size.width() / 2, size.height() / 2), size, factor);
}

void MushafZoom::registerViewport(MushafZoomController& controller, const QSizeF& size) {
    const bool known = viewports().contains(&controller);
    viewports().insert(&controller, size);
    // Connects on the first registration only; later layouts just replace the size.
    if (!known) {
        const MushafZoomController* key = &controller;
        QObject::connect(&controller, &QObject::destroyed, [key] { viewports().remove(key); });
    }
}

QSizeF MushafZoom::viewportOf(const MushafZoomController& controller) {
    return viewports().value(&controller, QSizeF());
}

MushafSettledView MushafSettledView::settle(double scale) const {
    const double s = scale <= 1.02 ? 1.0 : scale;
    // A small difference keeps the old zoom, but the generation still rises through settled().
    return settled(std::abs(s - zoom) >= 0.05 ? s : zoom);
}

QString MushafSettledView::toString() const {
    return QStringLiteral("MushafSettledView(zoom: %1, generation: %2)").arg(printNumberText(zoom)).arg(generation);
}
