// The printed frame of a page in the assembled reader: revealed and at
// rest, its layer draws from a raster snapshot of its own, made at the
// screen's resolution and the page's settled zoom, and shows the same frame
// its vectors would.

#include "app/test_support/mushaf_reader_app.h"

#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/frame/print_frame_painter.h"
#include "features/quran_base/view/frame/print_full_page_frame.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

TEST(ReaderFrameSnapshotApp, ARevealedFrameIsDrawnFromItsOwnSnapshot) {
    AssembledApp app(AssembledApp::Options{.windowSize = QSize(700, 1000)});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    const int page = 82;
    awaitTask(reader->jumpToPage(page));
    MushafPage* shown = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return mushafPageDrawn(shown = reader->view()->pageShowing(page)); }, 20000));
    ASSERT_TRUE(shown->fullGeometry());

    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &app.window() ? focus : &app.window(), Qt::Key_Minus,
                    Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown->inputs().fullPage->value() >= 1; }, 4000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown->frameLayer() && shown->frameLayer()->picture(); }, 20000));
    PrintFullPageFrame* frame = shown->frameLayer();
    // The reader's own painting makes the snapshot; its probe passing
    // repaints the layer.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return frame->rasterSlot().verified(); }, 5000));
    const PrintFullPageGeometry& g = *shown->fullGeometry();
    // The frame's rectangle grown to whole pixels.
    EXPECT_NEAR(frame->rasterSlot().width(), g.frameRect().width() * frame->devicePixelRatioF(), 2);
    EXPECT_NEAR(frame->rasterSlot().height(), g.frameRect().height() * frame->devicePixelRatioF(), 2);
    AssembledApp::pump(100);
    const QImage window = app.shot(QStringLiteral("reader_frame"), QStringLiteral("framed_%1").arg(page));

    // The paper of the printed page beside the ornament, on the window.
    const bool odd = g.placement().odd;
    const QPointF paper = g.canvasToPage(1).apply(QPointF(odd ? 5100 : 120, 200));
    const QPoint onWindow = shown->body()->mapTo(&app.window(), paper.toPoint());
    const QRgb expected = shown->mushafPalette().background.rgb();
    const QRgb seen = window.pixel(onWindow);
    EXPECT_LE(std::abs(qRed(seen) - qRed(expected)) + std::abs(qGreen(seen) - qGreen(expected)) +
                  std::abs(qBlue(seen) - qBlue(expected)),
              6);

    // The layer as it paints now against the frame's vectors: nearly every
    // pixel within a few levels.
    auto drawn = [&](bool fromLayer) {
        QImage image(frame->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        if (fromLayer)
            frame->paintFrame(p);
        else
            paintPrintFrame(p, g, shown->inputs().fullPage->value(),
                            std::shared_ptr<const PrintFramePicture>(std::shared_ptr<void>(), frame->picture()));
        return image;
    };
    const QImage layer = drawn(true), vectors = drawn(false);
    int off = 0, inked = 0;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb a = layer.pixel(x, y), b = vectors.pixel(x, y);
            inked += qAlpha(b) > 0;
            off += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}) > 48;
        }
    EXPECT_GT(inked, layer.width() * layer.height() / 2) << "the frame covers the page";
    EXPECT_LT(off, inked / 1000) << off << " of " << inked << " pixels differ";
    EXPECT_TRUE(frame->rasterSlot().verified()) << "the comparison kept the snapshot";

    // Zoomed in and come to rest, the frame is snapshotted anew at the
    // settled zoom, as sharp as the page.
    ASSERT_FALSE(shown->inputs().sharedZoom) << "a page of its own, zoomed alone";
    MushafZoomController* zoom = &shown->pageZoom();
    zoom->setValue(QTransform::fromScale(1.5, 1.5));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown->settledView().zoom == 1.5; }, 3000));
    const double sharper = g.frameRect().width() * 1.5 * frame->devicePixelRatioF();
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return frame->rasterSlot().verified() && std::abs(frame->rasterSlot().width() - sharper) <= 2; }, 5000))
        << frame->rasterSlot().width() << " pixels wide, not " << sharper;
    zoom->setValue(QTransform());
}
