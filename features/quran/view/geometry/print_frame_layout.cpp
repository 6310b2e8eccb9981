/*
 * Describes which window of the printed canvas a page shows, for odd and even pages, alone or in a
 * spread. A page shown alone also has a mirror axis and a split line, which divide its window into
 * a printed side and a mirrored side; a spread half has neither, so both sides come back empty.
 */
#include "features/quran/view/geometry/tavel_frame_layout.h"

#include <QHash>

TavelFrameLayout TavelFrameLayout::of(bool odd, bool spread) {
    if (spread) return odd ? TavelFrameLayout{56.5, kTavelCanvasWidth, {}, {}, 0} : TavelFrameLayout{0, 5163.5, {}, {}, 0};
    return odd ? TavelFrameLayout{-734, kTavelCanvasWidth, 2243, 2121.5, -17.5}
               : TavelFrameLayout{0, 5952, 2976, 3097.5, 19.25};
}

// Maps x to 2 · mirrorX − x: with the axis at 2976, 0 lands on 5952. Without an axis it reflects
// about 0.
TavelMat3 TavelFrameLayout::mirror() const {
    return TavelMat3({-1, 0, 2 * mirrorX.value_or(0), 0, 1, 0, 0, 0, 1});
}

// The split lies 121.5 beyond the axis, and the side of the split that holds the axis is the
// printed one.
std::optional<QRectF> TavelFrameLayout::printedSide() const {
    if (!mirrorX || !splitX) return std::nullopt;
    if (*splitX > *mirrorX) return QRectF(QPointF(left - 50, -50), QPointF(*splitX, kTavelCanvasHeight + 100));
    return QRectF(QPointF(*splitX, -50), QPointF(right + 50, kTavelCanvasHeight + 100));
}

std::optional<QRectF> TavelFrameLayout::mirroredSide() const {
    if (!mirrorX || !splitX) return std::nullopt;
    if (*splitX > *mirrorX) return QRectF(QPointF(*splitX, -50), QPointF(right + 50, kTavelCanvasHeight + 100));
    return QRectF(QPointF(left - 50, -50), QPointF(*splitX, kTavelCanvasHeight + 100));
}

double TavelFrameLayout::spineEdge(bool spineLeft) const {
    if (mirrorX) return spineLeft ? left : right;
    return spineLeft ? 0 : kTavelCanvasWidth;
}

// Absent values are written as "null", so a spread's key cannot match that of a page shown alone.
QString TavelFrameLayout::key() const {
    auto opt = [](const std::optional<double>& v) { return v ? tavelNumberText(*v) : QStringLiteral("null"); };
    return tavelNumberText(left) + QLatin1Char('|') + tavelNumberText(right) + QLatin1Char('|') + opt(mirrorX) +
           QLatin1Char('|') + opt(splitX) + QLatin1Char('|') + tavelNumberText(shiftX);
}

std::size_t qHash(const TavelFrameLayout& layout, std::size_t seed) { return qHash(layout.key(), seed); }
