/*
 * Turns the adhkar of an open reader into the data a PDF export needs. Stored entries are first
 * converted to export entries, which the export context carries together with the titles and the
 * collection's size. From that context come the scopes to offer, and the chosen scope is then
 * resolved into a document, loading the full collection if a loader is given. Repeat labels and
 * the name of the exported file are made here as well.
 */
#include "features/adhkar_export/adhkar_reader_pdf_document.h"

#include "core/l10n/numerals.h"
#include "data/adhkar/adhkar_v2_model.h"

#include <algorithm>

#include <QCoreApplication>

std::optional<AdhkarReaderPdfEntry> AdhkarReaderPdfExportContext::currentEntry() const {
    // Must come before the clamp, whose upper bound would be -1 for an empty list, below its lower
    // bound, and that is undefined. Otherwise a stray index falls back to the nearest end: with
    // three entries, 7 gives the last and -1 the first.
    if (entries.isEmpty()) return std::nullopt;
    return entries.at(std::clamp(currentIndex, 0, int(entries.size()) - 1));
}

QString AdhkarReaderPdfExportContext::sessionOptionLabel() const {
    return QCoreApplication::translate("AdhkarReaderPdfScopeSheet", "كل %1").arg(title);
}

QString AdhkarReaderPdfExportContext::fullBookLabel() const {
    // A missing title and one of spaces alone both lead to the label without a name.
    const QString name = collectionTitle.value_or(QString()).trimmed();
    if (name.isEmpty()) return QCoreApplication::translate("AdhkarReaderPdfScopeSheet", "الكتاب كاملًا");
    return QCoreApplication::translate("AdhkarReaderPdfScopeSheet", "الكتاب كاملًا: %1").arg(name);
}

// Offers only scopes that differ in content. A single entry gets no session option, since that
// would repeat the current one.
QList<AdhkarPdfScopeOption> adhkarPdfScopeOptions(const AdhkarReaderPdfExportContext& context) {
    QList<AdhkarPdfScopeOption> options;
    if (context.currentEntry())
        options.push_back(
            {AdhkarReaderPdfScope::current, QCoreApplication::translate("AdhkarReaderPdfScopeSheet", "الذكر الحالي")});
    if (context.entries.size() >= 2) options.push_back({AdhkarReaderPdfScope::session, context.sessionOptionLabel()});
    // The whole collection is offered only while the reader shows less than it: 10 of 50 entries
    // qualify, 50 of 50 do not, because the session already covers them. An unknown size also
    // rules it out.
    if (!context.isCustomCollection && context.collectionId && context.collectionEntryCount &&
        context.entries.size() < *context.collectionEntryCount)
        options.push_back({AdhkarReaderPdfScope::fullCollection, context.fullBookLabel()});
    return options;
}

QString pdfRepeatLabel(int count) {
    if (count <= 1) return {};
    if (count == 2) return QStringLiteral("مرتين");
    // Three to ten take the plural; from eleven on the singular.
    const int lastTwo = count % 100;
    // The last two digits decide, so 103 takes the plural like 3, while 11, 100 and 102 take the
    // singular.
    if (lastTwo >= 3 && lastTwo <= 10) return formatNumber(count) + QStringLiteral(" مرات");
    return formatNumber(count) + QStringLiteral(" مرة");
}

AdhkarReaderPdfEntry pdfEntryFromV2(const AdhkarV2CategoryEntry& entry, const AdhkarQuranPassages* passages) {
    // Points into the entry without copying and stays null when there is no preferred source; each
    // later use has to check it.
    const AdhkarV2EntrySource* source = entry.preferredSource ? &*entry.preferredSource : nullptr;
    const bool wholeQuran = adhkarEntryIsWholeQuran(adhkarCitationOf(source), entry.entryKey,
                                                    source ? std::optional<QString>(source->sourceType) : std::nullopt);
    const QList<AdhkarPiece> pieces = adhkarPieces(entry.textAr, entry.entryKey, passages, wholeQuran);

    AdhkarReaderPdfEntry out;
    const bool quotesPassage = std::any_of(pieces.begin(), pieces.end(), [](const AdhkarPiece& piece) {
        return std::holds_alternative<AdhkarQuranPiece>(piece);
    });
    // Runs are filled only if at least one piece is a Quran passage; otherwise the entry carries
    // plain text alone. Digits are changed in the prose runs and left as they are in the Quran
    // runs.
    if (quotesPassage) {
        QList<AdhkarTextRun> runs = adhkarMushafRuns(pieces);
        for (AdhkarTextRun& run : runs)
            if (!run.isQuran) run.text = toWesternNumerals(run.text);
        out.runs = std::move(runs);
    }
    // Set even when runs exist, so the full text is available either way.
    out.text = toWesternNumerals(entry.textAr);
    out.repeatCount = entry.repeatCount;
    if (source) {
        out.citation = toWesternNumerals(source->sourceCitationRaw.value_or(QString()));
        out.reference = toWesternNumerals(source->referenceRaw.value_or(QString()));
    }
    // The entry's own benefit wins whenever it is present, even if blank; the source's is
    // consulted only when it is absent.
    if (entry.benefitDisplayAr)
        out.benefit = toWesternNumerals(*entry.benefitDisplayAr);
    else if (source && source->benefitRaw)
        out.benefit = toWesternNumerals(*source->benefitRaw);
    // Trimming serves the test only; a title that passes keeps its outer spaces.
    if (!entry.displayTitleAr.trimmed().isEmpty()) out.title = toWesternNumerals(entry.displayTitleAr);
    // Follows the source's type and not the pieces, so an entry can quote a passage in its runs
    // and still not count as Quran here.
    out.isQuran = source && (source->sourceType == QLatin1String("quran") ||
                             source->sourceType == QLatin1String("harvello_quran"));
    return out;
}

