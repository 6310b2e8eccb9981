/*
 * Checks that a compiled page is recoloured for each palette and painted with its paper and ink
 * intact. The store's acquire() takes an asset and a palette's inks and gives a MushafPageRef,
 * whose picture is drawn through a raster slot, either directly or inside a MushafVectorPage. The
 * tests wait for the slot's verified() before reading pixels. The last test leaves pages aside and
 * follows the palette setting into the theme.
 */
#include "app/test_support/assembled_app.h"
#include "core/services/appearance_settings.h"

#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/pictures/test_support/mushaf_pictures_fixture.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"
#include "testing/await_task.h"
#include "testing/kept_renders.h"

#include <QImage>

#include <gtest/gtest.h>

using pictures_fixture::paletteById;

namespace {

// The snapshot a page view would paint, once its probe has passed.
QImage snapshotOf(const MushafPageRef& ref, const QSizeF& layout) {
    MushafPageRasterSlot slot;
    // The result is dropped; the call sets off the probe that verified() reports, and the second
    // call with the same arguments fetches the snapshot.
    slot.imageFor(ref.picture(), ref.size(), layout, 1);
    AssembledApp::waitFor([&] { return slot.verified(); }, 5000);
    return slot.imageFor(ref.picture(), ref.size(), layout, 1);
}

// Pixels far from the paper: the page's ink, whatever its colour.
int inkedPixels(const QImage& image, QColor paper) {
    int inked = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // The three channel distances are summed without sign, so pale ink on dark paper
            // counts like dark ink on pale paper. On white, a grey of 205 gives 3 × 50 = 150 and
            // is not counted; 204 gives 153 and is.
            inked += std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green()) +
                         std::abs(c.blue() - paper.blue()) >
                     150;
        }
    return inked;
}

// The registry's store turns the installed opening page into pictures of two
// palettes from one compile, and its snapshots show each palette's paper and
// ink.
TEST(MushafPicturesApp, TheRegisteredStoreRecoloursAnInstalledPageAndSnapshotsIt) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<MushafPagePictures>());
    auto& pictures = registry.find<MushafPagePictures>();
    ASSERT_TRUE(registry.find<MushafPageSource>().installed());

    const QString asset = MushafPageSource::assetPath(1);
    const MushafPalette& light = paletteById("default_light");
    const MushafPalette& dark = paletteById("oled");
    MushafPageRef lightRef = awaitTask(pictures.acquire(asset, mushafInks(light)), 15000);
    // Read while the first picture is held, so the rise of one belongs to the second palette:
    // pictures are counted per colouring, not per asset.
    const int before = pictures.residency.value();
    MushafPageRef darkRef = awaitTask(pictures.acquire(asset, mushafInks(dark)), 15000);
    EXPECT_EQ(pictures.residency.value(), before + 1);
    EXPECT_NE(lightRef.key(), darkRef.key());
    EXPECT_NE(lightRef.picture(), darkRef.picture());

    const QSizeF layout(480, 702);
    const QImage lit = snapshotOf(lightRef, layout);
    const QImage night = snapshotOf(darkRef, layout);
    ASSERT_FALSE(lit.isNull());
    ASSERT_FALSE(night.isNull());
    EXPECT_EQ(QColor(lit.pixel(2, 2)), light.background);
    EXPECT_EQ(QColor(night.pixel(2, 2)), dark.background);
    const int litInk = inkedPixels(lit, light.background), nightInk = inkedPixels(night, dark.background);
    EXPECT_GT(litInk, 500);
    // Blended edges can fall on either side of the ink limit depending on the palette, so a fifth
    // either way is allowed: 5000 lit pixels accept 4000 to 6000.
    EXPECT_NEAR(nightInk, litInk, litInk / 5);
    kept_renders::keep(lit, QStringLiteral("mushaf_pictures"), QStringLiteral("page_001_default_light"));
    kept_renders::keep(night, QStringLiteral("mushaf_pictures"), QStringLiteral("page_001_oled"));
}

// Page 3 in a light, a dark and a sepia palette, as a shown page view paints
// it: every role takes its palette's ink and none is lost, whatever the
// palette.
TEST(MushafPicturesApp, AShownPageViewPaintsInstalledPageThreeInEachPalette) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& pictures = Registry::instance().find<MushafPagePictures>();
    const QString asset = MushafPageSource::assetPath(3);
    pictures.focusOn(3);
    std::vector<int> inks;
    for (const char* id : {"paper_white", "default_dark", "sepia"}) {
        SCOPED_TRACE(id);
        const MushafPalette& palette = paletteById(id);
        // The frame owns the view and goes at the end of each round, so the next palette starts
        // with a new view and slot.
        QWidget frame;
        frame.resize(640, 902);
        auto* view = new MushafVectorPage(pictures, asset, palette, &frame);
        view->resize(640, 902);
        frame.show();
        ASSERT_TRUE(AssembledApp::waitFor([&] { return view->baseSlot().verified(); }, 15000));
        const MushafPicture& picture = *view->reference()->picture();
        // The mask drops the low byte, so anything from 0xFF000100 to 0xFF0001FF is taken for a
        // role that kept its sentinel.
        for (const MushafPictureFill& fill : picture.fills)
            ASSERT_FALSE((fill.colour & 0xFFFFFF00u) == 0xFF000100u) << "an unreplaced role colour";
        // grab() makes the widget paint itself, so the check covers the view's painting and not
        // just the slot's image.
        const QImage shot = view->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(3, 3)), palette.background);
        inks.push_back(inkedPixels(shot, palette.background));
        kept_renders::keep(view->baseSlot().image(), QStringLiteral("mushaf_pictures"),
                           QStringLiteral("page_003_%1").arg(QString::fromLatin1(id)));
    }
    EXPECT_GT(inks[0], 500);
    for (int n : inks) EXPECT_NEAR(n, inks[0], inks[0] / 5);
}

// The reader chrome follows the page palette the user chooses.
TEST(MushafPicturesApp, TheChromeFollowsTheChosenPalette) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& theme = Registry::instance().find<MushafTheme>();
    app.settings<AppearanceSettings>().setMushafPalette(QStringLiteral("turquoise"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return theme.palette().id == QStringLiteral("turquoise"); }, 5000));
    // Addresses are compared: both calls must give the very same object, and an equal copy would
    // fail.
    EXPECT_EQ(&theme.chromeColours(), &MushafChrome::from(theme.palette()));
    EXPECT_EQ(theme.chromeColours().page, theme.palette().background);
}

}  // namespace
