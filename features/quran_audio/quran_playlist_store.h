#pragma once

#include "features/quran_audio/quran_audio_queue.h"
#include "platform/base/observable.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Preferences;

// A named, ordered list of whole surahs, each by one reciter.
struct QuranPlaylist {
    QString id;
    QString name;
    QList<QuranQueueItem> items;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool operator==(const QuranPlaylist&) const = default;

    bool isEmpty() const { return items.isEmpty(); }
    int length() const { return int(items.size()); }
    bool contains(const QuranQueueItem& item) const { return items.contains(item); }
    // Distinct reciters among the items.
    int reciterCount() const;
    QuranPlaylist copyWith(const QDateTime& updated, std::optional<QString> newName = std::nullopt,
                           std::optional<QList<QuranQueueItem>> newItems = std::nullopt) const;

    // The stored object: "id", "name", "items", "createdAt", "updatedAt" in
    // that order, compact, times in milliseconds since the epoch.
    QString toJsonText() const;
    // None unless an object with a non-empty text "id" and a text "name";
    // malformed items are dropped one by one.
    static std::optional<QuranPlaylist> fromJson(const QJsonValue& value);
};

// All of the user's playlists, newest created first, kept as one JSON text
// under "quran_playlists_v1". Listeners of `playlists` hear every change
// (also one that leaves the list equal); the list is written after them.
// A change asked before the saved list was read reads it first, so it never
// replaces the saved playlists with an empty list. A failed write reaches
// the caller; the list in memory already shows the change.
class QuranPlaylistStore {
public:
    static constexpr const char* kPreferenceKey = "quran_playlists_v1";
    static constexpr int kMaxNameLength = 60;

    // `prefs` none: the process-wide preferences store.
    explicit QuranPlaylistStore(Preferences* prefs = nullptr);

    Observable<QList<QuranPlaylist>> playlists;
    bool loaded() const { return m_loaded; }

    // Reads the saved playlists once; later calls do nothing.
    void load();

    QuranPlaylist create(const QString& name, const QList<QuranQueueItem>& items = {});
    std::optional<QuranPlaylist> byId(const QString& id) const;
    // False, writing nothing, for an unknown id or an item already there.
    bool addItem(const QString& id, const QuranQueueItem& item);
    // Every equal item goes.
    void removeItem(const QString& id, const QuranQueueItem& item);
    void rename(const QString& id, const QString& name);
    // Writes the list even when no playlist had that id.
    void remove(const QString& id);
    QSet<QString> playlistsContaining(const QuranQueueItem& item) const;

    // Trimmed, "قائمة" when empty, at most 60 UTF-16 units cut where a
    // character (grapheme) ends, so no half of a pair is stored.
    static QString cleanName(const QString& name);
    static QList<QuranPlaylist> decode(const QString& text);
    static QString encode(const QList<QuranPlaylist>& list);

private:
    Preferences& preferences() const;
    void update(const QString& id, const std::function<QuranPlaylist(const QuranPlaylist&)>& transform);
    void write(QList<QuranPlaylist> list);

    Preferences* m_prefs;
    bool m_loaded = false;
    int m_sequence = 0;
};

// The store of the registry, made and registered on first use.
QuranPlaylistStore& playlistStore();
