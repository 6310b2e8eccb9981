/*
 * Blends a colour towards an ink until it stands out enough from its background.
 */
#include "features/quran_base/view/palettes/readable_colours.h"

QColor readableOn(const QColor& colour, const QColor& background, const QColor& ink, qreal minimum) {
    if (contrastRatio(colour, background) >= minimum) return colour;
    for (int i = 1; i <= 24; ++i) {
        const QColor candidate = mixColors(colour, ink, i / 24.0);
        if (contrastRatio(candidate, background) >= minimum) return candidate;
    }
    // Reached when even the full ink falls short, so callers may get less than the minimum.
    return ink;
}

QColor accentOn(const QColor& accent, const QColor& background) {
    return readableOn(accent, background, inkOn(background));
}
