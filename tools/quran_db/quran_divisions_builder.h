#pragma once

#include <QString>
#include <QStringList>

// Writes "quran_thumun.json", the print's divisions: 60 hizbs of eight
// thumns each, with the juz, the quarter, the page and the opening ayah and
// words of every thumn.
//
// Two sources say where a thumn opens: the Qalun text, whose ayahs carry the
// print's division mark where the print draws one, and the eighths list kept
// beside it. The print has no mark where a division opens with a surah, and
// the two disagree by a few ayahs in places. Inside each hizb (whose opening
// both agree on) the eighths are matched to the marks in order; a matched
// eighth opens at the print's mark, an unmatched one where the list puts it,
// and a mark that matches no eighth opens nothing. Every place where the
// list and the print part is written to `decisions`.
struct QuranDivisionsInputs {
    QString qalunJson;   // the KFGQPC Qalun text, one object per ayah
    QString qalunLists;  // HizbList and HizbEighthList, by absolute ayah id
    QString output;      // quran_thumun.json
};

struct QuranDivisionsResult {
    int thumns = 0;
    int printMarks = 0;       // the text's division marks
    int atMarks = 0;          // thumns opening at a mark (the hizb's first included)
    int atSurahOpenings = 0;  // thumns the list opens with a surah, where the print draws no mark
    int fromList = 0;         // other thumns placed by the list alone
    int movedToMark = 0;      // thumns the list puts elsewhere than the print's mark
    int droppedMarks = 0;     // marks that open no thumn
    QStringList decisions;
};

// The ayah a thumn opens in, and whether the print marks it there.
struct ThumnPlace {
    int id = 0;      // 1..480, eight a hizb
    int ayahId = 0;  // the ayah's place in the text, from 1
    int surah = 0;
    int ayah = 0;
    bool marked = false;
};

struct QuranDivisions {
    QList<ThumnPlace> thumns;
    QList<ThumnPlace> unplacedMarks;  // marks of the print that open no thumn (id 0)
    QuranDivisionsResult report;
};

// The thumn places from the two sources, without writing anything.
// Throws QuranDbError on a source that does not add up.
QuranDivisions placeQuranDivisions(const QString& qalunJson, const QString& qalunLists);

// Throws QuranDbError (quran_db_builder.h) on a source that does not add up;
// nothing is written then.
QuranDivisionsResult buildQuranDivisions(const QuranDivisionsInputs& in);
