#include "features/quran_base/view/frame/print_frame_painter.h"

#include "features/quran_base/view/frame/print_frame_art.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

QTransform toQTransform(const PrintMat3& m) {
    return QTransform(m.m[0], m.m[3], m.m[6], m.m[1], m.m[4], m.m[7], m.m[2], m.m[5], m.m[8]);
}

namespace {

// The picture's layout window scaled onto the screen rectangle it fills
// when fully revealed.
void drawInto(QPainter& painter, const QRectF& frameRect, const PrintFramePicture& picture) {
    painter.translate(frameRect.topLeft());
    painter.scale(frameRect.width() / picture.size().width(), frameRect.height() / picture.size().height());
    picture.paint(painter);
}

}  // namespace

void paintPrintFrame(QPainter& painter, const PrintFullPageGeometry& geometry, double t,
                     const PrintFramePicture* picture) {
    if (!(t > 0) || !picture) return;
    const double opacity = printFrameOpacity(t);
    if (!(opacity > 0)) return;
    painter.save();
    if (geometry.spineX()) painter.setClipRect(geometry.paintBounds(), Qt::IntersectClip);
    painter.setTransform(toQTransform(geometry.frameTransform(t)), true);
    const QRectF frameRect = geometry.frameRect();
    if (opacity >= 1) {
        painter.setRenderHint(QPainter::Antialiasing);
        drawInto(painter, frameRect, *picture);
        painter.restore();
        return;
    }
    // A fading frame is drawn as one layer, so the overlapping pieces of the
    // art do not show through one another.
    const QTransform toDevice = painter.combinedTransform();
    QRectF onDevice = toDevice.mapRect(frameRect);
    if (const QPaintDevice* device = painter.device()) onDevice &= QRectF(0, 0, device->width(), device->height());
    const QRect area = onDevice.toAlignedRect();
    if (area.isEmpty()) {
        painter.restore();
        return;
    }
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
        drawInto(p, frameRect, *picture);
    }
    painter.setTransform(QTransform());
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}
