#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>

// The aspect (width / height) of the printed drawings: pages 3 onward, and
// the two opening pages.
inline constexpr double kMushafPageAspect = 3904.0 / 5504.0;
inline constexpr double kMushafOpeningAspect = 4800.0 / 7020.0;
// No page is drawn wider than this, even on a large screen.
inline constexpr double kMushafMaxPageWidth = 1100;

// The bands the reader's chrome lays over a portrait page.
struct MushafPortraitOverlayBands {
    double top = 0;
    double bottom = 0;
};

// The print aspect of a page until its own metrics are known.
double mushafPrintAspect(int page);

// Where a page body's printed text block goes. Every length that a
// subtraction could make zero or negative is raised to 1 before it divides
// or sizes, so a body smaller than its insets still gets a page.
class MushafPageFit {
public:
    // Whether two pages side by side each keep at least 85 % of the width a
    // single page would get.
    static bool prefersSpread(const QSizeF& size, const QMarginsF& insets, double aspect, double reservedHeight,
                              double gutter);
    // How much a width-first page may stretch to use a tall free band.
    static double computeVerticalScale(const QMarginsF& insets, const QSizeF& size, double bottomBand,
                                       double maxStretch, double aspect, double topBand);
    // The page fills the width, stretched by `verticalScale`, centred on the
    // free band (it may overflow a short one).
    static QRectF widthFirstVerticalStretch(const QSizeF& size, const QMarginsF& insets, double aspect,
                                            double bottomBand, double topBand, double verticalScale);
    // The page contained in the free band; `align` −1 hugs the left (keeping
    // `gutter`), +1 the right, 0 centres.
    static QRectF containedPage(const QSizeF& size, const QMarginsF& insets, double aspect, double bottomBand,
                                double topBand, double align = 0, double gutter = 0);
};

// What a page body knows about its situation when it is laid out.
struct MushafPageSituation {
    QSizeF body;
    QMarginsF safe;  // the enclosing insets, after ancestors took theirs
    bool tablet = false;
    QSizeF screen;  // decides tablet portrait
    bool inSpread = false;
    bool oddPage = true;      // odd pages are the right-hand half of a spread
    double tabletMargin = 0;  // horizontal margin of a tablet page
    double tabletGutter = 0;  // spine-side inset of a half of a spread
    MushafPortraitOverlayBands bands;
    // A page of the continuous scroll sits in a slot.
    std::optional<double> slotWidth;
    double slotHeightScale = 1;
    double slotTopGap = 0;
    // The page is in the phone-landscape scroll: its body is the scrolled
    // content, taller than the window it came from.
    bool landscapeScroll = false;
};

bool mushafIsTabletPortrait(const MushafPageSituation& s);
// The insets of the zoomable composition.
QMarginsF mushafPageInsets(const MushafPageSituation& s);
// The phone page's stretch (at most 1.35; never shrinks).
double mushafWidthFirstVerticalScale(const MushafPageSituation& s, const QMarginsF& insets, double aspect);
// The rectangle of the printed text block.
QRectF mushafImageRect(const MushafPageSituation& s, const QMarginsF& insets, double aspect);

// The phone-landscape page (a body wider than high that is not a tablet):
// laid out at the full width and scrolled vertically, under a header
// reserve when the page chrome is on. Lengths are in the page's content,
// which starts `headerReserve` below the top of the body.
struct MushafLandscapeScroll {
    QMarginsF insets;  // safe left + 2, 8, safe right + 2, 4
    QRectF page;       // the printed text block
    QSizeF content;    // the body width by the page's bottom + 4
    double headerReserve = 0;

    static bool applies(const QSizeF& body, bool tablet) { return !tablet && body.width() > body.height(); }
    static MushafLandscapeScroll of(const QSizeF& body, const QMarginsF& safe, double aspect, double headerReserve);
    // How far the content can scroll in a body `viewHeight` high.
    double maxOffset(double viewHeight) const;
};

// Where the tray goes over a scrolled landscape page: the selection was
// measured in content coordinates, so it moves down by `yShift` (the header
// reserve less the scroll offset); the rectangle is cut to the body and the
// anchor (the rectangle's centre without one) clamped into it. Without a
// rectangle, one 80 wide and 48 high around the body's centre. None when the
// selection has neither.
std::optional<std::pair<QPointF, QRectF>> mushafLandscapeTrayGeometry(const QSizeF& body, double yShift,
                                                                      std::optional<QRectF> rect,
                                                                      std::optional<QPointF> anchor);
