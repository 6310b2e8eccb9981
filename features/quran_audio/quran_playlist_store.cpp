/*
 * Keeps the user's playlists in memory and saves them as one JSON text in the preferences. Each
 * change loads the saved list first, builds a new list from the current one and hands it to
 * write(), which publishes it and then stores all of it. Changes to a single playlist go through
 * update(), which writes only when the id was found. Reading is tolerant: entries that do not
 * parse are dropped and the rest are kept. The queries byId() and playlistsContaining() do not
 * load, so they see only what is already in memory.
 */
#include "features/quran_audio/quran_playlist_store.h"

#include "core/services/registry.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>
#include <QVariant>

namespace {

// A JSON number written without a fraction or exponent.
std::optional<qint64> jsonInteger(const QJsonValue& value) {
    // The variant's type tells whole numbers from fractions: 1700 arrives as a 64-bit integer,
    // 1700.5 as a double and is refused.
    if (!value.isDouble()) return std::nullopt;
    const QVariant raw = value.toVariant();
    if (raw.typeId() != QMetaType::LongLong && raw.typeId() != QMetaType::Int) return std::nullopt;
    return raw.toLongLong();
}

// A stored time; one no date can hold reads as the epoch, so the playlist
// itself is kept.
QDateTime localTime(qint64 ms) {
    QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
    if (!t.isValid()) t = QDateTime::fromMSecsSinceEpoch(0);
    return t.toLocalTime();
}

// QJsonDocument writes only arrays and objects, so the text is wrapped in an array of one and the
// two brackets are cut off. The quotes and escapes stay: a"b gives "a\"b".
QString jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

int QuranPlaylist::reciterCount() const {
    QSet<QString> ids;
    for (const QuranQueueItem& item : items) ids.insert(item.reciterId);
    return int(ids.size());
}

// An argument left out keeps the old value, while the change time is always replaced. The id and
// the creation time carry over.
QuranPlaylist QuranPlaylist::copyWith(const QDateTime& updated, std::optional<QString> newName,
                                      std::optional<QList<QuranQueueItem>> newItems) const {
    QuranPlaylist copy = *this;
    copy.updatedAt = updated;
    if (newName) copy.name = *newName;
    if (newItems) copy.items = *newItems;
    return copy;
}

// Joined by hand to hold the key order; a QJsonObject would sort its keys and put "createdAt"
// before "id".
QString QuranPlaylist::toJsonText() const {
    QStringList parts;
    for (const QuranQueueItem& item : items)
        parts << QStringLiteral("{\"reciterId\":") + jsonString(item.reciterId) + QStringLiteral(",\"surah\":") +
                     QString::number(item.surah) + QLatin1Char('}');
    return QStringLiteral("{\"id\":") + jsonString(id) + QStringLiteral(",\"name\":") + jsonString(name) +
           QStringLiteral(",\"items\":[") + parts.join(QLatin1Char(',')) + QStringLiteral("],\"createdAt\":") +
           QString::number(createdAt.toMSecsSinceEpoch()) + QStringLiteral(",\"updatedAt\":") +
           QString::number(updatedAt.toMSecsSinceEpoch()) + QLatin1Char('}');
}

std::optional<QuranPlaylist> QuranPlaylist::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue name = o.value(QLatin1String("name"));
    if (!id.isString() || id.toString().isEmpty() || !name.isString()) return std::nullopt;
    QuranPlaylist playlist;
    playlist.id = id.toString();
    playlist.name = name.toString();
    // A missing or malformed list leaves the playlist empty but does not reject it.
    const QJsonValue items = o.value(QLatin1String("items"));
    if (items.isArray())
        for (const QJsonValue& entry : items.toArray())
            if (auto item = QuranQueueItem::fromJson(entry)) playlist.items << *item;
    const std::optional<qint64> created = jsonInteger(o.value(QLatin1String("createdAt")));
    const std::optional<qint64> updated = jsonInteger(o.value(QLatin1String("updatedAt")));
    playlist.createdAt = localTime(created.value_or(0));
    // Without a usable change time the creation time stands in, and without either both are the
    // epoch.
    playlist.updatedAt = localTime(updated ? *updated : created.value_or(0));
    return playlist;
}

QuranPlaylistStore::QuranPlaylistStore(Preferences* prefs) : m_prefs(prefs) {}

Preferences& QuranPlaylistStore::preferences() const { return m_prefs ? *m_prefs : Preferences::instance(); }

QString QuranPlaylistStore::cleanName(const QString& name) {
    // Trimming comes first, so a name of spaces alone also gets the fallback and outer spaces do
    // not count towards the limit.
    QString clean = name.trimmed();
    if (clean.isEmpty()) return QStringLiteral("قائمة");
    if (clean.size() <= kMaxNameLength) return clean;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, clean);
    // With a surrogate pair in units 59 and 60, position 60 falls between its halves, so the cut
    // moves back to 59.
    graphemes.setPosition(kMaxNameLength);
    // At a boundary already, or the last one before it.
    const qsizetype cut = graphemes.isAtBoundary() ? kMaxNameLength : graphemes.toPreviousBoundary();
    // toPreviousBoundary() answers -1 when there is none, and left() with a negative count would
    // return the whole name.
    return clean.left(cut > 0 ? cut : 0);
}

