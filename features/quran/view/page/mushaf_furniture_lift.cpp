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
constexpr double kLastLineFoot = 5402;
constexpr double kNumberInkTop = 5444;
constexpr double kNumberInkFoot = 5482;
constexpr double kNumberGap = 10;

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
        // line up to half as large again. Spilling, the heads grow up from
        // the foot of their ink.
        const auto head = [&](double left, double width, double x) {
            return Choice{{QRectF(left, 0, width, 100), QPointF(x, 51), 1.45, kHeadMinEm},
                          {QRectF(left, -up, width, 100 + up), QPointF(x, 88), (84 + up) / 71, kHeadMinEm}};
        };
        // The number's ink runs from 5444 units down to its baseline at
        // 5482; the last line's ink ends at 5402. It grows about the one
        // point that keeps it inside the room between that line (a little
        // paper left between) and the foot of the room it has, and fills
        // that room at its largest: every size on the way stays inside, and
        // the digits grow as far as the room allows.
        const auto number = [&](double below) {
            const double top = kLastLineFoot + kNumberGap, bottom = d.height() + below - 4;
            const double most = (bottom - top) / (kNumberInkFoot - kNumberInkTop);
            const double y = (top - kNumberInkTop * most) / (1 - most);
            return Piece{QRectF(mid - 700, kLastLineFoot, 1400, bottom + 4 - kLastLineFoot), QPointF(mid, y), most,
                         kNumberMinEm};
        };
        return {head(mid, w - mid, w - kMeasureInset), head(0, mid, kMeasureInset), {number(0), number(down)}};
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

std::vector<MushafFurnitureLift::MarkMove> MushafFurnitureLift::marksMovedOut(const QSizeF& d, double heightPx,
                                                                              const std::vector<QRectF>& marks,
                                                                              const QMarginsF& beyond, double clear,
                                                                              const std::vector<QRectF>& keepOut) {
    if (marks.empty() || d.isEmpty() || heightPx <= 0) return {};
    const double perUnit = heightPx / d.height();
    // The marks beside an edge with room past it, left and right.
    std::vector<int> sides[2];  // indexes into `marks`
    const double rooms[2] = {std::max(0.0, beyond.left()), std::max(0.0, beyond.right())};
    double widest = 0;
    for (int i = 0; i < int(marks.size()); ++i) {
        const QRectF& m = marks[i];
        const int side = m.center().x() < d.width() / 2 ? 0 : 1;
        if (m.isEmpty() || rooms[side] <= 0) continue;
        sides[side].push_back(i);
        widest = std::max(widest, m.width());
    }
    if (widest <= 0) return {};
    // One growth for all of them, so that they keep their sizes to one
    // another: as much as a labelled panel beside an ordinary line (132
    // units across) needs, and no more than the room
    // beside the edge (past `clear`), the room above and below the page,
    // and the distance between two marks on one side (with a tenth of
    // their height between them) allow.
    constexpr double kGap = 0.1;
    constexpr double kPanelWidth = 132;
    double k = kMarkMinWidth / (kPanelWidth * perUnit);
    const double height = d.height() + std::max(0.0, beyond.top()) + std::max(0.0, beyond.bottom());
    for (int side = 0; side < 2; ++side) {
        std::vector<int>& on = sides[side];
        if (on.empty()) continue;
        std::sort(on.begin(), on.end(), [&](int a, int b) { return marks[a].center().y() < marks[b].center().y(); });
        k = std::min(k, (rooms[side] - clear) / widest);
        for (size_t i = 0; i < on.size(); ++i) {
            const QRectF& m = marks[on[i]];
            k = std::min(k, height / m.height());
            if (i > 0) {
                const QRectF& above = marks[on[i - 1]];
                k = std::min(k,
                             (m.center().y() - above.center().y()) / ((1 + kGap) * (m.height() + above.height()) / 2));
            }
        }
    }
    // Readable as set, or no room to grow: the marks stay where they are.
    if (k <= 1.05) return {};
    std::vector<MarkMove> out;
    const auto placed = [&](const QRectF& m, int side, double grow) {
        const QSizeF size = m.size() * grow;
        const double x = side == 0 ? -clear - size.width() : d.width() + clear;
        const double cy = std::clamp(m.center().y(), -std::max(0.0, beyond.top()) + size.height() / 2,
                                     d.height() + std::max(0.0, beyond.bottom()) - size.height() / 2);
        return QRectF(QPointF(x, cy - size.height() / 2), size);
    };
    for (int side = 0; side < 2; ++side)
        for (const int i : sides[side]) {
            const QRectF& m = marks[i];
            QRectF to = placed(m, side, k);
            // A mark that would reach over something it must keep clear of
            // stays short of it, as large as the room before it allows.
            for (const QRectF& keep : keepOut) {
                const QRectF near =
                    keep.adjusted(-kGap * to.height(), -kGap * to.height(), kGap * to.height(), kGap * to.height());
                if (!to.intersects(near)) continue;
                const double before = side == 0 ? -clear - near.right() : near.left() - d.width() - clear;
                if (before > 0) to = placed(m, side, std::min(k, std::max(1.0, before / m.width())));
            }
            out.push_back({m, to, i});
        }
    return out;
}

