#pragma once

#include "data/adhkar/adhkar_v2_custom_collections.h"
#include "data/adhkar/adhkar_v2_day_counts.h"
#include "data/adhkar/adhkar_v2_model.h"
#include "features/shell/daily_adhkar_progress.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AdhkarV2Repository;
class AdhkarV2UserStateRepository;
class Preferences;

// The five daily routines, the daily grid without the Quranic duas.
const QStringList& adhkarV2RoutineCategoryIds();
// Ids of earlier content versions and the categories that replace them.
const QHash<QString, QString>& adhkarV2LegacyCategoryIds();
// Categories that are never listed.
const QSet<QString>& adhkarV2HiddenCategoryIds();
// The curated collections the home screen may offer.
const QStringList& adhkarV2BrowsableCollectionIds();

// The one controller of the adhkar collections tab: what its home screen
// shows, the ids the screens and the sidebar resolve, the tab's text search,
// and the operations on the user's own collections and written duas. The
// day's counts and progress live in the shared day counts, which compare the
// local date before every count, so a program left in the tray over
// midnight credits the new day.
class AdhkarV2Controller : public DailyAdhkarProgress, public std::enable_shared_from_this<AdhkarV2Controller> {
public:
    static constexpr const char* kPinnedCategoriesKey = "adhkar_pinned_categories";
    static constexpr int kSearchLimit = 40;

    AdhkarV2Controller(std::shared_ptr<AdhkarV2Repository> repository,
                       std::shared_ptr<AdhkarV2UserStateRepository> userStateRepository,
                       std::shared_ptr<AdhkarV2DayCounts> dayCounts, Preferences* preferences = nullptr);

    // Starts the home load and the pinned categories without waiting.
    void onInit();

    AdhkarV2Repository& repository() { return *m_repository; }
    std::shared_ptr<AdhkarV2Repository> sharedRepository() const { return m_repository; }
    AdhkarV2UserStateRepository& userStateRepository() { return *m_userState; }
    AdhkarV2SessionState& sessionState() { return m_dayCounts->session(); }
    const AdhkarV2SessionState& sessionState() const { return m_dayCounts->session(); }
    AdhkarV2DayCounts& dayCounts() { return *m_dayCounts; }

    // isLoading (inherited) is true from construction until the first load ends.
    Observable<QList<AdhkarV2Category>> categories;
    Observable<QList<AdhkarV2Collection>> collections;
    Observable<QList<AdhkarV2CustomCollection>> customCollections;
    Observable<QStringList> missingContentNotes;
    Observable<QStringList> pinnedCategoryIds;
    QHash<QString, AdhkarV2Category> categoryIndex;
    std::optional<AdhkarV2IdentityMaps> identityMaps;

    QCoro::Task<void> loadPinnedCategories();
    // The whole load in its fixed order; a failing step ends it with
    // isLoading false, keeps what earlier steps changed and rethrows.
    QCoro::Task<void> loadHomeData();

    QCoro::Task<QList<AdhkarV2CategoryEntry>> loadCategoryEntries(QString id);
    QString resolveReaderCategoryId(const QString& id) const override;
    std::optional<AdhkarV2Category> categoryById(const QString& id) const;
    QList<AdhkarV2Category> categoriesByIds(const QStringList& ids) const;
    int dailyGridDisplayCount(const QString& id) const;
    // Today's share of the id's reader category. Read after the local date
    // moved on, it is 0 and the new day's state is loaded.
    double categoryProgress(const QString& id);
    void refreshCategoryProgress(const QString& categoryId, const QList<AdhkarV2CategoryEntry>& entries);
    QCoro::Task<QList<AdhkarV2SearchRow>> searchAdhkarText(QString query);

    // DailyAdhkarProgress: what the desktop sidebar reads.
    double progressForCategory(const QString& categoryId) const override;
    FaGlyph iconForCategory(const QString& key) const override;

    int customCollectionCount() const { return int(customCollections.value().size()); }
    bool isCustomCollectionNameTaken(const QString& name, const std::optional<QString>& excludeCollectionId = {}) const;
    QCoro::Task<std::optional<AdhkarV2CustomCollection>> createCustomCollection(QString name);
    QCoro::Task<void> deleteCustomCollection(QString collectionId);
    QCoro::Task<void> loadCustomCollections();
    QCoro::Task<QList<AdhkarV2CategoryEntry>> loadCustomCollectionEntries(QString collectionId);
    static AdhkarV2CategoryEntry categoryEntryFromCustomItem(const AdhkarV2UserCustomItem& item);
    QCoro::Task<bool> addCustomDuaToCollection(QString collectionId, bool showTitle, QString text, QString title);
    QCoro::Task<void> syncEntryToAzkariCollections(QString entryKey, QSet<QString> collectionIds);
    QCoro::Task<QList<AdhkarV2CustomCollection>> collectionsContainingEntry(QString entryKey);
    QCoro::Task<int> countCollectionEntries(QString collectionId);
    QCoro::Task<QList<AdhkarV2Collection>> loadBrowsableCollections();
    QCoro::Task<QList<AdhkarV2Category>> loadSectionCategories();
    QCoro::Task<QList<AdhkarV2Category>> loadChildCategories();
    QCoro::Task<void> removeEntryFromCustomCollection(QString collectionId, QString entryKey);
    QCoro::Task<bool> renameCustomCollection(QString collectionId, QString name);
    QCoro::Task<QList<AdhkarV2CategoryEntry>> loadCollectionEntries(QString collectionId);

    // Counting goes through the day counts (Part of the stores), which
    // compare the day first.
    QCoro::Task<void> setDoneCountForEntry(AdhkarV2CategoryEntry entry, int count, int position,
                                           std::optional<QString> categoryId, QList<AdhkarV2CategoryEntry> entries);
    QCoro::Task<void> incrementDoneForEntry(AdhkarV2CategoryEntry entry, int position,
                                            std::optional<QString> categoryId, QList<AdhkarV2CategoryEntry> entries);
    QCoro::Task<void> setDoneCountForPersonalEntry(AdhkarV2CategoryEntry entry, int count);
    QCoro::Task<void> incrementDoneForPersonalEntry(AdhkarV2CategoryEntry entry);
    static std::optional<QString> routineCategoryIdForReader(const QString& readerId) {
        return AdhkarV2DayCounts::routineCategoryIdForReader(readerId);
    }

    void togglePinnedCategory(const QString& id);
    bool isPinnedCategory(const QString& id) const { return pinnedCategoryIds.value().contains(id); }

private:
    struct SearchRecord {
        AdhkarV2SearchRow row;
        QString title;
        QString text;
    };

    Preferences& preferences();
    QCoro::Task<void> loadPersistedState();
    QCoro::Task<void> rebuildAzkariSavedKeys();
    QCoro::Task<void> refreshTrackedRoutineProgress();
    QCoro::Task<AdhkarV2IdentityMaps> currentIdentityMaps();
    QCoro::Task<void> followNewDay();
    static QList<AdhkarV2Category> withoutHidden(const QList<AdhkarV2Category>& list);
    // Starts a task without waiting, keeping a shared controller alive until it ends.
    void startKept(QCoro::Task<void> task);

    std::shared_ptr<AdhkarV2Repository> m_repository;
    std::shared_ptr<AdhkarV2UserStateRepository> m_userState;
    std::shared_ptr<AdhkarV2DayCounts> m_dayCounts;
    Preferences* m_preferences;
    std::optional<QList<SearchRecord>> m_searchIndex;
    bool m_followingDay = false;
};
