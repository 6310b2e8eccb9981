#pragma once

#include "features/quran_base/reflow/reflow_geometry.h"

#include <set>
#include <vector>

// What a page holds besides its words: ayah-end roundels, surah headers and
// basmala lines, found in the drawing around the words.
struct ReflowPageFacts {
    double w = 0;
    double h = 0;
    const std::vector<quint16>& codes;  // per text contour
    const std::set<int>& points;
    const std::vector<double>& markers;
    const std::vector<double>& rawLines;
    const std::vector<double>& fittedLines;
};

struct ReflowPageParts {
    std::vector<ReflowUnitGeom> roundels;  // marker order
    std::vector<ReflowUnitGeom> headers;   // band order
    std::vector<ReflowUnitGeom> basmalas;  // group order
};

// `contours` starts with the page's text contours; the drawing contours the
// roundels and headers take are appended to it, one entry per claim.
ReflowPageParts findReflowPageParts(const ReflowPageFacts& facts, const std::vector<ReflowContour>& others,
                                    std::vector<ReflowContour>& contours);
