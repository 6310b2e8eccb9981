/*
 * Draws ayah marks as filled shapes. Each paint gets an ayah's line rectangles from
 * mergedInkLineRectsForMushafAyah, stretches them vertically, joins them with roundedHighlightPath
 * and fills the outline through one helper. No geometry is cached, so painting and hit testing
 * both work it out again from the region, image rectangle and page. The two wash painters hold
 * their own values and compare them in shouldRepaint, while the hover glow reads its target and
 * fade live and depends on subscriptions to be redrawn.
 */
#include "features/quran_base/view/regions/ayah_highlight_painters.h"

#include "features/quran_base/view/regions/mushaf_ayah_line_rects.h"
#include "ui/theme/color_contrast.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <utility>

namespace {

QList<QRectF> stretched(const QList<QRectF>& rects) {
    QList<QRectF> out;
    out.reserve(rects.size());
    for (const QRectF& r : rects)
        out.append(AyahHighlightPainter::stretchRectVertically(r, AyahHighlightPainter::kStretch));
    return out;
}

// The save and restore pair keeps the pen, brush and antialiasing hint set here from leaking into
// whatever the caller draws next.
void fill(QPainter& painter, const QPainterPath& path, const QBrush& brush) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(path);
    painter.restore();
}

}  // namespace

// With factor 1.75, a line from y 100 to 120 has its centre at 110 and half height 17.5, so it
// becomes 92.5 to 127.5.
QRectF AyahHighlightPainter::stretchRectVertically(const QRectF& rect, double factor) {
    const double half = rect.height() * factor / 2;
    const double centre = (rect.top() + rect.bottom()) / 2;
    return QRectF(QPointF(rect.left(), centre - half), QPointF(rect.right(), centre + half));
}

QPainterPath AyahHighlightPainter::washPath(const QList<QRectF>& lineRects) {
    return roundedHighlightPath(stretched(lineRects), 0.5);
}

AyahHighlightPainter::AyahHighlightPainter(MushafAyahRegionRef region, QRectF imageRect, int page, double t,
                                           double baseAlpha, double peakAlpha)
    : m_region(std::move(region)), m_page(page), m_imageRect(imageRect), m_t(t),
      m_color(HighlightAccent::current().value()), m_baseAlpha(baseAlpha), m_peakAlpha(peakAlpha) {}

void AyahHighlightPainter::paint(QPainter& painter, const QSizeF&) const {
    if (!m_region) return;
    const QPainterPath path = washPath(mergedInkLineRectsForMushafAyah(*m_region, m_imageRect, m_page));
    if (path.isEmpty()) return;
    // The peak alpha is added to the base, not blended towards: with the defaults the wash has
    // alpha 0.1 at t 0, 0.16 at 0.5 and 0.22 at 1.
    fill(painter, path, withOpacity(m_color, m_baseAlpha + m_t * m_peakAlpha));
}

// Tests the stretched line rectangles, not the joined outline, so rounding and bridging do not
// affect a hit. The stretch must stay the one washPath uses, or the pointer area and the wash
// drift apart.
bool AyahHighlightPainter::hitTest(QPointF position) const {
    if (!m_region) return false;
    for (const QRectF& line : mergedInkLineRectsForMushafAyah(*m_region, m_imageRect, m_page))
        if (halfOpenContains(stretchRectVertically(line, AyahHighlightPainter::kStretch), position)) return true;
    return false;
}

bool AyahHighlightPainter::shouldRepaint(const AyahHighlightPainter& old) const {
    return m_region != old.m_region || m_page != old.m_page || m_imageRect != old.m_imageRect || m_t != old.m_t ||
           m_color != old.m_color || m_baseAlpha != old.m_baseAlpha || m_peakAlpha != old.m_peakAlpha;
}

AyahRangeHighlightPainter::AyahRangeHighlightPainter(QRectF imageRect, int page, QList<MushafAyahRegionRef> regions)
    : m_regions(std::move(regions)), m_page(page), m_imageRect(imageRect), m_color(HighlightAccent::current().value()) {
}

