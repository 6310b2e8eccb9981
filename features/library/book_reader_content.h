#pragma once

#include "data/library/library_model.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// How the book reader reads a prose book's content: which chapters and
// sections are structural only, what page each block is on, which blocks
// are headings, and the numbered rows of the reader's column. The sheets
// walk the content with the same numbering.
namespace book_reader {

bool isSyntheticChapter(const BookChapter& chapter);
// A section that is one page of a book cut into pages ("صفحة 12").
bool isPageSection(const BookSection& section);
QString pageLabel(const BookSection& section);
// The section's page label, else "ص " and the block's page in the chosen
// digits, else empty.
QString blockPageLabel(const BookSection& section, const ContentBlock& block);
bool isTocHeadingBlock(const ContentBlock& block);
QString tocTitleFor(const ContentBlock& block);
ContentBlockType effectiveBlockType(const ContentBlock& block);

inline const QString kBookTextHeading = QStringLiteral("نص الكتاب");

enum class RowKind { meta, chapter, section, block };

struct Row {
    RowKind kind = RowKind::block;
    int chapter = -1;
    int section = -1;
    int block = -1;
    QString label;            // the block's (or section's) page label
    bool pageMarker = false;  // the page changed here and markers are on
    QString key;              // "section-<id>" / "block-<id>" for scroll targets
    bool isTarget() const { return kind == RowKind::section || kind == RowKind::block; }
};

struct RowContext {
    QString label;
    QString heading;
    bool operator==(const RowContext&) const = default;
};

struct Layout {
    QList<Row> rows;
    QMap<int, RowContext> contexts;
};

Layout layOut(const LibraryBook& book, const BookContent& content, bool showPageMarkers);
// The row of the non-page section or the block with that id.
std::optional<int> rowIndexForBlock(const LibraryBook& book, const BookContent& content, const QString& id);

struct TocEntry {
    QString title;
    QString subtitle;
    QString target;
    int row = 0;
    bool operator==(const TocEntry&) const = default;
};

struct SearchEntry {
    QString title;
    QString location;
    QString blockId;
    int row = 0;
    QString text;
};

QList<TocEntry> tocEntries(const LibraryBook& book, const BookContent& content);
QList<TocEntry> pageEntries(const LibraryBook& book, const BookContent& content);
QList<SearchEntry> searchEntries(const LibraryBook& book, const BookContent& content);

// The table of contents filtered by what was typed; on the pages tab a
// page number leads to that page, or to the nearest page before it.
QList<TocEntry> filtered(const QList<TocEntry>& entries, const QString& search, bool pagesTab);
std::optional<int> pageNumberOf(const QString& title);

}  // namespace book_reader
