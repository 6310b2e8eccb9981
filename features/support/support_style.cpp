/*
 * Turns style values into fonts and icon names into icon-font glyphs. Both text styles come from
 * one builder, and a QFont holds neither line height nor colour, so those stay outside the result.
 */
#include "features/support/support_style.h"

#include <QWidget>

QFont SupportStyle::body(qreal size, int weight) const {
    QFont font(fontFamily);
    // Pixel sizes are whole numbers, so the default 15.5 becomes 16.
    font.setPixelSize(qRound(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont SupportStyle::small(qreal size, int weight) const { return body(size, weight); }

FaGlyph supportGlyphIcon(SupportGlyph glyph) {
    switch (glyph) {
    case SupportGlyph::info:
        return faSolid(0xF05A);
    case SupportGlyph::attach:
        return faSolid(0x2B);
    case SupportGlyph::gallery:
        return faRegular(0xF302);
    case SupportGlyph::camera:
        return faRegular(0xF030);
    case SupportGlyph::file:
        return faSolid(0xF0C6);
    case SupportGlyph::send:
        return faSolid(0xF062);
    case SupportGlyph::mic:
        return faSolid(0xF130);
    case SupportGlyph::stop:
        return faSolid(0xF04D);
    case SupportGlyph::close:
        return faSolid(0xF00D);
    }
    // Reached only by a value outside the enum.
    return faSolid(0xF05A);
}
