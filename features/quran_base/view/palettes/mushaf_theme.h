#pragma once

#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "platform/base/observable.h"

#include <vector>

class AppearanceSettings;

// The page palette in force, kept in step with the reader's stored choice,
// the theme mode, the platform's brightness and the true-black switch.
// Without a settings store it holds the printed look.
class MushafTheme {
public:
    // `settings` may be null; it must outlive this object.
    explicit MushafTheme(AppearanceSettings* settings);

    const MushafPalette& palette() const { return *active.value(); }
    // Changes only when a different palette comes into force.
    Observable<const MushafPalette*> active{&MushafPalettes::defaultLight()};
    // The reader chrome of the palette in force, replaced with it.
    Observable<const MushafChrome*> chrome{&MushafChrome::from(MushafPalettes::defaultLight())};
    const MushafChrome& chromeColours() const { return *chrome.value(); }

private:
    void refresh();

    AppearanceSettings* m_settings;
    std::vector<Subscription> m_subscriptions;
};
