/*
 * Finds the verses that can hold a query by looking up letter keys instead of matching each verse.
 * An index starts as the bare canonical texts; narrowing a copy of it adds postings, sorted lists
 * of ids filed under keys of one, two or three index letters, once for the verses and once for the
 * distinct words. A query's required runs are turned into the same keys and their lists
 * intersected, which leaves candidates that still have to be matched. One-word queries are matched
 * against the distinct words, whose verse lists are then merged.
 */
#include "data/quran/search/quran_verse_index.h"

#include <algorithm>
#include <numeric>

namespace {

// A single letter's key has no second or third letter, a pair's no third;
// no letter is U+0000.
quint64 keyOf(char16_t first, char16_t second = 0, char16_t third = 0) {
    // Each letter has its own 16 bits, so U+0627 then U+0644 gives 0x062706440000, and the zero
    // low bits keep a pair apart from any triple.
    return (quint64(first) << 32) | (quint64(second) << 16) | third;
}

// Looks at the last id alone, so callers must add ids in ascending order; that keeps the lists
// sorted and free of repeats, as the set algorithms below require.
void addId(QList<int>& ids, int id) {
    if (ids.isEmpty() || ids.back() != id) ids.append(id);
}

// Sorted, without repeats.
QList<int> unionOf(QList<int> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace

namespace {

// Calls `visit` with every unit after `i` that can stand next to it in a
// match: the unit after, and the ones after the skippable units that may
// stand between two letters.
template <typename Visit>
void forEachNext(QStringView text, qsizetype i, Visit visit) {
    for (qsizetype j = i + 1; j < text.size() && text.at(j) != QChar(u' '); ++j) {
        // The visit comes before the test, so a skippable unit is itself a neighbour and so is the
        // one after it: from A in "A s B", with s skippable, both s and B are visited.
        visit(j);
        if (!isSkippableQuranUnit(text.at(j).unicode())) break;
    }
}

}  // namespace

// A unit may stand for several index letters, so each combination gets a key. For "A s B C", with
// s skippable, the runs from A are A, As, AB, AsB and ABC.
void QuranVerseIndex::addKeys(Postings& postings, QStringView text, int id) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == u' ') continue;
        const QuranIndexLetters first = quranIndexLettersOf(u);
        for (char16_t a : first) addId(postings[keyOf(a)], id);
        forEachNext(text, i, [&](qsizetype j) {
            const QuranIndexLetters second = quranIndexLettersOf(text.at(j).unicode());
            for (char16_t a : first)
                for (char16_t b : second) addId(postings[keyOf(a, b)], id);
            // Runs of three letters: the pairs of very common letters
            // (alif, lam, heh) leave thousands of verses, their triples few.
            forEachNext(text, j, [&](qsizetype k) {
                for (char16_t a : first)
                    for (char16_t b : second)
                        for (char16_t c : quranIndexLettersOf(text.at(k).unicode()))
                            addId(postings[keyOf(a, b, c)], id);
            });
        });
    }
}

QuranVerseIndex QuranVerseIndex::build(const QStringList& canonical) { return buildUnnarrowed(canonical).narrowed(); }

QuranVerseIndex QuranVerseIndex::buildUnnarrowed(const QStringList& canonical) {
    QuranVerseIndex index;
    index.m_canonical = canonical;
    return index;
}

QuranVerseIndex QuranVerseIndex::narrowed() const {
    QuranVerseIndex index = *this;
    if (m_narrowed) return index;
    // The keys are views into the strings of m_canonical, which stay unchanged while this map
    // lives.
    QHash<QStringView, int> wordIds;
    for (qsizetype v = 0; v < m_canonical.size(); ++v) {
        const QString& text = m_canonical.at(v);
        for (const QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
            auto at = wordIds.constFind(word);
            if (at == wordIds.cend()) {
                index.m_words.append(word.toString());
                index.m_wordVerses.emplace_back();
                at = wordIds.insert(word, int(index.m_words.size() - 1));
            }
            addId(index.m_wordVerses[size_t(*at)], int(v));
        }
        addKeys(index.m_verses, text, int(v));
    }
    // A word's id is its position in m_words, so this loop too adds ids in ascending order.
    for (qsizetype w = 0; w < index.m_words.size(); ++w) addKeys(index.m_wordKeys, index.m_words.at(w), int(w));
    index.m_narrowed = true;
    return index;
}

