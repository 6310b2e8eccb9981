/*
 * Groups the written forms of Quran words by their alif-blind key and answers a one-word query
 * with the spellings its pattern misses. Both builders gather written forms and hand them to one
 * routine, which files each under its key. A lookup derives the same key from the query, drops the
 * forms the pattern finds, merges the rest by canonical form and ranks the groups.
 */
#include "data/quran/search/near_form_index.h"

#include "data/quran/search/quran_search_text.h"

#include <algorithm>

NearFormIndex NearFormIndex::build(const QStringList& verseTexts) { return of(quranWrittenForms(verseTexts)); }

NearFormIndex NearFormIndex::buildOfKey(const QStringList& verseTexts, const QString& key) {
    return of(quranWrittenFormsOfKey(verseTexts, key));
}

NearFormIndex NearFormIndex::of(const QList<QuranWrittenForm>& forms) {
    NearFormIndex index;
    for (const QuranWrittenForm& form : forms) {
        // The map holds a position in m_forms, so a new key and its empty list must be added
        // together.
        auto keyAt = index.m_keys.constFind(form.key);
        if (keyAt == index.m_keys.cend()) {
            keyAt = index.m_keys.insert(form.key, qsizetype(index.m_forms.size()));
            index.m_forms.emplace_back();
        }
        index.m_forms[size_t(*keyAt)].push_back(form);
    }
    return index;
}

QString NearFormIndex::canonicalOf(const QString& form) const {
    // Lookups fill this cache although they are const, so two must not run at once on the same
    // index.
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
    QHash<QString, QList<const QuranWrittenForm*>> groups;
    for (const QuranWrittenForm& occ : m_forms[size_t(*entry)]) {
        const QString canonical = canonicalOf(occ.form);
        // A match anywhere inside the canonical form is enough to drop it.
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
        QList<const QuranWrittenForm*> members = groups.value(canonical);
        // The stable sort leaves the first-met spelling in front when counts tie.
        std::stable_sort(members.begin(), members.end(),
                         [](const QuranWrittenForm* a, const QuranWrittenForm* b) { return a->count > b->count; });
        NearForm near;
        near.form = members.front()->form;
        for (const QuranWrittenForm* m : members) {
            near.forms.insert(m->form);
            near.count += m->count;
            near.verses += m->verses;
        }
        std::sort(near.verses.begin(), near.verses.end());
        // Spellings can share a verse: counts 3 and 1 over verses 1, 2 and 1 give count 4 but
        // verses 1, 2.
        near.verses.erase(std::unique(near.verses.begin(), near.verses.end()), near.verses.end());
        out.append(std::move(near));
    }
    std::stable_sort(out.begin(), out.end(), [](const NearForm& a, const NearForm& b) {
        if (a.count != b.count) return a.count > b.count;
        // Taking front() relies on every written form carrying at least one verse.
        return a.verses.front() < b.verses.front();
    });
    return out;
}
