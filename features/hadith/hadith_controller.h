#pragma once

#include "data/hadith/hadith_repository.h"
#include "platform/base/observable.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Preferences;
class QWidget;

// Keys in insertion order, one value each: the last-read places.
class HadithIdMap {
public:
    std::optional<qint64> value(qint64 key) const;
    // Replaces the value of a key in place, or appends the key.
    void set(qint64 key, qint64 value);
    const QList<QPair<qint64, qint64>>& entries() const { return m_entries; }
    bool operator==(const HadithIdMap&) const = default;

private:
    QList<QPair<qint64, qint64>> m_entries;
};

// Why the last load of collections or hadiths failed.
struct HadithLoadError {
    QString message;
    bool nothingInstalled = false;
    bool operator==(const HadithLoadError&) const = default;
};

// The hadith feature's state: the collections, the open collection's
// hadiths, favourites and the last-read hadith of each collection, the last
// two kept in the preferences.
class HadithController {
public:
    // Opens the reader for a hadith over `context` and completes when it
    // has been closed.
    using OpenDetail = std::function<QCoro::Task<void>(QWidget* context, const HadithModel& hadith)>;

    static constexpr const char* kFavoritesKey = "hadith_favorites";
    static constexpr const char* kLastReadKey = "hadith_last_read_by_collection";
    static constexpr const char* kLastTouchedKey = "hadith_last_read_touched_by_collection";

    // `preferences` defaults to the process's store.
    HadithController(std::shared_ptr<HadithRepository> repository, OpenDetail openDetail = {},
                     Preferences* preferences = nullptr);
    ~HadithController();

    // Restores the stored state, then loads the collections, without waiting.
    void onInit();

    Observable<QList<HadithCollection>> collections;
    Observable<QList<HadithModel>> hadiths;
    Observable<QList<HadithModel>> favoriteHadiths;
    // True from the start until the first load ends, and during every load.
    Observable<bool> isLoading{true};
    Observable<bool> isFavoritesLoading{false};
    Observable<QList<qint64>> favoriteIds;  // in insertion order
    Observable<HadithIdMap> lastReadByCollection;
    Observable<HadithIdMap> lastTouchedByCollection;  // ms since the epoch
    // The failure of the last load, cleared when a load starts.
    Observable<std::optional<HadithLoadError>> loadError;

    const std::optional<HadithCollection>& currentCollection() const { return m_currentCollection; }
    HadithRepository& repository() const { return *m_repository; }

    QCoro::Task<void> loadCollections();
    QCoro::Task<void> loadHadiths(HadithCollection collection);
    QCoro::Task<void> loadFavoriteHadiths();
    QCoro::Task<void> toggleFavorite(HadithModel hadith);
    bool isFavorite(qint64 hadithId) const { return favoriteIds.value().contains(hadithId); }
    QCoro::Task<void> markAsRead(HadithModel hadith);
    QCoro::Task<std::optional<HadithModel>> nextHadithFor(HadithModel hadith);
    QCoro::Task<std::optional<HadithModel>> previousHadithFor(HadithModel hadith);
    std::optional<QString> collectionNameFor(qint64 collectionId) const;
    std::optional<qint64> lastReadHadithIdForCollection(qint64 collectionId) const;
    std::optional<qint64> lastReadAtForCollection(qint64 collectionId) const;
    QCoro::Task<void> openHadithDetail(QWidget* context, HadithModel hadith);

    // Loads again what failed last: the open collection, or the collections.
    QCoro::Task<void> retry();

    void restoreUserState();
    void persistUserState();

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<QList<HadithModel>> workingListFor(const HadithModel& hadith);
    void failed(std::exception_ptr error);
    Preferences& prefs() const;

    std::shared_ptr<HadithRepository> m_repository;
    OpenDetail m_openDetail;
    // Expires with the controller, for waits that may outlive it.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    Preferences* m_preferences;
    std::optional<HadithCollection> m_currentCollection;
};
