/*
 * Checks the three steps that turn frame art into pictures: replacing role variables by sentinels,
 * cutting the ruled box out of the drawing, and compiling one part from Brotli bytes. The first
 * two are compared as text, while compiled bytes are decoded again so that their fills and size
 * can be checked. Small drawings are built inline; the one with two fill groups is read from a
 * fixture.
 */
#include "features/quran_base/view/frame/print_frame_svg.h"

#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "platform/compress/compression.h"
#include "testing/fixtures.h"

#include <gtest/gtest.h>

namespace {

QString fixture(const char* name) {
    return QString::fromUtf8(
        fixtures::readSource(QStringLiteral("features/quran_base/view/frame/fixtures/") + QLatin1String(name)));
}

// One fill group on the 5220 × 7291 canvas, so a case supplies nothing but its paths.
QString oneGroup(const QString& paths) {
    return QStringLiteral("<svg viewBox=\"0 0 5220 7291\"><g fill=\"#111111\">") + paths + QStringLiteral("</g></svg>");
}

}  // namespace

TEST(PrintFrameSvg, TokensResolveInsideOutUntilNothingChanges) {
    struct Case {
        const char* in;
        const char* out;
    };
    // In the first case the inner variable is unknown and gives #123, then the outer one is known
    // and gives gold, dropping that fallback. The last case lacks the mushaf prefix and stays as
    // written.
    const std::vector<Case> cases{
        {"var(--mushaf-gold, var(--mushaf-x, #123))", "#000203"},
        {"var(--mushaf-x, #123 )", "#123"},
        {"var(--mushaf-frame-ink,var(--mushaf-gold,#B8912F))", "#000209"},
        {"a var(--mushaf-bg,#fff) b var(--mushaf-rule,#000) c", "a #000201 b #000208 c"},
        {"var(--other-gold,#123)", "var(--other-gold,#123)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolvePrintFrameTokens(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(PrintFrameSvg, TheBoxIsTheFirstPathStartingStrictlyInsideTheTextWindow) {
    // The second group's path is the only one inside: 560 itself is not.
    const auto [box, rest] = splitPrintFrame(fixture("frame_two_groups.svg"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(
        box->startsWith(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 5220 7291\">")));
    EXPECT_TRUE(box->contains(
        QStringLiteral("<path fill=\"var(--mushaf-frame-ink,var(--mushaf-gold,#B8912F))\" d=\"M2600 800")));
    EXPECT_TRUE(box->endsWith(QStringLiteral("</svg>")));
    EXPECT_FALSE(rest.contains(QStringLiteral("M2600 800")));
    EXPECT_TRUE(rest.contains(QStringLiteral("M560 2000")));
    // The group that lost its path stays behind empty: the cut takes the path, not its group.
    EXPECT_TRUE(rest.contains(QStringLiteral("<g fill=\"var(--mushaf-frame-ink,var(--mushaf-gold,#B8912F))\"></g>")));

    struct Case {
        const char* path;
        bool box;
    };
    // The window edges are excluded: 561 passes, x = 4680 and y = 6740 do not. Both a space and a
    // comma may separate the coordinates.
    const std::vector<Case> cases{
        {"<path d=\"M561 561 L600 600 Z\"/>", true},        {"<path d=\"M 561,561 L600 600 Z\" />", true},
        {"<path d=\"M4680 1000 L600 600 Z\"/>", false},     {"<path d=\"M1000 6740 L600 600 Z\"/>", false},
        {"<path d=\"m1000 1000 l10 10 z\"/>", false},        // relative move-to
        {"<path d=\"M1000 1000 L10 10 Z\"></path>", false},  // not self-closing
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitPrintFrame(oneGroup(QString::fromUtf8(c.path))).first.has_value(), c.box) << c.path;
}

TEST(PrintFrameSvg, PartsCompileToPicturesInSentinelsAndNothingWithoutABox) {
    const QByteArray framed = Compression::brotliEncode(fixture("frame_two_groups.svg").toUtf8());
    const MushafPicture box = MushafPictureBytes::decode(compilePrintFrameLayer(framed, PrintFramePart::box));
    ASSERT_EQ(box.fills.size(), 1u);
    EXPECT_EQ(box.fills[0].colour, PrintFrameSentinels::frameInk);
    EXPECT_EQ(box.size, QSizeF(5220, 7291));
    const MushafPicture outer = MushafPictureBytes::decode(compilePrintFrameLayer(framed, PrintFramePart::outer));
    // The three fills of the whole drawing split into two outer ones and one for the box.
    ASSERT_EQ(outer.fills.size(), 2u);
    EXPECT_EQ(outer.fills[0].colour, PrintFrameSentinels::gold);
    EXPECT_EQ(MushafPictureBytes::decode(compilePrintFrameLayer(framed, PrintFramePart::whole)).fills.size(), 3u);

    // The path starts at 10,10, outside the text window, so nothing qualifies as a box. Both split
    // parts then come out empty, while the whole drawing still compiles.
    const QByteArray boxless =
        Compression::brotliEncode(oneGroup(QStringLiteral("<path d=\"M10 10 L20 20 L10 20 Z\"/>")).toUtf8());
    EXPECT_TRUE(compilePrintFrameLayer(boxless, PrintFramePart::outer).isEmpty());
    EXPECT_TRUE(compilePrintFrameLayer(boxless, PrintFramePart::box).isEmpty());
    EXPECT_FALSE(compilePrintFrameLayer(boxless, PrintFramePart::whole).isEmpty());
    EXPECT_ANY_THROW(compilePrintFrameLayer(QByteArray("not brotli"), PrintFramePart::whole));
}
