// The printed page's frame in the assembled program: the art the build
// draws is installed where the frame art looks, and a page of the installed
// set draws with its frame through the reveal in the page palettes.

#include "app/test_support/assembled_app.h"
#include "core/services/appearance_settings.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/view/frame/mushaf_crease.h"
#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/frame/print_frame_painter.h"
#include "features/quran_base/view/frame/print_full_page_controller.h"
#include "features/quran_base/view/frame/print_full_page_frame.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "testing/kept_renders.h"

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QCoro::Task<std::shared_ptr<const PrintFullPageData>> placements(PrintFullPageArt& art) {
    co_return co_await art.data();
}

const QSize kView(640, 900);

// The page's bare drawing in the palette's colours; the page recolouring
// proper belongs to the page pictures.
QRgb pageInk(const MushafPalette& p, QRgb c) {
    switch (c) {
    case MushafInkSentinels::bg:
        return p.background.rgba();
    case MushafInkSentinels::gold:
        return p.gold.rgba();
    case MushafInkSentinels::green:
        return p.green.rgba();
    case MushafInkSentinels::ink:
        return p.ink.rgba();
    case MushafInkSentinels::mark:
    case MushafInkSentinels::sajda:
    case MushafInkSentinels::text:
        return p.text.rgba();
    default:
        return c;
    }
}

// The reader's layers for one page: the frame under the text block, the
// text block carried by the reveal, the crease and the fading edge line.
QImage drawPage(const PrintFullPageFrame& frame, const PrintFullPageGeometry& g, const MushafPicture& body,
                const MushafPalette& palette, double t) {
    QImage image(kView, QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    frame.paintFrame(p);
    p.save();
    p.setTransform(toQTransform(g.bodyTransform(t)), true);
    body.paint(p, g.bodyRect());
    p.restore();
    MushafCreasePainter crease{g.placement().odd, g.bodyRect(), 0, MushafCreaseInks::of(palette), 1, &g, t, 0};
    crease.paint(p, QSizeF(kView));
    p.setOpacity(1 - printFrameOpacity(t));
    MushafEdgeLinePainter edge{g.bodyRect(), g.placement().odd,
                               mushafEdgeLineColour(palette.effectiveAccent(), palette.isDark), 1};
    edge.paint(p, QSizeF(kView));
    return image;
}

}  // namespace

TEST(MushafFrameApp, AnInstalledPageDrawsWithItsFrameThroughTheReveal) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<PrintFrameArt>());
    auto& art = registry.find<PrintFrameArt>();
    for (bool odd : {true, false}) EXPECT_TRUE(AssetBundle::root().contains(PrintFrameArt::frameAsset(odd)));

    // Warming compiles the four frame layers from the installed art, each
    // split into its ruled box and its ornament.
    awaitTask(art.warm(), 20000);
    const QStringList keys = art.compiledKeys();
    ASSERT_EQ(keys.size(), 4) << keys.join(' ').toStdString();
    for (const QString& key : keys) {
        auto bytes = art.compiledLayer(key.section('#', 0, 0),
                                       key.endsWith("#box") ? PrintFramePart::box : PrintFramePart::outer);
        ASSERT_TRUE(bytes.isFinished());
        EXPECT_FALSE(bytes.result().isEmpty()) << key.toStdString();
    }

    const auto data = awaitTask(placements(registry.find<PrintFullPageArt>()));
    auto& pages = registry.find<MushafSvg>();
    auto& theme = registry.find<MushafTheme>();
    struct Case {
        int page;
        const char* mode;
    };
    for (const Case& c : {Case{3, "light"}, Case{3, "dark"}, Case{4, "light"}, Case{4, "dark"}}) {
        SCOPED_TRACE(std::to_string(c.page) + c.mode);
        app.settings<AppearanceSettings>().setThemeMode(QString::fromLatin1(c.mode));
        const MushafPalette palette = theme.palette();
        const auto placement = data->placementOf(c.page);
        ASSERT_TRUE(placement && placement->fromPrint);
        const bool odd = placement->odd;

        auto compiled = pages.compiledPage(MushafPageSource::assetPath(c.page));
        ASSERT_TRUE(AssembledApp::waitFor([&] { return compiled.isFinished(); }, 20000));
        const MushafPicture body =
            MushafPictureBytes::decode(compiled.result(), [&](QRgb s) { return pageInk(palette, s); });

        // The bare page fills the view at rest; the full page fits it.
        const PrintFrameLayout layout = PrintFrameLayout::of(odd, false);
        const double bodyHeight = 846, bodyWidth = bodyHeight * 3904 / 5504;
        const QRectF bodyRect((kView.width() - bodyWidth) / 2, 27, bodyWidth, bodyHeight);
        const double scale = std::min(kView.width() / layout.size().width(), kView.height() / 7291.0);
        const QSizeF frameSize = layout.size() * scale;
        const QRectF frameRect(
            QPointF((kView.width() - frameSize.width()) / 2, (kView.height() - frameSize.height()) / 2), frameSize);
        const PrintFullPageGeometry g(*placement, bodyRect, frameRect, layout);

        PrintFullPageController controller(false);
        PrintFullPageFrame frame(c.page, &controller, g, palette);
        EXPECT_FALSE(frame.picture()) << "nothing is composed while the frame is hidden";

        // The canvas points of two ornaments on the outer side: the big
        // lozenge's gold heart in the margin, the green of a corner piece.
        const QPointF lozenge(odd ? 4831.25 : 388.75, 3645.5);
        const QPointF corner(odd ? 4377.5 + 65 : 842.5 - 65, 728.5 + 65);
        auto colourAt = [&](const QImage& image, QPointF canvas, double t) {
            return image.pixel(g.canvasToPage(t).apply(canvas).toPoint());
        };

        for (double t : {0.0, 0.5, 1.0}) {
            SCOPED_TRACE(t);
            // A pinch from the bare page to the reveal t, held there.
            controller.pinchBegin();
            controller.pinchUpdate(std::pow(PrintFullPageController::kRevealZoom, t));
            ASSERT_NEAR(controller.value(), t, 1e-9);
            if (t > 0) {
                ASSERT_TRUE(AssembledApp::waitFor([&] { return frame.picture() != nullptr; }, 20000));
            }
            const QImage image = drawPage(frame, g, body, palette, t);
            kept_renders::keep(
                image, QStringLiteral("mushaf_frame"),
                QStringLiteral("page_%1_%2_reveal_%3").arg(c.page).arg(QLatin1String(c.mode)).arg(int(t * 100)));
            if (t == 0) {
                EXPECT_EQ(image.pixel(2, 450), qRgb(128, 128, 128)) << "no paper outside the bare page";
                QImage frameAlone(kView, QImage::Format_ARGB32);
                frameAlone.fill(Qt::transparent);
                QImage clear = frameAlone;
                QPainter p(&frameAlone);
                frame.paintFrame(p);
                p.end();
                EXPECT_EQ(frameAlone, clear) << "the frame layer draws nothing at rest";
                continue;
            }
            // Half way the frame is fully drawn but still larger than the
            // view: its corner piece shows, the outer margin does not yet.
            EXPECT_EQ(colourAt(image, corner, t), palette.green.rgba());
            if (t < 1) continue;
            EXPECT_EQ(colourAt(image, lozenge, t), palette.gold.rgba());
            EXPECT_EQ(colourAt(image, QPointF(odd ? 5100 : 120, 200), t), palette.background.rgba())
                << "the paper of the printed page";
        }
        EXPECT_FALSE(app.logged(QStringLiteral("drawing the full printed page of")))
            << app.log().join('\n').toStdString();
    }
    app.settings<AppearanceSettings>().setThemeMode(QStringLiteral("light"));
}

