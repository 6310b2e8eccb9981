/*
 * Converts ayah numbers between the Qalun and Hafs numberings from two sources: the shipped
 * alignment and fixed tables written as compact text. On first use the text is parsed into shift
 * ranges indexed by surah and a hash of extra ayahs, and a fixed answer is the shifted number
 * followed by its extras. The tafsir conversions in both directions ask the alignment first and
 * turn to the fixed tables when it has no answer. The word and commentary lists are the tafsir
 * list with the basmala of surah 1 cut out.
 */
#include "core/quran/ayah_number_maps.h"

#include "core/quran/ayah_alignment.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace {

// Both ends are inclusive, and delta is added to the ayah number.
struct AdadRange {
    int from;
    int to;
    int delta;
};

// Shifted ranges per surah, written "from-to:delta" (or "ayah:delta"); an
// ayah outside every range keeps its number. Left: Qalun to Hafs, right:
// Hafs to Qalun.
struct SurahShifts {
    // Used directly as an index into RangeTable, which has 115 slots, so it must stay within
    // 1..114.
    int surah;
    const char* qalunToHafs;
    const char* hafsToQalun;
};

// The two columns are separate data and nothing derives one from the other, so a change to one
// side needs the matching change on the other. In surah 1, Qalun 2-6 move up to Hafs 3-7, while
// Hafs 2-7 move down to Qalun 1-6. Hafs 2 lands on Qalun 1 because that ayah covers both Hafs 1
// and 2, which the extras record as "1:1>2".
constexpr SurahShifts kShifts[] = {
    {1, "2-6:+1", "2-7:-1"},
    {2, "2-196:+1 197-217:+2 218:+1 219-255:+2 256-285:+1", "2-197:-1 198-257:-2 258-286:-1"},
    {3, "2-3:+1 49-96:+1", "2-4:-1 49-97:-1"},
    {4, "45-175:+1", "45-176:-1"},
    {5, "2-16:-1 17-122:-2", "2-15:+1 16-120:+2"},
    {6, "2-67:-1 74-162:-1 163-167:-2", "2-66:+1 74-161:+1 162-165:+2"},
    {7, "2-28:+1 29-36:+2 37-136:+1", "2-29:-1 30-38:-2 39-137:-1"},
    {8, "43-76:-1", "43-75:+1"},
    {9, "71-130:-1", "71-129:+1"},
    {11, "55-85:+1 119-122:+1", "55-86:-1 119-123:-1"},
    {13, "6-17:-1 18-25:-2 26-44:-1", "6-16:+1 17-23:+2 24-43:+1"},
    {14, "2-6:-1 7-11:-2 12-27:-3 28-54:-2", "2-5:+1 6-9:+2 10-24:+3 25-52:+2"},
    {17, "108-110:+1", "108-111:-1"},
    {18, "33-83:+1 84-87:+2 88-89:+3 90-99:+4 100-105:+5",
     "33-84:-1 85:-2 86:-3 87-89:-2 90-92:-3 93-103:-4 104-110:-5"},
    {19, "2-74:+1", "2-75:-1"},
    {20, "2-38:+1 42-77:+1 78-84:+2 85-87:+1 89-91:+1 92-104:+2 105-120:+3 121-129:+2 130-134:+1",
     "2-39:-1 42-78:-1 79-86:-2 87-92:-1 93-106:-2 107-123:-3 124-131:-2 132-135:-1"},
    {21, "67-111:+1", "67-112:-1"},
    {22, "20-76:+2", "20:-1 21-78:-2"},
    {23, "46-119:-1", "46-118:+1"},
    {24, "37-42:+1 43-62:+2", "37-43:-1 44-64:-2"},
    {26, "2-48:+1", "2-49:-1"},
    {27, "34-45:-1 46-95:-2", "34-44:+1 45-93:+2"},
    {28, "2-22:+1", "2-23:-1"},
    {29, "2-28:+1", "2-29:-1"},
    {30, "2-54:+1", "2-55:-1"},
    {31, "2-33:+1", "2-34:-1"},
    {32, "2-9:+1", "2-10:-1"},
    {36, "2-82:+1", "2-83:-1"},
    {37, "168-181:+1", "168-182:-1"},
    {38, "2-83:+1 84-86:+2", "2-84:-1 85-88:-2"},
    {39, "4-12:-1 15-16:+1 17-18:+2 19-35:+1 36-37:+2 38-72:+3",
     "4-11:+1 15-17:-1 18-20:-2 21-36:-1 37-39:-2 40-75:-3"},
    {40, "2-17:+1 74-84:+1", "2-18:-1 72:-1 74-85:-1"},
    {41, "2-53:+1", "2-54:-1"},
    {42, "2-30:+2 31-50:+3", "2:-1 3-32:-2 33-53:-3"},
    {43, "2-51:+1", "2-52:-1"},
    {44, "2-33:+1 34-43:+2 44-56:+3", "2-34:-1 35-45:-2 46-59:-3"},
    {45, "2-36:+1", "2-37:-1"},
    {46, "2-34:+1", "2-35:-1"},
    {47, "5-39:-1", "5-38:+1"},
    {52, "2-12:+1 13-47:+2", "2-13:-1 14-49:-2"},
    {53, "29-61:+1", "29-62:-1"},
    {55, "2:+1 3-33:+2 34-77:+1", "2-3:-1 4-35:-2 36-78:-1"},
    {56, "9-10:-1 11-27:-2 28:-1 29-43:-2 44-99:-3", "9:+1 10-25:+2 26-27:+1 28-41:+2 42-96:+3"},
    {57, "14-28:+1", "14-29:-1"},
    {65, "3-9:+1", "3-10:-1"},
    {69, "2-24:+1", "2-25:-1"},
    {71, "24-26:-1 27-30:-2", "25:+1 26-28:+2"},
    {75, "17-39:+1", "17-40:-1"},
    {79, "39-45:+1", "39-46:-1"},
    {80, "25-41:+1", "25-42:-1"},
    {81, "27-28:+1", "27-29:-1"},
    {86, "16:+1", "16-17:-1"},
    {89, "16-17:-1 18-25:-2 26-32:-3", "16:+1 17-23:+2 24-29:+3 30:+2"},
    {91, "15-16:-1", "15:+1"},
    {96, "16-20:-1", "16-19:+1"},
    {101, "2-10:+1", "2-11:-1"},
    {106, "5:-1", ""},
    {107, "", "7:-1"},
};