void AyahRangeHighlightPainter::paint(QPainter& painter, const QSizeF&) const {
    if (m_regions.isEmpty()) return;
    QList<QRectF> lines;
    // Lines of all regions are gathered before the outline is built, since one fill per region
    // would darken overlaps. Null regions are skipped.
    for (const MushafAyahRegionRef& region : m_regions)
        if (region) lines.append(stretched(mergedInkLineRectsForMushafAyah(*region, m_imageRect, m_page)));
    const QPainterPath path = roundedHighlightPath(lines, 0.5);
    if (path.isEmpty()) return;
    fill(painter, path, withOpacity(m_color, kAlpha));
}

bool AyahRangeHighlightPainter::shouldRepaint(const AyahRangeHighlightPainter& old) const {
    // A list rebuilt with the same ayahs is a new list: the page view builds
    // one whenever the range changes.
    const bool sameList = m_regions.size() == old.m_regions.size() && m_regions.isSharedWith(old.m_regions);
    return m_page != old.m_page || m_imageRect != old.m_imageRect || m_color != old.m_color || !sameList;
}

// Only the addresses of the observables are kept, so both must outlive the painter.
AyahHoverGlowPainter::AyahHoverGlowPainter(Observable<std::optional<AyahHoverTarget>>& target, Observable<double>& fade,
                                           int page, QRectF imageRect, QColor color)
    : m_target(&target), m_fade(&fade), m_page(page), m_imageRect(imageRect), m_color(std::move(color)) {}

double AyahHoverGlowPainter::gradientRadius(const QRectF& bounds) {
    // A 400 by 50 box gives 220 and a 400 by 300 box gives 300; an empty box falls back to 1, so
    // the radius stays positive.
    const double radius = std::max(bounds.height(), 0.55 * bounds.width());
    return radius <= 0 ? 1 : radius;
}

void AyahHoverGlowPainter::paint(QPainter& painter, const QSizeF&) const {
    const std::optional<AyahHoverTarget>& target = m_target->value();
    const double fade = m_fade->value();
    // At a fade of 0.01 the strongest alpha would be 0.0009, less than one step of an 8-bit
    // channel.
    if (!target || !target->region || fade <= 0.01 || m_imageRect.isEmpty()) return;
    const QList<QRectF> lines = stretched(mergedInkLineRectsForMushafAyah(*target->region, m_imageRect, m_page));
    if (lines.isEmpty()) return;
    QRectF bounds = lines.first();
    for (const QRectF& r : lines) bounds = bounds.united(r);
    const QPainterPath path = roundedHighlightPath(lines, 0);
    QRadialGradient glow(target->position, gradientRadius(bounds));
    // Past the radius the outer colour continues, so the far ends of a long line keep the 0.04
    // tint.
    glow.setSpread(QGradient::PadSpread);
    glow.setColorAt(0.0, withOpacity(m_color, 0.09 * fade));
    glow.setColorAt(1.0, withOpacity(m_color, 0.04 * fade));
    fill(painter, path, glow);
}

// Target and fade are left out because paint() reads their current values and subscribeRepaint()
// reports their changes.
bool AyahHoverGlowPainter::shouldRepaint(const AyahHoverGlowPainter& old) const {
    return m_imageRect != old.m_imageRect || m_color != old.m_color || m_page != old.m_page;
}

std::vector<Subscription> AyahHoverGlowPainter::subscribeRepaint(const std::function<void()>& repaint) const {
    std::vector<Subscription> subscriptions;
    // Each callback holds its own copy of the function, so the argument may go away, but what it
    // captures must live as long as the subscriptions.
    subscriptions.push_back(m_target->subscribe([repaint](const auto&) { repaint(); }));
    subscriptions.push_back(m_fade->subscribe([repaint](double) { repaint(); }));
    return subscriptions;
}
