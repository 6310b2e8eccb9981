#include "features/quran_base/view/pictures/mushaf_fill_raster.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <thread>

namespace {

// Glyph-like outlines: two closed contours of cubics and lines each, some
// wound against the others (holes under the non-zero rule), in opaque and
// translucent colours, overlapping their neighbours.
MushafPicture glyphPage() {
    MushafPicture picture;
    picture.size = QSizeF(400, 560);
    QPainterPath paper;
    paper.addRect(0, 0, 400, 560);
    picture.fills.push_back({paper, 0xFFF7F0E1});
    QRandomGenerator rng(73);
    auto at = [&rng](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
    const QRgb colours[] = {0xFF1A1A1A, 0xFFB8860B, 0x80206040, 0xFF8B0000};
    for (int line = 0; line < 8; ++line)
        for (int i = 0; i < 24; ++i) {
            const double x = 12 + i * 15.5, y = 20 + line * 66;
            QPainterPath glyph;
            for (int contour = 0; contour < 2; ++contour) {
                glyph.moveTo(at(x, x + 4), at(y, y + 4));
                for (int seg = 0; seg < 5; ++seg) {
                    glyph.cubicTo(at(x, x + 22), at(y, y + 50), at(x, x + 22), at(y, y + 50), at(x, x + 22),
                                  at(y, y + 50));
                    glyph.lineTo(at(x, x + 22), at(y, y + 50));
                }
                glyph.closeSubpath();
            }
            // An outer box with a hole wound the other way.
            if (i % 5 == 0) {
                glyph.addRect(x, y + 52, 14, 10);
                glyph.moveTo(x + 3, y + 55);
                glyph.lineTo(x + 3, y + 59);
                glyph.lineTo(x + 11, y + 59);
                glyph.lineTo(x + 11, y + 55);
                glyph.closeSubpath();
            }
            glyph.setFillRule(i % 3 == 0 ? Qt::OddEvenFill : Qt::WindingFill);
            picture.fills.push_back({glyph, colours[(line + i) % 4]});
        }
    // An even-odd frame, and rings and a circle running off every side.
    QPainterPath frame;
    frame.addRect(6, 6, 388, 548);
    frame.addRect(10.5, 10.5, 379, 539);
    frame.setFillRule(Qt::OddEvenFill);
    picture.fills.push_back({frame, 0xFF1E5A3C});
    for (const QPointF centre : {QPointF(0, 280), QPointF(400, 100), QPointF(200, 0), QPointF(150, 560)}) {
        QPainterPath ring;
        ring.addEllipse(centre, 40.3, 33.7);
        ring.addEllipse(centre, 20.1, 15.2);
        ring.setFillRule(Qt::OddEvenFill);
        picture.fills.push_back({ring, 0xC0304080});
    }
    // An embedded image between fills: what follows is drawn over it.
    QImage png(8, 8, QImage::Format_ARGB32);
    png.fill(0xFF00AAFF);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    picture.images.push_back({QRectF(300, 300, 60, 60), bytes, int(picture.fills.size())});
    QPainterPath over;
    over.addEllipse(QPointF(330, 330), 18, 18);
    picture.fills.push_back({over, 0xFF000000});
    return picture;
}

QImage drawn(const MushafPicture& picture, const QSize& size, const QTransform& t, bool painter) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (painter) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(t);
        picture.paint(p, QRectF(QPointF(0, 0), picture.size));
    } else {
        fillMushafPicture(picture, image, t);
    }
    return image;
}

