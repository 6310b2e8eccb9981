#pragma once

#include <QString>

// A glyph of the icon font: its face and code point. Screens name glyphs the
// way the icon set does ("solid U+F00D"), e.g. faSolid(0xF00D).
enum class FaFace { solid, regular, brands };

struct FaGlyph {
    FaFace face = FaFace::solid;
    char32_t codePoint = 0;

    bool isNull() const { return codePoint == 0; }
    QString text() const { return QString::fromUcs4(&codePoint, 1); }
    bool operator==(const FaGlyph&) const = default;
};

constexpr FaGlyph faSolid(char32_t cp) { return {FaFace::solid, cp}; }
constexpr FaGlyph faRegular(char32_t cp) { return {FaFace::regular, cp}; }
constexpr FaGlyph faBrands(char32_t cp) { return {FaFace::brands, cp}; }
