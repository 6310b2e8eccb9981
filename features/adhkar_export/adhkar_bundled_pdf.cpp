/*
 * Decides whether an export can use the ready-made book and reads its bytes. The choice needs the
 * right category, a scope covering the whole reader and an exact entry count; a failed load yields
 * no value, so the caller can draw the document instead.
 */
#include "features/adhkar_export/adhkar_bundled_pdf.h"

#include "core/content/content_loader.h"
#include "platform/base/error_text.h"

#include <QDebug>
#include <QHash>

namespace {

// The built-in dua books by reader id and their number of duas.
const QHash<QString, int>& builtInDuaBooks() {
    static const QHash<QString, int> books{{QStringLiteral("pdf:jawami_dua"), 50}};
    return books;
}

}  // namespace

int AdhkarBundledPdf::expectedCount() { return builtInDuaBooks().value(kCategoryId, -1); }

bool AdhkarBundledPdf::uses(const QString& categoryId, AdhkarReaderPdfScope scope, qsizetype entryCount) {
    if (categoryId != kCategoryId) return false;
    if (scope != AdhkarReaderPdfScope::session && scope != AdhkarReaderPdfScope::fullCollection) return false;
    const int expected = expectedCount();
    // With 50 expected, a reader holding 49 entries is drawn; an unknown book gives -1 and never
    // matches.
    return expected > 0 && entryCount == expected;
}

bool AdhkarBundledPdf::looksLikePdf(const QByteArray& bytes) { return bytes.size() >= 5 && bytes.startsWith("%PDF"); }

QCoro::Task<std::optional<QByteArray>> AdhkarBundledPdf::load() {
    QByteArray bytes;
    try {
        bytes = co_await loadContentBytes(kAssetName);
    } catch (...) {
        qDebug().noquote() << "adhkar pdf: the ready-made book is not installed, drawing it instead — "
                           << errorText(std::current_exception());
        co_return std::nullopt;
    }
    // The size floor also turns away a file cut short after a valid header.
    if (bytes.size() < 1024 || !looksLikePdf(bytes)) {
        qDebug().noquote() << "adhkar pdf: the ready-made book is not a PDF, drawing it instead";
        co_return std::nullopt;
    }
    co_return bytes;
}
