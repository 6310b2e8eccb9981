#pragma once

#include "data/quran/search/quran_query.h"
#include "data/quran/search/quran_written_forms.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// A group of written forms of Quran words with one canonical form, which a
// one-word query's key shares but its pattern does not match.
struct NearForm {
    QString form;  // the most frequent written form of the group
    QSet<QString> forms;
    int count = 0;      // occurrences of all its forms
    QList<int> verses;  // indices into the verse list, ascending
};

// The words of the Quran by an alif-blind key, so that a query written with
// an alif too many or too few, another yeh or another hamza seat can be
// offered the Quran's own spellings. Built once; afterwards only the cache of
// canonical forms grows.
class NearFormIndex {
public:
    static NearFormIndex build(const QStringList& verseTexts);
    // Only the forms of one alif-blind key: a look-up of a query with that
    // key finds what it finds in the whole index, at a small part of the
    // whole index's cost.
    static NearFormIndex buildOfKey(const QStringList& verseTexts, const QString& key);
    // From written forms in the order first met (all of them, or those of
    // the keys to be looked up), as gathered or as the build stored them.
    static NearFormIndex of(const QList<QuranWrittenForm>& forms);

    // Best first; empty for a phrase, a key under three letters, or a key the
    // Quran does not hold.
    QList<NearForm> lookup(const QuranQuery& query) const;

    qsizetype keyCount() const { return m_keys.size(); }

private:
    QString canonicalOf(const QString& form) const;

    // The written forms of each key, in the order first met.
    std::vector<std::vector<QuranWrittenForm>> m_forms;
    QHash<QString, qsizetype> m_keys;
    mutable QHash<QString, QString> m_canonical;
};
