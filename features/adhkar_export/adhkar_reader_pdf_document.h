#pragma once

#include "features/adhkar/adhkar_quran_passages.h"
#include "features/adhkar_export/adhkar_pdf_scope.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct AdhkarV2CategoryEntry;

// One dhikr in printable form.
struct AdhkarReaderPdfEntry {
    QString text;  // Western digits
    int repeatCount = 1;
    QString citation;
    QString reference;
    QString benefit;
    std::optional<QString> title;  // none when blank
    bool isQuran = false;          // the whole entry is Quran text
    // The text cut into prose and Quran runs when it quotes a known passage.
    std::optional<QList<AdhkarTextRun>> runs;
};

// What a reader hands to the export, built anew each time its menu is used.
struct AdhkarReaderPdfExportContext {
    QString title;
    QString categoryId;
    std::optional<QString> collectionId;
    std::optional<QString> collectionTitle;
    QList<AdhkarReaderPdfEntry> entries;
    int currentIndex = 0;
    std::optional<int> collectionEntryCount;
    bool isCustomCollection = false;
    // Present only with a collection id.
    std::function<QCoro::Task<QList<AdhkarReaderPdfEntry>>()> loadFullCollection;

    // The entry on screen (the index clamped to the list), none when empty.
    std::optional<AdhkarReaderPdfEntry> currentEntry() const;
    QString sessionOptionLabel() const;
    QString fullBookLabel() const;
};

// What is drawn.
struct AdhkarReaderPdfDocument {
    QString title;
    QList<AdhkarReaderPdfEntry> entries;
    bool singleEntry = false;  // the one-dhikr layout
};

// The scopes a context can export, in order.
QList<AdhkarPdfScopeOption> adhkarPdfScopeOptions(const AdhkarReaderPdfExportContext& context);

// The repeat count above 1 in words ("مرتين", "<n> مرات", "<n> مرة"), in
// Western digits; empty for one or less.
QString pdfRepeatLabel(int count);

// A collections entry in printable form; `passages` is the Quran passages
// table as loaded now (none before it is).
AdhkarReaderPdfEntry pdfEntryFromV2(const AdhkarV2CategoryEntry& entry, const AdhkarQuranPassages* passages);
QList<AdhkarReaderPdfEntry> pdfEntriesFromV2(const QList<AdhkarV2CategoryEntry>& entries,
                                             const AdhkarQuranPassages* passages);

// The document a scope prints; the full collection is loaded when the
// context can load it.
QCoro::Task<AdhkarReaderPdfDocument> resolveAdhkarPdfDocument(AdhkarReaderPdfExportContext context,
                                                              AdhkarReaderPdfScope scope);

// The temporary file's name for a title at a moment (milliseconds since the
// epoch): "adhkar-<reduced title or export>-<ms>.pdf". The reduced title is
// cut on a character boundary so the whole name stays within 255 bytes of
// UTF-8, the longest name common file systems take.
QString adhkarPdfTempFileName(const QString& title, qint64 epochMs);
