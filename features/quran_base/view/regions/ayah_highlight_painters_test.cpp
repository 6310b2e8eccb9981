/*
 * Draws the ayah highlight, range and hover-glow painters into plain 640 × 1000 images and checks
 * single pixels, so geometry, alpha and colour are tested as they land on the canvas. The fixture
 * parses one region map for each test and sets the default light accent first, because a painter
 * takes its colour when it is built. `render` runs a painter over a transparent or supplied image,
 * and `at` turns page fractions into canvas points for the probes. Other tests call `hitTest`,
 * `shouldRepaint` and `gradientRadius` directly, and the last one lays the three layers over a
 * drawn page in two colour sets.
 */
#include "features/quran_base/view/regions/ayah_highlight_painters.h"

#include "core/services/appearance_settings.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_base/view/regions/highlight_accent.h"
#include "features/quran_base/view/regions/test_support/regions_fixture.h"
#include "testing/kept_renders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// The fixture's pages drawn 600 × 960 at (20, 20) on a 640 × 1000 canvas.
const QRectF kImage(20, 20, 600, 960);
constexpr int kPage = 3;

// Fully transparent, so the alpha read at a pixel is the painter's own, and comparing with a fresh
// blank image proves that nothing was drawn.
QImage blank() {
    QImage image(640, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The image comes in by value, so painting detaches it from the caller's copy and one page image
// can serve several layers.
template <typename Painter>
QImage render(const Painter& painter, QImage image = blank()) {
    QPainter canvas(&image);
    painter.paint(canvas, QSizeF(image.size()));
    return image;
}

// `toPoint` rounds to the nearest pixel: page fraction (0.3, 0.12) is canvas (200, 135.2) and
// reads pixel (200, 135).
int alphaAt(const QImage& image, QPointF at) { return qAlpha(image.pixel(at.toPoint())); }
// Rounds to the nearest 8-bit step: 0.22 × 255 = 56.1 gives 56.
int expectedAlpha(double alpha) { return static_cast<int>(std::lround(alpha * 255)); }

// The accent in force for one test, put back afterwards.
class AccentScope {
public:
    // The initialiser list saves the old accent before the body overwrites it.
    explicit AccentScope(quint32 argb) : m_previous(HighlightAccent::current().value()) {
        HighlightAccent::current().set(QColor::fromRgba(argb));
    }
    // Scopes may nest: an inner one hands back the accent of the outer one, provided they end in
    // reverse order.
    ~AccentScope() { HighlightAccent::current().set(m_previous); }

private:
    QColor m_previous;
};

class AyahHighlightPaintersTest : public ::testing::Test {
protected:
    // Must stay declared before the three regions below, whose initialisers look them up in it.
    MushafRegionMapRef map = parseMushafRegionMap(Compression::gzip(regions_fixture::json()));
    MushafAyahRegionRef first = map->find(2, 1);
    MushafAyahRegionRef second = map->find(2, 2);
    MushafAyahRegionRef third = map->find(2, 3);
    AccentScope accent{HighlightAccent::kDefaultLightAccent};

    // Points of page 3 on the canvas, by page fraction.
    static QPointF at(double x, double y) {
        return {kImage.left() + x * kImage.width(), kImage.top() + y * kImage.height()};
    }
};

TEST_F(AyahHighlightPaintersTest, TheWashCoversTheAyahsLinesOnly) {
    struct Probe {
        const char* what;
        QPointF point;
        bool washed;
    };
    const QList<Probe> probes = {
        {"2:1's first line", at(0.3, 0.12), true},
        {"2:1's second line", at(0.75, 0.17), true},
        {"between its two lines, under the second", at(0.75, 0.145), true},
        {"2:2's ink beside it on the second line", at(0.25, 0.17), false},
        {"2:1's own roundel", at(0.55, 0.17), false},
        {"above the first line's stretched band", at(0.3, 0.085), false},
        {"2:2's last line", at(0.5, 0.22), false},
    };
    // The two ends of the animation: t = 0 already gives alpha 0.1, and t = 1 gives 0.1 + 0.12 =
    // 0.22.
    for (double t : {0.0, 1.0}) {
        const QImage image = render(AyahHighlightPainter(first, kImage, kPage, t));
        for (const Probe& p : probes)
            EXPECT_EQ(alphaAt(image, p.point), p.washed ? expectedAlpha(0.1 + t * 0.12) : 0) << p.what << " t=" << t;
        const QColor washed = image.pixelColor(at(0.3, 0.12).toPoint());
        // The margin absorbs premultiplied rounding. At alpha 26 one stored step is worth 255 /
        // 26, almost 10, once divided back out, so a channel can be off by about 5.
        EXPECT_NEAR(washed.red(), 0xA3, 6);
        EXPECT_NEAR(washed.blue(), 0x2B, 6);
    }
    // The recitation layer's own alphas.
    EXPECT_EQ(alphaAt(render(AyahHighlightPainter(first, kImage, kPage, 1, 0.12, 0.18)), at(0.3, 0.12)),
              expectedAlpha(0.30));
    // 2:3's only geometry on page 3 is a roundel and a sliver of ink.
    EXPECT_EQ(alphaAt(render(AyahHighlightPainter(third, kImage, 4, 1)), at(0.75, 0.17)), expectedAlpha(0.22));
    EXPECT_EQ(render(AyahHighlightPainter(second, kImage, 5, 1)), blank()) << "no ink on that page";
}

TEST_F(AyahHighlightPaintersTest, OnlyTheWashedLinesTakeThePointer) {
    // One line of ink 84 high after the trim (108 … 192), 100 … 500 across.
    const QRectF square(0, 0, 1000, 1000);
    MushafAyahRegion line;
    line.surah = 2;
    line.ayah = 9;
    line.page = 5;
    line.regions = {MushafPageRegion{5, {MushafRegionSegment{{{0.1, 0.1}, {0.5, 0.1}, {0.5, 0.2}, {0.1, 0.2}}, {}}}}};
    const AyahHighlightPainter painter(std::make_shared<const MushafAyahRegion>(line), square, 5, 1);
    // The polygon runs from 100 to 200 and loses 8 at each end, leaving 84 about the centre 150.
    // The probes below show that the touch band reaches past the ink: 0.8 × 84 = 67.2 from the
    // centre is in, 75.6 is out.
    const double centre = 150, height = 84;
    EXPECT_TRUE(painter.hitTest({300, centre + 0.8 * height}));
    EXPECT_FALSE(painter.hitTest({300, centre + 0.9 * height}));
    EXPECT_TRUE(painter.hitTest({300, centre - 0.8 * height}));
    EXPECT_TRUE(painter.hitTest({100, centre})) << "the left edge is inside";
    EXPECT_FALSE(painter.hitTest({500, centre})) << "the right edge is outside";
    EXPECT_FALSE(AyahHighlightPainter(first, square, 5, 1).hitTest({300, 150})) << "no ink on the page";
}

TEST_F(AyahHighlightPaintersTest, RepaintsForAnyChangedInput) {
    const AyahHighlightPainter shown(first, kImage, kPage, 0.5);
    // The baseline: with equal inputs no repaint is due, so each case below turns on the one input
    // it changes.
    EXPECT_FALSE(AyahHighlightPainter(first, kImage, kPage, 0.5).shouldRepaint(shown));
    EXPECT_TRUE(AyahHighlightPainter(first, kImage, kPage, 0.6).shouldRepaint(shown));
    EXPECT_TRUE(
        AyahHighlightPainter(std::make_shared<const MushafAyahRegion>(*first), kImage, kPage, 0.5).shouldRepaint(shown))
        << "an equal but other region object";
    EXPECT_TRUE(AyahHighlightPainter(first, kImage.translated(1, 0), kPage, 0.5).shouldRepaint(shown));
    EXPECT_TRUE(AyahHighlightPainter(first, kImage, kPage, 0.5, 0.12).shouldRepaint(shown));
    {
        // A palette change reaches the page through painters built anew.
        AccentScope dark(0xFFB18C45);
        // Built while the dark accent is in force; every other argument equals those of `shown`,
        // so the colour alone calls for the repaint.
        const AyahHighlightPainter recoloured(first, kImage, kPage, 0.5);
        EXPECT_EQ(recoloured.color(), QColor::fromRgba(0xFFB18C45));
        EXPECT_TRUE(recoloured.shouldRepaint(shown));
    }
    EXPECT_EQ(shown.color(), QColor::fromRgba(HighlightAccent::kDefaultLightAccent)) << "kept from construction";
}

TEST_F(AyahHighlightPaintersTest, TheWashesTakeTheAccentOfThePaletteInForce) {
    AppearanceSettings settings;
    // Pins the platform brightness to one answer, so the test does not depend on the machine it
    // runs on.
    settings.setPlatformBrightnessSource([] { return false; });
    MushafTheme theme(&settings);
    for (const char* id : {"sepia", "midnight", "turquoise"}) {
        settings.mushafPaletteId.set(QString::fromLatin1(id));
        const QColor accent = theme.chromeColours().accent;
        // Rules out the default accent first; otherwise the two checks below could pass without
        // the palette ever having reached the painters.
        EXPECT_NE(accent, QColor::fromRgba(HighlightAccent::kDefaultLightAccent)) << id;
        EXPECT_EQ(AyahHighlightPainter(first, kImage, kPage, 0.5).color(), accent) << id;
        EXPECT_EQ(AyahRangeHighlightPainter(kImage, kPage, {first}).color(), accent) << id;
    }
}

TEST_F(AyahHighlightPaintersTest, ARangeIsWashedOnceWhereItsAyahsMeet) {
    // Two ayahs sharing a line whose ink boxes overlap at 0.48 … 0.5.
    const MushafRegionMapRef shared = parseMushafRegionMap(Compression::gzip(R"({"meta": {"verified": true}, "ayahs": [
        {"surah": 2, "ayah": 5, "page": 3, "regions": [{"page": 3, "segments": [
            {"polygon": [[0.5, 0.4], [0.9, 0.4], [0.9, 0.44], [0.5, 0.44]]}]}]},
        {"surah": 2, "ayah": 6, "page": 3, "regions": [{"page": 3, "segments": [
            {"polygon": [[0.1, 0.4], [0.51, 0.4], [0.51, 0.44], [0.1, 0.44]]}]}]}]})"));
    // The two polygons share x from 0.5 to 0.51, canvas 320 to 326, so the probe at 0.505 lands at
    // 323, inside both. Washing each ayah separately would blend twice there and give a higher
    // alpha than `once`.
    const QImage range = render(AyahRangeHighlightPainter(kImage, kPage, shared->ayahs));
    const int once = expectedAlpha(AyahRangeHighlightPainter::kAlpha);
    EXPECT_EQ(alphaAt(range, at(0.505, 0.42)), once) << "where the two meet";
    EXPECT_EQ(alphaAt(range, at(0.3, 0.42)), once);
    EXPECT_EQ(alphaAt(range, at(0.7, 0.42)), once);

    // The fixture's 2:1 and 2:2: every ink line washed, the roundel not.
    const QImage page = render(AyahRangeHighlightPainter(kImage, kPage, {first, second}));
    for (QPointF p : {at(0.3, 0.12), at(0.75, 0.17), at(0.25, 0.17), at(0.5, 0.22)})
        EXPECT_EQ(alphaAt(page, p), once) << p.x() << "," << p.y();
    // The roundel lies between washed ink on the same line, so joining the pieces of a range must
    // still leave it out.
    EXPECT_EQ(alphaAt(page, at(0.55, 0.17)), 0);
    EXPECT_EQ(render(AyahRangeHighlightPainter(kImage, kPage, {})), blank());
}

TEST_F(AyahHighlightPaintersTest, ARangeRepaintsForANewList) {
    const QList<MushafAyahRegionRef> regions = {first, second};
    const AyahRangeHighlightPainter shown(kImage, kPage, regions);
    // Copies of `regions` share one buffer, whereas the braced list in the next case is a separate
    // one. The painter is expected to tell them apart even though the ayahs are the same.
    EXPECT_FALSE(AyahRangeHighlightPainter(kImage, kPage, regions).shouldRepaint(shown));
    EXPECT_TRUE(
        AyahRangeHighlightPainter(kImage, kPage, QList<MushafAyahRegionRef>{first, second}).shouldRepaint(shown))
        << "a new list of the same ayahs";
    EXPECT_TRUE(AyahRangeHighlightPainter(kImage, 4, regions).shouldRepaint(shown));
}

TEST_F(AyahHighlightPaintersTest, TheGlowFollowsThePointerAndTheFade) {
    Observable<std::optional<AyahHoverTarget>> target;
    Observable<double> fade{1.0};
    // Built while nothing is hovered and kept for most of the test: later changes to `target` and
    // `fade` must show through this same painter.
    const AyahHoverGlowPainter glow(target, fade, kPage, kImage, HighlightAccent::current().value());
    EXPECT_EQ(render(glow), blank()) << "nothing hovered";

    int repaints = 0;
    const std::vector<Subscription> listening = glow.subscribeRepaint([&] { ++repaints; });
    const QPointF pointer = at(0.3, 0.12);
    target.set(AyahHoverTarget{first, pointer});
    // One change of the target asks for exactly one repaint; the fade change further down brings
    // the count to two.
    EXPECT_EQ(repaints, 1);

    const QImage shown = render(glow);
    // The glow is strongest at the pointer, where a full fade gives alpha 0.09.
    EXPECT_EQ(alphaAt(shown, pointer), expectedAlpha(0.09));
    const int far = alphaAt(shown, at(0.88, 0.185));  // about 0.98 of the radius away
    // The expected range is 10 to 12 of 255, so near the rim the glow has faded to about half its
    // peak and not to nothing.
    EXPECT_GE(far, expectedAlpha(0.04));
    EXPECT_LT(far, expectedAlpha(0.05));
    EXPECT_EQ(alphaAt(shown, at(0.55, 0.17)), 0) << "the roundel is not ink";

    fade.set(0.5);
    EXPECT_EQ(repaints, 2);
    // The fade scales the peak: 0.5 × 0.09 = 0.045, which rounds to 11.
    EXPECT_EQ(alphaAt(render(glow), pointer), expectedAlpha(0.045));
    fade.set(0.01);
    // At this fade the peak would be 0.0009, less than a quarter of one alpha step, so the image
    // stays blank.
    EXPECT_EQ(render(glow), blank());
    // Back to a full fade, so that the blank results below come from the empty image rectangle and
    // the other page.
    fade.set(1.0);
    EXPECT_EQ(render(AyahHoverGlowPainter(target, fade, kPage, QRectF(), HighlightAccent::current().value())), blank());
    EXPECT_EQ(render(AyahHoverGlowPainter(target, fade, 5, kImage, HighlightAccent::current().value())), blank())
        << "no lines of the ayah on that page";

    // The same observables, page, rectangle and colour need no repaint; the next case changes the
    // colour alone.
    EXPECT_FALSE(AyahHoverGlowPainter(target, fade, kPage, kImage, glow.color()).shouldRepaint(glow));
    EXPECT_TRUE(AyahHoverGlowPainter(target, fade, kPage, kImage, Qt::red).shouldRepaint(glow));
}

TEST(AyahHoverGlowRadius, ReachesTheTallerOfHeightAndHalfTheWidth) {
    // The height of 20 wins over a width of 10, while a width of 100 gives 55 and outgrows the
    // same height.
    EXPECT_DOUBLE_EQ(AyahHoverGlowPainter::gradientRadius(QRectF(0, 0, 10, 20)), 20);
    EXPECT_DOUBLE_EQ(AyahHoverGlowPainter::gradientRadius(QRectF(0, 0, 100, 20)), 55);
    // An empty rectangle still gets a radius of 1, so the gradient never has a zero radius.
    EXPECT_DOUBLE_EQ(AyahHoverGlowPainter::gradientRadius(QRectF()), 1);
}

// The three layers over a drawn stand-in of fixture page 3 (ink as bars,
// roundels as discs) in the default light and dark palettes, saved for a
// look and probed: washed ink lines change, the page around them does not.
TEST_F(AyahHighlightPaintersTest, ThreeLayersOverAFixturePage) {
    struct Theme {
        const char* name;
        quint32 background, text, gold, accent;
    };
    const QList<Theme> themes = {{"light", 0xFFFBF6E9, 0xFF101010, 0xFFB8912F, 0xFFA3812B},
                                 {"dark", 0xFF1B1610, 0xFFE6DFD0, 0xFFB18C45, 0xFFB18C45}};
    for (const Theme& theme : themes) {
        // Must be in force before the layers are built below, since each painter copies the accent
        // at construction.
        AccentScope accentOfTheme(theme.accent);
        QImage pageImage(640, 1000, QImage::Format_ARGB32_Premultiplied);
        pageImage.fill(QColor::fromRgba(theme.background));
        {
            // The enclosing block ends this painter before the finished page is copied into the
            // layers.
            QPainter ink(&pageImage);
            ink.setRenderHint(QPainter::Antialiasing);
            ink.setPen(Qt::NoPen);
            for (const MushafAyahRegionRef& ayah : map->ayahs)
                for (const MushafPageRegion& region : ayah->regions) {
                    if (region.page != kPage) continue;
                    for (const MushafRegionSegment& segment : region.segments) {
                        // Tap areas are not printed, so they leave no mark on the drawn page.
                        if (segment.isHit()) continue;
                        const QRectF b = segment.bounds();
                        const QRectF r(at(b.left(), b.top()), at(b.right(), b.bottom()));
                        if (segment.isMarker()) {
                            ink.setBrush(QColor::fromRgba(theme.gold));
                            // Half the height serves as both radii, which keeps the disc round
                            // whatever the width of the roundel's box.
                            ink.drawEllipse(r.center(), r.height() / 2, r.height() / 2);
                        } else {
                            ink.setBrush(QColor::fromRgba(theme.text));
                            // Takes 30% off the top and the bottom, so the bar fills the middle
                            // 40% of the line and bare background remains beside it, where a wash
                            // can be probed.
                            ink.drawRect(r.adjusted(0, r.height() * 0.3, 0, -r.height() * 0.3));
                        }
                    }
                }
        }
        // The hovered ayah is 2:2, so the hover layer shares the range layer's probe point, while
        // the highlight layer washes 2:1 and needs its own.
        Observable<std::optional<AyahHoverTarget>> target{AyahHoverTarget{second, at(0.3, 0.22)}};
        Observable<double> fade{1.0};
        const QList<std::pair<const char*, QImage>> layers = {
            {"highlight", render(AyahHighlightPainter(first, kImage, kPage, 1), pageImage)},
            {"range", render(AyahRangeHighlightPainter(kImage, kPage, {first, second}), pageImage)},
            {"hover",
             render(AyahHoverGlowPainter(target, fade, kPage, kImage, HighlightAccent::current().value()), pageImage)},
        };
        for (const auto& [layer, image] : layers) {
            // The name joins layer and theme, for example range_dark, so the six images do not
            // overwrite each other.
            kept_renders::keep(image, QStringLiteral("ayah_highlights"),
                               QStringLiteral("%1_%2").arg(QLatin1String(layer), QLatin1String(theme.name)));
            // Beside the ink of the washed ayah's last line, and far off it.
            const QPointF washed = QLatin1String(layer) == QLatin1String("highlight") ? at(0.75, 0.178) : at(0.5, 0.23);
            // Compares with the unwashed page, since the page is opaque and alpha would show no
            // difference.
            EXPECT_NE(image.pixel(washed.toPoint()), pageImage.pixel(washed.toPoint())) << layer << " " << theme.name;
            EXPECT_EQ(image.pixel(at(0.5, 0.5).toPoint()), pageImage.pixel(at(0.5, 0.5).toPoint())) << layer;
            EXPECT_EQ(image.pixel(at(0.55, 0.17).toPoint()), pageImage.pixel(at(0.55, 0.17).toPoint()))
                << layer << ": the roundel stays as printed";
        }
    }
}

}  // namespace