void MushafFurnitureLift::addStrip(const MushafPicture& picture, const QTransform& world, const QRectF& box,
                                   const QTransform& place, double dpr) {
    const QRect target = world.mapRect(box).toAlignedRect();
    if (target.isEmpty()) return;
    QImage image(target.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter strip(&image);
    strip.setRenderHint(QPainter::Antialiasing);
    strip.setTransform(world * QTransform::fromTranslate(-target.left(), -target.top()));
    strip.setClipRect(box);
    strip.setTransform(place, true);
    picture.paint(strip, QRectF(QPointF(0, 0), picture.size));
    strip.end();
    m_strips.push_back({std::move(image), target.topLeft()});
}

void MushafFurnitureLift::paint(QPainter& p, const MushafPicture& picture, const QRectF& imageRect, double dpr,
                                const QMarginsF& beyond, const std::vector<QRectF>& marks, const QColor& paper,
                                double clear, const std::vector<QRectF>& keepOut) {
    const QSizeF d = picture.size;
    if (d.isEmpty() || imageRect.isEmpty()) return;
    // From drawing units to the painter's logical pixels.
    QTransform toImage;
    toImage.translate(imageRect.left(), imageRect.top());
    toImage.scale(imageRect.width() / d.width(), imageRect.height() / d.height());
    const QTransform world = toImage * p.transform();
    if (&picture != m_for || world != m_key || dpr != m_dpr || beyond != m_beyond || marks != m_marks ||
        paper != m_paper || clear != m_clear || keepOut != m_keepOut) {
        m_for = &picture;
        m_key = world;
        m_dpr = dpr;
        m_beyond = beyond;
        m_marks = marks;
        m_paper = paper;
        m_clear = clear;
        m_keepOut = keepOut;
        m_strips.clear();
        m_movedMarks.clear();
        const double heightPx = std::abs(world.map(QLineF(0, 0, 0, d.height())).dy());
        const double perUnit = imageRect.height() / d.height();
        const QMarginsF room(0, beyond.top() / perUnit, 0, beyond.bottom() / perUnit);
        for (const Choice& choice : piecesOf(d, room)) {
            // The margin's own room while it is enough; past it, the room
            // beyond the drawing where there is more.
            const double needed = liftOf({.maxLift = 1e9, .minEm = choice.inside.minEm}, d, heightPx);
            const Piece& piece = needed > choice.inside.maxLift && choice.spilling.maxLift > choice.inside.maxLift
                                     ? choice.spilling
                                     : choice.inside;
            const double k = liftOf(piece, d, heightPx);
            if (k <= 1.001) continue;
            QTransform lift;
            lift.translate(piece.anchor.x(), piece.anchor.y());
            lift.scale(k, k);
            lift.translate(-piece.anchor.x(), -piece.anchor.y());
            // The paper is drawn with it, over the original.
            addStrip(picture, world, piece.box, lift, dpr);
        }
        m_liftedFurniture = int(m_strips.size());
        const QMarginsF around(beyond.left() / perUnit, beyond.top() / perUnit, beyond.right() / perUnit,
                               beyond.bottom() / perUnit);
        const std::vector<MarkMove> moves = paper.isValid()
                                                ? marksMovedOut(d, heightPx, marks, around, clear / perUnit, keepOut)
                                                : std::vector<MarkMove>{};
        for (const MarkMove& move : moves) {
            // The paper over its place in the margin, a little past its
            // antialiased edge.
            const QRect cover = world.mapRect(move.from).adjusted(-0.75, -0.75, 0.75, 0.75).toAlignedRect();
            QImage blank(cover.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            blank.setDevicePixelRatio(dpr);
            blank.fill(paper);
            m_strips.push_back({std::move(blank), cover.topLeft()});
            // The mark itself, paper and all, grown into its new box.
            const double k = move.to.width() / move.from.width();
            QTransform grow;
            grow.translate(move.to.left(), move.to.top());
            grow.scale(k, k);
            grow.translate(-move.from.left(), -move.from.top());
            addStrip(picture, world, move.to, grow, dpr);
            m_movedMarks.push_back({move.index, world.mapRect(move.to)});
        }
    }
    if (m_strips.empty()) return;
    p.save();
    p.resetTransform();
    for (const Strip& s : m_strips) p.drawImage(s.at, s.image);
    p.restore();
}