// The outline fill gives the painter's pixels: the same everywhere but on
// edges, where two exact-area rasterizers cutting curves a little
// differently may part by a few levels.
TEST(MushafFillRaster, MatchesThePainterWithinEdgeRounding) {
    const MushafPicture picture = glyphPage();
    const struct {
        const char* name;
        QSize size;
        QTransform transform;
    } cases[] = {
        {"whole page", {1000, 1400}, QTransform::fromScale(2.5, 2.5)},
        {"small", {143, 200}, QTransform::fromScale(143.0 / 400, 200.0 / 560)},
        {"detail crop", {700, 500}, QTransform::fromTranslate(-380.25, -610.5).scale(4, 4)},
        {"turned", {600, 700}, QTransform().translate(120, -20).rotate(11).scale(1.3, 1.2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = drawn(picture, c.size, c.transform, true);
        const QImage actual = drawn(picture, c.size, c.transform, false);
        qint64 total = 0, far = 0, painted = 0;
        int worst = 0;
        for (int y = 0; y < expected.height(); ++y) {
            const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
            const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
            for (int x = 0; x < expected.width(); ++x) {
                const int d = std::max({std::abs(qRed(e[x]) - qRed(a[x])), std::abs(qGreen(e[x]) - qGreen(a[x])),
                                        std::abs(qBlue(e[x]) - qBlue(a[x])), std::abs(qAlpha(e[x]) - qAlpha(a[x]))});
                total += d;
                worst = std::max(worst, d);
                if (d > 24) ++far;
                if (qAlpha(e[x]) != 0) ++painted;
            }
        }
        const double pixels = double(expected.width()) * expected.height();
        EXPECT_GT(painted / pixels, 0.3);  // the comparison is over a drawn page
        EXPECT_LT(total / pixels, 3.0) << "worst " << worst;
        EXPECT_LT(far / pixels, 0.01) << "worst " << worst;
    }
}

// A snapshot buffer is reused without clearing only when the paper alone
// hides everything that was in it.
TEST(MushafFillRaster, LeavesTheOldPixelsOnlyWhereThePaperHidesThemAll) {
    MushafPicture picture = glyphPage();
    const QSize size(1000, 1400);
    const struct {
        const char* name;
        QTransform transform;
        QRgb paper;
        bool covers;
    } cases[] = {
        {"whole page", QTransform::fromScale(2.5, 2.5), 0xFFF7F0E1, true},
        {"detail crop", QTransform::fromTranslate(-380.25, -610.5).scale(4, 4), 0xFFF7F0E1, true},
        {"short of the right side", QTransform::fromScale(2.49, 2.5), 0xFFF7F0E1, false},
        {"translucent paper", QTransform::fromScale(2.5, 2.5), 0x80F7F0E1, false},
        {"turned", QTransform().rotate(3).scale(2.5, 2.5), 0xFFF7F0E1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picture.fills.front().colour = c.paper;
        EXPECT_EQ(mushafPictureCoversImage(picture, size, c.transform), c.covers);
        if (!c.covers) continue;
        QImage stale(size, QImage::Format_ARGB32_Premultiplied);
        stale.fill(0xFF00FF00);
        fillMushafPicture(picture, stale, c.transform);
        EXPECT_EQ(stale, drawn(picture, size, c.transform, false));
    }
    MushafPicture ring = glyphPage();
    ring.fills.erase(ring.fills.begin());  // the first fill is a glyph
    EXPECT_FALSE(mushafPictureCoversImage(ring, size, QTransform::fromScale(2.5, 2.5)));
}

// Snapshots of one page are drawn on the interface thread and on workers at
// once, from pictures whose outlines share their data (every palette of a
// page shares them). Freshly decoded outlines have worked out nothing yet:
// a drawing must read them without writing anything into them, or one
// thread can find what the other is still working out, and leave an outline
// out of the page.
TEST(MushafFillRaster, TwoThreadsDrawingSharedFreshOutlinesDrawWhatOneDoes) {
    // Many outlines of many points each, over small boxes: most of the time
    // goes to reading the points, where the threads meet.
    const auto page = [] {
        MushafPicture picture;
        picture.size = QSizeF(400, 560);
        for (int i = 0; i < 200; ++i) {
            const double x = 4 + (i % 20) * 19.5, y = 6 + (i / 20) * 54.0;
            QPainterPath zigzag;
            zigzag.moveTo(x, y);
            for (int k = 0; k < 3000; ++k) zigzag.lineTo(x + (k % 7) * 1.7, y + (k % 11) * 1.3 + (k % 2) * 0.4);
            zigzag.closeSubpath();
            picture.fills.push_back({zigzag, i % 2 ? 0xFF1A1A1AU : 0xFFB8860BU});
        }
        return picture;
    };
    const QSize size(400, 560);
    const QTransform scale;
    const QImage expected = drawn(page(), size, scale, false);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const MushafPicture one = page();
        const MushafPicture two = one;  // shares the outlines' data
        QImage first(size, QImage::Format_ARGB32_Premultiplied);
        first.fill(Qt::transparent);
        QImage second = first.copy();
        std::latch start(2);
        std::thread other([&] {
            start.arrive_and_wait();
            fillMushafPicture(two, second, scale);
        });
        start.arrive_and_wait();
        fillMushafPicture(one, first, scale);
        other.join();
        ASSERT_TRUE(first == expected) << "an outline left out on this thread";
        ASSERT_TRUE(second == expected) << "an outline left out on the other";
    }
}

}  // namespace
