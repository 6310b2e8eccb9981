#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How Qalun's reading of a word stands against Hafs and the other readers.
enum class ReadingTier {
    farsh,   // Qalun reads it differently from Hafs
    usul,    // a general rule of Qalun's
    khilaf,  // Qalun reads as Hafs, and other readers differ
};

// The chip text of a tier.
QString readingTierText(ReadingTier tier);

struct QalunReading {
    QString kind;  // "farsh", "usul" or "other"
    bool joined = false;
    QStringList rules;
    QString text;
    std::optional<QString> statement;

    // What Qalun says, without the clauses of leaving or omission.
    QString says() const;
};

struct ReadingRow {
    QString readers;
    bool qalun = false;
    bool hafs = false;
    QString text;
};

struct WordReading {
    std::optional<ReadingTier> tier;
    QList<QalunReading> qalun;
    QList<ReadingRow> alone;
    QList<ReadingRow> joined;
    std::optional<QString> why;

    // The distinct rules of the "usul" readings, in first-seen order.
    QStringList rules() const;
};

// The ten readings of the Quran's words, grouped by (surah, ayah, word) in
// the mushaf's numbering. Lookups that meet an index outside its table or an
// element of the wrong type throw ContentFormatError.
//
// The file runs to megabytes, and a look at one ayah needs a few hundred
// bytes of it: the index keeps the checked text, and where each entry and
// each table row lies in it, found by one pass over the text that checks
// its syntax as it goes; an element is decoded when a lookup reads it.
class WordReadingsIndex {
public:
    WordReadingsIndex() = default;

    // The index of a JSON text already checked as UTF-8; an empty index when
    // the text holds anything but an object at the top. Throws
    // ContentFormatError for text that is not JSON, or whose ayah keys or
    // word entries are not of the file's format.
    static WordReadingsIndex fromJson(QByteArray json);

    bool isEmpty() const { return m_byWord.isEmpty(); }
    QList<int> wordsOfAyah(int surah, int ayah) const;
    WordReading reading(int surah, int ayah, int word) const;
    std::optional<ReadingTier> tierOf(int surah, int ayah, int word) const;

private:
    struct Span {
        qsizetype at = 0;
        qsizetype size = 0;
    };
    // A table of rows referenced by index; `kind` tells a missing or null
    // table (empty) from a value that is not an array (a format error at
    // the first lookup, as for the file's other optional arrays).
    struct Table {
        enum class Kind { absent, array, other } kind = Kind::absent;
        QList<Span> rows;
    };

    static quint64 key(int surah, int ayah, int word);
    QJsonValue decode(const Span& span) const;
    QList<QJsonArray> entries(int surah, int ayah, int word) const;
    QJsonValue tableRow(const Table& table, const char* name, qint64 index) const;
    QString tableText(const Table& table, const char* name, qint64 index) const;
    QList<ReadingRow> rowsOf(qint64 group) const;

    QByteArray m_json;
    QHash<quint64, QList<Span>> m_byWord;
    QHash<quint64, QList<int>> m_wordsOfAyah;
    Table m_notes, m_texts, m_rules, m_why;
};
