/*
 * Turns the flat arrays of an ink build into a structured page map, and finds the printed line
 * nearest a height. The conversion copies the page-wide fields, then reads codes, bounds and
 * starts in step, one contour per index, and last cuts the roundel numbers into pieces. Line and
 * ayah indices pass through as stored, -1 included.
 */
#include "features/quran_base/services/ink/mushaf_ink_map.h"

#include <algorithm>
#include <cmath>

int MushafPageInkMap::lineOfCentreNearest(double y) const {
    int best = 0;
    double bestDistance = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double d = std::abs(lines[i] - y);
        // The first line seeds the distance; the strict comparison then keeps the earlier index on
        // a tie.
        if (i == 0 || d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

MushafPageInkMap MushafInkPayload::toMap() const {
    MushafPageInkMap map;
    map.page = page;
    map.size = QSizeF(width, height);
    map.pitch = pitch;
    map.lines = lines;
    map.keys = keys;
    map.text = text;
    map.roundelText = roundelText;
    // The three arrays describe the same contours; a short one ends the list
    // rather than letting a contour read past it.
    const size_t count = std::min({codes.size() / 6, bounds.size() / 4, starts.size() / 2});
    map.contours.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        MushafInkContour c;
        c.left = bounds[4 * i];
        c.top = bounds[4 * i + 1];
        c.right = bounds[4 * i + 2];
        c.bottom = bounds[4 * i + 3];
        const qint32 kind = codes[6 * i];
        c.kind = kind == 0 ? MushafInkKind::ayah : kind == 1 ? MushafInkKind::numeral : MushafInkKind::other;
        c.line = codes[6 * i + 1];
        c.ayah = codes[6 * i + 2];
        c.start = codes[6 * i + 3];
        c.end = codes[6 * i + 4];
        c.relative = codes[6 * i + 5] == 1;
        c.startX = starts[2 * i];
        c.startY = starts[2 * i + 1];
        map.contours.push_back(c);
    }
    // Testing the end of the group drops a partial one: 23 numbers give pieces at 0 and 11, and 22
    // + 11 exceeds 23.
    for (size_t g = 0; g + 11 <= roundels.size(); g += 11) {
        MushafRoundelPiece piece;
        std::copy(roundels.begin() + qsizetype(g), roundels.begin() + qsizetype(g + 11), piece.values.begin());
        map.roundels.push_back(piece);
    }
    return map;
}
