#include "core/content/json_asset.h"

#include "core/startup/platform_flags.h"
#include "platform/compress/compression.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <atomic>

namespace {

std::atomic<bool>& offThreadFlag() {
    static std::atomic<bool> flag{!isUnderTestHarness()};
    return flag;
}

bool startsWithContainer(const QByteArray& utf8) {
    for (const char c : utf8) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        return c == '{' || c == '[';
    }
    return false;
}

QJsonValue parseJson(const QString& path, const QByteArray& utf8) {
    // The document parser takes only an object or an array at the top; any
    // other value is parsed as the one element of an array.
    const bool container = startsWithContainer(utf8);
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(container ? utf8 : QByteArray("[") + utf8 + QByteArray("]"), &error);
    if (error.error != QJsonParseError::NoError)
        throw ContentFormatError(QStringLiteral("invalid JSON in ") + path + QStringLiteral(": ") +
                                 error.errorString());
    if (container) return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    const QJsonArray wrapped = doc.array();
    if (wrapped.size() != 1)
        throw ContentFormatError(QStringLiteral("invalid JSON in ") + path + QStringLiteral(": extra values"));
    return wrapped.at(0);
}

}  // namespace

bool JsonAsset::offThread() { return offThreadFlag().load(); }

void JsonAsset::setOffThread(bool on) { offThreadFlag().store(on); }

bool JsonAsset::isCompressedPath(const QString& path) {
    return path.endsWith(QLatin1String(".gz")) || path.endsWith(QLatin1String(".br"));
}

QJsonValue JsonAsset::decode(const QString& path, const QByteArray& bytes) {
    const QByteArray raw = inflateChecked(path, bytes);
    return parseJson(path, raw);
}

QByteArray JsonAsset::inflateChecked(const QString& path, const QByteArray& bytes) {
    QByteArray raw;
    if (path.endsWith(QLatin1String(".gz")))
        raw = Compression::gunzip(bytes);
    else if (path.endsWith(QLatin1String(".br")))
        raw = Compression::brotliDecode(bytes);
    else
        raw = bytes;
    // Strict decoding first, so malformed text is reported as such rather
    // than as a JSON error; the parser then reads the checked bytes.
    content::checkUtf8Strict(raw, path);
    return raw;
}

QJsonValue JsonAsset::decodeText(const QString& path, const QString& text) { return parseJson(path, text.toUtf8()); }