QList<int> QuranVerseIndex::narrow(const Postings& postings, const QuranQuery& query, qsizetype all) const {
    static const QList<int> none;
    const auto every = [all] {
        QList<int> ids(all);
        std::iota(ids.begin(), ids.end(), 0);
        return ids;
    };
    if (!m_narrowed) return every();
    QList<const QList<int>*> lists;
    for (const QString& run : query.requiredRuns()) {
        const auto add = [&](quint64 key) {
            const auto it = postings.constFind(key);
            // A key without postings adds the empty list instead of being passed over: no text
            // holds that run, so the result must be empty.
            lists.append(it == postings.cend() ? &none : &*it);
        };
        if (run.size() == 1) add(keyOf(run.at(0).unicode()));
        if (run.size() == 2) add(keyOf(run.at(0).unicode(), run.at(1).unicode()));
        // A triple holds its two pairs, so longer runs need only triples.
        for (qsizetype k = 2; k < run.size(); ++k)
            add(keyOf(run.at(k - 2).unicode(), run.at(k - 1).unicode(), run.at(k).unicode()));
    }
    // Without a required run there is nothing to exclude by, so all ids stay candidates.
    if (lists.isEmpty()) return every();
    // Starting from the shortest list keeps each intermediate result no longer than it, and an
    // empty one ends the loop at once.
    std::sort(lists.begin(), lists.end(),
              [](const QList<int>* a, const QList<int>* b) { return a->size() < b->size(); });
    QList<int> out = *lists.front();
    QList<int> narrowed;
    for (qsizetype k = 1; k < lists.size() && !out.isEmpty(); ++k) {
        narrowed.clear();
        std::set_intersection(out.cbegin(), out.cend(), lists.at(k)->cbegin(), lists.at(k)->cend(),
                              std::back_inserter(narrowed));
        out.swap(narrowed);
    }
    return out;
}

QList<int> QuranVerseIndex::candidates(const QuranQuery& query) const { return narrow(m_verses, query, size()); }

QuranVerseIndex::Found QuranVerseIndex::findWord(const QuranQuery& query) const {
    Found found;
    if (!m_narrowed) {
        // Without the words, every verse is matched, as a phrase is.
        for (qsizetype v = 0; v < m_canonical.size(); ++v) {
            const std::optional<QuranMatchShape> shape = matchShapeIn(m_canonical.at(v), query);
            if (shape) (*shape == QuranMatchShape::wholeWord ? found.wholeWord : found.partial).append(int(v));
        }
        return found;
    }
    QList<int> whole, partial;
    // The ids here are words, not verses, hence the word count as the limit; each matching word
    // then contributes all its verses.
    for (const int w : narrow(m_wordKeys, query, m_words.size())) {
        const std::optional<QuranMatchShape> shape = matchShapeIn(m_words.at(w), query);
        if (!shape) continue;
        (*shape == QuranMatchShape::wholeWord ? whole : partial) += m_wordVerses[size_t(w)];
    }
    found.wholeWord = unionOf(std::move(whole));
    QList<int> rest = unionOf(std::move(partial));
    found.partial.reserve(rest.size());
    // A verse can hold the query both as a whole word and inside a longer one, and then counts as
    // whole: whole {3, 7} with partial {3, 5} leaves partial {5}.
    std::set_difference(rest.cbegin(), rest.cend(), found.wholeWord.cbegin(), found.wholeWord.cend(),
                        std::back_inserter(found.partial));
    return found;
}
