#pragma once

// Reaching the mushaf reader and its ayahs from an assembled-program test.

#include "app/test_support/assembled_app.h"

#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"

#include <QPoint>

inline MushafReaderScreen* shownMushafScreen(AssembledApp& app) {
    MushafReaderScreen* screen = nullptr;
    AssembledApp::waitFor([&] { return (screen = dynamic_cast<MushafReaderScreen*>(app.router().currentPage())); },
                          5000);
    return screen;
}

// A point of the ayah's ink that the page answers with that ayah, in the
// page body's coordinates.
inline QPoint mushafAyahPoint(MushafPage* page, const MushafAyahRegionRef& region) {
    const QRectF image = page->imageRect();
    for (const MushafPageRegion& r : region->regions)
        if (r.page == page->inputs().page)
            for (const MushafRegionSegment& s : r.segments) {
                const QPointF f = s.bounds().center();
                if (s.isInk() && hitTestMushafAyahs(page->pageAyahs(), f, r.page) == region)
                    return QPointF(image.left() + f.x() * image.width(), image.top() + f.y() * image.height())
                        .toPoint();
            }
    return {};
}
