/*
 * Decides whether pack data may be accepted, by its size against the announced one and by
 * unpacking and parsing its surah files. The size functions build on one another, from margin to
 * limit to match. The folder check goes through the files in surah order, feeds the stored bytes
 * to one running hash, and notes a file that fails instead of throwing, so that one pass names
 * each damaged file.
 */
#include "data/library/library_pack_check.h"

#include "platform/base/errors.h"
#include "platform/compress/stream_codec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

// Surah al-Baqarah, the longest, has 286 ayahs; 0 is taken for what a
// tafsir says before the first ayah.
constexpr double kMaxAyahNumber = 286;

QByteArray unpackSurah(const QByteArray& compressed) {
    StreamDecoder decoder(CompressionFormat::brotli);
    QByteArray out;
    decoder.push(compressed, [&out](const char* data, qsizetype size) {
        // Tested before the append, so a small file that expands enormously stops at the first
        // chunk that would pass the cap.
        if (out.size() + size > kLibraryPackMaxSurahTextBytes)
            throw StateError(
                QStringLiteral("surah file unpacks to more than %1 bytes").arg(kLibraryPackMaxSurahTextBytes));
        out.append(data, size);
    });
    decoder.finish();
    return out;
}

}  // namespace

// For 1,000,000 announced bytes the margin is 10,000; for 100,000 the 1% would be only 1,000, so
// the floor of 4,096 applies.
qint64 libraryPackSizeMargin(qint64 announced) { return std::max<qint64>(4 * 1024, announced / 100); }

qint64 libraryPackByteLimit(qint64 announced) {
    if (announced <= 0) return kLibraryPackMaxBytes;
    return std::min(kLibraryPackMaxBytes, announced + libraryPackSizeMargin(announced));
}

bool libraryPackSizeMatches(qint64 announced, qint64 total) {
    if (total > libraryPackByteLimit(announced)) return false;
    return announced <= 0 || std::llabs(total - announced) <= libraryPackSizeMargin(announced);
}

qint64 libraryPackSurahEntries(LibraryPackKind kind, const QByteArray& compressed) {
    const QByteArray json = unpackSurah(compressed);
    // Decoded only for the error flag. Stateless makes a character cut off at the end count as an
    // error instead of waiting for more data.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(json);
    if (utf8.hasError()) throw StateError(QStringLiteral("surah file is not UTF-8 text"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) throw StateError(QStringLiteral("surah file: ") + error.errorString());
    if (!doc.isArray()) throw StateError(QStringLiteral("surah file is not an array"));
    qint64 entries = 0;
    for (const QJsonValue& item : doc.array()) {
        const QJsonArray pair = item.toArray();
        const bool shaped = item.isArray() && (kind == LibraryPackKind::tafsir ? pair.size() == 2 : pair.size() >= 2) &&
                            pair.at(0).isDouble() && pair.at(1).isString();
        const double ayah = shaped ? pair.at(0).toDouble() : -1;
        if (!shaped || !std::isfinite(ayah) || ayah < 0 || ayah >= kMaxAyahNumber + 1)
            throw StateError(QStringLiteral("surah file entry is not [ayah, text]"));
        // Entries for ayah 0 and blank texts are valid but not counted, so a file holding nothing
        // else answers 0.
        if (ayah >= 1 && !pair.at(1).toString().trimmed().isEmpty()) ++entries;
    }
    return entries;
}

LibraryPackContents readLibraryPackContents(LibraryPackKind kind, const QString& folder) {
    LibraryPackContents contents;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QDir dir(folder);
    for (int surah = 1; surah <= LibraryPacks::kSurahCount; ++surah) {
        QFile file(dir.filePath(LibraryPacks::surahFileName(surah)));
        if (!file.exists()) continue;
        const qint64 size = file.size();
        contents.bytes += size;
        QByteArray bytes;
        // A file over the cap, or one that does not open, leaves bytes empty; the size comparison
        // below then reports it as damaged.
        if (size <= kLibraryPackMaxSurahFileBytes && file.open(QIODevice::ReadOnly)) bytes = file.readAll();
        hash.addData(bytes);
        try {
            if (bytes.size() != size) throw StateError(QStringLiteral("surah file not read"));
            contents.entries += libraryPackSurahEntries(kind, bytes);
        } catch (const std::exception& e) {
            // The list is still empty only at the first failure, so the append has to come after
            // this test.
            if (contents.damaged.isEmpty())
                contents.problem =
                    LibraryPacks::surahFileName(surah) + QStringLiteral(": ") + QString::fromUtf8(e.what());
            contents.damaged.append(surah);
        }
    }
    contents.sha256 = QString::fromLatin1(hash.result().toHex());
    return contents;
}