// Ayahs that also cover further ayahs of the other numbering:
// "surah:ayah>extra,extra".
constexpr const char* kQalunExtras =
    "1:1>2 2:1>2 2:196>198 2:218>220 3:1>2 3:48>49 4:44>45 6:67>67 7:1>2 7:28>30 11:54>55 11:118>119 13:25>24 "
    "14:27>25 17:107>108 18:32>33 18:83>85,86 18:87>90 18:89>93 18:99>104 19:1>2 20:1>2 20:41>42 20:77>79 "
    "20:88>89 20:91>93 20:104>107 21:66>67 22:19>20,21 24:36>37 24:42>44 26:1>2 28:1>2 29:1>2 30:1>2 31:1>2 "
    "32:1>2 36:1>2 37:167>168 38:1>2 38:83>85 39:12>12 39:14>15 39:16>18 39:35>37 39:37>40 40:1>2 40:71>72 "
    "40:73>74 41:1>2 42:1>2,3 42:30>33 43:1>2 44:1>2 44:33>35 44:43>46 45:1>2 46:1>2 52:1>2 52:12>14 53:28>29 "
    "55:1>2 55:2>4 56:27>26 57:13>14 65:2>3 69:1>2 71:24>24 75:16>17 79:38>39 80:24>25 81:26>27 86:15>16 "
    "89:32>30 101:1>2 107:6>7";

// The same notation keyed by Hafs ayahs. Hafs 1:7 shifts to Qalun 6, and "1:7>7" adds 7, so it
// answers {6, 7}. The shifted number itself is not listed here, as mapped() puts it first.
constexpr const char* kHafsExtras =
    "1:7>7 2:219>218 2:257>256 3:4>4 3:97>97 5:1>2 5:15>17 6:1>2 6:73>74 6:161>163 7:38>37 7:137>137 8:42>43 "
    "9:70>71 11:86>86 13:5>6 13:16>18 14:1>2 14:5>7 14:9>12 18:86>84 19:75>75 20:39>39 20:86>85 20:88>88 "
    "20:123>121 20:131>130 23:45>46 26:49>49 27:33>34 27:44>46 28:23>23 29:29>29 30:55>55 32:10>10 39:3>4 "
    "39:20>19 40:18>18 40:72>72 43:52>52 47:4>5 55:35>34 56:8>9 56:9>11 56:27>29 56:41>44 65:10>10 69:25>25 "
    "71:23>24 71:24>25 71:25>27 89:15>16 89:16>18 89:23>26 91:14>15 96:15>16 106:4>5";

using RangeTable = std::array<std::vector<AdadRange>, 115>;
using ExtraTable = QHash<QString, QList<int>>;

// "197-217:+2" becomes {197, 217, 2}, and the single ayah "218:+1" becomes {218, 218, 1}. Empty
// text gives no ranges. Each item must contain a colon, because the part after it is read without
// a check.
std::vector<AdadRange> parseRanges(const char* text) {
    std::vector<AdadRange> ranges;
    const QStringList items = QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const QStringList spanAndDelta = item.split(QLatin1Char(':'));
        const QStringList ends = spanAndDelta.at(0).split(QLatin1Char('-'));
        const int from = ends.at(0).toInt();
        ranges.push_back({from, ends.size() > 1 ? ends.at(1).toInt() : from, spanAndDelta.at(1).toInt()});
    }
    return ranges;
}

