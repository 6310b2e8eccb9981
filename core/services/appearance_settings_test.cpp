/*
 * Runs AppearanceSettings against a preference store and checks what loading yields, which palette
 * ends up active, and in what order a change reaches the appearance host. A test puts raw keys
 * into prefs, obtains the settings from loadedAppearance, and looks at the stored result through
 * reread. Where the host matters, its fake is registered before loadedAppearance, so that the
 * calls made during loading reach it too. The host records its calls as text, which lets a test
 * compare their order as well as their content.
 */
#include "core/services/appearance_settings.h"

#include "core/services/test_support/settings_fixture.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

namespace {

using AppearanceSettingsTest = SettingsFixture;

// No key is written before loading, so each expected value here is a default.
TEST_F(AppearanceSettingsTest, EmptyStoreGivesTheDefaults) {
    auto& s = loadedAppearance(/*platformDark=*/true);
    EXPECT_EQ(s.themeMode.value(), "system");
    EXPECT_TRUE(s.darkOled.value());
    EXPECT_EQ(s.mushafPaletteId.value(), "system");
    EXPECT_EQ(s.prayerLaAccentColor.value(), 0xFFD4B46A);
    EXPECT_EQ(s.prayerLaBackgroundStyle.value(), "black");  // platform dark at loading
    EXPECT_TRUE(s.use24HourFormat.value());
    EXPECT_TRUE(reread().keys().isEmpty()) << "nothing is written when nothing needs migrating";
}

// An explicit dark or light reader theme is carried over only when the palette id is absent or
// "system": no id with "dark" loads "default_dark", and the theme key then becomes "system". A
// known id wins over the theme, so "lavender_night" with "dark" leaves both keys as they were. An
// unknown id ends at "system" even when the theme says "dark".
TEST_F(AppearanceSettingsTest, PaletteMigration) {
    struct Case {
        std::optional<QString> paletteId;
        std::optional<QString> themeMode;
        QString loaded;
        bool rewritten;
    };
    const std::vector<Case> cases = {
        {std::nullopt, QString("dark"), "default_dark", true},
        {std::nullopt, QString("light"), "default_light", true},
        {QString("system"), QString("light"), "default_light", true},
        {std::nullopt, std::nullopt, "system", false},
        {QString("system"), QString("system"), "system", false},
        {QString("sepia_night"), std::nullopt, "system", true},  // only reachable through its family
        {QString("no_such_palette"), QString("dark"), "system", true},
        {QString("lavender_night"), QString("dark"), "lavender_night", false},
        {QString("awqaf"), std::nullopt, "awqaf", false},  // a family id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paletteId.value_or("<none>").toStdString() + " / " +
                     c.themeMode.value_or("<none>").toStdString());
        // Needed between rows: an absent value is expressed by not writing the key, so a key left
        // from the row before would change the case.
        prefs->clear();
        if (c.paletteId) prefs->setString("mushaf_palette_id", *c.paletteId);
        if (c.themeMode) prefs->setString("mushaf_theme_mode", *c.themeMode);
        auto& s = loadedAppearance();
        EXPECT_EQ(s.mushafPaletteId.value(), c.loaded);
        auto disk = reread();
        if (c.rewritten) {
            EXPECT_EQ(prefs::readString(disk, "mushaf_palette_id"), c.loaded);
            EXPECT_EQ(prefs::readString(disk, "mushaf_theme_mode"), QString("system"));
            EXPECT_EQ(s.mushafThemeMode.value(), "system");
        } else {
            // Both sides are optionals, so a key that was absent before loading must still be
            // absent, not merely read as "system".
            EXPECT_EQ(prefs::readString(disk, "mushaf_palette_id"), c.paletteId);
            EXPECT_EQ(prefs::readString(disk, "mushaf_theme_mode"), c.themeMode);
        }
    }
}

