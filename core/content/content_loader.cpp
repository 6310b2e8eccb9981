/*
 * Chooses between a plain asset and its compressed sibling, then inflates and decodes the bytes.
 * Text loads go through the byte reader and the strict UTF-8 check, while the Brotli route looks
 * for its own sibling first and falls back to the text load. Reading and inflating run on the
 * calling thread.
 */
#include "core/content/content_loader.h"

#include "platform/compress/compression.h"

#include <QStringDecoder>

namespace {

AssetBundle& bundleOr(AssetBundle* bundle) { return bundle ? *bundle : AssetBundle::root(); }

bool prefersGzipSibling(const QString& name) {
    return name.endsWith(QLatin1String(".db")) || name.endsWith(QLatin1String(".json"));
}

QByteArray readContentBytes(const QString& name, const AssetBundle& bundle) {
    if (!prefersGzipSibling(name)) return bundle.load(name);
    QByteArray compressed;
    try {
        compressed = bundle.load(name + QStringLiteral(".gz"));
    } catch (...) {
        // Whatever kept the sibling from being read, the plain asset is the
        // answer (and its own failure the caller's error).
        return bundle.load(name);
    }
    // Inflating stays outside the try: a damaged stream must reach the caller instead of quietly
    // giving the plain asset.
    return Compression::gunzip(compressed);
}

}  // namespace

namespace content {

QString decodeUtf8Strict(const QByteArray& bytes, const QString& what) {
    // Stateless makes a sequence cut off at the end an error at once instead of bytes held for a
    // next call; ConvertInitialBom keeps a leading mark the decoder would otherwise drop.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw ContentFormatError(QStringLiteral("malformed UTF-8 in ") + what);
    return text;
}

void checkUtf8Strict(const QByteArray& bytes, const QString& what) {
    if (!bytes.isValidUtf8()) throw ContentFormatError(QStringLiteral("malformed UTF-8 in ") + what);
}

}  // namespace content

QCoro::Task<QByteArray> loadContentBytes(const QString& name, AssetBundle* bundle) {
    co_return readContentBytes(name, bundleOr(bundle));
}

QCoro::Task<QString> loadContentString(const QString& name, AssetBundle* bundle) {
    co_return content::decodeUtf8Strict(readContentBytes(name, bundleOr(bundle)), name);
}

QCoro::Task<QString> loadMaybeCompressedJson(const QString& name) {
    const AssetBundle& bundle = AssetBundle::root();
    if (name.endsWith(QLatin1String(".br")))
        co_return content::decodeUtf8Strict(Compression::brotliDecode(bundle.load(name)), name);
    const QString sibling = name + QStringLiteral(".br");
    QByteArray compressed;
    // A catch handler cannot contain co_await, so it only notes the miss and the fallback load
    // follows after it. Errors other than a missing sibling pass through.
    bool shipped = true;
    try {
        compressed = bundle.load(sibling);
    } catch (const AssetMissingError&) {
        shipped = false;
    }
    if (!shipped) co_return co_await loadContentString(name);
    co_return content::decodeUtf8Strict(Compression::brotliDecode(compressed), sibling);
}
