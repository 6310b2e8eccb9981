#pragma once

#include "data/quran/thumun_repository.h"
#include "features/quran_base/view/geometry/print_page_placement.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

// What a printed page says about itself beyond its ayahs: the surah whose
// opening band lies under a point, the divisions its margin medallions mark,
// and the label and named actions it offers to assistive technologies.

// The surah that opens below a point at height `y` (a fraction of the page
// height) in the blank band above its first line: none on a line of text,
// below the last line, or between two lines of one surah.
std::optional<int> mushafSurahHeaderAt(const QList<MushafAyahRegionRef>& ayahs, int page, double y);

// "بطاقة السجدة" for a medallion that marks only a sajda; otherwise
// "بطاقة " and the last word of its label, given the article when it lacks
// one ("ثمن" stands in for no label).
QString mushafMedallionActionLabel(const std::optional<QString>& label, bool sajdaOnly);

// "صفحة ٧، سورة البقرة": the page in display digits and the surah, when known.
QString mushafPageSemanticsLabel(int page, const QString& surahName);

// Of an ayah's line rectangles, the one holding height `y`, else the
// nearest; the upper of two equally near. None without lines.
std::optional<QRectF> mushafSelectionLine(const QList<QRectF>& lines, double y);
// `rect` stretched to `factor` times its height about its centre.
QRectF mushafStretchedVertically(const QRectF& rect, double factor);

// The ayahs sorted in reading order: surah, then ayah.
QList<MushafAyahRegionRef> mushafReadingOrder(QList<MushafAyahRegionRef> ayahs);

// One named action of a page, in the order the page offers them: the surah
// cards of the surahs opening on it, the cards of its margin medallions,
// then the tools of every ayah.
struct MushafPageAction {
    enum class Kind { surahCard, medallionCard, ayahTools };
    Kind kind = Kind::ayahTools;
    QString label;
    int surah = 0;
    int ayah = 0;
    int medallion = -1;  // index into the page's medallions
};
// Labels are unique: a repeated one gets " ٢", " ٣", … after it.
QList<MushafPageAction> mushafPageActions(const QList<MushafAyahRegionRef>& ayahs,
                                          const std::vector<PrintMedallion>* medallions);

// A division of the print: a thumn (with its hizb and eighth), or a sajda.
struct MushafDivisionMark {
    std::optional<int> thumn;
    std::optional<int> hizb;
    std::optional<int> eighth;
    QString label;
    std::optional<int> surah;
    std::optional<int> ayah;
    int page = 0;
    bool sajda = false;
    bool operator==(const MushafDivisionMark&) const = default;
};

// The mark a medallion of `page` stands for; `thumn` is the medallion's
// thumn from the thumn list, when the list has it.
MushafDivisionMark mushafMedallionMark(const PrintMedallion& medallion, const std::optional<ThumunModel>& thumn,
                                       int page);
// The eight divisions of hizb `hizb`: "حزب", "ثمن", "ربع", … each with the
// opening ayah the thumn list gives it, if any; all empty without a hizb.
std::array<std::optional<MushafDivisionMark>, 8> mushafHizbDivisions(std::optional<int> hizb,
                                                                     const QList<ThumunModel>& thumuns, int page);
