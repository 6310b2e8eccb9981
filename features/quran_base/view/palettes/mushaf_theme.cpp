#include "features/quran_base/view/palettes/mushaf_theme.h"

#include "core/services/appearance_settings.h"
#include "features/quran_base/view/regions/highlight_accent.h"

MushafTheme::MushafTheme(AppearanceSettings* settings) : m_settings(settings) {
    if (!m_settings) return;
    auto again = [this](const auto&) { refresh(); };
    m_subscriptions.push_back(m_settings->themeMode.subscribe(again));
    m_subscriptions.push_back(m_settings->mushafThemeMode.subscribe(again));
    m_subscriptions.push_back(m_settings->mushafPaletteId.subscribe(again));
    m_subscriptions.push_back(m_settings->darkOled.subscribe(again));
    refresh();
}

void MushafTheme::refresh() {
    const MushafPalette& palette =
        resolveMushafPalette(m_settings->mushafPaletteId.value(), m_settings->isDarkThemeActive());
    // The chrome first, so that a screen rebuilding on the palette reads the
    // matching chrome.
    chrome.set(&MushafChrome::from(palette));
    // The page highlights are washed in the accent of the chrome in force.
    HighlightAccent::current().set(chrome.value()->accent);
    active.set(&palette);
}
