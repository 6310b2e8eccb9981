/*
 * Turns a page size into layout numbers: pageMetrics sorts the page into flags, a capped width and
 * a margin, and the copy, text and pill functions read that result, so it has to be computed
 * first.
 */
#include "features/onboarding/onboarding_layout.h"

#include <algorithm>

namespace onboarding_layout {

namespace {
constexpr qreal kPhoneAspect = 0.5623333333333334;   // width / height
constexpr qreal kPhoneInverse = 1.7783046828689981;  // height / width
}  // namespace

PageMetrics pageMetrics(QSizeF page) {
    PageMetrics m;
    m.wide = page.width() >= kWideFrom;
    m.twoColumn = m.wide && page.width() > page.height();
    m.compact = page.height() < 640 || page.width() < 360;
    m.contentWidth = std::min(page.width(), kMaxContentWidth);
    m.margin = m.wide ? 48 : 24;
    return m;
}

QSizeF previewSize(QSizeF available, bool compact, bool twoColumn) {
    qreal height = available.height() * (compact ? 0.98 : 0.97);
    qreal width = height * kPhoneAspect;
    const qreal limit = available.width() * (twoColumn ? 0.98 : 0.92);
    // The height leads until the width passes its limit: 300 by 600, neither compact nor
    // two-column, gives 582 by about 327, over the limit of 276, so it becomes 276 by about 491.
    if (width > limit) {
        width = limit;
        height = width * kPhoneInverse;
    }
    return {std::max<qreal>(width, 0), std::max<qreal>(height, 0)};
}

qreal twoColumnCopyWidth(const PageMetrics& m) {
    return std::min((m.contentWidth - 2 * m.margin) * 0.44, kTwoColumnCopyMaxWidth);
}

TextSizes textSizes(const PageMetrics& m) {
    if (m.compact) return {13, 25, 14.5, 4, 4};
    if (m.large()) return {15, 34, 17, 6, 8};
    return {14, 30, 16, 4, 4};
}

PillSize pillSize(const PageMetrics& m) {
    if (m.compact) return {34, 190};
    if (m.large()) return {42, 320};
    return {38, 246};
}

}  // namespace onboarding_layout
