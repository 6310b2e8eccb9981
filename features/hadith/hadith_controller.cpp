/*
 * Holds the state behind the hadith screens: the collections, the hadiths of the open collection,
 * the favorites and the reading place in each collection. Starting up restores the saved user
 * state first and then loads the collections; loaded lists, loading flags and errors are published
 * through value fields that the screens read. Changes to favorites and reading places go into
 * those fields first and are then written to the preferences from there. Stepping to the next or
 * previous hadith works on a sorted copy of the open list, or of a list fetched for the hadith's
 * collection.
 */
#include "features/hadith/hadith_controller.h"

#include "core/startup/detached_task.h"
#include "platform/base/clock.h"
#include "platform/base/error_text.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QStringList>

#include <algorithm>

namespace {

// Gives nullopt for text that is not a whole 64-bit number, so a bad entry stays distinct from a
// stored 0.
std::optional<qint64> parseInteger(const QString& text) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Reads "key:value" entries and skips malformed ones: "3:120" maps 3 to 120, while "3", "3:1:2"
// and "a:5" are dropped. If a key comes twice, the later value wins.
HadithIdMap parsePairs(const QStringList& entries) {
    HadithIdMap map;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (parts.size() != 2) continue;
        const auto key = parseInteger(parts[0]);
        const auto value = parseInteger(parts[1]);
        if (key && value) map.set(*key, *value);
    }
    return map;
}

// Must stay the inverse of parsePairs: decimal numbers hold no colon, so each entry splits back
// into exactly two parts.
QStringList writePairs(const HadithIdMap& map) {
    QStringList out;
    for (const auto& [key, value] : map.entries())
        out.append(QString::number(key) + QLatin1Char(':') + QString::number(value));
    return out;
}

}  // namespace

std::optional<qint64> HadithIdMap::value(qint64 key) const {
    for (const auto& [k, v] : m_entries)
        if (k == key) return v;
    return std::nullopt;
}

// Overwrites in place, so a key occurs at most once and keeps its first position; value() may
// therefore stop at the first match.
void HadithIdMap::set(qint64 key, qint64 value) {
    for (auto& entry : m_entries)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    m_entries.append({key, value});
}

HadithController::HadithController(std::shared_ptr<HadithRepository> repository, OpenDetail openDetail,
                                   Preferences* preferences)
    : m_repository(std::move(repository)), m_openDetail(std::move(openDetail)), m_preferences(preferences) {}

HadithController::~HadithController() = default;

Preferences& HadithController::prefs() const { return m_preferences ? *m_preferences : Preferences::instance(); }

void HadithController::onInit() { startDetached(bootstrap()); }

QCoro::Task<void> HadithController::bootstrap() {
    // Comes before the first wait, so favorites and reading places are there even if loading the
    // collections fails.
    restoreUserState();
    try {
        co_await loadCollections();
    } catch (const HadithSourcesFailedError& e) {
        // No hadith content installed is a state the screens show from
        // loadError, not a fault of the start.
        if (!e.nothingInstalled()) throw;
    }
}

void HadithController::failed(std::exception_ptr error) {
    bool nothingInstalled = false;
    try {
        // Rethrowing is how the type behind an exception_ptr is found; any other type leaves the
        // flag false.
        std::rethrow_exception(error);
    } catch (const HadithSourcesFailedError& e) {
        nothingInstalled = e.nothingInstalled();
    } catch (...) {}
    // The screens show the failure with a way to try again rather than a
    // progress indicator that never ends.
    loadError.set(HadithLoadError{errorText(error), nothingInstalled});
    isLoading.set(false);
}

QCoro::Task<void> HadithController::loadCollections() {
    isLoading.set(true);
    loadError.set(std::nullopt);
    QList<HadithCollection> result;
    try {
        // The result stays local until the wait succeeds, so a failed load leaves the earlier
        // collections in place.
        result = co_await m_repository->getCollections();
    } catch (...) {
        // Records the failure for the screens; the rethrow then hands the same exception to the
        // caller, and bootstrap() relies on that to tell the cases apart.
        failed(std::current_exception());
        throw;
    }
    collections.set(std::move(result));
    isLoading.set(false);
}

