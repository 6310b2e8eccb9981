/*
 * Turns text into a folded copy in which spellings that differ by marks, letter forms, digits or
 * case compare equal, and keeps a parallel list of source positions. Queries go through the same
 * folding, so a plain substring search on the folded text finds matches and the list carries them
 * back to the source. The snippet builds on that to cut its excerpt from the unfolded text.
 */
#include "features/library/book_search_text.h"

namespace {

enum class Fold { drop, space, unit };

// `out` is written for Fold::unit alone. One source unit gives at most one folded unit, which lets
// the constructor record a single index for it.
Fold foldUnit(char16_t c, char16_t& out) {
    if ((c >= 0x0610 && c <= 0x061A) || c == 0x061C || c == 0x0640 || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
        (c >= 0x06D6 && c <= 0x06ED) || (c >= 0x200B && c <= 0x200F) || c == 0x2060 ||
        (c >= u'\uF5D0' && c <= u'\uF5D3') || c == 0xFEFF)
        return Fold::drop;
    if (c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20 || c == 0xA0 || c == 0x202F) return Fold::space;
    switch (c) {
    case 0x0622:
    case 0x0623:
    case 0x0625:
    case 0x0671:
        out = 0x0627;
        return Fold::unit;
    case 0x0624:
        out = 0x0648;
        return Fold::unit;
    case 0x0626:
    case 0x0649:
    case 0x06CC:
    case 0x06D2:
    case 0x06D3:
        out = 0x064A;
        return Fold::unit;
    case 0x0629:
        out = 0x0647;
        return Fold::unit;
    case 0x06A2:
        out = 0x0641;
        return Fold::unit;
    case 0x06A7:
        out = 0x0642;
        return Fold::unit;
    case 0x06A9:
        out = 0x0643;
        return Fold::unit;
    case 0x06BA:
        out = 0x0646;
        return Fold::unit;
    default:
        break;
    }
    if (c >= 0x0660 && c <= 0x0669)
        out = char16_t(u'0' + (c - 0x0660));
    else if (c >= 0x06F0 && c <= 0x06F9)
        out = char16_t(u'0' + (c - 0x06F0));
    else if (c >= u'A' && c <= u'Z')
        out = char16_t(c - u'A' + u'a');
    else
        out = c;
    return Fold::unit;
}

}  // namespace

BookSearchText::BookSearchText(const QString& source) {
    m_folded.reserve(source.size());
    m_index.reserve(source.size());
    // Starting as if after a space drops leading whitespace. One space can remain at the end, so "
    // Hello\tWORLD  " folds to "hello world ".
    bool lastSpace = true;
    for (int i = 0; i < source.size(); ++i) {
        char16_t out = 0;
        switch (foldUnit(source.at(i).unicode(), out)) {
        case Fold::drop:
            break;
        case Fold::space:
            if (!lastSpace) {
                // Both lists have to grow together, or the positions after this one map to the
                // wrong source units.
                m_folded.append(QLatin1Char(' '));
                m_index.append(i);
                lastSpace = true;
            }
            break;
        case Fold::unit:
            m_folded.append(QChar(out));
            m_index.append(i);
            lastSpace = false;
            break;
        }
    }
}

QList<QPair<int, int>> BookSearchText::ranges(const QString& foldedQuery, int sourceLength) const {
    QList<QPair<int, int>> out;
    if (foldedQuery.isEmpty()) return out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = m_folded.indexOf(foldedQuery, from);
        if (at < 0) break;
        const qsizetype after = at + foldedQuery.size();
        // `foldedQuery` must already be folded and `sourceLength` be the length of the
        // constructor's text, as the last match has no following unit to end at.
        out.append({m_index.at(at), after < m_index.size() ? m_index.at(after) : sourceLength});
        from = after;
    }
    return out;
}

// The constructor has removed leading whitespace; trimming takes the single space that may be left
// at the end.
QString foldBookQuery(const QString& query) { return BookSearchText(query).folded().trimmed(); }

QString bookSearchSnippet(const QString& text, const QString& query) {
    if (query.isEmpty()) return text;
    const auto found = BookSearchText(text).ranges(foldBookQuery(query), int(text.size()));
    if (found.isEmpty()) return text;
    // The limits are in source units, so dropped marks count towards the 55 and the 95.
    const int first = qBound(0, found.first().first - 55, int(text.size()));
    const int end = qBound(0, found.first().second + 95, int(text.size()));
    QString out = text.mid(first, end - first);
    if (first > 0) out.prepend(QStringLiteral("..."));
    if (end < text.size()) out.append(QStringLiteral("..."));
    return out;
}