QList<AdhkarReaderPdfEntry> pdfEntriesFromV2(const QList<AdhkarV2CategoryEntry>& entries,
                                             const AdhkarQuranPassages* passages) {
    QList<AdhkarReaderPdfEntry> out;
    out.reserve(entries.size());
    for (const AdhkarV2CategoryEntry& entry : entries) out.push_back(pdfEntryFromV2(entry, passages));
    return out;
}

// The context is taken by value because the coroutine may suspend, and a reference could outlive
// the caller's object. A failure in the loader passes on to whoever awaits the document.
QCoro::Task<AdhkarReaderPdfDocument> resolveAdhkarPdfDocument(AdhkarReaderPdfExportContext context,
                                                              AdhkarReaderPdfScope scope) {
    AdhkarReaderPdfDocument document;
    switch (scope) {
    case AdhkarReaderPdfScope::current:
        document.title = context.title;
        // With no entries the document stays empty but is still marked as a single entry.
        if (auto entry = context.currentEntry()) document.entries = {*entry};
        document.singleEntry = true;
        break;
    case AdhkarReaderPdfScope::session:
        document.title = context.title;
        document.entries = context.entries;
        break;
    case AdhkarReaderPdfScope::fullCollection:
        document.title = context.collectionTitle.value_or(context.title);
        if (context.loadFullCollection) {
            // A coroutine lambda reads its captures from the function object, so a local copy
            // keeps that object alive until the await ends.
            auto load = context.loadFullCollection;
            document.entries = co_await load();
        } else {
            document.entries = context.entries;
        }
        break;
    }
    co_return document;
}

namespace {

// Works on UTF-16 units: both halves of a surrogate pair fall outside these ranges, so an emoji is
// replaced as a whole.
bool keptInName(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           (u >= 0x0600 && u <= 0x06FF);
}

}  // namespace

// Builds a name such as "adhkar-a-b-5.pdf" from the title "a / b" and the time 5.
QString adhkarPdfTempFileName(const QString& title, qint64 epochMs) {
    QString reduced;
    for (const QChar c : title) {
        if (keptInName(c)) {
            // A run of dropped characters leaves one dash, because another is added only if the
            // name does not already end in one.
            reduced += c;
        } else if (!reduced.endsWith(QLatin1Char('-'))) {
            reduced += QLatin1Char('-');
        }
    }
    while (reduced.startsWith(QLatin1Char('-'))) reduced.remove(0, 1);
    while (reduced.endsWith(QLatin1Char('-'))) reduced.chop(1);

    const QString prefix = QStringLiteral("adhkar-");
    const QString suffix = QLatin1Char('-') + QString::number(epochMs) + QStringLiteral(".pdf");
    constexpr qsizetype kNameMax = 255;
    // The limit counts UTF-8 bytes, and only the title gives way, so the time and extension
    // survive. With a 13-digit time the budget is 255 - 7 - 18 = 230 bytes, or 115 Arabic letters.
    const qsizetype budget = kNameMax - prefix.toUtf8().size() - suffix.toUtf8().size();
    // Every kept character is one UTF-16 unit (ASCII or the Arabic block),
    // so cutting between units is cutting between characters.
    qsizetype bytes = 0;
    qsizetype keep = 0;
    for (; keep < reduced.size(); ++keep) {
        // Characters of the Arabic block take two bytes in UTF-8, ASCII one.
        const qsizetype width = reduced.at(keep).unicode() < 0x80 ? 1 : 2;
        if (bytes + width > budget) break;
        bytes += width;
    }
    reduced.truncate(keep);
    while (reduced.endsWith(QLatin1Char('-'))) reduced.chop(1);
    // A title made only of symbols, such as "!!!", shrinks to a dash and then to nothing.
    if (reduced.isEmpty()) reduced = QStringLiteral("export");
    return prefix + reduced + suffix;
}
