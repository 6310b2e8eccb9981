#pragma once

#include <QHash>
#include <QRgb>
#include <QString>

#include <array>

class MushafPalette;

// The nine colours a frame picture is recoloured with, in the order
// background, text, gold, ink, green, sajda, mark, rule, frame ink.
struct PrintFrameInks {
    std::array<QRgb, 9> inks{};

    QRgb background() const { return inks[0]; }
    // From each frame sentinel to its ink.
    QHash<QRgb, QRgb> colours() const;
    // The inks in lower-case hexadecimal joined by ".": part of cache keys.
    QString key() const;
    // The colour to paint a picture slot with: its ink for a frame
    // sentinel, the slot's own colour otherwise.
    QRgb paint(QRgb slot) const;

    bool operator==(const PrintFrameInks& o) const { return inks == o.inks; }
    bool operator!=(const PrintFrameInks& o) const { return !(*this == o); }
};

// Background, text, gold, ink and green from the palette; sajda and the
// frame ink from its frame ink; mark and rule from its text colour.
PrintFrameInks printFrameInks(const MushafPalette& palette);
