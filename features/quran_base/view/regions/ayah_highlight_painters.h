#pragma once

#include "features/quran_base/view/regions/highlight_accent.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"
#include "platform/base/observable.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

// What the reader marks on a printed page, painted over the page image in
// the chrome's accent colour (copied from HighlightAccent when a painter is
// built), fill only. All geometry comes from `imageRect`, the rectangle of
// the page image on the canvas; the size handed to paint() is not used.

// The wash of one ayah: the navigation or selection highlight, and the
// ayah being recited in a layer of its own. `t` runs 0 → 1 as it fades in.
class AyahHighlightPainter {
public:
    // How much taller than its ink box a washed line is drawn.
    static constexpr double kStretch = 1.75;

    AyahHighlightPainter(MushafAyahRegionRef region, QRectF imageRect, int page, double t, double baseAlpha = 0.1,
                         double peakAlpha = 0.12);

    void paint(QPainter& painter, const QSizeF& size) const;
    // Only the washed lines take the pointer (half-open: a point on a right
    // or bottom edge is outside).
    bool hitTest(QPointF position) const;
    bool shouldRepaint(const AyahHighlightPainter& old) const;

    // `factor` times the height about the same centre; left and right kept.
    static QRectF stretchRectVertically(const QRectF& rect, double factor);
    // Line rectangles stretched ×1.75, joined into one outline with bridge
    // 0.5 so that the lines of an ayah fuse.
    static QPainterPath washPath(const QList<QRectF>& lineRects);

    const QColor& color() const { return m_color; }

private:
    MushafAyahRegionRef m_region;
    int m_page;
    QRectF m_imageRect;
    double m_t;
    QColor m_color;
    double m_baseAlpha;
    double m_peakAlpha;
};

// Every ayah of a picked range on the page, washed as one shape, so that
// neighbouring ayahs fuse instead of doubling the alpha where they meet.
class AyahRangeHighlightPainter {
public:
    static constexpr double kAlpha = 0.14;

    AyahRangeHighlightPainter(QRectF imageRect, int page, QList<MushafAyahRegionRef> regions);

    void paint(QPainter& painter, const QSizeF& size) const;
    bool shouldRepaint(const AyahRangeHighlightPainter& old) const;

    const QColor& color() const { return m_color; }

private:
    QList<MushafAyahRegionRef> m_regions;
    int m_page;
    QRectF m_imageRect;
    QColor m_color;
};

// The ayah under the mouse and the pointer on the page view's canvas.
struct AyahHoverTarget {
    MushafAyahRegionRef region;
    QPointF position;
    bool operator==(const AyahHoverTarget& other) const { return region == other.region && position == other.position; }
};

// A soft glow under the hovered ayah, brightest at the pointer, fading in
// and out with `fade` (0 hidden, 1 shown). Changes of the target or the fade
// repaint through subscribeRepaint(), without a new painter.
class AyahHoverGlowPainter {
public:
    AyahHoverGlowPainter(Observable<std::optional<AyahHoverTarget>>& target, Observable<double>& fade, int page,
                         QRectF imageRect, QColor color = HighlightAccent::current().value());

    void paint(QPainter& painter, const QSizeF& size) const;
    bool shouldRepaint(const AyahHoverGlowPainter& old) const;
    // Calls `repaint` on every change of the target or the fade, while the
    // subscriptions live.
    [[nodiscard]] std::vector<Subscription> subscribeRepaint(const std::function<void()>& repaint) const;

    // The glow's reach over the union of the stretched lines.
    static double gradientRadius(const QRectF& bounds);

    const QColor& color() const { return m_color; }

private:
    Observable<std::optional<AyahHoverTarget>>* m_target;
    Observable<double>* m_fade;
    int m_page;
    QRectF m_imageRect;
    QColor m_color;
};
