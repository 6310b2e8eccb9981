#include "features/quran_base/view/frame/print_frame_painter.h"

#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/frame/print_frame_svg.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"
#include "testing/assert_soon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// A picture of the plain layout: the paper filled, one solid block of the
// given colour over the whole window, drawn twice to show how overlaps
// blend while fading.
PrintFramePicture solidFrame(QRgb colour) {
    MushafPictureWriter writer(QSizeF(5220, 7291));
    QPainterPath block;
    block.addRect(0, 0, 5220, 7291);
    writer.addFill(block, colour, true);
    writer.addFill(block, colour, true);
    PrintFramePicture picture;
    picture.background = qRgb(255, 255, 255);
    picture.whole = std::make_shared<const MushafPicture>(MushafPictureBytes::decode(writer.finish()));
    return picture;
}

// Art with edges to tell two drawings apart: a ruled band around the text
// block, thin rules and round ornaments in two colours, half of them over
// the band.
std::shared_ptr<const MushafPicture> ornaments(QRgb band, QRgb jewel) {
    MushafPictureWriter writer(QSizeF(5220, 7291));
    QPainterPath ring;
    ring.addRect(300, 300, 4620, 6691);
    ring.addRect(520, 520, 4180, 6251);
    writer.addFill(ring, band, true);
    QPainterPath rules;
    for (int i = 0; i < 12; ++i) rules.addRect(700, 900 + i * 480, 3800, 14 + i * 3);
    writer.addFill(rules, band, false);
    QPainterPath jewels;
    for (int i = 0; i < 9; ++i) jewels.addEllipse(QPointF(410, 600 + i * 760), 180, 240);
    writer.addFill(jewels, jewel, false);
    return std::make_shared<const MushafPicture>(MushafPictureBytes::decode(writer.finish()));
}

const QRectF kFrameRect(0, 0, 200, 279);

QImage painted(double t, const std::shared_ptr<const PrintFramePicture>& picture, const PrintFrameRaster& raster = {},
               const QRectF& frameRect = kFrameRect) {
    PrintPagePlacement placement;
    placement.matrix = PrintMat3({1, 0, 658, 0, 1, 893.5, 0, 0, 1});
    const PrintFullPageGeometry g(placement, QRectF(20, 20, 160, 226), frameRect);
    QImage image(200, 280, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintPrintFrame(p, g, t, picture, raster);
    return image;
}

// The mean difference per channel over the image, and the share of pixels
// off by more than a quarter of the range in some channel.
struct Difference {
    double mean = 0;
    double farShare = 0;
};
Difference differenceOf(const QImage& a, const QImage& b) {
    double sum = 0;
    int far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d[] = {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))};
            sum += d[0] + d[1] + d[2] + d[3];
            far += *std::max_element(std::begin(d), std::end(d)) > 64;
        }
    const double pixels = double(a.width()) * a.height();
    return {sum / (pixels * 4), far / pixels};
}

}  // namespace

TEST(PrintFramePainter, NothingAtRestFadedAsOneLayerAndOpaqueFromAThirdOn) {
    const auto frame = std::make_shared<const PrintFramePicture>(solidFrame(qRgba(0, 0, 0, 128)));
    EXPECT_EQ(qAlpha(painted(0, frame).pixel(100, 140)), 0);
    EXPECT_EQ(qAlpha(painted(1, nullptr).pixel(100, 140)), 0);
    // At full opacity the paper shows under the half-covering ink.
    EXPECT_EQ(qAlpha(painted(0.32, frame).pixel(100, 140)), 255);
    EXPECT_EQ(painted(1, frame).pixel(100, 140), painted(0.5, frame).pixel(100, 140));
    // Half way through the fade the whole page is at half opacity, its
    // overlapping fills blended inside the layer first.
    const double opacity = printFrameOpacity(0.16);
    EXPECT_NEAR(qAlpha(painted(0.16, frame).pixel(100, 140)), 255 * opacity, 2);
}

// With the page's frame slot the frame is drawn from its vectors until the
// slot holds a verified snapshot, and from that snapshot afterwards: the art
// swapped under the slot does not show until the slot snapshots again. Both
// ways look the same, fully shown and while fading in.
TEST(PrintFramePainter, DrawsTheSlotsVerifiedSnapshotAndTheVectorsUntilThen) {
    const QRgb green = qRgb(30, 110, 60), gold = qRgb(190, 150, 50), red = qRgb(220, 20, 20);
    struct Case {
        double t;
        double ratio;
        QRectF frameRect = kFrameRect;
    };
    // The last one starts and ends part way into a pixel.
    for (const Case c :
         {Case{1, 1}, Case{0.16, 1}, Case{1, 2}, Case{0.6, 2}, Case{1, 1, QRectF(0.4, 0.3, 199.2, 278.6)}}) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " ratio " << c.ratio << " left " << c.frameRect.left());
        auto frame = std::make_shared<PrintFramePicture>();
        frame->background = qRgb(250, 245, 230);
        frame->whole = ornaments(green, gold);
        const QImage vectors = painted(c.t, frame, {}, c.frameRect);
        MushafPageRasterSlot slot;
        const PrintFrameRaster raster{&slot, c.ratio, 1};

        EXPECT_EQ(painted(c.t, frame, raster, c.frameRect), vectors) << "no snapshot is shown before its probe";
        ASSERT_TRUE(slot.holds());
        EXPECT_NEAR(slot.width(), c.frameRect.width() * c.ratio, 1);
        ASSERT_SOON(slot.verified());

        frame->whole = ornaments(red, red);
        const QImage swapped = painted(c.t, frame, {}, c.frameRect);
        const QImage fromSnapshot = painted(c.t, frame, raster, c.frameRect);
        const Difference same = differenceOf(fromSnapshot, vectors);
        EXPECT_LT(same.mean, 2);
        EXPECT_LT(same.farShare, 0.002);
        EXPECT_GT(differenceOf(fromSnapshot, swapped).farShare, 0.1) << "drawn from the art, not the snapshot";
    }
}

// Past zoom 2 no whole-frame snapshot is made: the vectors stay, sharp.
TEST(PrintFramePainter, BeyondTheSnapshotZoomTheVectorsAreDrawn) {
    auto frame = std::make_shared<PrintFramePicture>();
    frame->background = qRgb(250, 245, 230);
    frame->whole = ornaments(qRgb(30, 110, 60), qRgb(190, 150, 50));
    MushafPageRasterSlot slot;
    const QImage vectors = painted(1, frame);
    EXPECT_EQ(painted(1, frame, {&slot, 1, 2.5}), vectors);
    EXPECT_FALSE(slot.holds());
}