// A single page rebuilds its spine side by mirroring the printed outer
// frame; where the two meet, the diamonds of the top and bottom chains must
// stay whole diamonds, neither cut in half nor run into their mirror image.
TEST(MushafFrameApp, TheMirroredSpineSideKeepsTheChainsDiamondsWhole) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    auto& art = registry.find<PrintFrameArt>();
    awaitTask(art.warm(), 20000);
    const PrintFrameInks inks = printFrameInks(registry.find<MushafTheme>().palette());
    const QRgb gold = registry.find<MushafTheme>().palette().gold.rgba();

    // The widths of the gold runs along one canvas row, over 800 canvas
    // units around x, at one unit a pixel; runs cut by the window's edge
    // are left out.
    auto goldRuns = [&](const PrintFramePicture& picture, double x, double y) {
        QImage image(800, 1, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.translate(-(x - 400 - picture.layout.left), -y);
        picture.paint(p);
        p.end();
        std::vector<int> widths;
        int start = -1;
        for (int i = 0; i <= image.width(); ++i) {
            const bool isGold = i < image.width() && qAbs(qRed(image.pixel(i, 0)) - qRed(gold)) < 40 &&
                                qAbs(qGreen(image.pixel(i, 0)) - qGreen(gold)) < 40 &&
                                qAbs(qBlue(image.pixel(i, 0)) - qBlue(gold)) < 40;
            if (isGold && start < 0) start = i;
            if (!isGold && start >= 0) {
                if (start > 0 && i < image.width()) widths.push_back(i - start);
                start = -1;
            }
        }
        return widths;
    };

    for (int page : {3, 4}) {
        const bool odd = page % 2 == 1;
        const auto single = awaitTask(art.composite(page, inks, PrintFrameLayout::of(odd, false)), 20000);
        const auto spread = awaitTask(art.composite(page, inks, PrintFrameLayout::of(odd, true)), 20000);
        ASSERT_TRUE(single && spread && single->layout.mirrorX);
        const double axis = *single->layout.mirrorX;
        for (double row : {725.0, 6566.0}) {
            SCOPED_TRACE(std::to_string(page) + " row " + std::to_string(row));
            // The printed chain as the spread shows it gives the diamond's width.
            const std::vector<int> printed = goldRuns(*spread, axis, row);
            ASSERT_GE(printed.size(), 4u);
            const int diamond = *std::max_element(printed.begin(), printed.end());
            const std::vector<int> seam = goldRuns(*single, axis, row);
            ASSERT_GE(seam.size(), 4u);
            for (int width : seam) EXPECT_NEAR(width, diamond, 4);
        }
    }
}
