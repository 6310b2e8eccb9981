#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>

// A 3×3 matrix over column vectors (x, y, 1), stored row-major: m[0..2] is
// the first row. A value: every operation returns a new matrix.
class PrintMat3 {
public:
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    PrintMat3() = default;
    explicit PrintMat3(const std::array<double, 9>& values) : m(values) {}

    static PrintMat3 identity() { return {}; }
    // Note the order: x scale, x translation, y scale, y translation.
    static PrintMat3 scaleTranslate(double sx, double tx, double sy, double ty);
    // Maps `from` onto `to` axis by axis.
    static PrintMat3 rectToRect(const QRectF& from, const QRectF& to);

    // The product: (a * b) applies b first.
    PrintMat3 operator*(const PrintMat3& b) const;
    // Divides by the homogeneous coordinate unless it is zero (NaN divides).
    QPointF apply(const QPointF& point) const;
    // Bounding box of the four mapped corners (not a rotated rectangle).
    QRectF applyRect(const QRectF& rect) const;
    // The identity when the determinant is zero, infinite or NaN.
    PrintMat3 inverse() const;
    // Moved towards the identity by t, entry by entry.
    PrintMat3 lerp(double t) const;
    // All entries divided by m8, unless m8 is 0 or 1.
    PrintMat3 normalised() const;
    QMatrix4x4 toMatrix4() const;
    QString toString() const;

    bool operator==(const PrintMat3& other) const { return m == other.m; }
    bool operator!=(const PrintMat3& other) const { return m != other.m; }
};

// A double as the keys write it: at least one decimal ("0.0", "5163.5").
QString printNumberText(double value);
