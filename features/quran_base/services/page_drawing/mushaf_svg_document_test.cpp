/*
 * Feeds small hand-written page drawings to readMushafSvg and checks the flat document that comes
 * back: size, baked path text, roles, images and the paper test. Most cases wrap a body in one svg
 * element through page(), so that only the body varies; one test reads a whole page fixture
 * instead. Table rows stream their input into the failure message, since the loop alone would not
 * tell which row failed. The closing test also covers withRoleFills, which rewrites markup instead
 * of reading it.
 */
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"

#include "testing/fixtures.h"

#include <gtest/gtest.h>

namespace {

// The body is joined on after arg() has run, so a %1 inside it would reach the reader untouched.
QString page(const QString& body, const QString& viewBox = QStringLiteral("0 0 100 200")) {
    return QStringLiteral("<svg viewBox=\"%1\">").arg(viewBox) + body + QStringLiteral("</svg>");
}

QString pageFixture() {
    return QString::fromUtf8(
        fixtures::readSource(QStringLiteral("features/quran_base/services/page_drawing/fixtures/page_form.svg")));
}

// The view box needs four numbers separated by blanks, spaces and tabs mixed as they come. The
// origin does not enter the size: 5 5 4800 7020 gives 4800 by 7020, not 4795 by 7015. Commas, a
// missing number and a width of 0 or -1 each leave no document.
TEST(MushafSvgDocument, ViewBoxGivesTheSizeOrNothing) {
    struct Case {
        const char* viewBox;
        std::optional<QSizeF> size;
    } cases[] = {
        {"0 0 100 200", QSizeF(100, 200)}, {" 5  5\t4800 7020 ", QSizeF(4800, 7020)},
        {"0 0 0 200", std::nullopt},       {"0,0,100,200", std::nullopt},
        {"0 0 100", std::nullopt},         {"0 0 -1 5", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto doc = readMushafSvg(page(QStringLiteral("<path d=\"M0 0h1\"/>"), QString::fromLatin1(c.viewBox)));
        // A refused document compares as nullopt, so this one expectation serves both the accepted
        // and the refused rows.
        EXPECT_EQ(doc ? std::optional<QSizeF>(doc->size) : std::nullopt, c.size) << c.viewBox;
    }
    EXPECT_FALSE(readMushafSvg(page(QStringLiteral("<g fill=\"#000\"></g>"))));  // no paths
}

// Transforms, fill and fill rule are inherited from the enclosing groups and end where their group
// closes.
TEST(MushafSvgDocument, GroupsCarryTransformsFillsAndRules) {
    const auto doc = readMushafSvg(page(
        QStringLiteral("<g transform=\"translate(10 20)\" fill=\"var(--mushaf-gold,#B8912F)\">"
                       "<g transform=\"scale(2)\"><g fill-rule=\"nonzero\"><path d=\"M1 1\"/></g><path d=\"M1 1\"/></g>"
                       "<path fill-rule=\"evenodd\" d=\"M0 0\"/>"
                       "</g><g/></g></g><path id=\"x\" d=\"M3 3\"/><path d=\"\"/>")));
    ASSERT_TRUE(doc);
    // Five path elements go in and four come out, because the one with an empty d is left out.
    ASSERT_EQ(doc->paths.size(), 4u);
    // The inner scale applies first and the outer translation after it: x is 1 * 2 + 10 = 12 and y
    // is 1 * 2 + 20 = 22. The other order would give 22 and 42.
    EXPECT_EQ(doc->paths[0].d, QStringLiteral("M12 22"));
    EXPECT_EQ(doc->paths[0].role, MushafLayerRole::gold);
    EXPECT_FALSE(doc->paths[0].evenOdd);
    // The nonzero rule belonged to the inner group that has just closed, so this path is back at
    // the even-odd default.
    EXPECT_TRUE(doc->paths[1].evenOdd);
    EXPECT_EQ(doc->paths[2].d, QStringLiteral("M10 20"));
    EXPECT_TRUE(doc->paths[2].evenOdd);
    // Extra closings are ignored; the identity leaves the text as written.
    EXPECT_EQ(doc->paths[3].d, QStringLiteral("M3 3"));
    // Text and not gold: the outer group's fill is gone once that group has closed.
    EXPECT_EQ(doc->paths[3].role, MushafLayerRole::text);

    // A rotation refuses the whole document even on an empty group that holds no path. The last
    // row needs its scale, because under the identity the text would be taken as written.
    for (const char* bad :
         {"<g transform=\"rotate(90)\"/><path d=\"M0 0\"/>", "<path transform=\"skewX(3)\" d=\"M0 0\"/>",
          "<g transform=\"scale(2)\"><path d=\"5 5\"/></g>"})
        EXPECT_FALSE(readMushafSvg(page(QString::fromLatin1(bad)))) << bad;
    // Run-together numbers such as .5.5 end in an exception, where the rows above merely give no
    // document.
    EXPECT_THROW(readMushafSvg(page(QStringLiteral("<g transform=\"scale(2)\"><path d=\"M.5.5 1\"/></g>"))),
                 MushafPathFormatError);
}

// The outermost known variable decides the role and its fallback is ignored, with one exception:
// sajda falling back to gold counts as gold. An unknown variable hands the decision to its
// fallback, which may be another variable or a plain colour.
TEST(MushafSvgDocument, FillsNameRolesAndLiteralColours) {
    struct Case {
        const char* fill;
        MushafLayerRole role;
        std::optional<QRgb> literal;
    } cases[] = {
        {"var(--mushaf-bg,#FBF6E9)", MushafLayerRole::background, {}},
        {"var(--mushaf-ink,var(--mushaf-text,#101010))", MushafLayerRole::ornament, {}},
        {"var(--mushaf-green,#5A964D)", MushafLayerRole::green, {}},
        {" var( --mushaf-tint,#000)", MushafLayerRole::tint, {}},
        {"var(--mushaf-mark,var(--mushaf-text,#101010))", MushafLayerRole::mark, {}},
        {"var(--mushaf-sajda,var(--mushaf-text,#101010))", MushafLayerRole::sajda, {}},
        {"var(--mushaf-sajda,var(--mushaf-gold,#B8912F))", MushafLayerRole::gold, {}},
        {"var(--mushaf-sajda,#123456)", MushafLayerRole::sajda, {}},
        {"var(--other,#abc)", MushafLayerRole::literal, 0xFFAABBCC},
        {"var(--other)", MushafLayerRole::literal, {}},
        {"var(--other,var(--mushaf-rule,#000))", MushafLayerRole::rule, {}},
        {" #ABCDEF ", MushafLayerRole::literal, 0xFFABCDEF},
        {"#abcd", MushafLayerRole::text, {}},
        {"red", MushafLayerRole::text, {}},
        {"none", MushafLayerRole::text, {}},
    };
    for (const Case& c : cases) {
        const auto doc =
            readMushafSvg(page(QStringLiteral("<path fill=\"%1\" d=\"M0 0h1\"/>").arg(QLatin1String(c.fill))));
        ASSERT_TRUE(doc) << c.fill;
        const MushafSvgPath& p = doc->paths[0];
        EXPECT_EQ(p.role, c.role) << c.fill;
        // rgba() carries the alpha in its top byte, so #abc becomes 0xFFAABBCC, each digit doubled
        // and fully opaque. The row var(--other) is literal yet has no colour, so code that paints
        // a literal path must handle an empty value.
        EXPECT_EQ(p.literal ? std::optional<QRgb>(p.literal->rgba()) : std::nullopt, c.literal) << c.fill;
    }
    EXPECT_EQ(roleOfFill(std::nullopt), MushafLayerRole::text);
}

// Without the rule about the blank, the d in id="a" would be found first and yield a as the path
// data. A line break does not count as a blank, and a value in single quotes or without its
// closing quote is not found.
TEST(MushafSvgDocument, AttributesStartAtABlank) {
    EXPECT_EQ(attributeOf(u"path id=\"a\" d=\"M0 0\"", u"d"), QStringView(u"M0 0"));
    EXPECT_FALSE(attributeOf(u"path id=\"a\"", u"d"));
    EXPECT_FALSE(attributeOf(u"path\nd=\"M0 0\"", u"d"));
    EXPECT_FALSE(attributeOf(u"path d='M0 0'", u"d"));
    EXPECT_FALSE(attributeOf(u"path d=\"M0 0", u"d"));
    EXPECT_EQ(attributeOf(u"d=\"x\"", u"d"), QStringView(u"x"));
}

TEST(MushafSvgDocument, ImagesKeepTheirPlaceAmongPaths) {
    const QString png = QStringLiteral("iVBORw0KGgo=");
    const auto doc = readMushafSvg(
        page(QStringLiteral("<path d=\"M0 0h1\"/><g transform=\"translate(5 0) scale(-1 2)\">"
                            "<image x=\"1\" y=\"2\" width=\"3\" height=\"4\" xlink:href=\"data:image/png;base64,%1\"/>"
                            "<image width=\"0\" height=\"4\" href=\"data:image/png;base64,%1\"/>"
                            "<image width=\"3\" height=\"4\" href=\"data:image/png,plain\"/></g>"
                            "<path d=\"M0 0h1\"/><image width=\"1\" height=\"1\" href=\"data:image/png;base64,%1\"/>")
                 .arg(png)));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->images.size(), 2u);
    // The mirrored x range 1 to 4 maps to 5 - 1 = 4 and 5 - 4 = 1, and is turned round so that the
    // left edge is the smaller. The y range 2 to 6 doubles to 4 to 12.
    EXPECT_EQ(doc->images[0].rect, QRectF(QPointF(1, 4), QPointF(4, 12)));
    EXPECT_EQ(doc->images[0].order, 1);
    EXPECT_EQ(doc->images[0].bytes, QByteArray::fromBase64(png.toLatin1()));
    EXPECT_EQ(doc->images[1].order, 2);
}

// On this 100 by 200 page a margin of 1 at the sides and 2 at top and bottom still counts as
// covering, but 1.5 at the left does not. Covering is not enough by itself: the gold path fills
// the page and is not paper.
TEST(MushafSvgDocument, PaperIsABackgroundCoveringThePage) {
    struct Case {
        const char* fill;
        const char* d;
        bool paper;
    } cases[] = {
        {"var(--mushaf-bg,#FBF6E9)", "M0.5 1H99.5V199H0.5Z", true},
        {"var(--mushaf-bg,#FBF6E9)", "M1 2H99V198H1Z", true},
        {"var(--mushaf-bg,#FBF6E9)", "M1.5 1H99.5V199H1.5Z", false},
        {"var(--mushaf-gold,#B8912F)", "M0 0H100V200H0Z", false},
    };
    for (const Case& c : cases) {
        const auto doc = readMushafSvg(
            page(QStringLiteral("<path fill=\"%1\" d=\"%2\"/>").arg(QLatin1String(c.fill), QLatin1String(c.d))));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->isPaper(doc->paths[0]), c.paper) << c.d;
    }
}

