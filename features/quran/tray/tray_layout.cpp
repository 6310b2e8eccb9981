/*
 * Works out where the rail and the detail stand around the selected ayah. layoutAyahTray runs the
 * whole pass: it picks the size class, fills in its measures, asks resolveAyahTrayPlacement for a
 * side and turns the answer into a docked sheet, a stacked detail or the two layers of the wide
 * layout. Later steps read fields set earlier in the same pass, so their order matters.
 * ayahTrayFootLift repeats the sheet's arithmetic from the same width tables, so the two must
 * change together.
 */
#include "features/quran/tray/tray_layout.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

// A min that is not a number switches the clamp off, max included: (5, NaN, 3) gives 5. A max that
// is not a number, or lies below min, collapses the range to min: (7, 2, NaN) gives 2. std::clamp
// is undefined for a reversed range, so callers rely on this when the room runs out.
double clampAyahTrayExtent(double value, double min, double max) {
    if (std::isnan(min)) return std::isnan(value) ? 0 : value;
    if (std::isnan(value)) return min;
    const double upper = (std::isnan(max) || max < min) ? min : max;
    return std::clamp(value, min, upper);
}

// Picks a side for the detail first, then gives the rail the other side if it fits there. Here k
// is the bottom reserve, g2 the gap beside the detail, g1 the gap between rail and ayah, and t the
// rail height. For a band of 276 to 384 on a 393 × 852 phone with insets 59 and 34, the limits are
// 65 and 806, the rail lands at 276 − 10 − 62 = 204 and the detail at 384 + 14 = 398.
AyahTrayPlacement resolveAyahTrayPlacement(const QRectF& band, std::optional<AyahTrayPreference> preference,
                                           const QMarginsF& insets, const QSizeF& size, double k, double g2,
                                           double minH, double maxH, double defH, double g1, double t) {
    const double H = size.height();
    const double a0 = band.top();
    const double a1 = band.bottom();
    const double lb = H - insets.bottom() - k;
    const double lt = insets.top() + 6;
    const double lowestRail = clampAyahTrayExtent(lb - t, lt, H);
    const double ra = std::clamp(a0 - lt, 0.0, H);
    const double rb = std::clamp(lb - a1, 0.0, H);

    // Without a preference the larger side wins, and a tie goes above. A preference for above
    // yields only when the detail would miss its minimum there and below has more room; a
    // preference for below is final.
    bool above = ra >= rb;
    if (preference == AyahTrayPreference::above)
        above = !(ra - g2 < minH && rb > ra - g2);
    else if (preference == AyahTrayPreference::below)
        above = false;

    const double railAboveAyah = clampAyahTrayExtent(a0 - g1 - t, lt, lowestRail);
    const double railBelowAyah = clampAyahTrayExtent(a1 + g1, lt, lowestRail);
    const double roomOpposite = above ? rb : ra;
    const bool railOpposite = roomOpposite >= t;
    const bool railAbove = railOpposite ? !above : above;

    // The height is cut to the room only when the minimum fits. Otherwise the default height is
    // reported with detailFits false, and it may be taller than the side.
    AyahTrayPlacement p;
    p.railTop = railAbove ? railAboveAyah : railBelowAyah;
    const double room = (above ? ra : rb) - g2;
    p.detailFits = room >= minH;
    p.detailHeight = p.detailFits ? std::min(maxH, room) : defH;
    double top;
    // With the rail across the ayah the detail stands next to the band. Sharing a side, the rail
    // stays next to the ayah and the detail goes beyond it.
    if (railOpposite)
        top = above ? a0 - g2 - p.detailHeight : a1 + g2;
    else
        top = above ? p.railTop - g2 - p.detailHeight : p.railTop + t + g2;
    p.detailTop = clampAyahTrayExtent(top, lt, lb - p.detailHeight);
    p.detailAbove = above;
    return p;
}

// Centres the panel on the anchor within its half, leaving half a margin at the middle line. With
// width 1000, margin 20 and panel 400, the left half allows 20 to 90, so an anchor at 300 wants
// 100 and gets 90. If the half leaves no range, the whole width is used. An anchor exactly in the
// middle counts as right.
double anchorAyahTrayPanelLeft(double anchorX, double margin, double panelWidth, double width) {
    const double half = width / 2;
    double lo, hi;
    if (anchorX < half) {
        lo = margin;
        hi = half - margin / 2 - panelWidth;
    } else {
        lo = half + margin / 2;
        hi = width - margin - panelWidth;
    }
    if (!(lo < hi)) {
        lo = margin;
        hi = width - margin - panelWidth;
    }
    return clampAyahTrayExtent(anchorX - panelWidth / 2, lo, hi);
}

bool isWideBookSpreadLayout(const QSizeF& size, bool spread) {
    if (spread) return true;
    return size.width() >= 900 && size.width() > 1.05 * size.height();
}

