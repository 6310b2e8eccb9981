#pragma once

#include "tools/mushaf_pages/mushaf_page_files.h"
#include "tools/mushaf_pages/mushaf_setter.h"
#include "tools/quran_db/quran_divisions_builder.h"
#include "core/constants/mushaf_assets.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Where the program's readers look for each file, under the data folder.
namespace MushafPageSetPaths {
QString page(int page);  // "assets/images/mushaf_libya/pages_svgz/007.svgz"
inline const char* regions = mushaf_assets::kAyahRegions;
inline const char* placement = mushaf_assets::kPlacement;
inline const char* words = mushaf_assets::kWords;
}  // namespace MushafPageSetPaths

struct MushafPageSetReport {
    int pages = 0;
    int ayahs = 0;
    int words = 0;
    int kashidas = 0;
    int stretchedWords = 0;    // words that carry a kashida
    int widestKashida = 0;     // tatweels on one word
    int centredLines = 0;      // text lines too short to fill the width
    int condensedLines = 0;    // text lines drawn narrower to fit
    double narrowest = 1;      // the most a line is condensed
    double meanCondensed = 1;  // over the condensed lines
    double widestSpace = 0;    // in normal spaces, over justified lines
    double meanSpace = 0;      // in normal spaces, over every space of a justified line
    double medianFill = 0;     // a text line's natural width over the measure, the median line
    // Justified lines by their spaces, in normal spaces: how many stand
    // looser than 2, 3 and 5, and the loosest few.
    int linesOver2 = 0, linesOver3 = 0, linesOver5 = 0;
    struct LooseLine {
        int page = 0, line = 0, words = 0;
        double space = 0;
    };
    std::vector<LooseLine> loosest;  // loosest first
    // Lines that would stand loose but for strokes past the normal bound,
    // with their spaces as set.
    std::vector<LooseLine> drawnFurther;
    int marginMarks = 0;    // division marks in the margins
    int labelledMarks = 0;  // of them, a hizb's or a quarter's with its label
    int eighthMarks = 0;    // the plain rosettes of the eighths
    int sajdas = 0;
};

// Every file of the set, in memory, from one layout.
struct MushafPageSetFiles {
    std::vector<SetPage> pages;
    std::vector<QByteArray> svg;  // uncompressed, in the order of `pages`
    std::vector<PageInk> inks;
    QByteArray regionsJson;
    QByteArray placement;  // JSON
    QByteArray wordTable;  // uncompressed
    QStringList faults;    // from every check that applies
    MushafPageSetReport report;
};

// Sets the given pages (all when empty), with the margin marks of
// `divisions`. The checks that need the whole text run only when every page
// is set.
MushafPageSetFiles makeMushafPageSet(const MushafSetter& setter, const QuranDivisions& divisions,
                                     const QList<int>& pages = {});

// Sets every page, checks the whole set, and only when it is sound writes
// each file compressed as its reader expects, through a part file renamed
// over the old one; the stamp is written last. Throws MushafSettingError
// with the faults found.
// `listsPath` holds the eighths list the divisions are placed with.
MushafPageSetReport writeMushafPageSet(const QString& jsonPath, const QString& listsPath, const QString& fontPath,
                                       const QString& numberFontPath, const QString& layoutFolder,
                                       const QString& dataFolder, const QString& stampPath);
