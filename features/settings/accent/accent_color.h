#pragma once

#include <QList>
#include <QString>

#include <optional>

// Colours travel as 32-bit ARGB integers; everything the picker reports is
// opaque.
namespace AccentColor {

struct Hsv {
    double hue = 0;         // 0..360
    double saturation = 0;  // 0..1
    double value = 0;       // 0..1
    bool operator==(const Hsv&) const = default;
};

struct Preset {
    // Arabic, shown through QCoreApplication::translate("AccentColor", name).
    const char* name;
    quint32 argb;
};

// The thirteen preset swatches in display order.
const QList<Preset>& presets();

// The low 24 bits as six upper-case hexadecimal digits, without "#".
QString hexFromArgb(quint32 argb);
// What the hexadecimal field's text stands for: every "#" removed and the
// rest trimmed, exactly six base-16 digits, as an opaque colour; otherwise
// nothing.
std::optional<quint32> parseHexField(const QString& text);
// The standard conversions; grey and black have hue 0.
Hsv hsvFromArgb(quint32 argb);
quint32 argbFromHsv(const Hsv& hsv);
// The colour the sheet confirms: its RGB made opaque.
inline quint32 opaque(quint32 argb) { return (argb & 0xFFFFFFu) | 0xFF000000u; }
// Whether a swatch stands for the current colour (RGB compared, alpha ignored).
inline bool sameRgb(quint32 a, quint32 b) { return (a & 0xFFFFFFu) == (b & 0xFFFFFFu); }
// The preset that stands for the colour, if any.
std::optional<int> presetIndexOf(quint32 argb);

// The square's and the bar's positions: saturation and value from a point in
// a box of a size, hue from a position on a bar; each clamped to its range.
Hsv withSaturationValueAt(Hsv hsv, double x, double y, double width, double height);
Hsv withHueAt(Hsv hsv, double x, double width);

// Near-black for light colours (relative luminance above 0.6), white otherwise.
quint32 checkMarkOn(quint32 argb);

}  // namespace AccentColor
