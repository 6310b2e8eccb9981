/*
 * Keeps page and ayah bookmarks as string lists in the preferences. Pages are read afresh on each
 * call, while ayahs also have a set in memory. Each change writes its list first and then raises
 * one shared revision, so observers that read again find the new state.
 */
#include "data/quran/mushaf_bookmarks.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <algorithm>

namespace {

Preferences& orProcess(Preferences* store) { return store ? *store : Preferences::instance(); }

QStringList storedList(Preferences& store, const char* key) {
    return prefs::readStringList(store, QString::fromLatin1(key)).value_or(QStringList{});
}

void written() { mushafPageBookmarksRevision().set(mushafPageBookmarksRevision().value() + 1); }

}  // namespace

QString mushaf_bookmarks::ayahId(int surah, int ayah) { return QStringLiteral("%1:%2").arg(surah).arg(ayah); }

Observable<int>& mushafPageBookmarksRevision() {
    static Observable<int> revision{0};
    return revision;
}

QSet<int> MushafPageBookmarks::stored(Preferences* store) {
    QSet<int> pages;
    for (const QString& entry : storedList(orProcess(store), mushaf_bookmarks::kPagesKey)) {
        // Entries that are not numbers are skipped, and the next save drops them from the store.
        bool ok = false;
        const int page = entry.trimmed().toInt(&ok, 10);
        if (ok) pages.insert(page);
    }
    return pages;
}

QList<int> MushafPageBookmarks::sorted(Preferences* store) {
    QList<int> pages = stored(store).values();
    std::sort(pages.begin(), pages.end());
    return pages;
}

void MushafPageBookmarks::save(const QSet<int>& pages, Preferences* store) {
    QList<int> ordered = pages.values();
    // Sorted as numbers before conversion, so 9 comes before 10. The set itself has no fixed
    // order.
    std::sort(ordered.begin(), ordered.end());
    QStringList texts;
    texts.reserve(ordered.size());
    for (int page : ordered) texts.append(QString::number(page));
    orProcess(store).setStringList(QString::fromLatin1(mushaf_bookmarks::kPagesKey), texts);
    written();
}

void MushafPageBookmarks::toggle(int page, bool add, Preferences* store) {
    QSet<int> pages = stored(store);
    if (add)
        pages.insert(page);
    else
        pages.remove(page);
    // Saves and raises the revision even when the page was already in the wanted state, unlike
    // mark().
    save(pages, store);
}

bool MushafPageBookmarks::mark(int page, Preferences* store) {
    QSet<int> pages = stored(store);
    // An existing bookmark causes no write and no new revision.
    if (pages.contains(page)) return false;
    pages.insert(page);
    save(pages, store);
    return true;
}

void MushafPageBookmarks::remove(int page, Preferences* store) {
    QSet<int> pages = stored(store);
    pages.remove(page);
    save(pages, store);
}

AyahBookmarkStore& AyahBookmarkStore::instance() {
    static AyahBookmarkStore store;
    return store;
}

Preferences& AyahBookmarkStore::store() const { return orProcess(m_store); }

void AyahBookmarkStore::ensureLoaded() {
    if (m_loaded) return;
    reload();
}

void AyahBookmarkStore::reload() {
    const QStringList entries = storedList(store(), mushaf_bookmarks::kAyahsKey);
    m_ids = QSet<QString>(entries.begin(), entries.end());
    m_loaded = true;
}

void AyahBookmarkStore::applyToggle(const QString& id, bool added) {
    if (added)
        m_ids.insert(id);
    else
        m_ids.remove(id);
}

bool AyahBookmarkStore::toggle(int surah, int ayah, int page) {
    const QString id = mushaf_bookmarks::ayahId(surah, ayah);
    // The stored list decides the direction, not m_ids, so this works before ensureLoaded() has
    // run.
    QStringList entries = storedList(store(), mushaf_bookmarks::kAyahsKey);
    entries.removeDuplicates();
    const bool added = !entries.contains(id);
    if (added)
        entries.append(id);
    else
        entries.removeAll(id);
    // Text order, so "10:1" comes before "2:1".
    entries.sort();
    store().setStringList(QString::fromLatin1(mushaf_bookmarks::kAyahsKey), entries);
    // Must precede written(), or an observer would read the old set.
    applyToggle(id, added);
    written();
    // A new page raises the revision a second time. Removing an ayah leaves its page marked.
    if (added) MushafPageBookmarks::mark(page, m_store);
    return added;
}