TEST(MushafSvgDocument, ReadsThePageFixtureIntoRoleLayers) {
    const auto doc = readMushafSvg(pageFixture());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->size, QSizeF(480, 702));
    // operator[] yields 0 for a role that no path has, so a lost layer shows up as a wrong count.
    std::map<MushafLayerRole, int> counts;
    for (const auto& p : doc->paths) ++counts[p.role];
    EXPECT_EQ(counts[MushafLayerRole::background], 1);
    EXPECT_EQ(counts[MushafLayerRole::gold], 3);  // two in the frame, one spelled with a blank
    EXPECT_EQ(counts[MushafLayerRole::green], 1);
    EXPECT_EQ(counts[MushafLayerRole::ornament], 1);
    EXPECT_EQ(counts[MushafLayerRole::mark], 1);
    EXPECT_EQ(counts[MushafLayerRole::sajda], 1);
    EXPECT_EQ(counts[MushafLayerRole::text], 6);
    EXPECT_EQ(counts[MushafLayerRole::literal], 1);
    EXPECT_TRUE(doc->isPaper(doc->paths.front()));
    int gold = 0;
    for (const auto& p : doc->withRole(MushafLayerRole::gold)) gold += p.role == MushafLayerRole::gold;
    EXPECT_EQ(gold, 3);
    // The header group's transforms are baked into page units.
    const auto green = std::find_if(doc->paths.begin(), doc->paths.end(),
                                    [](const auto& p) { return p.role == MushafLayerRole::green; });
    EXPECT_EQ(green->d, QStringLiteral("M40 44H440V104H40ZM60 54H420V94H60Z"));
    const auto relayered =
        std::count_if(doc->paths.begin(), doc->paths.end(), [](const auto& p) { return p.relayered; });
    EXPECT_EQ(relayered, 1);
    ASSERT_EQ(doc->images.size(), 1u);
    EXPECT_EQ(doc->images[0].rect, QRectF(400, 600, 40, 40));
}

}  // namespace