// There is no upper size limit here, so a large desktop window passes too. layoutAyahTray
// therefore tests for the wide layout first.
bool ayahTrayIsPhoneLandscape(const QSizeF& size, bool spread) {
    if (spread) return false;
    return size.width() > size.height();
}

bool ayahTrayPhoneUpright(const QSizeF& size) {
    return size.width() < size.height() && std::min(size.width(), size.height()) < 600;
}

double ayahTrayCarouselViewportFraction(bool phoneLandscape, bool tablet, bool wide, double width) {
    // Guards the divisions by width below.
    if (width <= 0) return 0.94;
    // The wide carousel shows the cards beside the current one whole: three
    // pages of at most 560 fit between the window's side margins, none cut
    // by its edge.
    if (wide) return std::clamp(std::min(560.0, (width - 40) / 3) / width, 0.22, 0.94);
    if (phoneLandscape) return 1.0;
    if (!tablet) return 0.94;
    return std::clamp(600 / width, 0.22, 0.94);
}

namespace {

// The "otherwise" column of the size table, by width.
double railHeightFor(double W, bool shortArea) {
    // A short area overrides the width, so this test comes first.
    if (shortArea) return 54;
    if (W < 360) return 56;
    if (W < 390) return 58;
    if (W < 430) return 62;
    if (W < 600) return 64;
    return 66;
}
double sideMarginFor(double W) {
    if (W < 360) return 4;
    if (W < 390) return 6;
    if (W < 430) return 10;
    if (W < 600) return 14;
    return 18;
}
double railSideInsetFor(double W) {
    if (W < 360) return 10;
    if (W < 390) return 12;
    return 20;
}
double railGapFor(double W) { return W < 360 ? 8 : 10; }
double gapFor(double W) { return W < 360 ? 10 : 14; }

}  // namespace

// The room kept below the ayah is railGap + rail + gap + 340 for the sheet. For an ayah ending at
// 700 on a 393 × 852 phone, that is 724 − (806 − 426) = 344. After this lift layoutAyahTray finds
// exactly 340 for its sheet. The result is capped so that the padded ayah stops at the top limit,
// and lifts of half a pixel or less are dropped.
double ayahTrayFootLift(const QRectF& ayah, const QMarginsF& insets, const QSizeF& size) {
    if (!ayahTrayPhoneUpright(size)) return 0;
    const double W = size.width();
    const double H = size.height();
    const double hu = std::max(1.0, H - insets.top() - insets.bottom());
    const double t = railHeightFor(W, hu < 620);
    const double lift = (ayah.bottom() + 24) - (H - insets.bottom() - 12 - (railGapFor(W) + t + gapFor(W) + 340));
    if (lift <= 0.5) return 0;
    return std::max(0.0, std::min(lift, ayah.top() - 24 - (insets.top() + 6)));
}

double displayCornerRadiusFor(const QSizeF& size) {
    struct Row {
        double w, h, r;
    };
    static constexpr Row rows[] = {{375, 812, 39},    {414, 896, 41.5}, {390, 844, 47.33},
                                   {428, 926, 53.33}, {393, 852, 55},   {430, 932, 55},
                                   {402, 874, 62},    {420, 912, 62},   {440, 956, 62}};
    // Sorting the sides lets one row serve both orientations. The half-pixel tolerance absorbs
    // fractional sizes, and a size not listed gets 44.
    const double shorter = std::min(size.width(), size.height());
    const double longer = std::max(size.width(), size.height());
    for (const Row& row : rows)
        if (std::abs(shorter - row.w) < 0.5 && std::abs(longer - row.h) < 0.5) return row.r;
    return 44;
}

AyahTraySheet AyahTraySheet::onFoot(const QSizeF& size, double bottomSafePadding,
                                    std::optional<TrayPlatform> platform) {
    const TrayPlatform running = platform.value_or(kRunningTrayPlatform);
    const bool portrait = size.width() < size.height();
    if (running != TrayPlatform::ios || !portrait || std::min(size.width(), size.height()) >= 600 ||
        bottomSafePadding <= 0)
        return docked();
    // The bottom radius is the display's radius less the 8 inset, which keeps the two curves
    // concentric: 47.33 − 8 = 39.33. Both eights must change together. The floor of 19 takes
    // effect only if a radius below 27 joins the table.
    return {true, 38, std::max(19.0, displayCornerRadiusFor(size) - 8), 8};
}

QString AyahTraySheet::toString() const {
    const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("AyahTraySheet(floating: %1, top: %2, bottom: %3, inset: %4)")
        .arg(b(floating), QString::number(top), QString::number(bottom), QString::number(inset));
}

// Hashes the same four fields that operator== compares, so equal sheets hash alike.
size_t qHash(const AyahTraySheet& sheet, size_t seed) {
    return qHashMulti(seed, sheet.floating, sheet.top, sheet.bottom, sheet.inset);
}

