#pragma once

#include <QString>

// Writes the shipped adhkar collections database ("adhkar_v2.db") from two
// source files kept in the repository:
//  - the Hisn al-Muslim table (a JSON table export: category, zekr,
//    description, count, reference, search), one entry per row, its 135
//    chapters in book order as the chapters of the collection
//    "hisn_almuslim" and as reading categories;
//  - the morning and evening adhkar list (JSON array: order, content, count,
//    fadl, source, type 0 both / 1 morning / 2 evening), Arabic fields only,
//    as the collection "morning_evening_adhkar" with a morning and an evening
//    chapter.
// Each source row becomes its own entry: the two books are never merged, so
// every text stays exactly as its source writes it. Nothing is added to the
// text; the categories are the book's own chapters.
struct AdhkarDbInputs {
    QString hisnJson;
    QString morningEveningJson;
    QString outputDb;
};

// The Qalun text the Quran passages among the adhkar are found in (empty:
// none looked for), and where their table is written (empty: not written).
// An entry that is Quran after its prose head gets the source type "quran".
struct AdhkarQuranInputs {
    QString qalunJson;
    QString passagesJson;
};

struct AdhkarDbResult {
    int quranEntries = 0;  // entries marked as Quran
    int passages = 0;      // runs found to be whole ayahs
    int entries = 0;
    int categories = 0;
    int chapters = 0;
    int morningEntries = 0;  // rows of the morning category
};

// The content version the program checks for.
inline constexpr const char* kAdhkarV2ContentVersion = "13";

// Throws std::runtime_error with a readable message on bad input. The output
// is written to "<output>.part" and renamed over the old file, so a failed
// run leaves the previous database intact.
AdhkarDbResult buildAdhkarDatabase(const AdhkarDbInputs& inputs, const AdhkarQuranInputs& quran = {});

// Writes the shipped classic adhkar database ("adhkar.db") from the Hisn
// al-Muslim table: one category per chapter (slug "sabah" for the morning
// adhkar, "masaa" for the evening adhkar, "hisn_NNN" by book order for the
// others; chapters titled as adhkar are the "main" section, those titled as
// a dua the "dua" section, the rest "hisn"). Each source row is one item,
// its text exactly as the source writes it, under the entry key the
// collections database gives it. The second list is not written
// here: its morning and evening would be a second pair of the same names.
struct ClassicAdhkarDbResult {
    int quranItems = 0;
    int items = 0;
    int categories = 0;
};
ClassicAdhkarDbResult buildClassicAdhkarDatabase(const AdhkarDbInputs& inputs, const AdhkarQuranInputs& quran = {});

// The searchable form of an Arabic text: diacritics, Quranic marks and
// tatweel removed, alef forms made plain alef, alef maqsura made ya, runs of
// white space made one space.
QString normalizeArabicForSearch(const QString& text);
