/*
 * Works out window rectangles by pure arithmetic, with no window or screen touched. A new window
 * is sized and centred in logical pixels, then turned into physical ones at the same dpi; stored
 * rectangles are fitted in physical pixels throughout.
 */
#include "host/window_geometry.h"

#include <algorithm>

namespace {

constexpr int defaultWidth = 1100;
constexpr int defaultHeight = 820;
constexpr int minimumWidth = 680;
constexpr int minimumHeight = 620;

// A dpi of zero or less counts as scale 1, which also keeps toLogical() from dividing by zero.
double scaleFor(int dpi) { return dpi > 0 ? dpi / 96.0 : 1.0; }

// Conversions truncate towards zero, as the window manager does.
int toLogical(int physical, double scale) { return int(physical / scale); }
int toPhysical(int logical, double scale) { return int(logical * scale); }

}  // namespace

InitialWindowGeometry initialWindowGeometry(const QRect& workArea, int dpi) {
    const double scale = scaleFor(dpi);
    const int x0 = toLogical(workArea.x(), scale);
    const int y0 = toLogical(workArea.y(), scale);
    const int areaWidth = toLogical(workArea.width(), scale);
    const int areaHeight = toLogical(workArea.height(), scale);
    const int w = std::min(areaWidth, defaultWidth);
    const int h = std::min(areaHeight, defaultHeight);
    // On 1920 x 1040 at 120 dpi the logical area is 1536 x 832, so a window of 1100 x 820 opens at
    // (218, 6).
    return {QPoint(x0 + (areaWidth - w) / 2, y0 + (areaHeight - h) / 2), QSize(w, h)};
}

QRect physicalWindowRect(QPoint origin, QSize size, int dpi) {
    const double scale = scaleFor(dpi);
    return QRect(toPhysical(origin.x(), scale), toPhysical(origin.y(), scale), toPhysical(size.width(), scale),
                 toPhysical(size.height(), scale));
}

QSize minimumTrackingSize(int dpi) {
    const double scale = scaleFor(dpi);
    return QSize(toPhysical(minimumWidth, scale), toPhysical(minimumHeight, scale));
}

QRect fitRectToWorkArea(const QRect& rect, const QRect& workArea) {
    if (workArea.isEmpty()) return rect;
    // A window that fits keeps its place, even partly off the edge, but never
    // with its title bar above the work area, where it could not be moved
    // or closed.
    if (rect.width() <= workArea.width() && rect.height() <= workArea.height())
        return rect.top() < workArea.top() ? rect.translated(0, workArea.top() - rect.top()) : rect;
    // Shrinking comes first, so that the upper limits below cannot fall under the lower ones,
    // which std::clamp requires. On a 900 x 700 area at the origin, a 1600 x 500 window at (100,
    // 300) becomes 900 x 500 at (0, 200).
    const QSize size = rect.size().boundedTo(workArea.size());
    const int x = std::clamp(rect.x(), workArea.left(), workArea.left() + workArea.width() - size.width());
    const int y = std::clamp(rect.y(), workArea.top(), workArea.top() + workArea.height() - size.height());
    return QRect(QPoint(x, y), size);
}

QRect clientRectInFrame(const QRect& frame, const QMargins& margins) {
    const QRect inner = frame.marginsRemoved(margins);
    // Margins of 4 left and right turn a width of 5 into -3, which is raised to 1.
    return QRect(inner.topLeft(), inner.size().expandedTo(QSize(1, 1)));
}