QCoro::Task<void> HadithController::loadHadiths(HadithCollection collection) {
    // Set before the wait, so that retry() after a failed load repeats this collection and not the
    // collection list.
    m_currentCollection = collection;
    isLoading.set(true);
    loadError.set(std::nullopt);
    QList<HadithModel> result;
    try {
        result = co_await m_repository->getHadithsByCollection(collection.id);
    } catch (...) {
        failed(std::current_exception());
        throw;
    }
    hadiths.set(std::move(result));
    isLoading.set(false);
}

QCoro::Task<void> HadithController::retry() {
    if (m_currentCollection)
        co_await loadHadiths(*m_currentCollection);
    else
        co_await loadCollections();
}

QCoro::Task<void> HadithController::loadFavoriteHadiths() {
    // Favorites are gathered by walking the collections, so these must be loaded first. A failure
    // here leaves before the favorites flag is raised.
    if (collections.value().isEmpty()) co_await loadCollections();
    isFavoritesLoading.set(true);
    try {
        if (favoriteIds.value().isEmpty()) {
            favoriteHadiths.set({});
        } else {
            QList<HadithModel> kept;
            // A copy, because the loop waits between steps and the field may be given a new list
            // meanwhile.
            const QList<HadithCollection> all = collections.value();
            for (const HadithCollection& collection : all) {
                const QList<HadithModel> list = co_await m_repository->getHadithsByCollection(collection.id);
                for (const HadithModel& h : list)
                    if (isFavorite(h.id)) kept.append(h);
            }
            // The same order toggleFavorite() uses, so a hadith keeps its place whichever of the
            // two built the list.
            sortByCollectionAndNumber(kept);
            favoriteHadiths.set(std::move(kept));
        }
    } catch (...) {
        isFavoritesLoading.set(false);
        throw;
    }
    isFavoritesLoading.set(false);
}

QCoro::Task<void> HadithController::toggleFavorite(HadithModel hadith) {
    // Everything changes before the first wait, so a screen rebuilt right
    // after the call already sees it.
    QList<qint64> ids = favoriteIds.value();
    QList<HadithModel> list = favoriteHadiths.value();
    // The ids decide, not the list: the ids are restored at start, while the hadiths themselves
    // are filled in only by loadFavoriteHadiths() or by toggling.
    if (ids.contains(hadith.id)) {
        ids.removeAll(hadith.id);
        list.removeIf([&](const HadithModel& h) { return h.id == hadith.id; });
    } else {
        ids.append(hadith.id);
        if (std::none_of(list.begin(), list.end(), [&](const HadithModel& h) { return h.id == hadith.id; }))
            list.append(hadith);
        sortByCollectionAndNumber(list);
    }
    favoriteIds.update([&](QList<qint64>& v) { v = std::move(ids); });
    favoriteHadiths.update([&](QList<HadithModel>& v) { v = std::move(list); });
    // Reads the ids back from the field, so it has to follow the updates.
    persistUserState();
    co_return;
}

// Both maps are keyed by collection: reading hadith 120 of collection 3 stores 3 to 120 in one and
// 3 to the current time in the other.
QCoro::Task<void> HadithController::markAsRead(HadithModel hadith) {
    const qint64 now = Clock::get().nowMs();
    HadithIdMap read = lastReadByCollection.value();
    read.set(hadith.collectionId, hadith.id);
    lastReadByCollection.set(std::move(read));
    HadithIdMap touched = lastTouchedByCollection.value();
    touched.set(hadith.collectionId, now);
    lastTouchedByCollection.set(std::move(touched));
    persistUserState();
    co_return;
}

QCoro::Task<QList<HadithModel>> HadithController::workingListFor(const HadithModel& hadith) {
    const QList<HadithModel>& open = hadiths.value();
    // The first hadith stands for the whole list, which must therefore hold a single collection.
    // The caller gets its own list and can sort it without reordering the open one.
    if (!open.isEmpty() && open.first().collectionId == hadith.collectionId) co_return QList<HadithModel>(open);
    QList<HadithModel> fetched = co_await m_repository->getHadithsByCollection(hadith.collectionId);
    // The open collection stays named as it was.
    if (!fetched.isEmpty()) hadiths.set(fetched);
    co_return fetched;
}

