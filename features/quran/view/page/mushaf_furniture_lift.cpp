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

std::vector<MushafFurnitureLift::Choice> MushafFurnitureLift::piecesOf(const QSizeF& d, const QMarginsF& beyond) {
    const double up = std::max(0.0, beyond.top()), down = std::max(0.0, beyond.bottom());
    if (sameSize(d, kBody)) {
        const double w = d.width(), mid = w / 2;
        // Inside, the heads grow about the middle of their ink (17 to 85
        // units down), which keeps them in the 100 units above the first
        // line up to half as large again, and the number grows up from its
        // baseline into the empty foot. Spilling, the heads grow up from
        // the foot of their ink, the number down from the top of its own.
        const auto head = [&](double left, double width, double x) {
            return Choice{{QRectF(left, 0, width, 100), QPointF(x, 51), 1.45, kHeadMinEm},
                          {QRectF(left, -up, width, 100 + up), QPointF(x, 88), (84 + up) / 71, kHeadMinEm}};
        };
        const QRectF foot(mid - 700, 5402, 1400, d.height() - 5402);
        return {head(mid, w - mid, w - kMeasureInset), head(0, mid, kMeasureInset),
                {{foot, QPointF(mid, 5482), 2.3, kNumberMinEm},
                 {foot.adjusted(0, 0, 0, down), QPointF(mid, 5444), (d.height() + down - 4 - 5444) / 38, kNumberMinEm}}};
    }
    if (sameSize(d, kOpening)) {
        const double mid = d.width() / 2, baseline = d.height() - 320;
        const Piece number{QRectF(mid - 800, baseline - 250, 1600, 450), QPointF(mid, baseline), 2.5, kNumberMinEm};
        return {{number, number}};
    }
    return {};
}

double MushafFurnitureLift::emPixels(const QSizeF&, double heightPx) { return kEmOfHeight * heightPx; }

double MushafFurnitureLift::liftOf(const Piece& piece, const QSizeF& drawing, double heightPx) {
    const double em = emPixels(drawing, heightPx);
    if (em <= 0) return 1;
    return std::clamp(piece.minEm / em, 1.0, piece.maxLift);
}

void MushafFurnitureLift::paint(QPainter& p, const MushafPicture& picture, const QRectF& imageRect, double dpr,
                                const QMarginsF& beyond) {
    const QSizeF d = picture.size;
    if (d.isEmpty() || imageRect.isEmpty()) return;
    // From drawing units to the painter's logical pixels.
    QTransform toImage;
    toImage.translate(imageRect.left(), imageRect.top());
    toImage.scale(imageRect.width() / d.width(), imageRect.height() / d.height());
    const QTransform world = toImage * p.transform();
    if (&picture != m_for || world != m_key || dpr != m_dpr || beyond != m_beyond) {
        m_for = &picture;
        m_key = world;
        m_dpr = dpr;
        m_beyond = beyond;
        m_strips.clear();
        const double heightPx = std::abs(world.map(QLineF(0, 0, 0, d.height())).dy());
        const double perUnit = imageRect.height() / d.height();
        const QMarginsF room(0, beyond.top() / perUnit, 0, beyond.bottom() / perUnit);
        for (const Choice& choice : piecesOf(d, room)) {
            // The margin's own room while it is enough; past it, the room
            // beyond the drawing where there is more.
            const double needed = liftOf({.maxLift = 1e9, .minEm = choice.inside.minEm}, d, heightPx);
            const Piece& piece =
                needed > choice.inside.maxLift && choice.spilling.maxLift > choice.inside.maxLift ? choice.spilling : choice.inside;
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
