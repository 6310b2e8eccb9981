#pragma once

#include "data/quran/search/quran_query.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The canonical search text of every verse, in verse order, with what lets
// a search skip the verses that cannot hold a match: for every index letter,
// and every pair and triple of index letters that stand side by side once
// skippable units are passed over, the verses that hold it. A query's required runs
// of letters must all be there. Skipping is exact: every verse the pattern
// matches is still visited.
//
// The same is kept for the distinct words of the text, so that a one-word
// query, which never matches across a space, is matched once per distinct
// word instead of once per verse.
//
// The words, letters, pairs and triples are the whole build. An index built
// without them finds the same verses by visiting every verse: a first
// search asked before they are built waits for the text alone.
class QuranVerseIndex {
public:
    static QuranVerseIndex build(const QStringList& canonical);
    // The text alone, without what narrows a search.
    static QuranVerseIndex buildUnnarrowed(const QStringList& canonical);
    // This index with what narrows a search; itself if it has it.
    QuranVerseIndex narrowed() const;
    bool isNarrowed() const { return m_narrowed; }

    qsizetype size() const { return m_canonical.size(); }
    bool isEmpty() const { return m_canonical.isEmpty(); }
    const QString& canonical(qsizetype i) const { return m_canonical.at(i); }

    // The ascending indices of the verses that may hold a match of the query.
    QList<int> candidates(const QuranQuery& query) const;

    // The verses of a one-word query, as matching each verse would sort
    // them: those where it is a whole word, then the rest, each ascending.
    struct Found {
        QList<int> wholeWord;
        QList<int> partial;
    };
    Found findWord(const QuranQuery& query) const;

private:
    // Index letter, pair or triple of index letters → ids (verses or
    // words), ascending.
    using Postings = QHash<quint64, QList<int>>;
    static void addKeys(Postings& postings, QStringView text, int id);
    QList<int> narrow(const Postings& postings, const QuranQuery& query, qsizetype all) const;

    QStringList m_canonical;
    bool m_narrowed = false;
    Postings m_verses;
    QStringList m_words;
    std::vector<QList<int>> m_wordVerses;  // per distinct word, ascending
    Postings m_wordKeys;
};
