/*
 * A 3 by 3 matrix for plane transforms, stored row by row and applied to column vectors. Products
 * therefore act from right to left, and translations sit in entries 2 and 5. Points are divided by
 * the bottom row's result, so matrices differing only by a common factor map alike.
 */
#include "features/quran_base/view/geometry/print_mat3.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

PrintMat3 PrintMat3::scaleTranslate(double sx, double tx, double sy, double ty) {
    return PrintMat3({sx, 0, tx, 0, sy, ty, 0, 0, 1});
}

// Mapping x from 10..20 onto 100..120 gives scale 2 and offset 100 - 10 * 2 = 80, so 15 lands on
// 110. The source needs a nonzero width and height.
PrintMat3 PrintMat3::rectToRect(const QRectF& from, const QRectF& to) {
    const double sx = to.width() / from.width();
    const double sy = to.height() / from.height();
    return scaleTranslate(sx, to.left() - from.left() * sx, sy, to.top() - from.top() * sy);
}

PrintMat3 PrintMat3::operator*(const PrintMat3& b) const {
    PrintMat3 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += m[row * 3 + k] * b.m[k * 3 + col];
            r.m[row * 3 + col] = sum;
        }
    return r;
}

QPointF PrintMat3::apply(const QPointF& p) const {
    double x = m[0] * p.x() + m[1] * p.y() + m[2];
    double y = m[3] * p.x() + m[4] * p.y() + m[5];
    const double w = m[6] * p.x() + m[7] * p.y() + m[8];
    if (w != 0) {  // NaN compares unequal, so it divides
        x /= w;
        y /= w;
    }
    return {x, y};
}

// A tilted rectangle is no longer upright, so the result is the box around its four moved corners.
QRectF PrintMat3::applyRect(const QRectF& r) const {
    const QPointF corners[] = {apply(r.topLeft()), apply(r.topRight()), apply(r.bottomRight()), apply(r.bottomLeft())};
    double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPointF& c : corners) {
        left = std::min(left, c.x());
        right = std::max(right, c.x());
        top = std::min(top, c.y());
        bottom = std::max(bottom, c.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

PrintMat3 PrintMat3::inverse() const {
    const auto& a = m;
    const double det =
        a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
    // A matrix that cannot be inverted gives the identity, so callers get a mapping that changes
    // nothing and no sign of the failure.
    if (det == 0 || !std::isfinite(det)) return identity();
    return PrintMat3(
        {(a[4] * a[8] - a[5] * a[7]) / det, (a[2] * a[7] - a[1] * a[8]) / det, (a[1] * a[5] - a[2] * a[4]) / det,
         (a[5] * a[6] - a[3] * a[8]) / det, (a[0] * a[8] - a[2] * a[6]) / det, (a[2] * a[3] - a[0] * a[5]) / det,
         (a[3] * a[7] - a[4] * a[6]) / det, (a[1] * a[6] - a[0] * a[7]) / det, (a[0] * a[4] - a[1] * a[3]) / det});
}

// Blends towards the identity: t = 0 gives this matrix, t = 1 the identity, and an entry 1.01 on
// the diagonal is 1.005 halfway.
PrintMat3 PrintMat3::lerp(double t) const {
    const PrintMat3 id;
    PrintMat3 r;
    for (int i = 0; i < 9; ++i) r.m[i] = m[i] + (id.m[i] - m[i]) * t;
    return r;
}

PrintMat3 PrintMat3::normalised() const {
    const double w = m[8];
    // A zero last entry cannot be scaled to 1, so that matrix stays as it is.
    if (w == 0 || w == 1) return *this;
    PrintMat3 r;
    for (int i = 0; i < 9; ++i) r.m[i] = m[i] / w;
    return r;
}

QMatrix4x4 PrintMat3::toMatrix4() const {
    // The plane's third row and column move to the fourth, leaving z untouched; entries narrow to
    // float.
    return QMatrix4x4(float(m[0]), float(m[1]), 0, float(m[2]),  //
                      float(m[3]), float(m[4]), 0, float(m[5]),  //
                      0, 0, 1, 0,                                //
                      float(m[6]), float(m[7]), 0, float(m[8]));
}

QString PrintMat3::toString() const {
    QStringList parts;
    for (double v : m) parts << printNumberText(v);
    return QStringLiteral("PrintMat3(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString printNumberText(double value) {
    // Non-finite values leave early, or the steps below would add a decimal to their names.
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Shortest text that reads back as the same double, with a decimal kept.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 1e+20 is rewritten as 100000000000000000000 and then gains ".0" below, as does a whole
    // number such as 2.
    if (text.contains(QLatin1Char('e'))) {
        // Large or tiny magnitudes: spell them out plainly.
        text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    }
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}
