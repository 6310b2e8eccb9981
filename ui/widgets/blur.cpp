/*
 * Blurs an image by shrinking it, averaging it with repeated box passes and scaling it back to its
 * size. The box pass works along rows, so the picture is transposed to blur its columns and
 * transposed again to restore it.
 */
#include "ui/widgets/blur.h"

#include <QtMath>

#include <vector>

namespace {

// One horizontal box pass of radius r over premultiplied ARGB32 rows,
// edges clamped.
void boxPassH(QImage& img, int r) {
    if (r <= 0) return;
    const int w = img.width();
    const int h = img.height();
    std::vector<quint32> line(static_cast<size_t>(w));
    const int window = 2 * r + 1;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(img.scanLine(y));
        // Results are written back into the row, so the sums read from this copy and not from
        // pixels already blurred.
        std::copy(row, row + w, line.begin());
        int sa = 0, sr = 0, sg = 0, sb = 0;
        auto px = [&](int x) { return line[size_t(qBound(0, x, w - 1))]; };
        for (int i = -r; i <= r; ++i) {
            const quint32 p = px(i);
            sa += qAlpha(p), sr += qRed(p), sg += qGreen(p), sb += qBlue(p);
        }
        // The sums slide along: each step drops the pixel at x - r and adds the one at x + r + 1,
        // so the cost does not grow with the radius.
        for (int x = 0; x < w; ++x) {
            row[x] = qRgba(sr / window, sg / window, sb / window, sa / window);
            const quint32 out = px(x - r);
            const quint32 in = px(x + r + 1);
            sa += qAlpha(in) - qAlpha(out);
            sr += qRed(in) - qRed(out);
            sg += qGreen(in) - qGreen(out);
            sb += qBlue(in) - qBlue(out);
        }
    }
}

// Reads and writes whole 32-bit pixels, so the image must have such a format.
QImage transposed(const QImage& img) {
    QImage out(img.height(), img.width(), img.format());
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) reinterpret_cast<quint32*>(out.scanLine(x))[y] = row[x];
    }
    return out;
}

}  // namespace

QImage gaussianBlurred(const QImage& image, qreal sigma) {
    if (image.isNull() || sigma <= 0.1) return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal dpr = image.devicePixelRatio();
    const qreal sigmaPx = sigma * dpr;
    // Work at a scale where the blur radius is a few pixels: blurring hides
    // the detail lost by downscaling.
    const qreal scale = sigmaPx > 4 ? 4 / sigmaPx : 1.0;
    const QSize small(qMax(1, qRound(image.width() * scale)), qMax(1, qRound(image.height() * scale)));
    QImage work = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal s = sigmaPx * scale;
    // Three box passes of this width approximate the Gaussian.
    const int r = qMax(1, qRound((qSqrt(12 * s * s / 3 + 1) - 1) / 2));
    for (int i = 0; i < 3; ++i) boxPassH(work, r);
    work = transposed(work);
    for (int i = 0; i < 3; ++i) boxPassH(work, r);
    work = transposed(work);
    QImage out = work.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The transposed copies do not carry the ratio, so it is set again here.
    out.setDevicePixelRatio(dpr);
    return out;
}
