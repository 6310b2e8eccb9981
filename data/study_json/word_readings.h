#pragma once

#include <QHash>
#include <QJsonObject>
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
class WordReadingsIndex {
public:
    WordReadingsIndex() = default;

    // An empty index for null (or anything that is not an object).
    static WordReadingsIndex parse(const QJsonValue& json);

    bool isEmpty() const { return m_byWord.isEmpty(); }
    QList<int> wordsOfAyah(int surah, int ayah) const;
    WordReading reading(int surah, int ayah, int word) const;
    std::optional<ReadingTier> tierOf(int surah, int ayah, int word) const;

private:
    static quint64 key(int surah, int ayah, int word);
    QList<QJsonArray> entries(int surah, int ayah, int word) const;
    QString tableText(const char* table, qint64 index) const;
    QList<ReadingRow> rowsOf(qint64 group) const;

    QJsonObject m_data;
    QHash<quint64, QList<QJsonArray>> m_byWord;
};
