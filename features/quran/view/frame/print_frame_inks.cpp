/*
 * Fills the frame drawings' placeholder colours with a palette's inks. Slots are consecutive
 * values starting at `bg`, and a slot's offset from `bg` is its index in `inks`, so both orders
 * must agree.
 */
#include "features/quran/view/frame/tavel_frame_inks.h"

#include "features/quran/view/frame/tavel_frame_svg.h"
#include "features/quran/view/palettes/mushaf_palette.h"

#include <QStringList>

QHash<QRgb, QRgb> TavelFrameInks::colours() const {
    QHash<QRgb, QRgb> map;
    for (size_t i = 0; i < inks.size(); ++i) map.insert(TavelFrameSentinels::bg + QRgb(i), inks[i]);
    return map;
}

QString TavelFrameInks::key() const {
    QStringList parts;
    for (QRgb c : inks) parts << QString::number(c, 16);
    return parts.join(QLatin1Char('.'));
}

// A colour outside the slots passes through unchanged; `bg` + 2 gives inks[2], the palette's gold.
QRgb TavelFrameInks::paint(QRgb slot) const {
    if (slot >= TavelFrameSentinels::bg && slot <= TavelFrameSentinels::frameInk)
        return inks[slot - TavelFrameSentinels::bg];
    return slot;
}

TavelFrameInks tavelFrameInks(const MushafPalette& palette) {
    const QRgb text = palette.text.rgba();
    const QRgb frame = palette.frameInk().rgba();
    return TavelFrameInks{{palette.background.rgba(), text, palette.gold.rgba(), palette.ink.rgba(),
                           palette.green.rgba(), frame, text, text, frame}};
}
