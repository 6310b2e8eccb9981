#pragma once

#include "data/study/study_note.h"
#include "data/study_json/qiraat_repository.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class StudyExtrasDb;
class StudyContentRepository;

struct QaSet {
    qint64 id = 0;
    QString title;
    std::optional<QString> description;
    qint64 count = 0;
    friend bool operator==(const QaSet&, const QaSet&) = default;
};

struct QaItem {
    qint64 id = 0;
    QString question;
    QString answer;
    QStringList options;
    std::optional<qint64> correct;
    std::optional<QString> explanation;
    friend bool operator==(const QaItem&, const QaItem&) = default;
};

// An occasion-of-revelation excerpt; the ayahs are Hafs numbers.
struct AsbabBookEntry {
    QString title;
    QString author;
    std::optional<qint64> deathYear;
    QString text;
    int fromAyah = 0;
    int toAyah = 0;
    friend bool operator==(const AsbabBookEntry&, const AsbabBookEntry&) = default;
};

struct NasekhEntry {
    QString passage;
    QString bookName;
    QString author;
    std::optional<qint64> deathYear;
    std::optional<QString> part;
    std::optional<qint64> page;
    friend bool operator==(const NasekhEntry&, const NasekhEntry&) = default;
};

struct SurahInfo {
    std::optional<QString> revelationType;
    std::optional<qint64> revelationOrder;
    std::optional<QString> introduction;
    std::optional<QString> names;
    std::optional<QString> purposes;
    std::optional<QString> topics;
    std::optional<QString> virtues;
    std::optional<QString> prophetGuidance;
    friend bool operator==(const SurahInfo&, const SurahInfo&) = default;
};

// The encyclopedia tables of the study database, each asked by a mushaf
// (Qalun) ayah and answered from the rows of its Hafs ayahs. Nothing throws:
// a missing database or any error of a query gives the empty answer.
class StudyExtrasRepository {
public:
    // `db` and `content` default to the registry's study database and study
    // files, `verses` to the registered Quran text.
    explicit StudyExtrasRepository(StudyExtrasDb* db = nullptr, StudyContentRepository* content = nullptr,
                                   VerseTextSource verses = {});
    static StudyExtrasRepository& instance();

    // The words an ayah text is spoken as: digits (the ayah-number marks)
    // are dropped, and so is a rub el hizb sign standing alone.
    static QStringList spokenWords(const QString& text);
    // The spoken words of a mushaf ayah; empty without its text.
    QCoro::Task<QStringList> spokenWordsOf(int surah, int ayah);
    // The words of an ayah that the ten readings treat differently, with
    // Qalun's row first; empty on any error.
    QCoro::Task<QList<QiraaAshrWord>> qiraatAshr(int surah, int ayah);
    // Whether the readings file is not installed (known once a call has
    // answered): the empty answers then say nothing about the ayah.
    bool readingsMissing();

    QCoro::Task<QList<QaSet>> qaSets();
    QCoro::Task<QList<QaItem>> qaItems(qint64 setId);
    QCoro::Task<QList<QaItem>> qaForAyah(int surah, int ayah);
    QCoro::Task<QList<StudyNote>> mutashabihatNotes(int surah, int ayah);
    // Written notes first, then talks retitled with their short title.
    QCoro::Task<QList<StudyNote>> ahkam(int surah, int ayah);
    QCoro::Task<QList<StudyNote>> fatwas(int surah, int ayah);
    QCoro::Task<QList<NasekhEntry>> nasekh(int surah, int ayah);
    // Excerpts whose span overlaps the ayah's Hafs span, in the books' order.
    QCoro::Task<QList<AsbabBookEntry>> asbabBooks(int surah, int ayah);
    QCoro::Task<std::optional<SurahInfo>> surahInfo(int surah);
    // After an answer: the study database is not installed, or is there but
    // not readable, so the empty answers say nothing of the ayah.
    bool isUnavailable();

    // The Arabic name of a fatwa site by the host of its link ("www."
    // dropped); none for an unknown site or a link without a host.
    static std::optional<QString> fatwaSiteName(const QString& sourceUrl);

private:
    StudyExtrasDb& db();
    StudyContentRepository& content();
    QCoro::Task<QList<StudyNote>> notes(QString sql, int surah, int ayah);

    StudyExtrasDb* m_db;
    StudyContentRepository* m_content;
    VerseTextSource m_verses;
};
