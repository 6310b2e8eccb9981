#pragma once

#include "ui/widgets/fa_glyph.h"
#include "features/quran/tray/tray_glyphs.h"
#include "features/quran/tray/tray_tools.h"
#include "features/study_cards/study_nouns.h"

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

// The number a summary line starts with (Western or Eastern digits followed
// by a space), or none.
std::optional<int> leadingCount(const QString& text);

// A study tool's summary: its loading text while it loads, the phrase of
// its count, or "nothing for this ayah".
QString studyLine(bool loading, int count, const QString& loadingText, const std::function<QString(int)>& phrase);

// One tool or action cell of the tray.
struct CardActionRow {
    // The tool's name (or the action's), for finding the cell.
    QString key;
    FaGlyph icon;
    std::optional<int> count;
    TrayGlyph glyph = TrayGlyph::bookText;
    QString title;
    QString subtitle;
    bool dimmed = false;
    std::function<void()> onTap;
    std::optional<QColor> iconColor;
    bool chevron = false;
    // The cell's badge: the count when there is one, else the number the
    // summary starts with; none below 1.
    std::optional<int> badge() const;
};

// What the tray knows of each tool for the ayah, as its loads left it.
struct TrayRowFacts {
    int tafsirBooks = 0;
    bool translationLoading = false, hasTranslation = false;
    bool asbabLoading = false, hasAsbabText = false;
    bool extrasLoading = false;
    QStringList asbabAuthors;  // one per book entry, in order
    int nasekhEntries = 0;
    bool irabLoading = false, hasIrab = false;
    bool mutashabihatLoading = false;
    int similarAyahs = 0, mutashabihatNotes = 0;
    bool hasSurahInfo = false;
    QString surahName;
    bool wordMeaningsLoading = false;
    int meaningWords = 0;
    bool sarfLoading = false;
    QStringList sarfBooks;
    bool balaghaLoading = false;
    QList<bool> balaghaTalks;
    bool topicsLoading = false;
    int topics = 0;
    bool waqafatLoading = false;
    QList<bool> waqafatTalks;
    bool qiraatLoading = false;
    int qiraatWords = 0;
    QList<bool> ahkamTalks;
    int fatwas = 0, corpusWords = 0, qaItems = 0;
    bool sayingsInstalled = false, sayingsLoading = false;
    int sayings = 0;
    bool nuzhaLoading = false;
    int nuzhaEntries = 0;
};

using TrayRows = std::map<TrayTool, CardActionRow>;

// The row of each of the tray's twenty tools.
TrayRows trayToolRows(const TrayRowFacts& facts, const std::function<void(TrayTool)>& open);
// The tools a merged head shows as tabs (the head alone otherwise), without
// those the user hid.
QList<TrayTool> trayShownParts(TrayTool tool);
// A part's tab label inside a merged card.
QString trayPartLabel(TrayTool part);
// The all-tools cell of a tool: its own row, or for a merged head one row
// summing up its shown parts; none when nothing of it is shown.
std::optional<CardActionRow> trayCompactRow(TrayTool tool, const TrayRows& rows, const QList<TrayTool>& parts,
                                            const std::function<void(TrayTool)>& open);

// The all-tools grid: eight columns when there are exactly eight cells and
// every word of their titles fits an eighth of the width; four otherwise.
int allToolsColumns(double width, const QStringList& eightTitles, const std::function<double(const QString&)>& widthOf);

// How the all-tools list lays out its grids in a list `width` wide and, when
// bounded, `height` high at the study text scale. The cells draw their
// titles at `scale`: the text scale, lowered as far as the widest word of
// any title needs to fit a cell. Compact cells are taken when the eight do
// not fit at their regular height, and the section label goes when even
// compact rows leave it no room. `widthOf` measures a word of a cell title
// at a text scale.
struct AllToolsGrid {
    int columns = 4;
    double scale = 1;
    double regularCell = 78;
    double compactCell = 66;
    bool compact = false;
    bool label = true;
    double cellHeight() const { return compact ? compactCell : regularCell; }
};
// Whether an all-tools card `height` high is short: too low for its header
// (with the Hafs number line when `hafsLine`) over two rows of compact
// cells. A short card shows the ayah's text on one line.
bool allToolsCardShort(double height, double textScale, bool hafsLine);
AllToolsGrid allToolsGrid(double width, std::optional<double> height, double textScale, const QStringList& eightTitles,
                          const QStringList& allTitles,
                          const std::function<double(const QString& word, double scale)>& widthOf);

// The rail's button diameter for the tray's width, and the row's side inset.
int trayRailButtonSize(double trayWidth);
double trayRailSideInset(double railHeight, int buttonSize);

// Where a tray menu of `panelHeight` stands: below the anchor when it fits
// there or there is more room below, else above, centred on the anchor and
// kept 8 inside the safe area. The height is limited to the larger room,
// never below 96.
QRectF trayMenuRect(const QRectF& anchor, const QSizeF& tray, const QMarginsF& safe, double menuWidth,
                    double panelHeight);

// "الآية 5 · 6 في مصحف حفص" where the mushaf's ayah carries another number
// (or numbers, or is part of one) in the Hafs count the study books use;
// none where both agree. `hafs` is what the ayah's words cover and
// `qalunOf` maps a Hafs ayah back to the mushaf ayahs it spans.
std::optional<QString> hafsNumberLine(int ayah, const QList<int>& hafs,
                                      const std::function<QList<int>(int hafsAyah)>& qalunOf);
