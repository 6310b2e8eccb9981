#include "features/quran_base/view/pictures/mushaf_page_inks.h"

#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"

#include <QStringList>

#include <list>
#include <mutex>

namespace {

QString hexOf(QRgb colour) { return QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')); }

}  // namespace

MushafPageInks mushafInks(const MushafPalette& palette) {
    const QRgb text = palette.text.rgba();
    return {palette.background.rgba(),
            palette.gold.rgba(),
            palette.green.rgba(),
            palette.ink.rgba(),
            palette.mark().rgba(),
            palette.sajda().rgba(),
            text};
}

MushafRecolourMap mushafRecolourMap(const MushafPageInks& inks) {
    using namespace MushafInkSentinels;
    return {{bg, inks.background}, {text, inks.text}, {gold, inks.gold},  {ink, inks.ink},
            {green, inks.green},   {mark, inks.mark}, {sajda, inks.sajda}};
}

QString mushafPictureKey(const QString& asset, const MushafPageInks& inks) {
    // Key order is not ink order: the text colour comes second.
    const QStringList parts{asset,           hexOf(inks.background), hexOf(inks.text), hexOf(inks.gold),
                            hexOf(inks.ink), hexOf(inks.green),      hexOf(inks.mark), hexOf(inks.sajda)};
    return parts.join(QLatin1Char('|'));
}

namespace {

// The outlines of the last few compiled pages decoded, still in their
// sentinel colours. Every palette of a page shares them: its picture copies
// the fills (the paths' data is shared, not copied) and only swaps colours,
// so a palette change neither re-reads the bytes nor converts the paths for
// painting again. An entry holds its bytes, so the identity of their data
// stands for their content for as long as it is kept.
struct DecodedOutlines {
    QByteArray bytes;
    std::shared_ptr<const MushafPicture> picture;
};

constexpr size_t kKeptOutlines = 4;

std::mutex outlinesMutex;
std::list<DecodedOutlines> keptOutlines;  // most recent first

std::shared_ptr<const MushafPicture> outlinesOf(const QByteArray& bytes) {
    // Bytes that wrap memory they do not own could change under the same
    // address: those are decoded every time.
    QByteArray held = bytes;  // shares the data, and says whether it owns it
    const bool owned = held.data_ptr().d_ptr() != nullptr;
    if (owned) {
        const std::lock_guard lock(outlinesMutex);
        for (auto it = keptOutlines.begin(); it != keptOutlines.end(); ++it)
            if (it->bytes.constData() == bytes.constData() && it->bytes.size() == bytes.size()) {
                keptOutlines.splice(keptOutlines.begin(), keptOutlines, it);
                return it->picture;
            }
    }
    auto picture = std::make_shared<const MushafPicture>(MushafPictureBytes::decode(bytes));
    if (owned) {
        const std::lock_guard lock(outlinesMutex);
        keptOutlines.push_front({std::move(held), picture});
        if (keptOutlines.size() > kKeptOutlines) keptOutlines.pop_back();
    }
    return picture;
}

}  // namespace

MushafPictureHandle decodeRecolouredMushafPage(const QByteArray& bytes, const MushafRecolourMap& map) {
    auto picture = std::make_shared<MushafPicture>(*outlinesOf(bytes));
    for (MushafPictureFill& fill : picture->fills) fill.colour = map.value(fill.colour, fill.colour);
    return picture;
}

void dropDecodedMushafOutlines() {
    std::list<DecodedOutlines> dropped;
    const std::lock_guard lock(outlinesMutex);
    dropped.swap(keptOutlines);
}
