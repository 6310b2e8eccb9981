#include "features/quran_base/view/frame/print_frame_painter.h"

#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/frame/print_frame_svg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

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

QImage painted(double t, const PrintFramePicture* picture) {
    PrintPagePlacement placement;
    placement.matrix = PrintMat3({1, 0, 658, 0, 1, 893.5, 0, 0, 1});
    const PrintFullPageGeometry g(placement, QRectF(20, 20, 160, 226), QRectF(0, 0, 200, 279));
    QImage image(200, 280, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintPrintFrame(p, g, t, picture);
    return image;
}

}  // namespace

TEST(PrintFramePainter, NothingAtRestFadedAsOneLayerAndOpaqueFromAThirdOn) {
    const PrintFramePicture frame = solidFrame(qRgba(0, 0, 0, 128));
    EXPECT_EQ(qAlpha(painted(0, &frame).pixel(100, 140)), 0);
    EXPECT_EQ(qAlpha(painted(1, nullptr).pixel(100, 140)), 0);
    // At full opacity the paper shows under the half-covering ink.
    EXPECT_EQ(qAlpha(painted(0.32, &frame).pixel(100, 140)), 255);
    EXPECT_EQ(painted(1, &frame).pixel(100, 140), painted(0.5, &frame).pixel(100, 140));
    // Half way through the fade the whole page is at half opacity, its
    // overlapping fills blended inside the layer first.
    const double opacity = printFrameOpacity(0.16);
    EXPECT_NEAR(qAlpha(painted(0.16, &frame).pixel(100, 140)), 255 * opacity, 2);
}
