#include "data/quran/search/near_form_index.h"

#include "data/quran/search/quran_search_text.h"

#include <algorithm>

namespace {

bool isWordBreak(QChar c) { return c == QChar(u' ') || c == QChar(0x00A0); }

}  // namespace

QString quranWordSkeleton(const QString& word) {
    QString out;
    out.reserve(word.size());
    for (QChar c : word)
        if (!isQuranWordMark(c.unicode())) out.append(c);
    return out;
}

namespace {

// What a unit of a word's skeleton becomes in its alif-blind key; 0 for an
// alif, which the key drops.
char16_t alifBlindUnit(char16_t u) {
    switch (u) {
    case 0x0627: case 0x0623: case 0x0625: case 0x0622: case 0x0671:
        return 0;
    case 0x0649: case 0x06D2: case 0x06CC:
        return 0x064A;
    case 0x0629:
        return 0x0647;
    case 0x0624: case 0x0626: case 0x06D3:
        return 0x0621;
    default:
        return u;
    }
}

// Whether alifBlindKey(word) is `key`, read unit by unit without making it:
// most words differ from it in their first letters.
bool hasAlifBlindKey(QStringView word, QStringView key) {
    qsizetype at = 0;
    for (QChar c : word) {
        if (isQuranWordMark(c.unicode())) continue;
        const char16_t unit = alifBlindUnit(c.unicode());
        if (unit == 0) continue;
        if (at == key.size() || key.at(at) != QChar(unit)) return false;
        ++at;
    }
    return at == key.size();
}

}  // namespace

QString alifBlindKey(const QString& word) {
    QString out;
    const QString skeleton = quranWordSkeleton(word);
    out.reserve(skeleton.size());
    for (QChar c : skeleton)
        if (const char16_t unit = alifBlindUnit(c.unicode())) out.append(QChar(unit));
    return out;
}

NearFormIndex NearFormIndex::build(const QStringList& verseTexts) {
    return buildOf(verseTexts, [](QStringView) { return true; });
}

NearFormIndex NearFormIndex::buildOfKey(const QStringList& verseTexts, const QString& key) {
    // An empty key is never indexed.
    if (key.isEmpty()) return {};
    return buildOf(verseTexts, [&key](QStringView word) { return hasAlifBlindKey(word, key); });
}

template <typename Wanted>
NearFormIndex NearFormIndex::buildOf(const QStringList& verseTexts, Wanted wanted) {
    NearFormIndex index;
    // A written form has one key, so one table finds its place.
    QHash<QString, std::pair<qsizetype, qsizetype>> placeOf;
    for (qsizetype i = 0; i < verseTexts.size(); ++i) {
        // A view: most verses hold no word of the key, and are not copied.
        const QStringView text = quran_search_text::withoutTrailingAyahNumber(verseTexts.at(i));
        qsizetype k = 0;
        while (k < text.size()) {
            while (k < text.size() && isWordBreak(text.at(k))) ++k;
            const qsizetype start = k;
            while (k < text.size() && !isWordBreak(text.at(k))) ++k;
            if (k == start || !wanted(text.mid(start, k - start))) continue;
            const QString word = text.mid(start, k - start).toString();
            auto place = placeOf.constFind(word);
            if (place == placeOf.cend()) {
                const QString key = alifBlindKey(word);
                if (key.isEmpty()) continue;
                auto keyAt = index.m_keys.constFind(key);
                if (keyAt == index.m_keys.cend()) {
                    keyAt = index.m_keys.insert(key, qsizetype(index.m_forms.size()));
                    index.m_forms.emplace_back();
                }
                auto& forms = index.m_forms[size_t(*keyAt)];
                place = placeOf.insert(word, {*keyAt, qsizetype(forms.size())});
                forms.push_back(Occurrences{word, 0, {}});
            }
            Occurrences& occ = index.m_forms[size_t(place->first)][size_t(place->second)];
            ++occ.count;
            if (occ.verses.isEmpty() || occ.verses.back() != int(i)) occ.verses.append(int(i));
        }
    }
    return index;
}

QString NearFormIndex::canonicalOf(const QString& form) const {
    auto it = m_canonical.find(form);
    if (it == m_canonical.end()) it = m_canonical.insert(form, QuranSearchText::canonicalOf(form));
    return *it;
}

QList<NearForm> NearFormIndex::lookup(const QuranQuery& query) const {
    if (query.isPhrase()) return {};
    const QString key = alifBlindKey(query.text());
    if (key.size() < 3) return {};
    const auto entry = m_keys.constFind(key);
    if (entry == m_keys.cend()) return {};

    // Forms the pattern already matches are found by the verse search.
    QList<QString> canonicalOrder;
    QHash<QString, QList<const Occurrences*>> groups;
    for (const Occurrences& occ : m_forms[size_t(*entry)]) {
        const QString canonical = canonicalOf(occ.form);
        if (query.pattern().find(canonical)) continue;
        auto group = groups.find(canonical);
        if (group == groups.end()) {
            canonicalOrder.append(canonical);
            group = groups.insert(canonical, {});
        }
        group->append(&occ);
    }

    QList<NearForm> out;
    out.reserve(canonicalOrder.size());
    for (const QString& canonical : canonicalOrder) {
        QList<const Occurrences*> members = groups.value(canonical);
        std::stable_sort(members.begin(), members.end(),
                         [](const Occurrences* a, const Occurrences* b) { return a->count > b->count; });
        NearForm near;
        near.form = members.front()->form;
        for (const Occurrences* m : members) {
            near.forms.insert(m->form);
            near.count += m->count;
            near.verses += m->verses;
        }
        std::sort(near.verses.begin(), near.verses.end());
        near.verses.erase(std::unique(near.verses.begin(), near.verses.end()), near.verses.end());
        out.append(std::move(near));
    }
    std::stable_sort(out.begin(), out.end(), [](const NearForm& a, const NearForm& b) {
        if (a.count != b.count) return a.count > b.count;
        return a.verses.front() < b.verses.front();
    });
    return out;
}
