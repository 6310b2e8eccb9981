/*
 * Works out where a page goes inside the reader's body, with aspect meaning width over height
 * throughout. mushafPageInsets gives the margins, and mushafImageRect then picks one placement:
 * full width for landscape, a given slot, a stretched page on phones, or a contained page on
 * tablets. The landscape scroll and tray functions serve the layout where the page is taller than
 * the view. Sizes are floored at 1 in the placements, so a tiny body still gives a positive
 * rectangle.
 */
#include "features/quran_base/view/geometry/mushaf_page_fit.h"

#include <algorithm>

double mushafPrintAspect(int page) { return page == 1 || page == 2 ? kMushafOpeningAspect : kMushafPageAspect; }

// Two pages are preferred when each half keeps at least 85% of the width a single page would get.
// With aspect 0.7, gutter 10 and the width cap not reached, 1000 × 600 gives 420 for both, so yes;
// 600 × 1000 gives 290 against 600, so no.
bool MushafPageFit::prefersSpread(const QSizeF& size, const QMarginsF& insets, double aspect, double reservedHeight,
                                  double gutter) {
    const double w = size.width() - insets.left() - insets.right();
    if (w <= 0) return false;
    const double h = size.height() - insets.top() - insets.bottom() - reservedHeight;
    if (h <= 0) return false;
    const double single = std::min(h * aspect, kMushafMaxPageWidth);
    const double fit = std::min(w, single);
    const double half = std::min((w - 2 * gutter) / 2, single);
    return half >= 0.85 * fit;
}

double MushafPageFit::computeVerticalScale(const QMarginsF& insets, const QSizeF& size, double bottomBand,
                                           double maxStretch, double aspect, double topBand) {
    const double w = std::max(1.0, size.width() - insets.left() - insets.right());
    const double h = std::max(1.0, size.height() - insets.top() - insets.bottom());
    const double free = std::max(1.0, h - topBand - bottomBand);
    // How many times the unstretched page fits into the free height. 1% is held back: 1.2 gives
    // 1.188, 1.005 gives 0.995 and is raised to 1, and larger results stop at maxStretch. Below 1
    // the page is never squeezed.
    const double f = free / (w / aspect);
    if (f >= 1) return std::clamp(0.99 * f, 1.0, maxStretch);
    return 1;
}

