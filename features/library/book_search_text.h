#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Arabic book text folded for matching: marks, tatweel and invisible
// characters dropped, letter forms and digits unified, Latin lower-cased,
// whitespace collapsed. Each folded unit remembers the source unit it came
// from, so a match maps back to the source for highlighting.
class BookSearchText {
public:
    explicit BookSearchText(const QString& source);

    const QString& folded() const { return m_folded; }
    const QList<int>& sourceIndexes() const { return m_index; }

    // Source ranges [start, end) of every non-overlapping match of an
    // already folded query; the end reaches over the dropped marks that
    // follow the last matched letter.
    QList<QPair<int, int>> ranges(const QString& foldedQuery, int sourceLength) const;

private:
    QString m_folded;
    QList<int> m_index;
};

// What the user typed, folded the same way and trimmed.
QString foldBookQuery(const QString& query);

// The excerpt around the first match: 55 units before it and 95 after,
// with "..." where text was cut; the whole text without a match.
QString bookSearchSnippet(const QString& text, const QString& query);
