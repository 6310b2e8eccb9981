/*
 * Checks the solid chrome's colour mixing on fixed numbers, then checks that its getters track the
 * registered page theme. The second test moves through three states in order: no theme, the light
 * blue palette, then dark mode. It works on process-wide instances, so it clears the theme before
 * it starts and removes what it installed at the end.
 */
#include "features/quran/reader/reader_solid_chrome_palette.h"

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(ReaderSolidChromePalette, BlendsMoveThatFarTowardsTheInk) {
    struct Case {
        QColor from, to;
        qreal t;
        QColor expected;
    } cases[] = {
        {QColor(255, 255, 255), QColor(0, 0, 0), 0.08, QColor(235, 235, 235)},
        {QColor(255, 255, 255), QColor(0, 0, 0), 0.18, QColor(209, 209, 209)},
        {QColor(200, 100, 0), QColor(0, 100, 200), 0.5, QColor(100, 100, 100)},
    };
    // Black over white at 0.18 gives 255 × 0.82 = 209.1, so 209; the margin of 1 absorbs rounding.
    for (const Case& c : cases) {
        const QColor got = ReaderSolidChromePalette::blend(c.from, c.to, c.t);
        EXPECT_NEAR(got.red(), c.expected.red(), 1) << c.t;
        EXPECT_NEAR(got.green(), c.expected.green(), 1) << c.t;
        EXPECT_NEAR(got.blue(), c.expected.blue(), 1) << c.t;
    }
}

// The solid chrome has no colours of its own: a new palette or the true
// black choice shows in it on the next read, with nothing else to call.
TEST(ReaderSolidChromePalette, FollowsThePagePaletteInForce) {
    TempDir dir;
    Preferences prefs(dir.file("prefs.json"));
    Preferences::setInstance(&prefs);
    // A theme left in the registry by an earlier test would hide the fallback checked next.
    Registry::instance().remove<MushafTheme>(true);
    const MushafChrome& printed = MushafChrome::from(MushafPalettes::defaultLight());
    EXPECT_EQ(ReaderSolidChromePalette::topIcon(), printed.text) << "before any page theme: the printed light look";
    EXPECT_EQ(ReaderSolidChromePalette::topActionFill(), printed.surface);

    auto settings = std::make_shared<AppearanceSettings>();
    settings->themeMode.set(QStringLiteral("light"));
    auto theme = std::make_shared<MushafTheme>(settings.get());
    Registry::instance().put(theme, false);
    settings->setMushafPalette(QStringLiteral("blue"));
    const MushafChrome& blue = theme->chromeColours();
    // If both names referred to one object, the checks below would pass without proving that the
    // palette had changed.
    ASSERT_NE(&blue, &printed);
    EXPECT_EQ(ReaderSolidChromePalette::topIcon(), blue.text);
    EXPECT_EQ(ReaderSolidChromePalette::searchFill(), blue.raised);
    EXPECT_EQ(ReaderSolidChromePalette::searchBorder(), blue.hairline);
    EXPECT_NE(ReaderSolidChromePalette::topIndexFill(), ReaderSolidChromePalette::topActionFill())
        << "the index button stands out of the action fill";

    settings->setThemeMode(QStringLiteral("dark"));
    EXPECT_EQ(ReaderSolidChromePalette::topIcon(), theme->chromeColours().text);
    // blue still refers to the chrome fetched in light mode, so this compares the dark ink with
    // the light one.
    EXPECT_NE(ReaderSolidChromePalette::topIcon(), blue.text) << "the dark palette of the family";

    // The registry shares ownership of the theme, which was given a raw pointer to settings, and
    // prefs is a local. Both must be unhooked before this scope ends.
    Registry::instance().remove<MushafTheme>(true);
    Preferences::setInstance(nullptr);
}

}  // namespace
