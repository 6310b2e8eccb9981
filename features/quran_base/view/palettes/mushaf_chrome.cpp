#include "features/quran_base/view/palettes/mushaf_chrome.h"

#include "ui/theme/color_contrast.h"

#include <QHash>

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

struct Blends {
    qreal surface;
    qreal raised;
};

}  // namespace

const MushafChrome& MushafChrome::from(const MushafPalette& palette) {
    // Keyed by the palette object, not its colours: two equal palettes that
    // are distinct objects each get their own (equal) entry. An address comes
    // back for another palette once the first is gone (one on the stack), so
    // each entry keeps the colours it was made from and a palette that
    // differs gets one of its own; none is dropped, as callers keep them.
    static std::unordered_map<const MushafPalette*,
                              std::vector<std::pair<MushafPalette, std::unique_ptr<MushafChrome>>>>
        derived;
    auto& entries = derived[&palette];
    for (const auto& [source, chrome] : entries) {
        if (source == palette) return *chrome;
    }
    entries.emplace_back(palette, std::make_unique<MushafChrome>(derive(palette)));
    return *entries.back().second;
}

MushafChrome MushafChrome::derive(const MushafPalette& palette) {
    const QColor bg = palette.background;
    const QColor fg = palette.text;
    const bool dark = palette.isDark;
    // Light paper that is nearly white takes its surfaces from the text
    // colour; other light paper is lifted towards white instead.
    const QColor base = dark || relativeLuminance(bg) > 0.92 ? fg : QColor(0xFF, 0xFF, 0xFF);
    const bool bright = !dark && base == fg;
    const Blends blends = dark ? Blends{0.045, 0.075} : bright ? Blends{0.015, 0.03} : Blends{0.35, 0.55};

    MushafChrome c;
    c.isDark = dark;
    c.page = bg;
    c.text = fg;
    c.surface = mixColors(bg, base, blends.surface);
    c.raised = mixColors(bg, base, blends.raised);
    // Secondary text must read on whichever of the two grounds is weaker.
    const QColor backdrop = contrastRatio(fg, c.raised) >= contrastRatio(fg, bg) ? bg : c.raised;
    c.accent = palette.effectiveAccent();
    c.hairline = mixColors(bg, fg, dark ? 0.16 : 0.14);
    c.textSoft = readableOn(mixColors(bg, fg, 0.68), backdrop, fg, 5.5);
    c.textFaint = readableOn(mixColors(bg, fg, 0.52), backdrop, fg, 4.5);
    c.accentOnPage = readableOn(c.accent, bg, fg, 4.5);
    c.onAccent = bestOn(c.accent, {palette.ink, bg, fg});
    return c;
}

QColor MushafChrome::tint(const QColor& colour) const { return readableOn(colour, raised, text, 3.0); }

QColor MushafChrome::readableOn(const QColor& colour, const QColor& backdrop, const QColor& toward, qreal minimum) {
    if (contrastRatio(colour, backdrop) >= minimum) return colour;
    for (int i = 1; i <= 24; ++i) {
        const QColor step = mixColors(colour, toward, i / 24.0);
        if (contrastRatio(step, backdrop) >= minimum) return step;
    }
    return toward;
}

QColor MushafChrome::bestOn(const QColor& backdrop, const std::vector<QColor>& candidates) {
    QColor best;
    qreal bestContrast = -1;
    for (const QColor& c : candidates) {
        const qreal contrast = contrastRatio(c, backdrop);
        if (contrast > bestContrast) {
            best = c;
            bestContrast = contrast;
        }
    }
    return best;
}

bool MushafChrome::operator==(const MushafChrome& o) const {
    return isDark == o.isDark && page == o.page && surface == o.surface && raised == o.raised &&
           hairline == o.hairline && text == o.text && textSoft == o.textSoft && textFaint == o.textFaint &&
           accent == o.accent && accentOnPage == o.accentOnPage && onAccent == o.onAccent;
}

std::size_t qHash(const MushafChrome& c, std::size_t seed) {
    return qHashMulti(seed, c.isDark, c.page.rgba(), c.surface.rgba(), c.raised.rgba(), c.hairline.rgba(),
                      c.text.rgba(), c.textSoft.rgba(), c.textFaint.rgba(), c.accent.rgba(), c.accentOnPage.rgba(),
                      c.onAccent.rgba());
}
