#include "features/quran_base/view/pictures/mushaf_fill_raster.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Curves are cut into lines no further than this from the curve, in pixels.
constexpr float kFlatness = 0.1f;
constexpr int kMaxCurveLines = 256;
constexpr int kBlock = 16;  // cells per bit of the touched-cells map

// floor and ceil for the small values here, inline: without SSE 4.1 the
// library's are calls, paid several times per line and pixel.
inline int floorOf(float v) {
    const int i = int(v);
    return i - (float(i) > v);
}
inline int ceilOf(float v) {
    const int i = int(v);
    return i + (float(i) < v);
}

inline quint32 byteMul(quint32 x, quint32 a) {
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// Signed-area coverage of one outline over a box of pixels: every line adds,
// to the cells it crosses, how much of each pixel row it opens or closes
// (its height there, signed by direction) split by where in the cells it
// runs. A running sum along a row then gives each pixel's winding coverage.
// The map of touched 64-cell blocks lets that sum skip the long untouched
// stretches inside and outside large fills.
class Coverage {
public:
    void reset(int width, int height) {
        m_width = width;
        m_height = height;
        m_stride = width + 2;
        m_words = (m_stride + kBlock * 64 - 1) / (kBlock * 64);
        const size_t cells = size_t(m_stride) * size_t(height);
        const size_t bits = size_t(m_words) * size_t(height);
        // Both stay all zero between outlines: the row pass clears what it reads.
        if (m_cells.size() < cells) m_cells.assign(cells, 0.f);
        if (m_touched.size() < bits) m_touched.assign(bits, 0);
    }

    // A line in box coordinates; parts outside the box are clipped, those
    // to its left kept as a vertical line on its left side (they still open
    // or close every pixel of their rows inside the box).
    void line(float x0, float y0, float x1, float y1) {
        if (!(y0 != y1)) return;  // level, or not a number
        const float h = float(m_height), w = float(m_width);
        if ((y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h)) return;
        const float dxdy = (x1 - x0) / (y1 - y0);
        if (y0 < 0)
            x0 += (0 - y0) * dxdy, y0 = 0;
        else if (y0 > h)
            x0 += (h - y0) * dxdy, y0 = h;
        if (y1 < 0)
            x1 += (0 - y1) * dxdy, y1 = 0;
        else if (y1 > h)
            x1 += (h - y1) * dxdy, y1 = h;
        if (x0 >= w && x1 >= w) return;
        if (x0 <= 0 && x1 <= 0) return cells(0, y0, 0, y1);
        if (x0 >= 0 && x1 >= 0 && x0 <= w && x1 <= w) return cells(x0, y0, x1, y1);
        // Crosses a side: cut where it does.
        float ts[4] = {0, 0, 0, 1};
        int n = 1;
        const float dx = x1 - x0;
        for (const float side : {0.f, w}) {
            const float t = (side - x0) / dx;
            if (t > 0 && t < 1) ts[n++] = t;
        }
        std::sort(ts + 1, ts + n);
        ts[n] = 1;
        for (int i = 0; i < n; ++i) {
            const float ta = ts[i], tb = ts[i + 1];
            const float xa = x0 + dx * ta, xb = x0 + dx * tb;
            const float ya = y0 + (y1 - y0) * ta, yb = y0 + (y1 - y0) * tb;
            const float mid = (xa + xb) / 2;
            if (mid >= w) continue;
            if (mid <= 0)
                cells(0, ya, 0, yb);
            else
                cells(std::clamp(xa, 0.f, w), ya, std::clamp(xb, 0.f, w), yb);
        }
    }

    // Blends `colour` (premultiplied) over `image` rows [top, top + height)
    // and columns [left, left + width) with the coverage, clearing it.
    void blend(uchar* bits, qsizetype bytesPerLine, int left, int top, quint32 colour, bool evenOdd) {
        const bool opaque = qAlpha(colour) == 255;
        const auto coverageOf = [evenOdd](float sum) {
            float c = std::fabs(sum);
            if (evenOdd) {
                c -= 2.f * float(floorOf(c * 0.5f));
                if (c > 1.f) c = 2.f - c;
            } else if (c > 1.f) {
                c = 1.f;
            }
            return int(c * 255.f + 0.5f);
        };
        const auto put = [&](quint32* px, int cov) {
            if (cov == 0) return;
            if (cov == 255 && opaque) {
                *px = colour;
                return;
            }
            const quint32 s = cov == 255 ? colour : byteMul(colour, quint32(cov));
            *px = s + byteMul(*px, 255 - qAlpha(s));
        };
        for (int y = 0; y < m_height; ++y) {
            float* row = m_cells.data() + size_t(y) * size_t(m_stride);
            quint64* touched = m_touched.data() + size_t(y) * size_t(m_words);
            auto* out = reinterpret_cast<quint32*>(bits + qsizetype(top + y) * bytesPerLine) + left;
            float sum = 0;
            for (int start = 0; start < m_width; start += kBlock) {
                const int end = std::min(start + kBlock, m_width);
                const int block = start / kBlock;
                if (touched[block / 64] & (quint64(1) << (block % 64))) {
                    // The running sum first, then a blend without branches
                    // (no coverage leaves a pixel as it is, full coverage of
                    // an opaque colour puts the colour): on glyph edges the
                    // branches would be mispredicted half the time.
                    quint32 cover[kBlock];
                    const int n = end - start;
                    for (int i = 0; i < n; ++i) {
                        sum += row[start + i];
                        row[start + i] = 0;
                        cover[i] = quint32(coverageOf(sum));
                    }
                    quint32* px = out + start;
                    for (int i = 0; i < n; ++i) {
                        const quint32 s = byteMul(colour, cover[i]);
                        px[i] = s + byteMul(px[i], 255 - qAlpha(s));
                    }
                    continue;
                }
                const int cov = coverageOf(sum);
                if (cov == 0) continue;
                if (cov == 255 && opaque) {
                    std::fill(out + start, out + end, colour);
                } else {
                    for (int x = start; x < end; ++x) put(out + x, cov);
                }
            }
            // The two cells past the right side take what lines there add.
            row[m_width] = row[m_width + 1] = 0;
            std::fill(touched, touched + m_words, 0);
        }
    }

private:
    void mark(float* row, int y, int from, int to) {
        (void)row;
        quint64* touched = m_touched.data() + size_t(y) * size_t(m_words);
        for (int b = from / kBlock; b <= to / kBlock; ++b) touched[b / 64] |= quint64(1) << (b % 64);
    }

    // A line inside the box: 0 <= x <= width, 0 <= y <= height.
    void cells(float x0, float y0, float x1, float y1) {
        if (y0 == y1) return;
        float dir = 1;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dir = -1;
        }
        const float dxdy = (x1 - x0) / (y1 - y0);
        const int last = std::min(m_height, ceilOf(y1));
        const float w = float(m_width);
        float x = x0;
        for (int y = int(y0); y < last; ++y) {
            const float dy = std::min(float(y + 1), y1) - std::max(float(y), y0);
            const float xNext = std::clamp(x + dxdy * dy, 0.f, w);
            const float d = dy * dir;
            const float xa = std::min(x, xNext), xb = std::max(x, xNext);
            float* row = m_cells.data() + size_t(y) * size_t(m_stride);
            const int ia = floorOf(xa), ib = ceilOf(xb);
            if (ib <= ia + 1) {
                // Within one cell: split by the mean position in it.
                const float xm = 0.5f * (x + xNext) - float(ia);
                row[ia] += d - d * xm;
                row[ia + 1] += d * xm;
                mark(row, y, ia, ia + 1);
            } else {
                // Across several cells: the area right of the line in each.
                const float s = 1.f / (xb - xa);
                const float fa = xa - float(ia);
                const float a0 = 0.5f * s * (1.f - fa) * (1.f - fa);
                const float fb = xb - float(ib) + 1.f;
                const float am = 0.5f * s * fb * fb;
                row[ia] += d * a0;
                if (ib == ia + 2) {
                    row[ia + 1] += d * (1.f - a0 - am);
                } else {
                    const float a1 = s * (1.5f - fa);
                    row[ia + 1] += d * (a1 - a0);
                    for (int i = ia + 2; i < ib - 1; ++i) row[i] += d * s;
                    const float a2 = a1 + float(ib - ia - 3) * s;
                    row[ib - 1] += d * (1.f - a2 - am);
                }
                row[ib] += d * am;
                mark(row, y, ia, ib);
            }
            x = xNext;
        }
    }

    std::vector<float> m_cells;
    std::vector<quint64> m_touched;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    int m_words = 0;
};

