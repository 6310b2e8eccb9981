#pragma once

#include "data/study/study_note.h"
#include "platform/sqlite/sqlite_database.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class StudyExtrasDb;

// A balagha (rhetoric) or waqafat (reflection) note of the study database.
struct BalaghaNote {
    qint64 id = 0;
    QString text;
    std::optional<QString> source;
    std::optional<QString> bookName;
    QList<StudyNoteMedia> media;

    bool isTalk() const { return StudyNote::isTalkNote(text, media); }
    // Written notes in order, then talks in order, each talk's text
    // replaced by its short title (fallback "مقطع مرئي").
    static QList<BalaghaNote> writtenThenTalks(const QList<BalaghaNote>& notes);

    friend bool operator==(const BalaghaNote&, const BalaghaNote&) = default;
};

struct WaqfaNote : BalaghaNote {
    static QList<WaqfaNote> writtenThenTalks(const QList<WaqfaNote>& notes);
};

struct AyahTopic {
    std::optional<qint64> topicId;
    QString name;
    static AyahTopic fromMap(const SqlRow& row);
    friend bool operator==(const AyahTopic&, const AyahTopic&) = default;
};

struct WordMeaning {
    QString word;
    QString meaning;
    std::optional<QString> bookName;
    std::optional<QString> bookAuthor;
    static WordMeaning fromMap(const SqlRow& row);
    friend bool operator==(const WordMeaning&, const WordMeaning&) = default;
};

// The per-ayah note stores below take a mushaf (Qalun) ayah, ask for the
// rows of its Hafs ayahs, and answer an empty list without the study
// database or on any error. `db` defaults to the registry's study database.
// After an answer, isMissing() tells an empty list of a database that is not
// installed from one of an ayah that has nothing.

class BalaghaRepository {
public:
    explicit BalaghaRepository(StudyExtrasDb* db = nullptr) : m_db(db) {}
    static BalaghaRepository& instance();
    bool isMissing() const;
    // Notes of more than 25 characters, without those that open a waqafat
    // series; each once, by the first asked ayah they touch, then by id.
    QCoro::Task<QList<BalaghaNote>> getNotes(int surah, int ayah);

private:
    StudyExtrasDb* m_db;
};

class WaqafatRepository {
public:
    explicit WaqafatRepository(StudyExtrasDb* db = nullptr) : m_db(db) {}
    static WaqafatRepository& instance();
    bool isMissing() const;
    // The waqafat notes, then the topic notes (a database without those
    // tables still answers its waqafat), written before talks.
    QCoro::Task<QList<WaqfaNote>> getNotes(int surah, int ayah);

private:
    StudyExtrasDb* m_db;
};

class AyahTopicsRepository {
public:
    explicit AyahTopicsRepository(StudyExtrasDb* db = nullptr) : m_db(db) {}
    static AyahTopicsRepository& instance();
    bool isMissing() const;
    QCoro::Task<QList<AyahTopic>> getTopics(int surah, int ayah);
    // The topic's ayahs in the mushaf numbering, each once, in Quran order.
    QCoro::Task<QList<QPair<int, int>>> getAyahsForTopic(qint64 topicId);

private:
    StudyExtrasDb* m_db;
};

class WordMeaningsRepository {
public:
    explicit WordMeaningsRepository(StudyExtrasDb* db = nullptr) : m_db(db) {}
    static WordMeaningsRepository& instance();
    bool isMissing() const;
    // Whether the study database could be opened.
    QCoro::Task<bool> isAvailable();
    QCoro::Task<QList<WordMeaning>> getWords(int surah, int ayah);

private:
    StudyExtrasDb* m_db;
};
