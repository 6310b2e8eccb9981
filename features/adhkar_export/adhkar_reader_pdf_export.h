#pragma once

#include "features/adhkar_export/adhkar_reader_pdf_document.h"

#include <qcoro/qcorotask.h>

#include "features/adhkar_export/adhkar_reader_pdf_scope_sheet.h"

class QWidget;

// The user-facing texts of the export.
namespace AdhkarPdfExportText {
inline const QString nothingToExport = QStringLiteral("لا يوجد محتوى للتصدير");
inline const QString tooLarge = QStringLiteral("المجموعة كبيرة جدًا، شارك القسم الحالي");
inline const QString failed = QStringLiteral("تعذر إعداد ملف PDF");
inline const QString preparing = QStringLiteral("جاري إعداد الملف…");
inline const QString sheetHeading = QStringLiteral("مشاركة PDF");
}  // namespace AdhkarPdfExportText

// The most entries one export draws.
inline constexpr qsizetype kAdhkarPdfMaxEntries = 350;

// The share menu's PDF choice: offers the context's scopes (asking only
// when there are several) and exports the chosen one. Every step after a
// wait stops quietly when `reader` is gone.
QCoro::Task<void> showAdhkarReaderPdfScopeSheet(QWidget* reader, AdhkarReaderPdfExportContext context);

// Builds (or takes the ready-made) file for one scope, writes it to the
// temporary folder, hands it to the share sheet and deletes it afterwards.
QCoro::Task<void> exportAdhkarReaderPdf(QWidget* reader, AdhkarReaderPdfExportContext context,
                                        AdhkarReaderPdfScope scope);
