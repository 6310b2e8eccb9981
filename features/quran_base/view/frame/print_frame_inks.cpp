/*
 * Links the placeholder colours in compiled frame pictures to a palette's inks, by position in the
 * array.
 */
#include "features/quran_base/view/frame/print_frame_inks.h"

#include "features/quran_base/view/frame/print_frame_svg.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <QStringList>

QHash<QRgb, QRgb> PrintFrameInks::colours() const {
    QHash<QRgb, QRgb> map;
    // Relies on the sentinels being consecutive from bg in the order of the inks: bg + 4 maps to
    // inks[4], the green.
    for (size_t i = 0; i < inks.size(); ++i) map.insert(PrintFrameSentinels::bg + QRgb(i), inks[i]);
    return map;
}

QString PrintFrameInks::key() const {
    QStringList parts;
    for (QRgb c : inks) parts << QString::number(c, 16);
    return parts.join(QLatin1Char('.'));
}

QRgb PrintFrameInks::paint(QRgb slot) const {
    // Both ends are inclusive, so the offset stays within 0 to 8; other colours pass through
    // unchanged.
    if (slot >= PrintFrameSentinels::bg && slot <= PrintFrameSentinels::frameInk)
        return inks[slot - PrintFrameSentinels::bg];
    return slot;
}

PrintFrameInks printFrameInks(const MushafPalette& palette) {
    const QRgb text = palette.text.rgba();
    const QRgb frame = palette.frameInk().rgba();
    return PrintFrameInks{{palette.background.rgba(), text, palette.gold.rgba(), palette.ink.rgba(),
                           palette.green.rgba(), frame, text, text, frame}};
}
