#pragma once

#include "platform/base/observable.h"

#include <QList>
#include <QSet>
#include <QString>

class Preferences;

// The reader's two bookmark lists in the preferences store: saved pages
// (decimal texts, any order; an entry that is not a whole number is skipped
// by every reader and gone at the next write) and saved ayahs ("surah:ayah"
// in the mushaf's numbering, stored sorted as texts). Saving an ayah saves
// its page too. Every write advances mushafPageBookmarksRevision, so every
// open view of either list reloads it.
namespace mushaf_bookmarks {

inline constexpr char kPagesKey[] = "libyan_mushaf_bookmarked_pages";
inline constexpr char kAyahsKey[] = "libyan_mushaf_bookmarked_ayahs";

// "2:255", Western digits.
QString ayahId(int surah, int ayah);

}  // namespace mushaf_bookmarks

// Advanced by one after every write of either list.
Observable<int>& mushafPageBookmarksRevision();

// The saved pages. `store` defaults to the process's preferences.
class MushafPageBookmarks {
public:
    static QSet<int> stored(Preferences* store = nullptr);
    // Ascending.
    static QList<int> sorted(Preferences* store = nullptr);
    static void save(const QSet<int>& pages, Preferences* store = nullptr);
    // Adds the page when `add`, else removes it, on what is stored now (not
    // on what a view last read), and saves.
    static void toggle(int page, bool add, Preferences* store = nullptr);
    // Adds the page unless stored already; answers whether it wrote.
    static bool mark(int page, Preferences* store = nullptr);
    static void remove(int page, Preferences* store = nullptr);
};

// The saved ayahs, read once per process and shared by every page view.
class AyahBookmarkStore {
public:
    static AyahBookmarkStore& instance();
    // Tests and a second profile: a store over its own preferences.
    explicit AyahBookmarkStore(Preferences* store = nullptr) : m_store(store) {}

    bool isLoaded() const { return m_loaded; }
    const QSet<QString>& ids() const { return m_ids; }
    bool contains(int surah, int ayah) const { return m_ids.contains(mushaf_bookmarks::ayahId(surah, ayah)); }

    // Reads the stored list unless read already.
    void ensureLoaded();
    // Reads it again.
    void reload();
    void applyToggle(const QString& id, bool added);

    // Saves or unsaves the ayah on what is stored now: the list is written
    // sorted, the store follows, and a newly saved ayah's page is saved as
    // well. Answers whether the ayah is saved now.
    bool toggle(int surah, int ayah, int page);

private:
    Preferences& store() const;

    Preferences* m_store;
    QSet<QString> m_ids;
    bool m_loaded = false;
};
