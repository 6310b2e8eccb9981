/*
 * Chooses which part of the frame canvas a page shows and, for a single page, where the art is
 * reflected to make up its spine side. The factory picks the numbers by page side and spread; the
 * other methods derive the reflection, the two clip areas and the spine edge from them. Equality
 * and hashing both go through the text key, so they agree.
 */
#include "features/quran_base/view/geometry/print_frame_layout.h"

#include <QHash>

// Both halves of a spread are 5163.5 wide.
PrintFrameLayout PrintFrameLayout::of(bool odd, bool spread) {
    if (spread)
        return odd ? PrintFrameLayout{56.5, kPrintCanvasWidth, {}, {}, 0} : PrintFrameLayout{0, 5163.5, {}, {}, 0};
    // The printed art and its mirror meet in a gap of the top and bottom
    // chains of diamonds (about 150.5 units apart, 99 wide): cut anywhere
    // else, a diamond is halved and runs into its mirror image.
    return odd ? PrintFrameLayout{-734, kPrintCanvasWidth, 2243, 2168, -17.5}
               : PrintFrameLayout{0, 5952, 2976, 3051, 19.25};
}

// Maps x to 2 * mirrorX - x. For an odd single page that is 4486 - x, which sends the window's
// left edge, -734, to its right edge, 5220.
PrintMat3 PrintFrameLayout::mirror() const { return PrintMat3({-1, 0, 2 * mirrorX.value_or(0), 0, 1, 0, 0, 0, 1}); }

std::optional<QRectF> PrintFrameLayout::printedSide() const {
    if (!mirrorX || !splitX) return std::nullopt;
    // A split to the right of the mirror means the printed art is on the left, as on even pages:
    // there it spans -50 … 3051, and the reflection 3051 … 6002.
    if (*splitX > *mirrorX) return QRectF(QPointF(left - 50, -50), QPointF(*splitX, kPrintCanvasHeight + 100));
    return QRectF(QPointF(*splitX, -50), QPointF(right + 50, kPrintCanvasHeight + 100));
}

std::optional<QRectF> PrintFrameLayout::mirroredSide() const {
    if (!mirrorX || !splitX) return std::nullopt;
    if (*splitX > *mirrorX) return QRectF(QPointF(*splitX, -50), QPointF(right + 50, kPrintCanvasHeight + 100));
    return QRectF(QPointF(left - 50, -50), QPointF(*splitX, kPrintCanvasHeight + 100));
}

// A spread half answers with the canvas edge, 0 or 5220, and not with its cut at 56.5 or 5163.5.
double PrintFrameLayout::spineEdge(bool spineLeft) const {
    if (mirrorX) return spineLeft ? left : right;
    return spineLeft ? 0 : kPrintCanvasWidth;
}

QString PrintFrameLayout::key() const {
    auto opt = [](const std::optional<double>& v) { return v ? printNumberText(*v) : QStringLiteral("null"); };
    return printNumberText(left) + QLatin1Char('|') + printNumberText(right) + QLatin1Char('|') + opt(mirrorX) +
           QLatin1Char('|') + opt(splitX) + QLatin1Char('|') + printNumberText(shiftX);
}

std::size_t qHash(const PrintFrameLayout& layout, std::size_t seed) { return qHash(layout.key(), seed); }
