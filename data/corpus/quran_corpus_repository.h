#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class CorpusDb;

// One morphological segment of a corpus word.
struct CorpusSegment {
    QString text;
    std::optional<QString> partOfSpeech;
    std::optional<QString> features;
    bool operator==(const CorpusSegment&) const = default;
};

struct CorpusRelation {
    std::optional<qint64> chapterId;
    QString relation;
    bool operator==(const CorpusRelation&) const = default;
};

// One analysed word; the list it comes in is in word order.
struct CorpusWord {
    QString text;
    std::optional<QString> partOfSpeech;
    std::optional<QString> root;
    std::optional<QString> lemma;
    std::optional<QString> features;
    QList<CorpusSegment> segments;
    QList<CorpusRelation> relations;
    bool operator==(const CorpusWord&) const = default;
};

struct CorpusRoot {
    QString root;
    qint64 occurrences = 0;
    qint64 ayahs = 0;
    qint64 surahs = 0;
    bool operator==(const CorpusRoot&) const = default;
};

struct CorpusName {
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    qint64 occurrences = 0;
    qint64 ayahs = 0;
    bool operator==(const CorpusName&) const = default;
};

struct NahwChapter {
    qint64 id = 0;
    QString title;
    std::optional<QString> definition;
    std::optional<QString> explanation;
    qint64 occurrences = 0;
    bool operator==(const NahwChapter&) const = default;
};

// A word of the Quran in the corpus's Hafs numbering.
struct CorpusPlace {
    int surah = 0;
    int ayah = 0;
    QString text;
    std::optional<QString> lemma;
    // The mushaf (Qalun) ayah that holds the place; a Hafs ayah the mushaf
    // splits opens at the first of its parts.
    int mushafAyah() const;
    bool operator==(const CorpusPlace&) const = default;
};

using CorpusRootForm = QPair<QString, qint64>;

// Everything the study tools and the ayah tray ask of the Quran corpus.
// The corpus is numbered in Hafs; a mushaf ayah asked for is turned into its
// Hafs ayahs. Without the database every list is empty and every single
// record none. The lists of letters, roots, forms, names and chapters pass
// a failing query or a damaged row on to the caller; the words and the
// places answer such a failure with the empty list.
class QuranCorpusRepository {
public:
    static constexpr int kPlacesPage = 60;

    explicit QuranCorpusRepository(CorpusDb* db = nullptr);
    static QuranCorpusRepository& instance();

    QCoro::Task<QList<CorpusWord>> words(int surah, int ayah);
    // After an answer: the corpus is not installed, or is there but did not
    // open, so an empty answer says nothing of the ayah.
    bool isUnavailable();
    QCoro::Task<QStringList> rootLetters();
    QCoro::Task<QList<CorpusRoot>> roots(QString letter);
    QCoro::Task<std::optional<CorpusRoot>> root(QString key);
    QCoro::Task<QList<CorpusRootForm>> rootForms(QString root);
    QCoro::Task<QList<CorpusPlace>> rootPlaces(QString root);
    QCoro::Task<QList<CorpusName>> names();
    QCoro::Task<QList<CorpusPlace>> namePlaces(qint64 nameId);
    QCoro::Task<QList<NahwChapter>> nahwChapters();
    QCoro::Task<std::optional<NahwChapter>> nahwChapter(qint64 id);
    // At most kPlacesPage places from `offset` on. The rows of the Hafs
    // basmala of Al-Fatiha (no ayah of the mushaf) are left out by the query
    // itself, so a page is short only at the chapter's end and the offset
    // counts places as they are shown.
    QCoro::Task<QList<CorpusPlace>> nahwPlaces(qint64 chapterId, int offset);

    // Alef wasla made plain alef; the small low meem, the empty centre high
    // stop and the small low seen dropped.
    static QString cleanText(const QString& text);
    // The letters by their place in the alphabet; letters outside it last.
    static QStringList sortLetters(QStringList letters);

private:
    CorpusDb& db();
    QCoro::Task<QList<CorpusPlace>> places(QString sql, QVariantList args, bool withLemma);

    CorpusDb* m_db;
};
