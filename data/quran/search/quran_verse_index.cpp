#include "data/quran/search/quran_verse_index.h"

#include <algorithm>
#include <numeric>

namespace {

// A single letter's key has no second letter; no letter is U+0000.
quint32 keyOf(char16_t first, char16_t second = 0) { return (quint32(first) << 16) | second; }

void addVerse(QList<int>& verses, int verse) {
    if (verses.isEmpty() || verses.back() != verse) verses.append(verse);
}

}  // namespace

QuranVerseIndex QuranVerseIndex::build(const QStringList& canonical) {
    QuranVerseIndex index;
    index.m_canonical = canonical;
    for (qsizetype v = 0; v < canonical.size(); ++v) {
        char16_t previous = 0;
        for (QChar c : canonical.at(v)) {
            const char16_t u = c.unicode();
            if (isSkippableQuranUnit(u)) continue;
            addVerse(index.m_verses[keyOf(u)], int(v));
            if (previous) addVerse(index.m_verses[keyOf(previous, u)], int(v));
            previous = u;
        }
    }
    return index;
}

QList<int> QuranVerseIndex::candidates(const QuranQuery& query) const {
    static const QList<int> none;
    QList<const QList<int>*> lists;
    for (const QString& run : query.requiredRuns()) {
        if (run.size() == 1) {
            const auto it = m_verses.constFind(keyOf(run.at(0).unicode()));
            lists.append(it == m_verses.cend() ? &none : &*it);
        }
        for (qsizetype k = 1; k < run.size(); ++k) {
            const auto it = m_verses.constFind(keyOf(run.at(k - 1).unicode(), run.at(k).unicode()));
            lists.append(it == m_verses.cend() ? &none : &*it);
        }
    }
    if (lists.isEmpty()) {
        QList<int> all(size());
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    std::sort(lists.begin(), lists.end(), [](const QList<int>* a, const QList<int>* b) { return a->size() < b->size(); });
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
