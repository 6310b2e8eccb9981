#pragma once

#include "features/quran_base/view/geometry/mushaf_page_fit.h"
#include "features/quran_base/view/geometry/print_full_page_geometry.h"

#include <QMarginsF>
#include <QRectF>

#include <memory>

class PrintFullPageData;

// How a page stands in the reader, as its printed frame is fitted to it.
struct MushafPageShown {
    int page = 1;
    bool inSpread = false;
    bool continuous = false;
};

// The printed full page of a page whose image stands at `rect` on a body
// laid out as `s` with `insets`: none for a page without a placement or an
// empty image. The frame of an ordinary page goes round the opening pages
// too; the halves of a spread share one fit and meet at the spine. Hands
// back `previous` when nothing it was made from changed.
std::shared_ptr<const PrintFullPageGeometry>
mushafPageFullGeometry(const PrintFullPageData& data, MushafPageShown shown, const MushafPageSituation& s,
                       const QMarginsF& insets, const QRectF& rect,
                       const std::shared_ptr<const PrintFullPageGeometry>& previous);
