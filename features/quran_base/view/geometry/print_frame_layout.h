#pragma once

#include "features/quran_base/view/geometry/print_mat3.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <optional>

// The printed-page canvas every frame and placement is given in.
inline constexpr double kPrintCanvasWidth = 5220;
inline constexpr double kPrintCanvasHeight = 7291;

// The horizontal window of the frame canvas that one page uses. A single
// page rebuilds its spine side by mirroring the outer half of the art; a
// half of a spread is cut on its spine side instead.
struct PrintFrameLayout {
    double left = 0;
    double right = kPrintCanvasWidth;
    std::optional<double> mirrorX;
    std::optional<double> splitX;
    double shiftX = 0;

    // Odd pages are the right-hand half of a spread.
    static PrintFrameLayout of(bool odd, bool spread);

    QRectF rect() const { return QRectF(QPointF(left, 0), QPointF(right, kPrintCanvasHeight)); }
    QSizeF size() const { return QSizeF(right - left, kPrintCanvasHeight); }
    PrintMat3 mirror() const;
    // The parts of the canvas printed and mirrored; none without a mirror.
    std::optional<QRectF> printedSide() const;
    std::optional<QRectF> mirroredSide() const;
    // Canvas x of the window's spine side.
    double spineEdge(bool spineLeft) const;
    // "left|right|mirror|split|shift", each with a decimal, absent as "null".
    QString key() const;
    QString toString() const { return QStringLiteral("PrintFrameLayout(") + key() + QLatin1Char(')'); }

    bool operator==(const PrintFrameLayout& o) const { return key() == o.key(); }
    bool operator!=(const PrintFrameLayout& o) const { return !(*this == o); }
};

std::size_t qHash(const PrintFrameLayout& layout, std::size_t seed = 0);