struct Point {
    float x, y;
};

// Walks an outline in pixels, closing every subpath as a fill does, and
// hands each line (curves cut into lines) to `line`.
template <typename Line>
void walk(const QPainterPath& path, const QTransform& t, float ox, float oy, Line&& line) {
    const auto map = [&](const QPainterPath::Element& e) {
        return Point{float(t.m11() * e.x + t.m21() * e.y + t.dx()) - ox,
                     float(t.m12() * e.x + t.m22() * e.y + t.dy()) - oy};
    };
    const int n = path.elementCount();
    Point start{0, 0}, at{0, 0};
    bool open = false;
    const auto close = [&] {
        if (open && (at.x != start.x || at.y != start.y)) line(at, start);
    };
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            close();
            start = at = map(e);
            open = true;
            break;
        case QPainterPath::LineToElement: {
            const Point p = map(e);
            line(at, p);
            at = p;
            break;
        }
        case QPainterPath::CurveToElement: {
            if (i + 2 >= n) return;
            const Point p0 = at, p1 = map(e), p2 = map(path.elementAt(i + 1)), p3 = map(path.elementAt(i + 2));
            i += 2;
            // Enough lines that none strays further than the flatness.
            const float ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
            const float bx = p1.x - 2 * p2.x + p3.x, by = p1.y - 2 * p2.y + p3.y;
            const float dd = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
            const float steps = std::sqrt(0.75f * dd / kFlatness);
            const int count = steps >= 1 ? ceilOf(std::min(steps, float(kMaxCurveLines))) : 1;  // NaN: one
            Point prev = p0;
            for (int k = 1; k <= count; ++k) {
                const float u = float(k) / float(count), v = 1 - u;
                const float b0 = v * v * v, b1 = 3 * v * v * u, b2 = 3 * v * u * u, b3 = u * u * u;
                const Point p = k == count ? p3
                                           : Point{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                                                   b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
                line(prev, p);
                prev = p;
            }
            at = p3;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;  // read with its curve
        }
    }
    close();
}