AyahTrayLayout layoutAyahTray(const AyahTrayLayoutInput& in) {
    AyahTrayLayout l;
    const double W = in.size.width();
    const double H = in.size.height();
    // The three classes exclude each other, with wide taking precedence. An upright area that is
    // no phone, such as 700 × 900, matches none of them and is laid out as stacked.
    l.wide = isWideBookSpreadLayout(in.size, in.spread);
    l.phoneLandscape = !l.wide && ayahTrayIsPhoneLandscape(in.size, in.spread);
    l.upright = !l.wide && !l.phoneLandscape && ayahTrayPhoneUpright(in.size);
    // An explicit landscape flag hides the rail even over a spread. A wide window without a spread
    // is wider than tall, so it loses its rail here as well.
    l.railHidden = in.landscape || (!in.spread && (in.screenLandscape || ayahTrayIsPhoneLandscape(in.size, in.spread)));

    l.insets =
        QMarginsF(in.safe.left(), in.safe.top() + in.topInset, in.safe.right(), in.safe.bottom() + in.bottomInset);
    const double T = l.insets.top();
    const double B = l.insets.bottom();
    const double hu = std::max(1.0, H - T - B);
    const bool shortArea = hu < 620;
    const bool medium = hu < 760;
    // The padding of 24 is cut at the area's edges.
    l.bandTop = std::max(0.0, in.ayahRect.top() - 24);
    l.bandBottom = std::min(H, in.ayahRect.bottom() + 24);
    const double a0 = l.bandTop;
    const double a1 = l.bandBottom;

    double defH, maxH;
    const double minH = l.phoneLandscape ? 96 : 140;
    l.railGap = railGapFor(W);
    l.gap = gapFor(W);
    if (l.wide) {
        l.railHeight = 68;
        l.sideMargin = 20;
        l.railSideInset = 0;
        l.bottomReserve = 52;
        defH = 280;
        maxH = std::min(400.0, 0.42 * hu);
    } else if (l.phoneLandscape) {
        l.railHeight = shortArea ? 50 : 54;
        l.sideMargin = sideMarginFor(W);
        l.railSideInset = railSideInsetFor(W);
        l.bottomReserve = 12;
        defH = std::clamp(std::max(112.0, 0.34 * hu), 112.0, 180.0);
        maxH = std::min(240.0, 0.56 * hu);
    } else {
        l.railHeight = railHeightFor(W, shortArea);
        l.sideMargin = sideMarginFor(W);
        l.railSideInset = railSideInsetFor(W);
        l.bottomReserve = 12;
        defH = shortArea ? 190 : medium ? 230 : W >= 430 ? 320 : 290;
        maxH = shortArea ? 304 : medium ? 384 : W >= 430 ? 500 : 456;
    }
    const double t = l.railHeight;
    const double g1 = l.railGap;
    const double g2 = l.gap;
    const double k = l.bottomReserve;
    l.topLimit = T + 6;
    l.bottomLimit = H - B - k;
    const double lt = l.topLimit;
    const double lb = l.bottomLimit;

    // Room left below the ayah once the rail, its gap and the detail's gap are taken. An upright
    // phone asks for the lower side as soon as 160 remain, even when there is more room above.
    const double rs = H - B - k - a1 - g1 - (l.railHidden ? 0 : t + g2);
    std::optional<AyahTrayPreference> pref;
    if (l.wide && in.anchor.y() > 0.4 * H && a0 - T >= 0.45 * defH)
        pref = AyahTrayPreference::above;
    else if (l.upright && rs >= 160)
        pref = AyahTrayPreference::below;

    const QRectF band(QPointF(in.ayahRect.left(), a0), QPointF(in.ayahRect.right(), a1));
    const AyahTrayPlacement p = resolveAyahTrayPlacement(band, pref, l.insets, in.size, k, g2, minH, maxH, defH, g1, t);
    l.placement = p;

    // The cards have a floor of their own, so they can be taller than the detail height the
    // placement gave. Later steps therefore position with hc or hd2 and not with p.detailHeight
    // alone.
    const double hc = l.phoneLandscape ? std::clamp(std::min(0.68 * hu, p.detailHeight), 140.0, 280.0)
                                       : std::max(l.wide ? 240.0 : 204.0, p.detailHeight);
    l.cardHeight = hc;
    if (!l.wide) {
        const double cap = W < 360 ? 300 : W < 390 ? 312 : W < 430 ? 338 : 370;
        l.panelWidth = std::min(W - 2 * (l.sideMargin + l.railSideInset), cap);
    } else {
        l.panelWidth = std::min(400.0, W / 2 - 2 * l.sideMargin);
        l.panelLeft =
            clampAyahTrayExtent(anchorAyahTrayPanelLeft(in.anchor.x(), l.sideMargin, l.panelWidth, W),
                                in.safe.left() + l.sideMargin, W - in.safe.right() - l.sideMargin - l.panelWidth);
    }

    l.stacked = !l.phoneLandscape && !l.wide;
    // hd is how tall the detail can grow on its own side of the ayah. sr is how tall it can grow
    // if it may cover the ayah but must stop at a visible rail. For a band of 536 to 644 on the
    // 393 × 852 phone, hd is 522 − 65 = 457 and sr is 654 − 14 − 65 = 575.
    const double hd = p.detailAbove ? p.detailTop + p.detailHeight - lt : lb - p.detailTop;
    const bool railAboveAyah = p.railTop < a0;
    double sr;
    if (l.railHidden)
        sr = hd;
    else if (p.detailAbove)
        sr = railAboveAyah ? hd : p.railTop - g2 - lt;
    else
        sr = railAboveAyah ? lb - (p.railTop + t + g2) : lb - p.detailTop;

    l.footRailReserve = l.railHidden ? 0 : t + 14;
    // What remains for the sheet between the ayah and the bottom limit once its own rail is
    // counted. The sheet is used only when this reaches 160, so its clamp below has a proper
    // range.
    const double us = lb - (a1 + g1) - l.footRailReserve;
    l.onFoot = l.upright && l.stacked && p.detailFits && !p.detailAbove && us >= 160;
    l.sheetHeight = l.onFoot ? clampAyahTrayExtent(in.fittedFirst.value_or(hc), std::min(us, 160.0), us) : 0;

    double hd2;
    if (l.onFoot)
        hd2 = l.sheetHeight + l.footRailReserve;
    else if (l.stacked)
        hd2 = clampAyahTrayExtent(in.fittedCurrent.value_or(hc), std::min(hc, 160.0), std::max({hc, hd, sr}));
    else
        hd2 = hc;
    // Compares the layer height, rail reserve included, so previousDetailHeight must be an earlier
    // detailLayerHeight and not a sheetHeight.
    l.dropPageMetrics = std::abs(hd2 - in.previousDetailHeight) > 0.5;
    l.detailLayerHeight = hd2;
    l.detailHeight = l.onFoot ? l.sheetHeight : hd2;

    if (l.onFoot)
        l.fitLimit = us;
    else if (l.stacked)
        l.fitLimit = std::max(hc, hd);
    if (l.stacked && !l.onFoot) l.growLimit = std::max({hc, hd, sr});

    l.sheet = l.onFoot ? AyahTraySheet::onFoot(in.screenSize, in.safe.bottom(), in.platform) : AyahTraySheet::docked();
    // Distance from the bottom limit down to a line sheet.inset above the area's edge: with B = 34
    // and k = 12 it is 46 − 8 = 38.
    l.footInset = l.sheet.floating ? std::max(0.0, B + k - l.sheet.inset) : 0;

    // A stacked detail above the ayah keeps its bottom edge as its height changes, until it
    // outgrows its side; then it starts at the top limit and reaches down over the ayah. One below
    // is held to the bottom limit and grows upwards.
    if (l.onFoot)
        l.detailTop = lb - (l.sheetHeight + l.footRailReserve);
    else if (l.phoneLandscape)
        l.detailTop = std::min(p.detailTop, H - B - k - hc);
    else if (l.stacked && p.detailAbove)
        l.detailTop = hd2 > hd + 0.5 ? lt : p.detailTop + p.detailHeight - hd2;
    else if (l.stacked)
        l.detailTop = lb - hd2;
    l.detailShown = l.phoneLandscape || p.detailFits;

    if (l.wide) {
        // The inner max keeps the range valid when the cards are taller than the area.
        l.wideDetailTop = clampAyahTrayExtent(p.detailAbove ? a0 - g1 - hc : a1 + g1, lt, std::max(lt, H - B - k - hc));
        l.wideRailTop = clampAyahTrayExtent(p.railTop, lt, std::max(lt, H - B - k - t));
        // With no room for the rail on the ayah's other side both stand on
        // one side, and the cards step past the rail rather than lie under
        // it, their headers hidden.
        const double railBottom = l.wideRailTop + t;
        // Example: in a 1100 × 800 spread with a top inset of 41 and an ayah at 60 to 104, rail
        // and cards both start at 138. The rail ends at 206, so the cards move to 216.
        if (l.wideDetailTop < railBottom + g1 && l.wideDetailTop + hc > l.wideRailTop - g1) {
            const double past = p.detailAbove ? l.wideRailTop - g1 - hc : railBottom + g1;
            l.wideDetailTop = clampAyahTrayExtent(past, lt, std::max(lt, H - B - k - hc));
        }
        l.detailTop = l.wideDetailTop;
    }
    return l;
}