// Looks for the hadith by id and takes its neighbour. If the id is not in the list, the first
// higher number is used: with 1, 2, 4, 7 and a missing 5, the answer is 7. After the last one the
// result is nullopt.
QCoro::Task<std::optional<HadithModel>> HadithController::nextHadithFor(HadithModel hadith) {
    QList<HadithModel> list = co_await workingListFor(hadith);
    if (list.isEmpty()) co_return std::nullopt;
    sortByNumber(list);
    const auto at = std::find_if(list.begin(), list.end(), [&](const HadithModel& h) { return h.id == hadith.id; });
    if (at != list.end() && std::next(at) != list.end()) co_return *std::next(at);
    for (const HadithModel& h : list)
        if (h.number > hadith.number) co_return h;
    co_return std::nullopt;
}

QCoro::Task<std::optional<HadithModel>> HadithController::previousHadithFor(HadithModel hadith) {
    QList<HadithModel> list = co_await workingListFor(hadith);
    if (list.isEmpty()) co_return std::nullopt;
    sortByNumber(list);
    const auto at = std::find_if(list.begin(), list.end(), [&](const HadithModel& h) { return h.id == hadith.id; });
    if (at != list.end() && at != list.begin()) co_return *std::prev(at);
    // The list is not empty here, so begin() means the hadith was found in first place; a missing
    // one gives end() and goes on below.
    if (at == list.begin()) co_return std::nullopt;
    std::optional<HadithModel> before;
    // Needs ascending numbers: with 1, 2, 4, 7 and a missing 5 it keeps 4 and stops at 7.
    for (const HadithModel& h : list) {
        if (h.number >= hadith.number) break;
        before = h;
    }
    co_return before;
}

std::optional<QString> HadithController::collectionNameFor(qint64 collectionId) const {
    for (const HadithCollection& c : collections.value())
        if (c.id == collectionId) return c.nameAr;
    return std::nullopt;
}

std::optional<qint64> HadithController::lastReadHadithIdForCollection(qint64 collectionId) const {
    return lastReadByCollection.value().value(collectionId);
}

std::optional<qint64> HadithController::lastReadAtForCollection(qint64 collectionId) const {
    return lastTouchedByCollection.value().value(collectionId);
}

QCoro::Task<void> HadithController::openHadithDetail(QWidget* context, HadithModel hadith) {
    // The reader may stay open until the controller is gone (at shutdown):
    // nothing of it is touched after that.
    const std::weak_ptr<int> life = m_life;
    // The place is saved before the reader opens, so it does not depend on the reader ever
    // closing.
    co_await markAsRead(hadith);
    // Needed after each wait, and asked of the local pointer, since reading a member could already
    // touch a destroyed controller.
    if (life.expired()) co_return;
    if (m_openDetail) co_await m_openDetail(context, hadith);
    if (life.expired()) co_return;
    // What changed in the reader shows on the screens underneath.
    favoriteIds.refresh();
    favoriteHadiths.refresh();
    hadiths.refresh();
    lastReadByCollection.refresh();
}

// Writes all three lists in full from the current fields, so callers must set the fields first.
void HadithController::persistUserState() {
    Preferences& store = prefs();
    QStringList ids;
    for (qint64 id : favoriteIds.value()) ids.append(QString::number(id));
    store.setStringList(QString::fromLatin1(kFavoritesKey), ids);
    store.setStringList(QString::fromLatin1(kLastReadKey), writePairs(lastReadByCollection.value()));
    store.setStringList(QString::fromLatin1(kLastTouchedKey), writePairs(lastTouchedByCollection.value()));
}

void HadithController::restoreUserState() {
    Preferences& store = prefs();
    QList<qint64> ids;
    // Drops unreadable and repeated ids but keeps the order: "7", "x", "7", "9" becomes 7, 9. A
    // missing list counts as empty.
    for (const QString& entry :
         prefs::readStringList(store, QString::fromLatin1(kFavoritesKey)).value_or(QStringList()))
        if (const auto id = parseInteger(entry); id && !ids.contains(*id)) ids.append(*id);
    favoriteIds.set(ids);
    lastReadByCollection.set(
        parsePairs(prefs::readStringList(store, QString::fromLatin1(kLastReadKey)).value_or(QStringList())));
    lastTouchedByCollection.set(
        parsePairs(prefs::readStringList(store, QString::fromLatin1(kLastTouchedKey)).value_or(QStringList())));
}