Coverage& coverage() {
    thread_local Coverage c;
    return c;
}

// The box of an outline's points, read from them alone. The path's own
// controlPointRect() and boundingRect() work theirs out on first use and
// keep it inside the path's data, which every palette's picture of a page
// shares: two threads asking at once can find the box marked as worked out
// before it is, and an outline would be left out. Snapshots are drawn on
// workers and on the interface thread together, so nothing here writes into
// a path.
QRectF controlBox(const QPainterPath& path) {
    const int n = path.elementCount();
    if (n == 0) return {};
    const QPainterPath::Element& first = path.elementAt(0);
    double left = first.x, right = first.x, top = first.y, bottom = first.y;
    for (int i = 1; i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        left = std::min(left, e.x);
        right = std::max(right, e.x);
        top = std::min(top, e.y);
        bottom = std::max(bottom, e.y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace

void fillMushafPicture(const MushafPicture& picture, QImage& image, const QTransform& toImage) {
    if (image.isNull() || picture.size.isEmpty()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied || toImage.type() > QTransform::TxShear) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(toImage);
        picture.paint(p, QRectF(QPointF(0, 0), picture.size));
        return;
    }
    uchar* bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const int W = image.width(), H = image.height();

    size_t nextImage = 0;
    const auto drawImagesUpTo = [&](size_t drawn) {
        if (nextImage >= picture.images.size() || size_t(picture.images[nextImage].order) > drawn) return;
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(toImage);
        while (nextImage < picture.images.size() && size_t(picture.images[nextImage].order) <= drawn) {
            const QImage embedded = QImage::fromData(picture.images[nextImage].bytes);
            if (!embedded.isNull()) p.drawImage(picture.images[nextImage].rect, embedded);
            ++nextImage;
        }
    };

    Coverage& cover = coverage();
    for (size_t i = 0; i < picture.fills.size(); ++i) {
        drawImagesUpTo(i);
        const MushafPictureFill& fill = picture.fills[i];
        const quint32 colour = qPremultiply(fill.colour);
        if (qAlpha(colour) == 0 || fill.path.isEmpty()) continue;
        const QRectF box = toImage.mapRect(controlBox(fill.path));
        const double left = std::max(0.0, std::floor(box.left())), top = std::max(0.0, std::floor(box.top()));
        const double right = std::min(double(W), std::ceil(box.right()));
        const double bottom = std::min(double(H), std::ceil(box.bottom()));
        if (!(right > left) || !(bottom > top)) continue;
        const int x0 = int(left), y0 = int(top);
        cover.reset(int(right) - x0, int(bottom) - y0);
        walk(fill.path, toImage, float(x0), float(y0),
             [&](const Point& a, const Point& b) { cover.line(a.x, a.y, b.x, b.y); });
        cover.blend(bits, bytesPerLine, x0, y0, colour, fill.path.fillRule() == Qt::OddEvenFill);
    }
    drawImagesUpTo(picture.fills.size());
}

void releaseMushafFillScratch() { coverage() = Coverage(); }

bool mushafPictureCoversImage(const MushafPicture& picture, const QSize& size, const QTransform& toImage) {
    if (picture.fills.empty() || toImage.type() > QTransform::TxScale) return false;
    if (!picture.images.empty() && picture.images.front().order == 0) return false;
    const MushafPictureFill& first = picture.fills.front();
    if (qAlpha(first.colour) != 255) return false;
    // A rectangle as addRect() writes it: a move to its top left, then
    // lines round it back there. Read point by point (see controlBox).
    const QPainterPath& path = first.path;
    const QRectF bounds = controlBox(path);
    const QPointF corners[] = {bounds.topLeft(), bounds.topRight(), bounds.bottomRight(), bounds.bottomLeft(),
                               bounds.topLeft()};
    if (path.elementCount() != 5) return false;
    for (int i = 0; i < 5; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.type != (i == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement) || QPointF(e) != corners[i])
            return false;
    }
    return toImage.mapRect(bounds).contains(QRectF(QPointF(0, 0), QSizeF(size)));
}
