#pragma once

#include "features/library/book_reader_content.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class Preferences;
class QWidget;

// The reader's own display settings, kept apart from the tafsir reader's.
struct BookReaderDisplaySettings {
    static constexpr const char* kFontScaleKey = "library_reader_font_scale";
    static constexpr const char* kLineHeightKey = "library_reader_line_height_scale";
    static constexpr const char* kJustifyKey = "library_reader_justify_text";
    static constexpr const char* kPageMarkersKey = "library_reader_show_page_markers";

    qreal fontScale = 1.0;        // 0.86 .. 1.28
    qreal lineHeightScale = 1.0;  // 0.88 .. 1.14
    bool justifyText = true;
    bool showPageMarkers = true;

    static BookReaderDisplaySettings load(Preferences& prefs);
    void save(Preferences& prefs) const;
    static qreal clampScale(std::optional<double> stored, qreal low, qreal high);
    bool operator==(const BookReaderDisplaySettings&) const = default;
};

// The search results for a query: nothing below two folded code units,
// else the entries whose text (or, failing that, title) holds the folded
// query, at most 200. `folded` caches each entry's folded text.
QList<int> bookSearchResults(const QList<book_reader::SearchEntry>& entries, QList<QString>& folded,
                             const QString& query);

// The three sheets of the book reader. Each completes with what the user
// chose, or nothing when the sheet was closed another way.
QCoro::Task<std::optional<book_reader::TocEntry>>
showBookTocSheet(QWidget* context, QList<book_reader::TocEntry> chapters, QList<book_reader::TocEntry> pages);
QCoro::Task<std::optional<std::pair<book_reader::SearchEntry, QString>>>
showBookSearchSheet(QWidget* context, QList<book_reader::SearchEntry> entries, QString initialQuery);
QCoro::Task<std::optional<BookReaderDisplaySettings>> showBookSettingsSheet(QWidget* context,
                                                                            BookReaderDisplaySettings settings);

// The settings sheet's value texts.
QString fontScaleText(qreal scale);
QString lineSpacingText(qreal scale);
