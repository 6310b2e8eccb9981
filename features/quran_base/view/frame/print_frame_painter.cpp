#include "features/quran_base/view/frame/print_frame_painter.h"

#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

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

// The slot's verified snapshot of the frame at the settled zoom, or a null
// image while there is none (beyond zoom 2 there never is). The frame's
// rectangle may begin and end part way into a pixel; the snapshot is grown
// to whole pixels around it, so that at rest its pixels are the screen's.
struct Snapshot {
    QImage image;
    QRectF target;
};
Snapshot snapshotOf(const PrintFrameRaster& raster, const QRectF& frameRect,
                    const std::shared_ptr<const PrintFramePicture>& picture) {
    if (!raster.slot) return {};
    const double scale = mushafRasterScale(frameRect.size(), raster.devicePixelRatio, raster.settledZoom);
    std::optional<QRectF> region;
    if (scale > 0) {
        const double left = std::floor(frameRect.left() * scale), top = std::floor(frameRect.top() * scale);
        const double right = std::ceil(frameRect.right() * scale), bottom = std::ceil(frameRect.bottom() * scale);
        region = QRectF(left / scale - frameRect.left(), top / scale - frameRect.top(), (right - left) / scale,
                        (bottom - top) / scale);
    }
    const PrintFramePicture* art = picture.get();
    QImage image = raster.slot->imageFor({picture, [art](QPainter& p) { art->paint(p); }}, picture->size(),
                                         frameRect.size(), scale, region);
    if (image.isNull() || !region) return {};
    return {std::move(image), region->translated(frameRect.topLeft())};
}

// At rest the snapshot lies on whole device pixels at its own size: it is
// copied there pixel for pixel, as resampling it would only blur it and
// costs more than the copy. Moving or zoomed, it is stretched into place.
void drawSnapshot(QPainter& painter, const Snapshot& snapshot) {
    const QTransform toDevice = painter.combinedTransform();
    const QPaintDevice* device = painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1;
    if (toDevice.type() <= QTransform::TxTranslate && ratio > 0) {
        const QRectF onDevice = toDevice.mapRect(snapshot.target);
        const QPointF corner = onDevice.topLeft() * ratio;
        const QPointF whole(std::round(corner.x()), std::round(corner.y()));
        auto near = [](double a, double b) { return std::abs(a - b) < 1e-3; };
        if (near(corner.x(), whole.x()) && near(corner.y(), whole.y()) &&
            near(onDevice.width() * ratio, snapshot.image.width()) &&
            near(onDevice.height() * ratio, snapshot.image.height())) {
            QImage atRatio = snapshot.image;
            atRatio.setDevicePixelRatio(ratio);
            painter.setTransform(QTransform());
            painter.drawImage(whole / ratio, atRatio);
            return;
        }
    }
    painter.drawImage(snapshot.target, snapshot.image);
}

}  // namespace

void paintPrintFrame(QPainter& painter, const PrintFullPageGeometry& geometry, double t,
                     const std::shared_ptr<const PrintFramePicture>& picture, const PrintFrameRaster& raster) {
    if (!(t > 0) || !picture) return;
    const double opacity = printFrameOpacity(t);
    if (!(opacity > 0)) return;
    painter.save();
    if (geometry.spineX()) painter.setClipRect(geometry.paintBounds(), Qt::IntersectClip);
    painter.setTransform(toQTransform(geometry.frameTransform(t)), true);
    const QRectF frameRect = geometry.frameRect();
    const Snapshot snapshot = snapshotOf(raster, frameRect, picture);
    if (!snapshot.image.isNull()) {
        // One flat image: fading it needs no layer of its own.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
        drawSnapshot(painter, snapshot);
        painter.restore();
        return;
    }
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
