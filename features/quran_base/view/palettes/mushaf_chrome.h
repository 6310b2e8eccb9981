#pragma once

#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <QColor>

#include <cstddef>
#include <vector>

// The colours of the controls drawn around and over the page (bars, sheets,
// chips, borders, secondary labels, accents), taken from the page palette so
// that they sit on the paper: surfaces shifted slightly off the page colour,
// text and accents pushed towards the text colour until they read.
class MushafChrome {
public:
    bool isDark = false;
    QColor page;
    QColor surface;  // panels
    QColor raised;   // raised controls, chips
    QColor hairline;
    QColor text;
    QColor textSoft;   // at least 5.5:1 on the text backdrop
    QColor textFaint;  // at least 4.5:1 on the text backdrop
    QColor accent;
    QColor accentOnPage;  // at least 4.5:1 on the page
    QColor onAccent;

    // The chrome of a palette, computed once per palette object and kept for
    // the rest of the run (the palettes are constants, so at most one entry
    // each).
    static const MushafChrome& from(const MushafPalette& palette);
    static MushafChrome derive(const MushafPalette& palette);

    // Icon and mark colours on chrome surfaces: readable (3:1) on `raised`.
    QColor tint(const QColor& colour) const;

    // `colour` when it reaches `minimum` against `backdrop`; else the first of
    // 24 even steps towards `toward` that does; else `toward`.
    static QColor readableOn(const QColor& colour, const QColor& backdrop, const QColor& toward, qreal minimum);
    // The candidate with the highest contrast; ties keep the earlier one.
    static QColor bestOn(const QColor& backdrop, const std::vector<QColor>& candidates);

    bool operator==(const MushafChrome& o) const;
    bool operator!=(const MushafChrome& o) const { return !(*this == o); }
};

std::size_t qHash(const MushafChrome& chrome, std::size_t seed = 0);
