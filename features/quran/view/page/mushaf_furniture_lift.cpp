#include "features/quran/view/page/mushaf_furniture_lift.h"

#include "features/quran_base/services/page_drawing/mushaf_picture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The page set's drawings: body pages and the two opening pages, and where
// it puts their furniture. The heads stand in the margin above the first
// line (their ink from about 17 to 85 units down), the number on a baseline
// 22 units above the foot of a body page and 320 above that of an opening
// page, all at a body size of 72 units of the body page's 5504.
constexpr QSizeF kBody(3904, 5504);
constexpr QSizeF kOpening(4800, 7020);
constexpr double kEmOfHeight = 72.0 / 5504;
constexpr double kMeasureInset = 150;

bool sameSize(const QSizeF& a, const QSizeF& b) {
    return std::abs(a.width() - b.width()) < 1 && std::abs(a.height() - b.height()) < 1;
}

}  // namespace

std::vector<MushafFurnitureLift::Piece> MushafFurnitureLift::piecesOf(const QSizeF& d) {
    if (sameSize(d, kBody)) {
        const double w = d.width(), mid = w / 2;
        // The heads grow about the middle of their ink, which keeps them in
        // the 100 units above the first line up to half as large again; the
        // number grows up from its baseline into the empty foot.
        return {{QRectF(mid, 0, w - mid, 100), QPointF(w - kMeasureInset, 51), 1.45, kHeadMinEm},
                {QRectF(0, 0, mid, 100), QPointF(kMeasureInset, 51), 1.45, kHeadMinEm},
                {QRectF(mid - 700, 5402, 1400, d.height() - 5402), QPointF(mid, 5482), 2.3, kNumberMinEm}};
    }
    if (sameSize(d, kOpening)) {
        const double mid = d.width() / 2, baseline = d.height() - 320;
        return {{QRectF(mid - 800, baseline - 250, 1600, 450), QPointF(mid, baseline), 2.5, kNumberMinEm}};
    }
    return {};
}

double MushafFurnitureLift::emPixels(const QSizeF&, double heightPx) { return kEmOfHeight * heightPx; }

double MushafFurnitureLift::liftOf(const Piece& piece, const QSizeF& drawing, double heightPx) {
    const double em = emPixels(drawing, heightPx);
    if (em <= 0) return 1;
    return std::clamp(piece.minEm / em, 1.0, piece.maxLift);
}

void MushafFurnitureLift::paint(QPainter& p, const MushafPicture& picture, const QRectF& imageRect, double dpr) {
    const QSizeF d = picture.size;
    if (d.isEmpty() || imageRect.isEmpty()) return;
    // From drawing units to the painter's logical pixels.
    QTransform toImage;
    toImage.translate(imageRect.left(), imageRect.top());
    toImage.scale(imageRect.width() / d.width(), imageRect.height() / d.height());
    const QTransform world = toImage * p.transform();
    if (&picture != m_for || world != m_key || dpr != m_dpr) {
        m_for = &picture;
        m_key = world;
        m_dpr = dpr;
        m_strips.clear();
        const double heightPx = std::abs(world.map(QLineF(0, 0, 0, d.height())).dy());
        for (const Piece& piece : piecesOf(d)) {
            const double k = liftOf(piece, d, heightPx);
            if (k <= 1.001) continue;
            const QRect target = world.mapRect(piece.box).toAlignedRect();
            if (target.isEmpty()) continue;
            QImage image(target.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            QPainter strip(&image);
            strip.setRenderHint(QPainter::Antialiasing);
            strip.setTransform(world * QTransform::fromTranslate(-target.left(), -target.top()));
            strip.setClipRect(piece.box);
            QTransform lift;
            lift.translate(piece.anchor.x(), piece.anchor.y());
            lift.scale(k, k);
            lift.translate(-piece.anchor.x(), -piece.anchor.y());
            strip.setTransform(lift, true);
            // The paper is drawn with it, over the original.
            picture.paint(strip, QRectF(QPointF(0, 0), d));
            strip.end();
            m_strips.push_back({std::move(image), target.topLeft()});
        }
    }
    if (m_strips.empty()) return;
    p.save();
    p.resetTransform();
    for (const Strip& s : m_strips) p.drawImage(s.at, s.image);
    p.restore();
}
