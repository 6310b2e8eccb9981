/*
 * Works out how tall each card wants to be and remembers the answer per page. The static functions
 * only calculate; `fit` stores or drops their result and tells the caller whether to lay out
 * again.
 */
#include "features/quran/tray/tray_paging.h"

#include <algorithm>
#include <cmath>

bool TrayPaging::arrive(int page) {
    if (page == m_current) return false;
    m_current = page;
    return true;
}

std::optional<double> TrayPaging::fittedFor(int page) const {
    const auto it = m_fitted.constFind(page);
    if (it == m_fitted.cend()) return std::nullopt;
    return *it;
}

double TrayPaging::allToolsHeight(double detailHeight, double overflow, double limit) {
    // The card grows by what its list lacks, or shrinks to its content.
    return std::min(limit, detailHeight + overflow + (overflow > 0.5 ? 1 : 0));
}

TrayPaging::BodyLine TrayPaging::bodyLine(bool tafsir, double studyScale) {
    if (tafsir) return {16, 16.5 * studyScale * 1.85};
    return {12, 15 * studyScale * 1.75};
}

std::optional<double> TrayPaging::toolHeight(double detailHeight, BodyLine line, double bodyHeight,
                                             std::optional<double> limit) {
    // For scale 1 and a body of 100: 5 × 26.25 - (100 - 12) = 43.25 missing, so a card of 300 asks
    // for 345.25.
    const double missing = 5 * line.lineHeight - (bodyHeight - line.padding);
    if (missing <= 0.5 || !limit || detailHeight >= *limit - 0.5) return std::nullopt;
    return std::min(*limit, detailHeight + missing + 2);
}

bool TrayPaging::fit(int page, std::optional<double> height, double detailHeight) {
    if (!height) return m_fitted.remove(page) > 0;
    // Ignoring differences under half a pixel stops repeated layouts; the stored height stays as
    // it was.
    if (std::abs(*height - detailHeight) < 0.5) return false;
    m_fitted[page] = *height;
    return true;
}
