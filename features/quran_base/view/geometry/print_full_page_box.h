#pragma once

#include "features/quran_base/view/geometry/print_full_page_geometry.h"
#include "features/quran_base/view/geometry/print_page_placement.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

// Where a page's full printed page lands on screen around its text block.

// The box of the whole layout window for a body rectangle: as large as the
// body's height allows (and its width plus `room` on each side), centred on
// the body, or started at the spine for an odd page and ended there for an
// even one. A negative room counts as 0; an empty body comes back as is.
QRectF printFullPageBox(const QRectF& body, const QSizeF& frameSize, bool odd, std::optional<double> spineX,
                        double room = 0);

// The screen y of a lower and an upper limit.
struct PrintVerticalBand {
    double bottom;
    double top;
};

// The box of one half of a portrait two-page spread, grown as far as the
// safe band, the chrome bands, the text's reach and the outer edge allow.
// It never shrinks: a box no limit lets grow comes back unchanged.
QRectF printSpreadFullPageBox(const QRectF& box, const QSizeF& frameSize, PrintVerticalBand safe, bool odd,
                              PrintVerticalBand bands, PrintFullPageData::Span span, double bodyWidth,
                              double outerEdgeX, double spineX, double outerInsetX, double reachRoom);

// The start fit the two halves of a spread share: the mean of both pages'
// fits, or the page's own without a facing page.
PrintSpreadStart printSpreadStart(const PrintPagePlacement& placement, const std::optional<PrintPagePlacement>& facing,
                                  const QRectF& body);
