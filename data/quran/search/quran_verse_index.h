#pragma once

#include "data/quran/search/quran_query.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The canonical search text of every verse, in verse order, with what lets
// a search skip the verses that cannot hold a match: for every letter and
// every pair of letters that stand side by side once the skippable units are
// taken out, the verses that hold it. A query's required runs of letters
// must all be there. Skipping is exact: every verse the pattern matches is
// still visited.
class QuranVerseIndex {
public:
    static QuranVerseIndex build(const QStringList& canonical);

    qsizetype size() const { return m_canonical.size(); }
    bool isEmpty() const { return m_canonical.isEmpty(); }
    const QString& canonical(qsizetype i) const { return m_canonical.at(i); }

    // The ascending indices of the verses that may hold a match of the query.
    QList<int> candidates(const QuranQuery& query) const;

private:
    QStringList m_canonical;
    QHash<quint32, QList<int>> m_verses;  // letter or pair of letters → verses, ascending
};