namespace {

// Drawings that any renderer shows in the default colours name the role
// beside the fill; the role holds over the colour, on the group or the path.
TEST(MushafSvgDocument, ARoleAttributeNamesTheLayerAndItsFillIsRecoloured) {
    const QString svg =
        page(QStringLiteral("<g data-role=\"gold\" fill=\"#B8912F\"><path d=\"M1 1\"/><path data-role=\"mark\" "
                            "fill=\"#101010\" d=\"M2 2\"/></g>"
                            "<path data-role=\"unknown\" fill=\"var(--mushaf-green,#5A964D)\" d=\"M3 3\"/>"
                            "<path fill=\"#101010\" d=\"M4 4\"/>"));
    const auto doc = readMushafSvg(svg);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->paths.size(), 4u);
    EXPECT_EQ(doc->paths[0].role, MushafLayerRole::gold);
    EXPECT_EQ(doc->paths[1].role, MushafLayerRole::mark);
    EXPECT_EQ(doc->paths[2].role, MushafLayerRole::green);  // an unknown name falls back to the fill
    // The same #101010 sits on the mark path above; with neither a role name nor a variable beside
    // it, it is only a colour.
    EXPECT_EQ(doc->paths[3].role, MushafLayerRole::literal);

    const QString recoloured = withRoleFills(svg, [](QStringView role) -> std::optional<QRgb> {
        if (role == u"gold") return 0xFF000102;
        if (role == u"mark") return 0xFF000108;
        return std::nullopt;
    });
    // The alpha byte is not written and leading zeros stay, so 0xFF000102 comes out as the six
    // digits #000102.
    EXPECT_TRUE(recoloured.contains(QStringLiteral("<g data-role=\"gold\" fill=\"#000102\">")));
    EXPECT_TRUE(recoloured.contains(QStringLiteral("<path data-role=\"mark\" fill=\"#000108\" d=\"M2 2\"/>")));
    EXPECT_TRUE(recoloured.contains(QStringLiteral("data-role=\"unknown\" fill=\"var(--mushaf-green,#5A964D)\"")));
    EXPECT_TRUE(recoloured.contains(QStringLiteral("<path fill=\"#101010\" d=\"M4 4\"/>")));
    // The callback would colour whatever name it is given, yet markup without data-role comes back
    // unchanged.
    EXPECT_EQ(
        withRoleFills(page(QStringLiteral("<path d=\"M0 0\"/>")), [](QStringView) { return std::optional<QRgb>(1); }),
        page(QStringLiteral("<path d=\"M0 0\"/>")));
}

}  // namespace