// "18:83>85,86" is stored under the key "18:83" as {85, 86}. insert() replaces an earlier entry
// with the same key, so all extras of one ayah must stand in a single item.
ExtraTable parseExtras(const char* text) {
    ExtraTable table;
    const QStringList items = QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const QStringList keyAndExtras = item.split(QLatin1Char('>'));
        QList<int> extras;
        for (const QString& n : keyAndExtras.at(1).split(QLatin1Char(','))) extras.append(n.toInt());
        table.insert(keyAndExtras.at(0), extras);
    }
    return table;
}

// The extras are parsed by the member initialisers and the ranges by the constructor. Surahs
// without a row in kShifts keep an empty range list, which leaves their ayahs unshifted.
struct Tables {
    RangeTable qalunToHafs;
    RangeTable hafsToQalun;
    ExtraTable qalunExtras = parseExtras(kQalunExtras);
    ExtraTable hafsExtras = parseExtras(kHafsExtras);

    Tables() {
        for (const SurahShifts& s : kShifts) {
            qalunToHafs[s.surah] = parseRanges(s.qalunToHafs);
            hafsToQalun[s.surah] = parseRanges(s.hafsToQalun);
        }
    }
};

// The static is built on the first call, and C++ guarantees that concurrent first callers wait for
// one construction. Afterwards the tables are only read, so lookups need no lock.
const Tables& tables() {
    static const Tables t;
    return t;
}

// The check on the surah keeps the array index in bounds. The first range that holds the ayah
// decides: Qalun 2:218 falls in 218:+1 and gives 219, while 2:219 falls in 219-255:+2 and gives
// 221.
int applyOffset(const RangeTable& table, int surah, int ayah) {
    if (surah < 1 || surah > 114) return ayah;
    for (const AdadRange& r : table[surah])
        if (r.from <= ayah && ayah <= r.to) return ayah + r.delta;
    return ayah;
}

// The key must be spelled exactly as in the extras text, with plain decimal numbers and one colon.
// A missing key adds nothing, so the result always has at least the shifted number. For Qalun
// 18:83 the shift gives 84 and the extras add 85 and 86.
QList<int> mapped(const RangeTable& ranges, const ExtraTable& extras, int surah, int ayah) {
    QList<int> result{applyOffset(ranges, surah, ayah)};
    result.append(extras.value(QStringLiteral("%1:%2").arg(surah).arg(ayah)));
    return result;
}

}  // namespace

QList<int> fixedHafsAyahNumbersForQalun(int surah, int ayah) {
    return mapped(tables().qalunToHafs, tables().qalunExtras, surah, ayah);
}

// Hafs 2:257 shows both steps: the range 198-257:-2 gives 255, and the extra adds 256.
QList<int> fixedQalunAyahNumbersForHafs(int surah, int ayah) {
    return mapped(tables().hafsToQalun, tables().hafsExtras, surah, ayah);
}

// The shipped text's own alignment answers first: the fixed range tables
// part ways with this text in places (Qalun 2:254 is the second half of
// Hafs 2:255, not Hafs 2:256). They answer where it is not shipped.
QList<int> tafsirAyahNumbersForQalun(int surah, int ayah) {
    // The local shared pointer keeps this alignment alive even if another thread makes the cache
    // load a new one meanwhile.
    const std::shared_ptr<const AyahAlignment> shipped = shippedAyahAlignment();
    // The fallback works for each ayah, not only for the whole table: an ayah the alignment does
    // not know is still answered by the fixed ranges, so the list is never empty.
    if (!shipped->isEmpty())
        if (QList<int> hafs = shipped->hafsAyahsForQalun(surah, ayah); !hafs.isEmpty()) return hafs;
    return fixedHafsAyahNumbersForQalun(surah, ayah);
}

QList<int> wordAyahNumbersForQalun(int surah, int ayah) {
    QList<int> result = tafsirAyahNumbersForQalun(surah, ayah);
    // With the fixed tables, 1:1 gives {1, 2} and becomes {2}. A lone {1} stays, so the caller
    // still gets an ayah.
    if (surah == 1 && result.size() >= 2) result.removeAll(1);
    return result;
}

// The same cut as for words: the basmala is no part of the mushaf's first
// ayah, for its words or for what is said about it.
QList<int> commentaryAyahNumbersForQalun(int surah, int ayah) { return wordAyahNumbersForQalun(surah, ayah); }

QList<int> qalunAyahNumbersForTafsir(int surah, int ayah) {
    const std::shared_ptr<const AyahAlignment> shipped = shippedAyahAlignment();
    // An empty list from the alignment means that no Qalun ayah names this Hafs number, and the
    // fixed tables then answer instead.
    if (!shipped->isEmpty())
        if (QList<int> qalun = shipped->qalunAyahsForHafs(surah, ayah); !qalun.isEmpty()) return qalun;
    return fixedQalunAyahNumbersForHafs(surah, ayah);
}
