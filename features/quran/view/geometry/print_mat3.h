#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>

// A 3×3 matrix over column vectors (x, y, 1), stored row-major: m[0..2] is
// the first row. A value: every operation returns a new matrix.
class TavelMat3 {
public:
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    TavelMat3() = default;
    explicit TavelMat3(const std::array<double, 9>& values) : m(values) {}

    static TavelMat3 identity() { return {}; }
    // Note the order: x scale, x translation, y scale, y translation.
    static TavelMat3 scaleTranslate(double sx, double tx, double sy, double ty);
    // Maps `from` onto `to` axis by axis.
    static TavelMat3 rectToRect(const QRectF& from, const QRectF& to);

    // The product: (a * b) applies b first.
    TavelMat3 operator*(const TavelMat3& b) const;
    // Divides by the homogeneous coordinate unless it is zero (NaN divides).
    QPointF apply(const QPointF& point) const;
    // Bounding box of the four mapped corners (not a rotated rectangle).
    QRectF applyRect(const QRectF& rect) const;
    // The identity when the determinant is zero, infinite or NaN.
    TavelMat3 inverse() const;
    // Moved towards the identity by t, entry by entry.
    TavelMat3 lerp(double t) const;
    // All entries divided by m8, unless m8 is 0 or 1.
    TavelMat3 normalised() const;
    QMatrix4x4 toMatrix4() const;
    QString toString() const;

    bool operator==(const TavelMat3& other) const { return m == other.m; }
    bool operator!=(const TavelMat3& other) const { return m != other.m; }
};

// A double as the keys write it: at least one decimal ("0.0", "5163.5").
QString tavelNumberText(double value);
