/*
 * Turns the reveal into a transform and an optional clip for layers that move with the text block,
 * then puts both on a painter.
 */
#include "features/quran_base/view/frame/print_framed_layer.h"

#include "features/quran_base/view/frame/print_frame_painter.h"

#include <QPainter>
#include <QPolygonF>

PrintFraming PrintFraming::at(const PrintFullPageGeometry* geometry, double reveal, bool clipToText) {
    PrintFraming framing;
    // The negated test also catches a NaN reveal; the result is then the identity transform and no
    // clip.
    if (!geometry || !(reveal > 0)) return framing;
    if (clipToText) {
        const std::vector<QPointF> outline = geometry->bodyClip();
        if (outline.size() >= 3) {
            QPolygonF polygon(QList<QPointF>(outline.begin(), outline.end()));
            framing.clip.addPolygon(polygon);
            framing.clip.closeSubpath();
        }
    }
    framing.transform = toQTransform(geometry->bodyTransform(reveal));
    return framing;
}

void PrintFraming::apply(QPainter& painter) const {
    // The outline is given at rest, in the layer's own coordinates, so it
    // moves with the text block.
    painter.setTransform(transform, true);
    // Intersecting keeps a clip the painter already has.
    if (!clip.isEmpty()) painter.setClipPath(clip, Qt::IntersectClip);
}
