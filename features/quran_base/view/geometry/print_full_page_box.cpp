/*
 * Sizes and places the printed page around a text block. A first box comes from the body rectangle
 * alone. For half of a spread, that box can be passed on to be enlarged about the spine under
 * several limits at once, keeping its proportions. The spread start averages two fits so that both
 * halves can move alike.
 */
#include "features/quran_base/view/geometry/print_full_page_box.h"

#include "features/quran_base/view/geometry/print_frame_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// The text block's width within the frame canvas.
constexpr double kTextInCanvas = 3904.0 / 5220.0;

bool emptyRect(const QRectF& r) { return r.left() >= r.right() || r.top() >= r.bottom(); }

}  // namespace

QRectF printFullPageBox(const QRectF& body, const QSizeF& frameSize, bool odd, std::optional<double> spineX,
                        double room) {
    if (emptyRect(body)) return body;
    room = std::max(room, 0.0);
    // Vertical over horizontal body scale, so the frame is stretched just as the text is; 390.4 by
    // 550.4 gives 0.1 / 0.1 = 1.
    const double aspect = (body.height() / 5504) / (body.width() / 3904);
    const double scale =
        std::min((body.width() + 2 * room) / frameSize.width(), body.height() / (frameSize.height() * aspect));
    const double width = frameSize.width() * scale, height = frameSize.height() * scale * aspect;
    const double top = body.top() + (body.height() - height) / 2;
    double left = body.left() + (body.width() - width) / 2;
    if (spineX) left = odd ? *spineX : *spineX - width;
    return QRectF(left, top, width, height);
}

QRectF printSpreadFullPageBox(const QRectF& box, const QSizeF& frameSize, PrintVerticalBand safe, bool odd,
                              PrintVerticalBand bands, PrintFullPageData::Span span, double bodyWidth,
                              double outerEdgeX, double spineX, double outerInsetX, double reachRoom) {
    if (emptyRect(box)) return box;
    const double f = box.width() / frameSize.width();
    const double a = std::min(f, bodyWidth / kPrintCanvasWidth);
    const double h = frameSize.height();
    const double ratio = (box.height() / h) / f;
    // These four limits are exactly what keeps `lowest` at or below `highest` further down, one
    // for each pairing of a top limit with a bottom limit.
    const double w = std::min({(bands.bottom - bands.top) / (span.bottom - span.top), (safe.bottom - safe.top) / h,
                               (safe.bottom - bands.top) / (h - span.top), (bands.bottom - safe.top) / span.bottom});
    // `w` is a vertical scale, so it is divided by `ratio` to compare with the horizontal ones.
    const double e = std::min({a / kTextInCanvas, std::abs(outerEdgeX - spineX) / frameSize.width(),
                               std::abs(outerInsetX - spineX) / reachRoom, w / ratio});
    // The margin ignores gains that are only rounding; the negated test also returns the box when
    // `e` is NaN.
    if (!(e > f * 1.000001)) return box;
    const double vs = e * ratio;
    const double lowest = std::max(bands.top - span.top * vs, safe.top);
    const double highest = std::min(bands.bottom - span.bottom * vs, safe.bottom - h * vs);
    const double centred = (bands.top + bands.bottom) / 2 - (span.top + span.bottom) / 2 * vs;
    // std::clamp needs ordered limits, and rounding at a tight fit can swap them.
    const double top = lowest <= highest ? std::clamp(centred, lowest, highest) : lowest;
    const double left = odd ? spineX : spineX - frameSize.width() * e;
    return QRectF(QPointF(left, top), QPointF(left + frameSize.width() * e, top + h * vs));
}

// The fits use the default layout because a layout shift changes only tx, which the halves do not
// share.
PrintSpreadStart printSpreadStart(const PrintPagePlacement& placement, const std::optional<PrintPagePlacement>& facing,
                                  const QRectF& body) {
    const PrintAffineStart own = printAffineStart(placement, body);
    if (!facing) return {own.sx, own.sy, own.ty};
    const PrintAffineStart other = printAffineStart(*facing, body);
    return {(own.sx + other.sx) / 2, (own.sy + other.sy) / 2, (own.ty + other.ty) / 2};
}
