/*
 * Tests for the parsed style tables: each obtains a Look, either from a theme's built-in table or
 * from inline JSON, and reads values back by dotted name and kind. Together they pin that the
 * three built-in tables share one list of names, that the brightness flags pick the table, and
 * that a wrong name, a wrong kind or a malformed table ends in StateError.
 */
#include "ui/theme/look.h"

#include "platform/base/errors.h"
#include "ui/theme/app_fonts.h"

#include <gtest/gtest.h>

namespace {

TEST(Look, EveryThemeTableDefinesTheSameNames) {
    const QStringList light = Look::of(Look::Theme::light).names();
    // Without this check three empty tables would compare equal and the test would pass.
    EXPECT_FALSE(light.isEmpty());
    EXPECT_EQ(light, Look::of(Look::Theme::dark).names());
    EXPECT_EQ(light, Look::of(Look::Theme::trueBlack).names());
}

TEST(Look, TheThemeInForceChoosesTheTable) {
    struct Case {
        bool dark, trueBlack;
        Look::Theme expected;
    };
    // True black counts only together with dark: {false, true} still gives the light table.
    for (const Case& c : {Case{false, false, Look::Theme::light}, Case{false, true, Look::Theme::light},
                          Case{true, false, Look::Theme::dark}, Case{true, true, Look::Theme::trueBlack}}) {
        SCOPED_TRACE(Look::themeName(c.expected).toStdString());
        EXPECT_EQ(Look::forBrightness(c.dark, c.trueBlack).theme(), c.expected);
    }
}

TEST(Look, ReadsEachKindOfValue) {
    const Look look = Look::parse(Look::Theme::light, R"({
        "a.length": 1.5,
        "a.colour": "#80C5A059",
        "a.faded": {"color": "#FFC5A059", "opacity": 0.25},
        "a.twice": {"color": "#FFC5A059", "opacity": [0.5, 0.5]},
        "a.darker": {"color": "#FFC5A059", "darker": 200},
        "a.font": {"family": "interface", "size": 13, "weight": 800, "spacing": 0.2},
        "a.fallback": {"family": ["interface", "interfaceLatin"], "size": 12}
    })");
    EXPECT_DOUBLE_EQ(look.length(QStringLiteral("a.length")), 1.5);
    EXPECT_EQ(look.color(QStringLiteral("a.colour")).rgba(), 0x80C5A059u);
    const QColor faded = look.color(QStringLiteral("a.faded"));
    // rgb() reports the alpha as 0xFF whatever the colour's own alpha is, so this compares red,
    // green and blue only.
    EXPECT_EQ(faded.rgb(), 0xFFC5A059u);
    EXPECT_NEAR(faded.alphaF(), 0.25, 1e-4);
    // The listed opacities multiply, 0.5 * 0.5 = 0.25; applying just one of them would give 0.5.
    EXPECT_NEAR(look.color(QStringLiteral("a.twice")).alphaF(), 0.25, 1e-4);
    EXPECT_EQ(look.color(QStringLiteral("a.darker")), QColor::fromRgba(0xFFC5A059).darker(200));
    const QFont font = look.font(QStringLiteral("a.font"));
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.weight(), QFont::ExtraBold);
    // QFont may round the spacing it stores, so the expected value goes through the same setter
    // instead of being compared with 0.2 directly.
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    EXPECT_EQ(font.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(font.letterSpacing(), spaced.letterSpacing());
    EXPECT_GT(font.letterSpacing(), 0);
    EXPECT_EQ(look.font(QStringLiteral("a.fallback")).families(),
              (QStringList{AppFonts::interface, AppFonts::interfaceLatin}));
    // The names come back sorted, not in the order of the JSON, where a.length stands first.
    EXPECT_EQ(look.names(),
              (QStringList{"a.colour", "a.darker", "a.faded", "a.fallback", "a.font", "a.length", "a.twice"}));
}

TEST(Look, AnUnknownNameOrAnotherKindThrows) {
    const Look& look = Look::of(Look::Theme::dark);
    const QString colour = QStringLiteral("button.sheetPrimary.fill");
    // Proves that the name exists as a colour, so the throws below come from the dropped letter
    // and from the wrong kind.
    ASSERT_NO_THROW(look.color(colour));
    EXPECT_THROW(look.color(QStringLiteral("button.sheetPrimary.fil")), StateError);
    EXPECT_THROW(look.length(colour), StateError);
    EXPECT_THROW(look.font(colour), StateError);
}

TEST(Look, ATableWithAValueOfNoKnownKindIsRefused) {
    // The last two are refused as whole documents: an array at the top level and an object that is
    // never closed.
    for (const char* json : {R"({"a": "gold"})", R"({"a": [1, 2]})", R"({"a": true})", R"({"a": {"size": 12}})",
                             R"({"a": {"family": [], "size": 12}})", R"({"a": {"color": "teal"}})",
                             R"({"a": {"color": "#FFC5A059", "opacity": ["half"]}})", R"([1])", "{"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Look::parse(Look::Theme::light, json), StateError);
    }
}

}  // namespace