// Two choices are made in turn. The theme decides dark or light, and "system" takes the platform's
// answer; then the palette family gives its member for that side. So "dark" with "sepia" gives
// "sepia_night" on a light platform, while "light" with "sepia" stays "sepia" on a dark one. An
// unknown id acts like "system": "nonsense" in the dark gives "oled".
TEST_F(AppearanceSettingsTest, ActivePaletteFollowsThemeAndPlatform) {
    struct Case {
        const char* theme;
        bool platformDark;
        const char* paletteId;
        bool dark;
        const char* active;
    };
    const Case cases[] = {
        {"system", true, "system", true, "oled"},
        {"system", false, "system", false, "default_light"},
        {"light", true, "system", false, "default_light"},
        {"dark", false, "system", true, "oled"},
        {"light", true, "sepia", false, "sepia"},  // a family id first
        {"dark", false, "sepia", true, "sepia_night"},
        {"system", true, "blue", true, "midnight"},
        {"dark", false, "paper_white", true, "paper_white"},  // a single palette in both
        {"light", false, "paper_white", false, "paper_white"},
        {"dark", false, "nonsense", true, "oled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + "/" + c.paletteId);
        prefs->clear();
        prefs->setString("theme_mode", c.theme);
        prefs->setString("mushaf_palette_id", c.paletteId);
        auto& s = loadedAppearance(c.platformDark);
        s.mushafPaletteId.set(c.paletteId);  // skip the load-time migration of "nonsense"
        EXPECT_EQ(s.isDarkThemeActive(), c.dark);
        EXPECT_EQ(s.activeMushafPaletteId(), c.active);
    }
}

TEST_F(AppearanceSettingsTest, BrightnessChangeRecoloursTheReader) {
    auto& host = registerFake<SettingsAppearanceHost, RecordingAppearance>();
    auto& s = loadedAppearance(/*platformDark=*/true);
    EXPECT_EQ(host.chromePalette, "oled");
    EXPECT_TRUE(host.trueBlack);
    int themeAnnouncements = 0;
    // No theme is stored here, so the value remains "system" throughout. The expected count of 1
    // therefore means that a brightness change must announce themeMode again although its value is
    // the same.
    auto sub = s.themeMode.subscribe([&](const QString&) { ++themeAnnouncements; });

    // Set ahead of the call below, which takes no argument: the settings have to ask for the
    // platform's state themselves.
    platformDark_ = false;
    host.calls.clear();
    s.didChangePlatformBrightness();
    EXPECT_EQ(host.chromePalette, "default_light");
    EXPECT_EQ(themeAnnouncements, 1);
    // The rebuild has to close the sequence, so that whatever it redraws already finds the new
    // palette.
    EXPECT_EQ(host.calls.last(), "rebuild");
}

TEST_F(AppearanceSettingsTest, ThemeSettersApplyThenPersist) {
    auto& host = registerFake<SettingsAppearanceHost, RecordingAppearance>();
    auto& s = loadedAppearance(/*platformDark=*/false);
    // Loading makes host calls of its own; they are dropped so that the list holds the setter's
    // calls alone.
    host.calls.clear();
    s.setThemeMode("dark");
    EXPECT_EQ(host.calls, (QStringList{"trueBlack:1", "chrome:oled",
                                       QString("themeMode:%1").arg(int(ThemeModeChoice::dark)), "rebuild"}));
    EXPECT_EQ(prefs::readString(reread(), "theme_mode"), QString("dark"));

    host.calls.clear();
    s.setDarkOled(false);
    // The theme mode is not sent again because it did not change. The palette stays "oled" with
    // true black off: the two are separate values for the host.
    EXPECT_EQ(host.calls, (QStringList{"trueBlack:0", "chrome:oled", "rebuild"}));
    EXPECT_EQ(prefs::readBool(reread(), "dark_oled"), false);

    // The theme is still "dark" from the first step, so the host gets the night member of the
    // family while the store keeps the family id that was chosen.
    s.setMushafPalette("turquoise");
    EXPECT_EQ(host.chromePalette, "turquoise_night");
    EXPECT_EQ(prefs::readString(reread(), "mushaf_palette_id"), QString("turquoise"));
}

}  // namespace
