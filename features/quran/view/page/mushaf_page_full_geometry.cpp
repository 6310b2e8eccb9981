/*
 * Fits the printed frame round a page's image and builds the geometry that holds the outcome. The
 * frame is boxed from a resting rect and the side room a tablet leaves; in a spread the box is
 * then fitted again against the safe area, the bars and the spine. The last step compares the
 * result with the caller's previous geometry, so that an unchanged layout keeps the same object.
 */
#include "features/quran/view/page/mushaf_page_full_geometry.h"

#include "features/quran_base/view/geometry/print_full_page_box.h"
#include "features/quran_base/view/geometry/print_page_placement.h"

#include <algorithm>

std::shared_ptr<const PrintFullPageGeometry>
mushafPageFullGeometry(const PrintFullPageData& data, MushafPageShown shown, const MushafPageSituation& s,
                       const QMarginsF& insets, const QRectF& rect,
                       const std::shared_ptr<const PrintFullPageGeometry>& previous) {
    const std::optional<PrintPagePlacement> placement = data.placementOf(shown.page);
    if (!placement || rect.left() >= rect.right() || rect.top() >= rect.bottom()) return nullptr;
    // The opening pages take the frame box of an ordinary page.
    const QRectF resting = placement->fromPrint ? rect : mushafImageRect(s, insets, kMushafPageAspect);
    // Odd pages have their spine at the left edge of the body and even ones at the right: page 3
    // gets spineX 0, page 4 the full width.
    const bool odd = shown.page % 2 == 1;
    const double width = s.body.width();
    const double spineX = odd ? 0 : width;
    const PrintFrameLayout layout =
        placement->fromPrint ? PrintFrameLayout::of(placement->odd, shown.inSpread) : PrintFrameLayout{};
    // Free space beside the resting frame, the smaller of the two sides so that neither overruns.
    // With a width of 1000, a frame from 200 to 800 and edges of 20 and 40, the sides leave 180
    // and 160, so room is 160. It stays 0 off tablets and for layouts without mirrorX.
    double room = 0;
    if (s.tablet && layout.mirrorX) {
        const double leftEdge = std::min(insets.left(), s.safe.left() + s.tabletMargin);
        const double rightEdge = std::min(insets.right(), s.safe.right() + s.tabletMargin);
        room = std::max(0.0, std::min(resting.left() - leftEdge, width - rightEdge - resting.right()));
    }
    QRectF box = printFullPageBox(resting, layout.size(), odd,
                                  shown.inSpread ? std::optional<double>(spineX) : std::nullopt, room);
    // A single page whose full page nearly fills the width is pinned to its
    // spine side rather than left with slivers on both.
    if (!shown.continuous && !s.landscapeScroll && !layout.mirrorX && !shown.inSpread &&
        width - box.width() <= 0.06 * width)
        box = printFullPageBox(resting, layout.size(), odd, spineX, room);
    if (shown.inSpread) {
        const double m = s.tabletMargin;
        const double h = s.body.height();
        const double outerEdge =
            odd ? width - std::min(insets.right(), s.safe.right() + m) : std::min(insets.left(), s.safe.left() + m);
        const double outerInset = odd ? width - insets.right() : insets.left();
        const double reach = data.textReach(odd) - (odd ? layout.left : data.canvas.width() - layout.right);
        // Both braced ranges run from the lower limit on screen to the upper: a body 800 high with
        // safe insets of 40 above and 20 below gives 780, then 40.
        box = printSpreadFullPageBox(box, layout.size(), {h - s.safe.bottom(), s.safe.top()}, odd,
                                     {h - insets.bottom() - s.bands.bottom, insets.top() + s.bands.top},
                                     data.textSpan(), resting.width(), outerEdge, spineX, outerInset, reach);
    }
    // The results are compared, not the inputs, so a change of insets that leaves the box where it
    // was still hands back the old object.
    if (previous && previous->placement() == *placement && previous->layout() == layout &&
        previous->bodyRect() == rect && previous->frameRect() == box)
        return previous;
    if (shown.inSpread) {
        // Page 3 faces 4, and 4 faces 3. The facing page may have no placement, and the empty
        // optional is then passed on as it is.
        const std::optional<PrintPagePlacement> facing = data.placementOf(odd ? shown.page + 1 : shown.page - 1);
        return std::make_shared<PrintFullPageGeometry>(*placement, rect, box, layout, spineX,
                                                       printSpreadStart(*placement, facing, rect));
    }
    return std::make_shared<PrintFullPageGeometry>(*placement, rect, box, layout);
}
