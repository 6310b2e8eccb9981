/*
 * Carries a palette's colours into a page picture. The palette gives a set of inks, the inks give
 * a map from placeholder colours to real ones, and the map is applied to each colour as the
 * picture's bytes are decoded. The same inks, joined to the asset's name, make the picture's key.
 */
#include "features/quran/view/pictures/mushaf_page_inks.h"

#include "features/quran/services/page_drawing/mushaf_page_compiler.h"

#include <QStringList>

namespace {

// Alpha is masked off and the digits are padded to six: 0xFF00FF00 becomes "#00ff00".
QString hexOf(QRgb colour) {
    return QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

}  // namespace

MushafPageInks libyanMushafInks(const MushafPalette& palette) {
    const QRgb text = palette.text.rgba();
    return {palette.background.rgba(), palette.gold.rgba(), palette.green.rgba(), palette.ink.rgba(),
            palette.mark().rgba(), palette.sajda().rgba(), text};
}

MushafRecolourMap mushafRecolourMap(const MushafPageInks& inks) {
    using namespace MushafInkSentinels;
    return {{bg, inks.background}, {text, inks.text}, {gold, inks.gold}, {ink, inks.ink},
            {green, inks.green},   {mark, inks.mark}, {sajda, inks.sajda}};
}

QString mushafPictureKey(const QString& asset, const MushafPageInks& inks) {
    // Key order is not ink order: the text colour comes second.
    const QStringList parts{asset,           hexOf(inks.background), hexOf(inks.text), hexOf(inks.gold),
                            hexOf(inks.ink), hexOf(inks.green),      hexOf(inks.mark), hexOf(inks.sajda)};
    return parts.join(QLatin1Char('|'));
}

MushafPictureHandle decodeRecolouredMushafPage(const QByteArray& bytes, const MushafRecolourMap& map) {
    // A colour that is not in the map is its own default, so it passes through unchanged.
    auto picture = std::make_shared<MushafPicture>(
        MushafPictureBytes::decode(bytes, [&map](QRgb colour) { return map.value(colour, colour); }));
    return picture;
}
