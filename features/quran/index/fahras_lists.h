#pragma once

#include "data/quran/quran_models.h"
#include "data/quran/thumun_repository.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

// The five divisions of the Quran index and the rules of its lists: which
// rows a search keeps, where each list opens, which row is the reader's,
// and how the surah tab is laid out as a grid. Pure, so every rule can be
// checked without a screen.
enum class FahrasTab { surah = 0, naqza = 1, juz = 2, hizb = 3, thumn = 4 };

namespace Fahras {

inline constexpr int kTabCount = 5;

// Absent or negative gives the surah tab, above the last the thumn tab.
FahrasTab clampTab(std::optional<int> index);

QString searchHint(FahrasTab tab);
QString emptyText(FahrasTab tab);
QString failureText(FahrasTab tab);
// What an empty tab says: the no-match text while a query is typed.
QString emptyMessage(FahrasTab tab, const QString& query);
// The naqza tab's word when the installed divisions number no naqza: no
// list at hand numbers them for this print.
QString naqzaUnavailableText();

// Where the reader is, as the lists compare it.
struct ReaderPosition {
    QString surahName;
    int juz = 0;
    int hizb = 0;
    int thumnId = 0;
};

// One juz start with its first thumn, if the thumun data has one.
struct JuzRow {
    JuzStartRow start;
    QString surahName;  // "" when the surah is outside the list
    std::optional<ThumunModel> firstThumn;
};
QList<JuzRow> juzRows(const QList<JuzStartRow>& starts, const QList<SurahModel>& surahs,
                      const QList<ThumunModel>& firstThumnPerJuz);

// Rows whose searchable texts contain the normalised query; all of them for
// a blank query. Numbers are found in either kind of digit.
QList<SurahModel> filteredSurahs(const QList<SurahModel>& rows, const QString& query);
QList<ThumunModel> filteredNaqzaRows(const QList<ThumunModel>& rows, const QString& query);
QList<JuzRow> filteredJuzRows(const QList<JuzRow>& rows, const QString& query);
QList<ThumunModel> filteredHizbRows(const QList<ThumunModel>& rows, const QString& query);
QList<ThumunModel> filteredThumns(const QList<ThumunModel>& rows, const QString& query);

// Whether a row is the reader's.
bool isCurrent(const SurahModel& row, const ReaderPosition& at);
bool isCurrent(FahrasTab tab, const ThumunModel& row, const ReaderPosition& at);
bool isCurrent(const JuzRow& row, const ReaderPosition& at);

// The first row that is the reader's, or 0 when none is or a query is typed.
template <typename Row, typename Matches>
int anchorRow(const QList<Row>& rows, const QString& query, Matches matches) {
    if (!query.trimmed().isEmpty()) return 0;
    for (int i = 0; i < rows.size(); ++i)
        if (matches(rows.at(i))) return i;
    return 0;
}

// The surah tab is a grid on a window at least 600 by 460 that is a tablet
// (shortest side 600 or more) or else not wider than high: a short landscape
// window keeps the list.
bool usesSurahGrid(const QSizeF& window);
// Desktop columns: one per 420 of width, two to four.
int gridColumns(double width);
// The height of a surah tile at a text scale (77 at scale 1).
int surahTileExtent(double textScale);
// The first tile of the grid row that holds the anchor.
int gridRowStart(int anchor, int count, int columns);

// A thumn-based subtitle with the page where the thumn opens, "..." while
// that is being looked up, and "غير متاحة" when it cannot be placed.
QString withPage(const QString& text, std::optional<int> page, bool resolved);

}  // namespace Fahras
