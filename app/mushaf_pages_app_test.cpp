/*
 * Drives page drawings through the assembled program: compressed SVG in the asset bundle goes to
 * the registered MushafSvg service, comes back as compiled bytes, and is decoded with a colour
 * function and painted into an image whose pixels are checked. Colours enter at decoding, so one
 * compile serves several palettes. The bundle root is static state: the first test points it at
 * temporary folders and sets it again at its end. The second works on the installed pages and
 * compares drawn ayah regions with hit testing.
 */
#include "app/test_support/assembled_app.h"

#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/compress/compression.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "testing/kept_renders.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The colours the page files name as their own fallbacks, and a dark set,
// standing in for palettes until pages are recoloured for real.
QRgb fileColours(QRgb c) {
    switch (c) {
    case MushafInkSentinels::bg:
        return 0xFFFBF6E9;
    case MushafInkSentinels::gold:
        return 0xFFB8912F;
    case MushafInkSentinels::green:
        return 0xFF5A964D;
    case MushafInkSentinels::ink:
    case MushafInkSentinels::mark:
    case MushafInkSentinels::sajda:
    case MushafInkSentinels::text:
        return 0xFF101010;
    default:
        // A colour that is no sentinel passes through as the drawing gave it.
        return c;
    }
}
QRgb darkColours(QRgb c) {
    switch (c) {
    case MushafInkSentinels::bg:
        return 0xFF15130F;
    case MushafInkSentinels::gold:
        return 0xFFC9A650;
    case MushafInkSentinels::green:
        return 0xFF79B86B;
    case MushafInkSentinels::ink:
    case MushafInkSentinels::mark:
    case MushafInkSentinels::sajda:
    case MushafInkSentinels::text:
        return 0xFFE8E2D4;
    default:
        return c;
    }
}

// Kept under `name` unless it is empty.
QImage render(const QByteArray& compiled, QRgb (*colours)(QRgb), const QString& name, QSize size = QSize(480, 702)) {
    const MushafPicture picture = MushafPictureBytes::decode(compiled, colours);
    QImage image(size, QImage::Format_ARGB32);
    // Starting from transparent makes an unpainted pixel read as 0, so a paper check passes
    // because the picture drew its background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    picture.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    if (!name.isEmpty()) kept_renders::keep(image, QStringLiteral("mushaf_pages"), name);
    return image;
}

// The set's pages at their own proportions: 3904 × 5504, the opening ones
// 4800 × 7020.
QSize pageSize(int page) { return page <= 2 ? QSize(640, 936) : QSize(640, 902); }

// The exception a failed compile leaves in the future is thrown again by result(), which is how
// AssetMissingError reaches the test's catch.
QByteArray await(QFuture<QByteArray> future) {
    AssembledApp::waitFor([&] { return future.isFinished(); }, 10000);
    return future.result();
}

TEST(MushafPagesApp, TheRegisteredServiceCompilesAnInstalledPageAndNamesMissingOnes) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<MushafPageSource>());
    ASSERT_TRUE(registry.isRegistered<MushafSvg>());
    // This one reference is used across both changes of root below, so the service has to look at
    // the root when asked, not when built.
    auto& service = registry.find<MushafSvg>();

    // A bundle without page drawings: asking for one says which.
    TempDir empty;
    AssetBundle::setRootFolder(empty.path());
    EXPECT_FALSE(registry.find<MushafPageSource>().installed());
    try {
        await(service.compiledPage(MushafPageSource::assetPath(5)));
        FAIL() << "a page compiled from nothing";
    } catch (const AssetMissingError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("asset not found: ") + MushafPageSource::assetPath(5));
    }

    // The same service, the bundle now holding pages the way they install.
    TempDir bundle;
    const QByteArray svg =
        fixtures::readSource(QStringLiteral("features/quran_base/services/page_drawing/fixtures/page_form.svg"));
    // One drawing packed in two ways: the request carries just the asset path, so the reader has
    // to cope with both brotli and gzip, and equal compiled bytes show that both unpacked to the
    // same SVG.
    bundle.write(MushafPageSource::assetPath(7), Compression::brotliEncode(svg));
    bundle.write(MushafPageSource::assetPath(8), Compression::gzip(svg));
    AssetBundle::setRootFolder(bundle.path());
    EXPECT_TRUE(registry.find<MushafPageSource>().installed());
    service.focusOn(7);
    auto seven = service.compiledPage(MushafPageSource::assetPath(7));
    auto eight = service.compiledPage(MushafPageSource::assetPath(8));
    const QByteArray compiled = await(seven);
    EXPECT_EQ(await(eight), compiled);
    // Pages 7 and 8 count separately although their compiled bytes are equal, and the failed
    // request for page 5 has left no entry.
    EXPECT_EQ(service.compiledAssets().size(), 2);

    const QImage light = render(compiled, &fileColours, QStringLiteral("page_fixture_light"));
    const QImage dark = render(compiled, &darkColours, QStringLiteral("page_fixture_dark"));
    EXPECT_EQ(light.pixel(10, 10), 0xFFFBF6E9u);    // paper
    EXPECT_EQ(light.pixel(240, 147), 0xFF101010u);  // a text line
    EXPECT_EQ(light.pixel(25, 300), 0xFFB8912Fu);   // the frame
    EXPECT_EQ(dark.pixel(10, 10), 0xFF15130Fu);
    EXPECT_EQ(dark.pixel(240, 147), 0xFFE8E2D4u);
    EXPECT_EQ(QColor(light.pixel(420, 620)).red(), 200);  // the embedded image
    // The root outlives this test while the temporary folder goes with `bundle`, so later tests in
    // the process need it pointed back at real data.
    AssetBundle::setRootFolder(qEnvironmentVariable("SABELUNE_DATA_DIR"));
}

