/*
 * Flattens a book's chapters, sections and blocks into numbered rows and derives the lists used to
 * jump to them. walkRows alone decides which rows exist and how they are numbered; layOut,
 * rowIndexForBlock and rowNumbers all go through it, so the row in a contents, page or search
 * entry is the same row in the layout. A change to which rows appear therefore belongs there. Page
 * labels and headings are carried along from row to row, and each list keeps its own running copy.
 * filtered then narrows a list of entries by folded text or by page number.
 */
#include "features/library/book_reader_content.h"

#include "core/l10n/numerals.h"
#include "features/library/book_search_text.h"

#include <QRegularExpression>
#include <QSet>

namespace book_reader {

// Such a chapter gets no row and lends no heading, though its sections and blocks are still
// walked.
bool isSyntheticChapter(const BookChapter& chapter) {
    const QString t = chapter.titleAr.trimmed();
    return chapter.untitled || t == QStringLiteral("النص الكامل") || t == QStringLiteral("كامل الكتاب");
}

// The whole title must be the word and Western digits. A title with further words after the number
// is an ordinary section with a row of its own.
bool isPageSection(const BookSection& section) {
    static const QRegularExpression page(QStringLiteral("^صفحة\\s+[0-9]+$"));
    return page.match(section.titleAr.trimmed()).hasMatch();
}

QString pageLabel(const BookSection& section) { return isPageSection(section) ? section.titleAr.trimmed() : QString(); }

// The title of a page section wins over the block's own page number. An empty result means the
// page is unknown, and callers then keep the label they had.
QString blockPageLabel(const BookSection& section, const ContentBlock& block) {
    if (isPageSection(section)) return pageLabel(section);
    if (block.page) return QStringLiteral("ص ") + formatNumerals(QString::number(*block.page));
    return {};
}

bool isTocHeadingBlock(const ContentBlock& block) {
    // Only the start is anchored, so text may follow. A number counts only in brackets: "باب (3)"
    // matches and "باب 3" does not, while a colon right after the word is enough.
    static const QRegularExpression bab(QStringLiteral("^باب\\s*(?:\\([0-9]+\\)|[:：])"));
    const QString t = block.textAr.trimmed();
    return block.type == ContentBlockType::heading || t == QStringLiteral("كتاب التوحيد") || bab.match(t).hasMatch();
}

QString tocTitleFor(const ContentBlock& block) {
    // A missing title and a blank one are treated alike, and both fall back to the block's text.
    const QString toc = block.tocTitleAr.value_or(QString()).trimmed();
    return toc.isEmpty() ? block.textAr.trimmed() : toc;
}

ContentBlockType effectiveBlockType(const ContentBlock& block) {
    return isTocHeadingBlock(block) ? ContentBlockType::heading : block.type;
}

namespace {

// Calls `row(number, chapter, section, block)` for every row in order; the
// section index is -1 for a chapter row, the block index -1 for a section
// row, and the chapter -1 for the meta row.
template <typename F>
void walkRows(const LibraryBook& book, const BookContent& content, F&& row) {
    // The number advances only when a row is emitted. With an author, one synthetic chapter and
    // one page section of two blocks, the meta row is 0 and the blocks are 1 and 2.
    int n = 0;
    if (book.authorAr) row(n++, -1, -1, -1);
    for (int c = 0; c < content.chapters.size(); ++c) {
        const BookChapter& chapter = content.chapters.at(c);
        if (!isSyntheticChapter(chapter)) row(n++, c, -1, -1);
        for (int s = 0; s < chapter.sections.size(); ++s) {
            const BookSection& section = chapter.sections.at(s);
            if (!isPageSection(section)) row(n++, c, s, -1);
            for (int b = 0; b < section.blocks.size(); ++b) row(n++, c, s, b);
        }
    }
}

}  // namespace

Layout layOut(const LibraryBook& book, const BookContent& content, bool showPageMarkers) {
    Layout out;
    QString runningLabel;
    QString runningHeading = kBookTextHeading;
    walkRows(book, content, [&](int n, int c, int s, int b) {
        Row row;
        row.chapter = c;
        row.section = s;
        row.block = b;
        if (c < 0) {
            row.kind = RowKind::meta;
        } else if (s < 0) {
            row.kind = RowKind::chapter;
            runningHeading = content.chapters.at(c).titleAr.trimmed();
        } else if (b < 0) {
            const BookSection& section = content.chapters.at(c).sections.at(s);
            row.kind = RowKind::section;
            row.key = QStringLiteral("section-") + section.id;
            const QString heading = section.titleAr.trimmed();
            // A titled section borrows the page of its first block, so the page marker stands
            // above the section title. The block then finds the label unchanged and shows no
            // second marker.
            const QString label = !section.untitled && !section.blocks.isEmpty()
                                      ? blockPageLabel(section, section.blocks.first())
                                      : QString();
            const bool changed = !label.isEmpty() && label != runningLabel;
            if (changed) runningLabel = label;
            row.label = label;
            row.pageMarker = changed && showPageMarkers && !section.untitled;
            // Only section and block rows get a context; meta and chapter rows have none.
            out.contexts.insert(n, {runningLabel, heading});
            runningHeading = heading;
        } else {
            const BookSection& section = content.chapters.at(c).sections.at(s);
            const ContentBlock& block = section.blocks.at(b);
            row.kind = RowKind::block;
            row.key = QStringLiteral("block-") + block.id;
            const QString label = blockPageLabel(section, block);
            const bool changed = !label.isEmpty() && label != runningLabel;
            // The label runs on even when markers are hidden, so showPageMarkers never alters the
            // contexts. Labels 5, 5, 6 mark the first and third rows.
            if (!label.isEmpty()) runningLabel = label;
            row.label = label;
            row.pageMarker = changed && showPageMarkers;
            const bool heading = isTocHeadingBlock(block);
            // A heading block reports its own title, and the blocks after it inherit that title
            // through runningHeading.
            out.contexts.insert(n, {runningLabel, heading ? tocTitleFor(block) : runningHeading});
            if (heading) runningHeading = tocTitleFor(block);
        }
        out.rows.append(row);
    });
    // Rows before the first page marker report the first page.
    QString first;
    for (const RowContext& context : std::as_const(out.contexts))
        if (!context.label.isEmpty()) {
            first = context.label;
            break;
        }
    for (RowContext& context : out.contexts)
        if (context.label.isEmpty()) context.label = first;
    return out;
}

std::optional<int> rowIndexForBlock(const LibraryBook& book, const BookContent& content, const QString& id) {
    std::optional<int> found;
    walkRows(book, content, [&](int n, int c, int s, int b) {
        // walkRows cannot be stopped early, so once a row is found the rest are skipped and the
        // first match stands. Section ids are accepted too, because the contents entry of an empty
        // section carries one.
        if (found || c < 0 || s < 0) return;
        const BookSection& section = content.chapters.at(c).sections.at(s);
        if (b < 0 ? section.id == id : section.blocks.at(b).id == id) found = n;
    });
    return found;
}

namespace {

// Row numbers of every section and block, by chapter, section, block.
QMap<std::tuple<int, int, int>, int> rowNumbers(const LibraryBook& book, const BookContent& content) {
    QMap<std::tuple<int, int, int>, int> out;
    // Looking up a row that does not exist would give 0, the number of a real row, so callers ask
    // only for sections and blocks that walkRows emits.
    walkRows(book, content, [&](int n, int c, int s, int b) { out.insert({c, s, b}, n); });
    return out;
}

}  // namespace

QList<TocEntry> tocEntries(const LibraryBook& book, const BookContent& content) {
    const auto rows = rowNumbers(book, content);
    QList<TocEntry> out;
    QSet<QString> listed;
    for (int c = 0; c < content.chapters.size(); ++c) {
        const BookChapter& chapter = content.chapters.at(c);
        for (int s = 0; s < chapter.sections.size(); ++s) {
            const BookSection& section = chapter.sections.at(s);
            const QString title = section.titleAr.trimmed();
            const QString ownToc = section.tocTitleAr.value_or(QString()).trimmed();
            const QString sectionToc = !ownToc.isEmpty() && ownToc != title ? ownToc : QString();
            const bool page = isPageSection(section);
            if (page) {
                // A page section has no row, so it is listed only under a contents title of its
                // own, and the entry leads to its first block.
                if (!sectionToc.isEmpty() && !section.blocks.isEmpty() && !listed.contains(sectionToc)) {
                    listed.insert(sectionToc);
                    out.append({sectionToc, title, section.blocks.first().id, rows.value({c, s, 0})});
                }
            } else {
                // An ordinary section is listed even when its title repeats. Its id is that of the
                // first block, while the row is the section's own, so a jump shows the title.
                out.append({title, chapter.titleAr, section.blocks.isEmpty() ? section.id : section.blocks.first().id,
                            rows.value({c, s, -1})});
                listed.insert(title);
            }
            for (int b = 0; b < section.blocks.size(); ++b) {
                const ContentBlock& block = section.blocks.at(b);
                if (!isTocHeadingBlock(block)) continue;
                const QString t = tocTitleFor(block);
                // Titles are remembered across the whole book, so a heading that repeats its
                // section's title, or one listed earlier, is left out.
                if (t.isEmpty() || listed.contains(t)) continue;
                listed.insert(t);
                out.append({t, page ? title : section.titleAr, block.id, rows.value({c, s, b})});
            }
        }
    }
    return out;
}

QList<TocEntry> pageEntries(const LibraryBook& book, const BookContent& content) {
    const auto rows = rowNumbers(book, content);
    QList<TocEntry> out;
    QString heading = kBookTextHeading;
    QString last;
    for (int c = 0; c < content.chapters.size(); ++c) {
        const BookChapter& chapter = content.chapters.at(c);
        if (!isSyntheticChapter(chapter)) heading = chapter.titleAr.trimmed();
        for (int s = 0; s < chapter.sections.size(); ++s) {
            const BookSection& section = chapter.sections.at(s);
            if (!isPageSection(section)) heading = section.titleAr.trimmed();
            for (int b = 0; b < section.blocks.size(); ++b) {
                const ContentBlock& block = section.blocks.at(b);
                const QString label = blockPageLabel(section, block);
                // The comparison is with the previous entry alone: labels 1, 2, 1 give three
                // entries.
                if (!label.isEmpty() && label != last) {
                    out.append({label, heading, block.id, rows.value({c, s, b})});
                    last = label;
                }
                // The heading changes after the entry is added, so a page that opens with a
                // heading block is listed under the heading before it.
                if (isTocHeadingBlock(block)) heading = tocTitleFor(block);
            }
        }
    }
    return out;
}

QList<SearchEntry> searchEntries(const LibraryBook& book, const BookContent& content) {
    const auto rows = rowNumbers(book, content);
    QList<SearchEntry> out;
    QString heading = kBookTextHeading;
    for (int c = 0; c < content.chapters.size(); ++c) {
        const BookChapter& chapter = content.chapters.at(c);
        for (int s = 0; s < chapter.sections.size(); ++s) {
            const BookSection& section = chapter.sections.at(s);
            if (!isPageSection(section)) heading = section.titleAr.trimmed();
            for (int b = 0; b < section.blocks.size(); ++b) {
                const ContentBlock& block = section.blocks.at(b);
                const bool isHeading = isTocHeadingBlock(block);
                // This comes before the blank check, so a heading block without text still names
                // the blocks after it when it has a contents title.
                if (isHeading) heading = tocTitleFor(block);
                const QString text = block.textAr.trimmed();
                if (text.isEmpty()) continue;
                const QString label = blockPageLabel(section, block);
                // A hit in a heading is titled by its own text, any other by the heading above it.
                // The chapter title stands in where no page is known.
                out.append({isHeading ? text : heading, label.isEmpty() ? chapter.titleAr : label, block.id,
                            rows.value({c, s, b}), text});
            }
        }
    }
    return out;
}

std::optional<int> pageNumberOf(const QString& title) {
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    // The first run of digits counts, so "12-15" gives 12. A number too large for int gives none.
    const auto m = digits.match(toWesternNumerals(title));
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const int n = m.captured().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QList<TocEntry> filtered(const QList<TocEntry>& entries, const QString& search, bool pagesTab) {
    const QString folded = foldBookQuery(search);
    if (folded.isEmpty()) return entries;
    QList<TocEntry> matches;
    for (const TocEntry& e : entries)
        if (foldBookQuery(e.title + QLatin1Char(' ') + e.subtitle).contains(folded)) matches.append(e);
    bool isInt = false;
    // A query may be hexadecimal with an optional sign: "0x1f" is read as 31 and "-0x1f" as -31.
    const bool hex = folded.startsWith(QLatin1String("0x")) || folded.startsWith(QLatin1String("-0x")) ||
                     folded.startsWith(QLatin1String("+0x"));
    int n = 0;
    if (hex) {
        const bool negative = folded.startsWith(QLatin1Char('-'));
        n = folded.mid(folded.indexOf(QLatin1Char('x')) + 1).toInt(&isInt, 16) * (negative ? -1 : 1);
    } else {
        n = folded.toInt(&isInt, 10);
    }
    if (!pagesTab || !isInt) return matches;
    // Text matching for 5 also brings 15 and 50, so entries whose page number is exactly 5 replace
    // the wider list.
    QList<TocEntry> exact;
    for (const TocEntry& e : matches)
        if (pageNumberOf(e.title) == n) exact.append(e);
    if (!exact.isEmpty()) return exact;
    std::optional<TocEntry> nearest;
    for (const TocEntry& e : entries) {
        const auto p = pageNumberOf(e.title);
        // The last entry at or below n wins, which is the nearest when pages ascend. With pages 1,
        // 4 and 9, a query of 6 puts page 4 first and the text matches after it.
        if (p && *p <= n) nearest = e;
    }
    if (!nearest) return matches;
    QList<TocEntry> out{*nearest};
    // The nearest entry may also be a text match, and it is skipped here so that it appears once.
    for (const TocEntry& e : matches)
        if (!(e == *nearest)) out.append(e);
    return out;
}

}  // namespace book_reader