QRectF MushafPageFit::widthFirstVerticalStretch(const QSizeF& size, const QMarginsF& insets, double aspect,
                                                double bottomBand, double topBand, double verticalScale) {
    const double w = std::max(1.0, size.width() - insets.left() - insets.right());
    const double free = std::max(1.0, size.height() - insets.bottom() - bottomBand - (insets.top() + topBand));
    const double h = w / aspect * verticalScale;
    // Centred in the free band, so a page taller than the band sticks out equally above and below.
    const QPointF centre(insets.left() + w / 2, insets.top() + topBand + free / 2);
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

QRectF MushafPageFit::containedPage(const QSizeF& size, const QMarginsF& insets, double aspect, double bottomBand,
                                    double topBand, double align, double gutter) {
    const double w = std::max(1.0, size.width() - insets.left() - insets.right());
    const double free = std::max(1.0, size.height() - insets.bottom() - bottomBand - (insets.top() + topBand));
    const double p = std::min({w, kMushafMaxPageWidth, free * aspect});
    const double spare = std::max(0.0, w - p);
    const double t = std::clamp(align, -1.0, 1.0);
    // Alignment -1 leaves the gutter at the left, 0 centres, 1 leaves it at the right: with 100
    // spare and gutter 8, x is 8, 50 or 92. The clamp keeps a gutter wider than the spare room
    // from pushing the page out.
    const double x = std::clamp((1 + t) * spare / 2 - gutter * t, 0.0, spare);
    return QRectF(insets.left() + x, insets.top() + topBand + (free - p / aspect) / 2, p, p / aspect);
}

// A square screen counts as portrait.
bool mushafIsTabletPortrait(const MushafPageSituation& s) { return s.tablet && s.screen.height() >= s.screen.width(); }

QMarginsF mushafPageInsets(const MushafPageSituation& s) {
    if (!s.tablet) return QMarginsF(s.safe.left() + 2, s.safe.top() + 12, s.safe.right() + 2, s.safe.bottom() + 4);
    const double m = s.tabletMargin;
    const double g = s.tabletGutter;
    // The gutter sits on each half's spine side: odd pages are the right half.
    const double left = s.inSpread && s.oddPage ? g : s.safe.left() + m;
    const double right = s.inSpread && !s.oddPage ? g : s.safe.right() + m;
    // Tablets held upright use a fixed 12 and 4, leaving out the safe area's top and bottom.
    if (mushafIsTabletPortrait(s)) return QMarginsF(left, 12, right, 4);
    return QMarginsF(left, s.safe.top() + 12, right, s.safe.bottom() + 4);
}

double mushafWidthFirstVerticalScale(const MushafPageSituation& s, const QMarginsF& insets, double aspect) {
    // A page is stretched to at most 1.35 times its natural height.
    return MushafPageFit::computeVerticalScale(insets, s.body, s.bands.bottom, 1.35, aspect, s.bands.top);
}

QRectF mushafImageRect(const MushafPageSituation& s, const QMarginsF& insets, double aspect) {
    const QSizeF& body = s.body;
    if (s.landscapeScroll || (!s.tablet && body.width() > body.height())) {
        // Phone landscape: the page fills the width and the layout scrolls it.
        const double w = std::max(1.0, body.width() - insets.left() - insets.right());
        return QRectF(insets.left(), insets.top(), w, w / aspect);
    }
    // The slot's height is w / aspect * k, so hs * aspect / k is the widest page that fits: with
    // hs 900, aspect 0.6 and k 1.2 that is 450, and 450 / 0.6 * 1.2 gives 900 back.
    if (s.slotWidth) {
        const double k = s.slotHeightScale;
        const double hs = std::max(1.0, body.height() - s.slotTopGap);
        const double w =
            std::max(1.0, std::min({*s.slotWidth, body.width() - insets.left() - insets.right(), hs * aspect / k}));
        const double h = w / aspect * k;
        return QRectF((body.width() - w) / 2, (body.height() - h) / 2, w, h);
    }
    if (!s.tablet) {
        return MushafPageFit::widthFirstVerticalStretch(body, insets, aspect, s.bands.bottom, s.bands.top,
                                                        mushafWidthFirstVerticalScale(s, insets, aspect));
    }
    // Odd pages are the right half and align left, even ones align right, so both lean towards the
    // spine.
    if (s.inSpread)
        return MushafPageFit::containedPage(body, insets, aspect, s.bands.bottom, s.bands.top, s.oddPage ? -1 : 1,
                                            s.tabletGutter);
    return MushafPageFit::containedPage(body, insets, aspect, s.bands.bottom, s.bands.top);
}

MushafLandscapeScroll MushafLandscapeScroll::of(const QSizeF& body, const QMarginsF& safe, double aspect,
                                                double headerReserve) {
    MushafLandscapeScroll l;
    l.insets = QMarginsF(safe.left() + 2, 8, safe.right() + 2, 4);
    const double w = std::max(1.0, body.width() - l.insets.left() - l.insets.right());
    // The floor under the aspect prevents a division by zero.
    l.page = QRectF(l.insets.left(), l.insets.top(), w, w / std::max(aspect, 1e-6));
    l.content = QSizeF(body.width(), l.page.bottom() + 4);
    l.headerReserve = std::max(0.0, headerReserve);
    return l;
}

double MushafLandscapeScroll::maxOffset(double viewHeight) const {
    // The header scrolls with the content, so its reserve adds to the distance: 60 + 1200 in a
    // view of 400 gives 860. Content that fits gives 0.
    return std::max(0.0, headerReserve + content.height() - viewHeight);
}

std::optional<std::pair<QPointF, QRectF>> mushafLandscapeTrayGeometry(const QSizeF& body, double yShift,
                                                                      std::optional<QRectF> rect,
                                                                      std::optional<QPointF> anchor) {
    if (!rect && !anchor) return std::nullopt;
    const QRectF area(QPointF(0, 0), body);
    // With only an anchor, an 80 × 48 box in the middle of the body stands in for the rectangle.
    const QRectF around = rect ? *rect : QRectF(body.width() / 2 - 40, body.height() / 2 - 24, 80, 48);
    const QRectF moved = around.translated(0, yShift).intersected(area);
    // Anchor and rectangle take the same shift, so they move together. The rectangle is cut to the
    // body and may end up empty, while the point is pulled back to the nearest edge.
    QPointF at = (anchor ? *anchor : around.center()) + QPointF(0, yShift);
    at.setX(std::clamp(at.x(), 0.0, body.width()));
    at.setY(std::clamp(at.y(), 0.0, body.height()));
    return std::make_pair(at, moved);
}