// The pages the build sets from the Qalun text are installed where the
// program looks: the registry's service finds them and compiles them, and
// the regions repository answers for the same ayahs.
TEST(MushafPagesApp, TheInstalledSetCompilesAndItsRegionsAnswer) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.find<MushafPageSource>().installed());
    auto& service = registry.find<MushafSvg>();
    auto& regions = registry.find<MushafGeometryRepository>();

    struct Shown {
        int page;
        const char* name;
    };
    // The opening pages, the third surah's first page, and the last page.
    const std::vector<Shown> pages{
        {1, "set_page_001"}, {2, "set_page_002"}, {50, "set_page_050_surah_start"}, {604, "set_page_604_last"}};
    for (const Shown& s : pages) {
        SCOPED_TRACE(s.page);
        service.focusOn(s.page);
        const QByteArray compiled = await(service.compiledPage(MushafPageSource::assetPath(s.page)));
        ASSERT_FALSE(compiled.isEmpty());
        const QImage light = render(compiled, &fileColours, QString::fromUtf8(s.name) + "_light", pageSize(s.page));
        // Paper in the corner, ink somewhere on it.
        EXPECT_EQ(light.pixel(2, 2), 0xFFFBF6E9u);
        // Every third pixel each way is sampled: a 640 × 902 page gives 214 × 301 = 64414 samples,
        // so 300 is under half a percent. The limit of 90 takes in the near-black, grey 16, and
        // leaves out the gold at 143 and the green at 117, so a frame alone does not pass for
        // text.
        int inked = 0;
        for (int y = 0; y < light.height(); y += 3)
            for (int x = 0; x < light.width(); x += 3) inked += qGray(light.pixel(x, y)) < 90;
        EXPECT_GT(inked, 300);
        if (s.page == 50) render(compiled, &darkColours, QString::fromUtf8(s.name) + "_dark", pageSize(s.page));
    }

    const QList<MushafAyahRegionRef> onFirst = awaitTask(regions.listAyahsOnPage(1));
    ASSERT_EQ(onFirst.size(), 7);
    EXPECT_EQ(onFirst[0]->key(), QStringLiteral("1:1"));
    const MushafAyahRegionRef last = awaitTask(regions.getAyah(114, 6));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->startPage(), 604);
    EXPECT_EQ(awaitTask(regions.pageRangeForSurah(2)), (MushafPageRange{2, 49}));

    // Page 50 with each ayah's regions drawn over it: every segment a tap
    // finds is the ayah it was drawn for.
    const QByteArray compiled = await(service.compiledPage(MushafPageSource::assetPath(50)));
    // The empty name keeps this bare render from being saved; the picture with the regions drawn
    // over it is kept at the end.
    QImage image = render(compiled, &fileColours, QString(), pageSize(50));
    QPainter painter(&image);
    const QList<MushafAyahRegionRef> onPage = awaitTask(regions.listAyahsOnPage(50));
    ASSERT_FALSE(onPage.isEmpty());
    int hue = 0;
    for (const MushafAyahRegionRef& a : onPage) {
        for (const MushafPageRegion& r : a->regions) {
            // An ayah can run over a page break, and its regions on other pages do not belong on
            // this image.
            if (r.page != 50) continue;
            for (const MushafRegionSegment& seg : r.segments) {
                QPolygonF polygon;
                // Region points are fractions of the page: x 0.5 lands on pixel 320 of 640. The
                // hit test below takes the same fractions, so the centre is divided back by the
                // image size.
                for (const QPointF& p : seg.polygon) polygon << QPointF(p.x() * image.width(), p.y() * image.height());
                const bool marker = seg.kind == QStringLiteral("marker");
                painter.setPen(QPen(QColor::fromHsv(hue, 255, 200), marker ? 2 : 1));
                painter.setBrush(QColor::fromHsv(hue, 200, 255, marker ? 110 : 60));
                painter.drawPolygon(polygon);
                const QPointF centre = polygon.boundingRect().center();
                const auto hit =
                    awaitTask(regions.hitTest({centre.x() / image.width(), centre.y() / image.height()}, 50));
                EXPECT_EQ(hit, a) << a->key().toStdString();
            }
        }
        // 47 and 360 share no factor, so hues go 0, 47, 94 and on past 329 to 16, and repeat after
        // 360 ayahs.
        hue = (hue + 47) % 360;
    }
    painter.end();
    kept_renders::keep(image, QStringLiteral("mushaf_pages"), QStringLiteral("set_page_050_regions"));
}

}  // namespace
