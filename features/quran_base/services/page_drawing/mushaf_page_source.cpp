/*
 * Finds, reads and unpacks the page drawings in the asset bundle. A page number becomes an asset
 * name, its bytes are inflated according to their first bytes, and the text is checked as UTF-8
 * before a caller has it parsed. Absent or unreadable files give an empty result, while damaged
 * content throws. The only state kept here is the flag that limits the missing-pages message to
 * one.
 */
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"

#include "platform/assets/asset_bundle.h"
#include "platform/compress/compression.h"
#include "core/constants/mushaf_assets.h"

#include <QDebug>
#include <QDir>
#include <QStringDecoder>

#include <atomic>

namespace {

// Said once per run: every page that is asked for would say the same.
std::atomic_bool g_reportedMissing{false};

}  // namespace

QByteArray inflatePageBytes(const QByteArray& bytes) {
    // The casts matter because char may be signed, and 0x8B would then compare as a negative
    // number.
    if (bytes.size() > 2 && quint8(bytes[0]) == 0x1F && quint8(bytes[1]) == 0x8B) return Compression::gunzip(bytes);
    return Compression::brotliDecode(bytes);
}

QString pageTextOf(const QByteArray& utf8) {
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would keep it
    // and wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding takes place in this conversion to QString, so hasError is meaningful only after
    // it.
    QString text = decoder.decode(utf8);
    if (decoder.hasError()) throw MushafPageTextError(QStringLiteral("mushaf page is not valid UTF-8 text"));
    return text;
}

QString MushafPageSource::folder() { return QLatin1String(mushaf_assets::kPagesFolder); }

QString MushafPageSource::assetPath(int page) {
    return folder() + QLatin1Char('/') + QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0')) +
           QStringLiteral(".svgz");
}

bool MushafPageSource::installed() const {
    const QDir dir(AssetBundle::root().filePath(folder()));
    // An empty folder, or one with other files only, counts as not installed.
    return dir.exists() && !dir.entryList({QStringLiteral("*.svgz")}, QDir::Files).isEmpty();
}

QCoro::Task<std::optional<MushafPageMarkup>> MushafPageSource::readBundledMushafPage(int page) const {
    const QString asset = assetPath(page);
    QByteArray bytes;
    try {
        bytes = AssetBundle::root().load(asset);
    } catch (const AssetMissingError&) {
        // The exchange reads and sets the flag in one step, so of several simultaneous reads only
        // one logs.
        if (!g_reportedMissing.exchange(true))
            qDebug().noquote() << "mushaf page drawings are not installed:" << AssetBundle::root().filePath(folder());
        co_return std::nullopt;
    } catch (const FileSystemError& e) {
        // Logged for each failing page, since here the message names the page and its own error.
        qDebug().noquote() << "mushaf page" << page << "cannot be read:" << e.message();
        co_return std::nullopt;
    }
    // Outside the try block, so errors from inflating and decoding reach whoever awaits the task.
    co_return MushafPageMarkup{pageTextOf(inflatePageBytes(bytes))};
}

std::optional<MushafSvgDocument> MushafPageSource::readMushafPageDocument(const MushafPageMarkup& markup) const {
    return readMushafSvg(markup.markup);
}
