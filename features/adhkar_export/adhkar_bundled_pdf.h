#pragma once

#include "features/adhkar_export/adhkar_reader_pdf_document.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <optional>

// One built-in dua book has a ready-made PDF that replaces the drawn
// document when the whole book is exported.
namespace AdhkarBundledPdf {

inline const QString kCategoryId = QStringLiteral("pdf:jawami_dua");
inline const QString kAssetName = QStringLiteral("assets/documents/jawami_dua_an_nabi.pdf");
inline const QString kShareTitle = QStringLiteral("من جوامع دعاء النبي ﷺ");

// The number of duas of that book, -1 when the book is unknown.
int expectedCount();

// Whether exporting `scope` of a reader on `categoryId` with `entryCount`
// entries shares the ready-made file.
bool uses(const QString& categoryId, AdhkarReaderPdfScope scope, qsizetype entryCount);

bool looksLikePdf(const QByteArray& bytes);

// The shipped file's bytes, or none when it is not installed, too short or
// not a PDF (one debug line says which); the book is then drawn.
QCoro::Task<std::optional<QByteArray>> load();

}  // namespace AdhkarBundledPdf
