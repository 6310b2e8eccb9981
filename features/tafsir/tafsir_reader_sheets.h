#pragma once

#include "features/tafsir/reader_display_settings.h"
#include "features/tafsir/tafsir_reader_data.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// A row of the tafsir index: what it shows, what a query is matched
// against, and the reading entry it leads to.
struct TafsirSheetRow {
    QString title;
    QString subtitle;
    QString matchText;
    int index = 0;
    bool operator==(const TafsirSheetRow&) const = default;
};

// One row per surah of the book and one per reading entry.
QList<TafsirSheetRow> tafsirSurahRows(const TafsirReaderData& data);
QList<TafsirSheetRow> tafsirEntryRows(const TafsirReaderData& data);
// The rows whose match text holds the trimmed query, ignoring case, marks,
// letter forms, a leading "سورة" and the article; all of them for a blank
// query.
QList<TafsirSheetRow> filterTafsirRows(const QList<TafsirSheetRow>& rows, const QString& query);

// The entries whose label and text hold the trimmed query exactly as typed
// (no folding: a word typed without its marks does not find it with them),
// in reading order, at most 80.
QList<int> tafsirSearchResults(const TafsirReaderData& data, const QString& query);
// The excerpt under a search result: 45 characters before the first
// occurrence and 90 after it, "..." where cut; the opening 150 characters
// when the text does not hold the query.
QString tafsirSearchSnippet(const QString& text, const QString& query);
// The text on one line, cut to 150 characters.
QString compactTafsirSnippet(const QString& text);
// The bookmarked entries in reading order; ids that no entry carries are
// passed over.
QList<int> tafsirBookmarkedEntries(const TafsirReaderData& data, const QSet<QString>& ids);

// "مضغوط", "عادي" or "مريح".
QString tafsirLineSpacingText(double lineHeightScale);
// The text scale as a percentage in the chosen digits.
QString tafsirFontScaleText(double fontScale);

// The sheets of a tafsir reader. The index, search and bookmarks sheets
// complete with the chosen entry's index, none when closed another way.
QCoro::Task<std::optional<int>> showTafsirIndexSheet(QWidget* context, std::shared_ptr<const TafsirReaderData> data);
QCoro::Task<std::optional<int>> showTafsirSearchSheet(QWidget* context, std::shared_ptr<const TafsirReaderData> data);
QCoro::Task<std::optional<int>> showTafsirBookmarksSheet(QWidget* context, std::shared_ptr<const TafsirReaderData> data,
                                                         QSet<QString> bookmarks);
// Shows each change at once and hands it to `changed`.
QCoro::Task<void> showTafsirSettingsSheet(QWidget* context, ReaderDisplaySettings settings,
                                          std::function<void(const ReaderDisplaySettings&)> changed);
