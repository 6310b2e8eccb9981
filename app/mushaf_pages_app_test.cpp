#include "app/test_support/assembled_app.h"

#include "features/quran/services/page_drawing/libyan_mushaf_svg.h"
#include "features/quran/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran/services/page_drawing/mushaf_page_source.h"
#include "features/quran/services/page_drawing/mushaf_picture.h"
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
    case MushafInkSentinels::bg: return 0xFFFBF6E9;
    case MushafInkSentinels::gold: return 0xFFB8912F;
    case MushafInkSentinels::green: return 0xFF5A964D;
    case MushafInkSentinels::ink:
    case MushafInkSentinels::mark:
    case MushafInkSentinels::sajda:
    case MushafInkSentinels::text: return 0xFF101010;
    default: return c;
    }
}
QRgb darkColours(QRgb c) {
    switch (c) {
    case MushafInkSentinels::bg: return 0xFF15130F;
    case MushafInkSentinels::gold: return 0xFFC9A650;
    case MushafInkSentinels::green: return 0xFF79B86B;
    case MushafInkSentinels::ink:
    case MushafInkSentinels::mark:
    case MushafInkSentinels::sajda:
    case MushafInkSentinels::text: return 0xFFE8E2D4;
    default: return c;
    }
}

QImage render(const QByteArray& compiled, QRgb (*colours)(QRgb), const QString& name) {
    const MushafPicture picture = MushafPictureBytes::decode(compiled, colours);
    QImage image(480, 702, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    picture.paint(painter, QRectF(0, 0, 480, 702));
    painter.end();
    kept_renders::keep(image, QStringLiteral("mushaf_pages"), name);
    return image;
}

QByteArray await(QFuture<QByteArray> future) {
    AssembledApp::waitFor([&] { return future.isFinished(); }, 10000);
    return future.result();
}

TEST(MushafPagesApp, TheRegisteredServiceCompilesAnInstalledPageAndNamesMissingOnes) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<MushafPageSource>());
    ASSERT_TRUE(registry.isRegistered<LibyanMushafSvg>());
    auto& service = registry.find<LibyanMushafSvg>();

    // The program ships no page drawings yet: asking for one says which.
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
        fixtures::readSource(QStringLiteral("features/quran/services/page_drawing/fixtures/page_form.svg"));
    bundle.write(MushafPageSource::assetPath(7), Compression::brotliEncode(svg));
    bundle.write(MushafPageSource::assetPath(8), Compression::gzip(svg));
    AssetBundle::setRootFolder(bundle.path());
    EXPECT_TRUE(registry.find<MushafPageSource>().installed());
    service.focusOn(7);
    auto seven = service.compiledPage(MushafPageSource::assetPath(7));
    auto eight = service.compiledPage(MushafPageSource::assetPath(8));
    const QByteArray compiled = await(seven);
    EXPECT_EQ(await(eight), compiled);
    EXPECT_EQ(service.compiledAssets().size(), 2);

    const QImage light = render(compiled, &fileColours, QStringLiteral("page_fixture_light"));
    const QImage dark = render(compiled, &darkColours, QStringLiteral("page_fixture_dark"));
    EXPECT_EQ(light.pixel(10, 10), 0xFFFBF6E9u);  // paper
    EXPECT_EQ(light.pixel(240, 147), 0xFF101010u);  // a text line
    EXPECT_EQ(light.pixel(25, 300), 0xFFB8912Fu);  // the frame
    EXPECT_EQ(dark.pixel(10, 10), 0xFF15130Fu);
    EXPECT_EQ(dark.pixel(240, 147), 0xFFE8E2D4u);
    EXPECT_EQ(QColor(light.pixel(420, 620)).red(), 200);  // the embedded image
    AssetBundle::setRootFolder(qEnvironmentVariable("SABELUNE_DATA_DIR"));
}

}  // namespace
