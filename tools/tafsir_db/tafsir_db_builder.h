#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

// Turns a tafsir book kept as the source's per-surah JSON files (Hafs keys,
// entries in any order) into the per-surah files the library reads for an
// installed book: [[ayah, text], ...] by rising ayah, Brotli-compressed.
// The text is copied unchanged; only the digitiser's filler for "no
// commentary" is left out, so the reader says there is none.

// The filler some sources put where a book has no commentary on an ayah.
extern const QString kTafsirFillerText;

// One Qalun ayah and the Hafs ayahs it covers, as the mushaf's table says.
struct QalunHafsSpan {
    int surah = 0;
    int qalunAyah = 0;
    int hafsFirst = 0;
    int hafsLast = 0;
};

// Reads the Qalun<->Hafs table (qalun_sura,qalun_aya,hafs_first,hafs_last,
// relation). Throws std::runtime_error naming the line that is wrong.
QList<QalunHafsSpan> readQalunHafsTable(const QByteArray& csv);

// The Hafs ayah count of each surah, as the table reaches them.
QMap<int, int> hafsAyahCounts(const QList<QalunHafsSpan>& table);

struct ConvertedSurah {
    QList<std::pair<int, QString>> entries;  // rising Hafs ayahs, fillers left out
    int fillers = 0;
    int repeats = 0;  // entries whose text equals the one before (a shared passage)
};

// One source surah file: {"ayahs": [{"ayah", "surah", "text"}, ...]}. Every
// Hafs ayah 1..`hafsAyahs` must be there once with text, and no other.
// Throws std::runtime_error saying what is wrong and where.
ConvertedSurah convertTafsirSurah(const QByteArray& sourceJson, int surah, int hafsAyahs);

// The compact JSON the library's per-surah reader takes.
QByteArray tafsirSurahFileJson(const QList<std::pair<int, QString>>& entries);

QByteArray brotliDecodeAll(const QByteArray& compressed);
QByteArray brotliEncodeAll(const QByteArray& plain, int quality);

struct TafsirBookReport {
    int surahs = 0;
    int entries = 0;
    int fillers = 0;
    int repeats = 0;
    QStringList qalunWithout;    // "s:a" of Qalun ayahs none of whose Hafs ayahs has commentary
    QMap<int, int> entryCounts;  // surah -> entries written
};

// Converts the book in `sourceDir` (<n>.json.br for n = 1..114) into
// `outDir` (<nnn>.json.br). Nothing is written unless every surah reads.
TafsirBookReport buildTafsirBook(const QString& sourceDir, const QString& outDir, const QList<QalunHafsSpan>& table,
                                 int quality = 7);
