/*
 * Converts colours between packed ARGB, HSV and six-digit hexadecimal text, and matches them
 * against a fixed preset list. HSV is the form that gets edited: pointer positions become a new
 * saturation, value or hue here, and the result goes back to ARGB for painting and reporting. The
 * functions keep no state besides the preset list, which is built on the first call and shared
 * afterwards.
 */
#include "features/settings/accent/accent_color.h"

#include "ui/theme/color_contrast.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace AccentColor {

const QList<Preset>& presets() {
    // The names are only marked for extraction here; whoever shows them must translate them under
    // the same "AccentColor" context. An index from presetIndexOf refers to this order.
    static const QList<Preset> list = {
        {QT_TRANSLATE_NOOP("AccentColor", "ذهبي"), 0xFFD4B46A},
        {QT_TRANSLATE_NOOP("AccentColor", "كهرماني"), 0xFFE0A030},
        {QT_TRANSLATE_NOOP("AccentColor", "برتقالي"), 0xFFF97316},
        {QT_TRANSLATE_NOOP("AccentColor", "أحمر"), 0xFFE0563F},
        {QT_TRANSLATE_NOOP("AccentColor", "وردي"), 0xFFEC4899},
        {QT_TRANSLATE_NOOP("AccentColor", "بنفسجي"), 0xFF8B5CF6},
        {QT_TRANSLATE_NOOP("AccentColor", "نيلي"), 0xFF6366F1},
        {QT_TRANSLATE_NOOP("AccentColor", "أزرق"), 0xFF2D8CF0},
        {QT_TRANSLATE_NOOP("AccentColor", "فيروزي"), 0xFF12B5A5},
        {QT_TRANSLATE_NOOP("AccentColor", "أخضر"), 0xFF3D9A5B},
        {QT_TRANSLATE_NOOP("AccentColor", "ليموني"), 0xFF84CC16},
        {QT_TRANSLATE_NOOP("AccentColor", "رمادي"), 0xFF8A94A6},
        {QT_TRANSLATE_NOOP("AccentColor", "أبيض"), 0xFFFFFFFF},
    };
    return list;
}

QString hexFromArgb(quint32 argb) {
    // Alpha is masked off first, and the padding keeps leading zeros: 0xFF00000A gives "00000A".
    return QStringLiteral("%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<quint32> parseHexField(const QString& text) {
    QString cleaned = text;
    cleaned.remove(QLatin1Char('#'));
    cleaned = cleaned.trimmed();
    if (cleaned.size() != 6) return std::nullopt;
    for (const QChar c : cleaned) {
        // Only ASCII hexadecimal digits: toUInt would also take a sign or
        // digits of other scripts.
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex) return std::nullopt;
    }
    bool ok = false;
    const uint rgb = cleaned.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return 0xFF000000u | rgb;
}

Hsv hsvFromArgb(quint32 argb) {
    const double r = ((argb >> 16) & 0xFF) / 255.0, g = ((argb >> 8) & 0xFF) / 255.0, b = (argb & 0xFF) / 255.0;
    const double maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    const double delta = maxC - minC;
    double hue = 0;
    // Grey has no spread, so the divisions are skipped and the hue stays 0.
    if (delta > 0) {
        if (maxC == r)
            hue = 60 * std::fmod((g - b) / delta, 6.0);
        else if (maxC == g)
            hue = 60 * ((b - r) / delta + 2);
        else
            hue = 60 * ((r - g) / delta + 4);
        // Magenta has red as a maximum and gives (0 - 1) / 1 = -1, so -60, which becomes 300 here.
        if (hue < 0) hue += 360;
    }
    const double saturation = maxC == 0 ? 0 : delta / maxC;
    return {hue, saturation, maxC};
}

quint32 argbFromHsv(const Hsv& hsv) {
    const double h = std::fmod(std::clamp(hsv.hue, 0.0, 360.0), 360.0);
    const double s = std::clamp(hsv.saturation, 0.0, 1.0), v = std::clamp(hsv.value, 0.0, 1.0);
    // For hue 30 at full saturation and value, chroma is 1, secondary 0.5 and match 0, which gives
    // 0xFFFF8000.
    const double chroma = v * s;
    const double secondary = chroma * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1));
    const double match = v - chroma;
    double r = 0, g = 0, b = 0;
    if (h < 60)
        r = chroma, g = secondary;
    else if (h < 120)
        r = secondary, g = chroma;
    else if (h < 180)
        g = chroma, b = secondary;
    else if (h < 240)
        g = secondary, b = chroma;
    else if (h < 300)
        r = secondary, b = chroma;
    else
        r = chroma, b = secondary;
    // The clamped inputs keep each sum within 0 to 1, so a channel can't spill into its neighbour
    // when shifted.
    auto byte = [match](double c) { return static_cast<quint32>(std::lround((c + match) * 255)); };
    return 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

std::optional<int> presetIndexOf(quint32 argb) {
    const auto& list = presets();
    for (int i = 0; i < list.size(); ++i)
        if (sameRgb(list[i].argb, argb)) return i;
    return std::nullopt;
}

Hsv withSaturationValueAt(Hsv hsv, double x, double y, double width, double height) {
    // A box without size leaves the component as it was instead of dividing by zero. In a 300 by
    // 200 box the point (150, 50) gives saturation 0.5 and value 0.75.
    if (width > 0) hsv.saturation = std::clamp(x / width, 0.0, 1.0);
    if (height > 0) hsv.value = 1 - std::clamp(y / height, 0.0, 1.0);
    return hsv;
}

Hsv withHueAt(Hsv hsv, double x, double width) {
    // The right end gives 360, not 0, so the thumb stays there; argbFromHsv wraps it to red.
    if (width > 0) hsv.hue = std::clamp(x / width, 0.0, 1.0) * 360;
    return hsv;
}

quint32 checkMarkOn(quint32 argb) {
    return relativeLuminance(QColor::fromRgba(argb)) > 0.6 ? 0xDE000000u : 0xFFFFFFFFu;
}

}  // namespace AccentColor
