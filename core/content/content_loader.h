#pragma once

#include "platform/assets/asset_bundle.h"
#include "platform/base/errors.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

// Content that is shipped but cannot be read as what it claims to be:
// malformed UTF-8, JSON that does not parse. (A damaged compressed stream is
// the decoder's CompressionError.)
class ContentFormatError : public AppError {
public:
    using AppError::AppError;
};

// The one way content assets are read. Databases and JSON may be shipped
// compressed beside their plain name; the compressed sibling wins.

// The asset's content. For names ending in ".db" or ".json" the gzip sibling
// "<name>.gz" is read and inflated when it exists; otherwise the asset itself
// is read. Other names are read unchanged. A damaged gzip stream is an error.
// `bundle` defaults to the application's bundle.
QCoro::Task<QByteArray> loadContentBytes(const QString& name, AssetBundle* bundle = nullptr);

// loadContentBytes decoded as strict UTF-8: malformed input throws
// ContentFormatError.
QCoro::Task<QString> loadContentString(const QString& name, AssetBundle* bundle = nullptr);

// The JSON text of an asset that may be shipped Brotli-compressed (not
// parsed): "<name>.br" when shipped, else loadContentString(name). A name
// that already ends in ".br" is inflated directly.
QCoro::Task<QString> loadMaybeCompressedJson(const QString& name);

namespace content {

// Strict UTF-8: malformed input (bad or truncated sequences, overlong forms,
// encoded surrogates, values past U+10FFFF) throws ContentFormatError naming
// `what`. A leading byte-order mark is kept as U+FEFF.
QString decodeUtf8Strict(const QByteArray& bytes, const QString& what);

// The same check without building the text, for callers that parse the bytes
// themselves: throws exactly where decodeUtf8Strict would.
void checkUtf8Strict(const QByteArray& bytes, const QString& what);

}  // namespace content