QList<QuranPlaylist> QuranPlaylistStore::decode(const QString& text) {
    if (text.isEmpty()) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that does not parse, or whose top level is not an array, gives an empty list.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return {};
    QList<QuranPlaylist> list;
    for (const QJsonValue& entry : doc.array())
        if (auto playlist = QuranPlaylist::fromJson(entry)) list << *playlist;
    return list;
}

QString QuranPlaylistStore::encode(const QList<QuranPlaylist>& list) {
    QStringList parts;
    for (const QuranPlaylist& p : list) parts << p.toJsonText();
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

void QuranPlaylistStore::load() {
    if (m_loaded) return;
    const std::optional<QString> text = prefs::readString(preferences(), QString::fromLatin1(kPreferenceKey));
    // Set only after the read, so a read that throws is tried again by the next call, and before
    // the update, so loaded() is already true when the list changes.
    m_loaded = true;
    QList<QuranPlaylist> read = decode(text.value_or(QString()));
    playlists.update([&](QList<QuranPlaylist>& value) { value = std::move(read); });
}

void QuranPlaylistStore::write(QList<QuranPlaylist> list) {
    playlists.update([&](QList<QuranPlaylist>& value) { value = std::move(list); });
    // The list in memory is what the screens show; a write the preferences
    // refuse leaves it standing for this run and the next change writes it
    // whole again.
    try {
        // Encodes the published value, because the parameter was moved from above.
        preferences().setString(QString::fromLatin1(kPreferenceKey), encode(playlists.value()));
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] playlists not saved: ") + QString::fromUtf8(e.what());
    }
}

QuranPlaylist QuranPlaylistStore::create(const QString& name, const QList<QuranQueueItem>& items) {
    load();
    const QDateTime now = Clock::get().now();
    QuranPlaylist playlist;
    // The counter keeps apart playlists made within the same millisecond. At 1700000000000 ms the
    // first id of a store is "pl-1700000000000000-0" and the next ends in "-1".
    playlist.id = QStringLiteral("pl-") + QString::number(now.toMSecsSinceEpoch() * 1000) + QLatin1Char('-') +
                  QString::number(m_sequence++);
    playlist.name = cleanName(name);
    playlist.items = items;
    playlist.createdAt = now;
    playlist.updatedAt = now;
    QList<QuranPlaylist> list = playlists.value();
    // Putting it in front keeps the newest first; the stored order is the shown order.
    list.prepend(playlist);
    write(std::move(list));
    return playlist;
}

std::optional<QuranPlaylist> QuranPlaylistStore::byId(const QString& id) const {
    for (const QuranPlaylist& p : playlists.value())
        if (p.id == id) return p;
    return std::nullopt;
}

// Rebuilds the list in its old order with the matching playlist replaced by what transform
// returns. An unknown id publishes and writes nothing.
void QuranPlaylistStore::update(const QString& id,
                                const std::function<QuranPlaylist(const QuranPlaylist&)>& transform) {
    load();
    bool matched = false;
    QList<QuranPlaylist> list;
    for (const QuranPlaylist& p : playlists.value()) {
        if (p.id == id) {
            list << transform(p);
            matched = true;
        } else {
            list << p;
        }
    }
    if (matched) write(std::move(list));
}

bool QuranPlaylistStore::addItem(const QString& id, const QuranQueueItem& item) {
    // Needed before byId(), which would otherwise miss a saved playlist that has not been read
    // yet. The load inside update() then does nothing.
    load();
    const std::optional<QuranPlaylist> playlist = byId(id);
    if (!playlist || playlist->contains(item)) return false;
    const QDateTime now = Clock::get().now();
    update(id, [&](const QuranPlaylist& p) { return p.copyWith(now, std::nullopt, p.items + QList{item}); });
    return true;
}

// When the playlist exists, its change time moves and the list is written even if it did not hold
// the item.
void QuranPlaylistStore::removeItem(const QString& id, const QuranQueueItem& item) {
    const QDateTime now = Clock::get().now();
    update(id, [&](const QuranPlaylist& p) {
        QList<QuranQueueItem> kept = p.items;
        kept.removeAll(item);
        return p.copyWith(now, std::nullopt, kept);
    });
}

void QuranPlaylistStore::rename(const QString& id, const QString& name) {
    const QDateTime now = Clock::get().now();
    // An empty new name is not refused: it becomes the fallback name.
    const QString clean = cleanName(name);
    update(id, [&](const QuranPlaylist& p) { return p.copyWith(now, clean); });
}

void QuranPlaylistStore::remove(const QString& id) {
    load();
    QList<QuranPlaylist> list;
    for (const QuranPlaylist& p : playlists.value())
        if (p.id != id) list << p;
    write(std::move(list));
}

QSet<QString> QuranPlaylistStore::playlistsContaining(const QuranQueueItem& item) const {
    QSet<QString> ids;
    for (const QuranPlaylist& p : playlists.value())
        if (p.contains(item)) ids.insert(p.id);
    return ids;
}

QuranPlaylistStore& playlistStore() {
    Registry& registry = Registry::instance();
    // Registers only when nothing is there, so a store registered earlier, with its own
    // preferences, is the one returned.
    if (!registry.isRegistered<QuranPlaylistStore>()) registry.put(std::make_shared<QuranPlaylistStore>());
    return registry.find<QuranPlaylistStore>();
}
