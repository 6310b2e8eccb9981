#include "features/quran_base/view/palettes/mushaf_chrome.h"

#include "ui/theme/color_contrast.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const MushafPalette& palette(const char* id) {
    for (const MushafPalette* p : MushafPalettes::everyPalette())
        if (p->id == QLatin1String(id)) return *p;
    throw std::runtime_error("no such palette");
}

// How far each surface moved from the paper, and towards what.
TEST(MushafChrome, SurfacesMoveByThePaletteKind) {
    const QColor white(0xFF, 0xFF, 0xFF);
    struct Case {
        const char* id;
        bool towardsText;
        double surface, raised;
    } cases[] = {
        {"default_light", true, 0.015, 0.03},                                   // luminance about 0.923: bright
        {"paper_white", true, 0.015, 0.03},   {"sky_blue", false, 0.35, 0.55},  // about 0.903
        {"sepia", false, 0.35, 0.55},                                           // about 0.804
        {"oled", true, 0.045, 0.075},         {"midnight", true, 0.045, 0.075},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const MushafPalette& p = palette(c.id);
        const MushafChrome chrome = MushafChrome::derive(p);
        const QColor toward = c.towardsText ? p.text : white;
        EXPECT_EQ(chrome.surface, mixColors(p.background, toward, c.surface));
        EXPECT_EQ(chrome.raised, mixColors(p.background, toward, c.raised));
        EXPECT_EQ(chrome.hairline, mixColors(p.background, p.text, p.isDark ? 0.16 : 0.14));
        EXPECT_EQ(chrome.page, p.background);
        EXPECT_EQ(chrome.isDark, p.isDark);
    }
}

// Whatever the palette, the chrome's texts and accents reach their minimum
// contrast on the ground they are drawn on.
TEST(MushafChrome, EveryPalettesTextsAndAccentsRead) {
    for (const MushafPalette* p : MushafPalettes::everyPalette()) {
        SCOPED_TRACE(p->id.toStdString());
        const MushafChrome& c = MushafChrome::from(*p);
        const QColor weaker = contrastRatio(c.text, c.raised) >= contrastRatio(c.text, c.page) ? c.page : c.raised;
        EXPECT_GE(contrastRatio(c.textSoft, weaker), 5.5);
        EXPECT_GE(contrastRatio(c.textFaint, weaker), 4.5);
        EXPECT_GE(contrastRatio(c.accentOnPage, c.page), 4.5);
        EXPECT_EQ(c.accent, p->effectiveAccent());
        // The content colour on an accent fill beats the other two candidates.
        for (const QColor& other : {p->ink, p->background, p->text})
            EXPECT_GE(contrastRatio(c.onAccent, c.accent), contrastRatio(other, c.accent));
    }
}

TEST(MushafChrome, ReadableStepsStopAtTheFirstThatReadsOrTakeTheTarget) {
    const QColor paper(0xFF, 0xFF, 0xFF), black(0, 0, 0);
    const QColor grey(0x60, 0x60, 0x60);  // already 6:1 on white
    EXPECT_EQ(MushafChrome::readableOn(grey, paper, black, 4.5), grey);
    // Pale grey reaches 4.5 only after some steps towards black.
    const QColor pale(0xE0, 0xE0, 0xE0);
    const QColor stepped = MushafChrome::readableOn(pale, paper, black, 4.5);
    EXPECT_GE(contrastRatio(stepped, paper), 4.5);
    bool earlierRead = false;
    for (int i = 0; i < 24 && mixColors(pale, black, i / 24.0) != stepped; ++i)
        earlierRead |= contrastRatio(mixColors(pale, black, i / 24.0), paper) >= 4.5;
    EXPECT_FALSE(earlierRead);
    // A minimum nothing reaches: the target itself.
    EXPECT_EQ(MushafChrome::readableOn(pale, paper, grey, 10), grey);
    EXPECT_EQ(MushafChrome::bestOn(paper, {grey, black}), black);
}

TEST(MushafChrome, IsKeptPerPaletteObject) {
    const MushafPalette& light = palette("default_light");
    EXPECT_EQ(&MushafChrome::from(light), &MushafChrome::from(light));
    const MushafPalette twin = light;  // equal, but another object
    EXPECT_NE(&MushafChrome::from(twin), &MushafChrome::from(light));
    EXPECT_EQ(MushafChrome::from(twin), MushafChrome::from(light));
    EXPECT_EQ(qHash(MushafChrome::from(twin)), qHash(MushafChrome::from(light)));

    // Another palette where a gone one was gets its own chrome, not the
    // gone one's colours.
    const MushafPalette& dark = palette("default_dark");
    std::optional<MushafPalette> slot(light);
    EXPECT_EQ(MushafChrome::from(*slot), MushafChrome::from(light));
    slot.reset();
    slot.emplace(dark);
    EXPECT_EQ(MushafChrome::from(*slot), MushafChrome::from(dark));
}

}  // namespace
