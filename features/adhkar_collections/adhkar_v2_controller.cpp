/*
 * Moves adhkar data from a content repository and a user-state repository into observables and a
 * category index that screens read. The home load comes first: it fills the index, identity maps
 * and saved keys that id resolving, progress and collection methods then read from memory.
 * Counting is handed to the shared day counts, and progress is read back from their session state.
 * Methods that change the user's collections write to the store and then reload the observable, so
 * memory follows what was saved. Coroutine parameters are taken by value, so they live in the
 * frame across each wait.
 */
#include "features/adhkar_collections/adhkar_v2_controller.h"

#include "core/startup/detached_task.h"
#include "core/text/arabic_search_normalizer.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "data/adhkar/adhkar_v2_user_state_repository.h"
#include "features/adhkar_collections/adhkar_v2_navigation.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

// The list is built on the first call and the reference stays good for the rest of the program.
// refreshTrackedRoutineProgress walks it in this order.
const QStringList& adhkarV2RoutineCategoryIds() {
    static const QStringList ids{QStringLiteral("cat_sabah"), QStringLiteral("cat_masaa"),
                                 QStringLiteral("cat_after_salah_daily"), QStringLiteral("cat_sleep"),
                                 QStringLiteral("cat_wakeup")};
    return ids;
}

// resolveReaderCategoryId falls back on this table when an id has no entries of its own.
// loadHomeData repeats the three keys to fetch their replacements into the index, so a new row
// here needs its key added there too.
const QHash<QString, QString>& adhkarV2LegacyCategoryIds() {
    static const QHash<QString, QString> ids{
        {QStringLiteral("cat_after_salah_daily"), QStringLiteral("cat_after_salah_prayer")},
        {QStringLiteral("cat_quran_duas"), QStringLiteral("cat_book_quran")},
        {QStringLiteral("cat_distress"), QStringLiteral("cat_dua_distress")},
    };
    return ids;
}

// Hidden means left out of lists, not unreadable. cat_dua_distress stands here and is also the
// replacement for cat_distress, so its entries can still be opened by id while withoutHidden and
// categoriesByIds drop it.
const QSet<QString>& adhkarV2HiddenCategoryIds() {
    static const QSet<QString> ids{QStringLiteral("cat_dua_comp_legacy"), QStringLiteral("cat_sabah_masaa_legacy"),
                                   QStringLiteral("cat_book_dorvik"),     QStringLiteral("cat_book_arafa"),
                                   QStringLiteral("cat_dua_distress"),    QStringLiteral("cat_tashahhud")};
    return ids;
}

// Used for membership only; the order shown to the user is the one the repository returns.
const QStringList& adhkarV2BrowsableCollectionIds() {
    static const QStringList ids{QStringLiteral("hisn_almuslim"), QStringLiteral("harvello_100"),
                                 QStringLiteral("quranic_duas")};
    return ids;
}

namespace {

// Gives the reader category of the first grid row with this id. An id outside the grid yields
// nullopt, which tells callers to go on to the category index.
std::optional<QString> dailyGridReader(const QString& id) {
    for (const auto& row : adhkarV2DailyGrid())
        if (row.routineId == id) return row.readerCategoryId;
    return std::nullopt;
}

}  // namespace

// Nothing is loaded here. The three shared pointers must be set, since they are dereferenced
// without a check, while a null preferences pointer selects the shared instance. A given
// Preferences is not owned and must outlive the controller.
AdhkarV2Controller::AdhkarV2Controller(std::shared_ptr<AdhkarV2Repository> repository,
                                       std::shared_ptr<AdhkarV2UserStateRepository> userStateRepository,
                                       std::shared_ptr<AdhkarV2DayCounts> dayCounts, Preferences* preferences)
    : m_repository(std::move(repository)), m_userState(std::move(userStateRepository)),
      m_dayCounts(std::move(dayCounts)), m_preferences(preferences) {
    // Observers see a loading state before any data.
    isLoading.set(true);
}

Preferences& AdhkarV2Controller::preferences() { return m_preferences ? *m_preferences : Preferences::instance(); }

namespace {

// The frame holds `keep`, so the controller outlives the task it runs.
QCoro::Task<void> keptUntilDone([[maybe_unused]] std::shared_ptr<AdhkarV2Controller> keep, QCoro::Task<void> task) {
    co_await std::move(task);
}

}  // namespace

// A member coroutine holds only a bare this pointer, so the frame of keptUntilDone carries the
// shared pointer for it. weak_from_this is empty when no shared_ptr owns the controller; the task
// then runs unkept and the owner must keep the controller alive until it ends.
void AdhkarV2Controller::startKept(QCoro::Task<void> task) {
    // A task still waiting on a store when the registry lets the controller
    // go must not resume into a deleted one.
    if (std::shared_ptr<AdhkarV2Controller> self = weak_from_this().lock())
        startDetached(keptUntilDone(std::move(self), std::move(task)));
    else
        startDetached(std::move(task));
}

// Starting these from the constructor would run them unkept, because weak_from_this is still empty
// there. The two loads are independent: pins are read even if the home load fails.
void AdhkarV2Controller::onInit() {
    startKept(loadHomeData());
    startKept(loadPinnedCategories());
}

// Contains no wait, so it runs to its end in one go. A value that cannot be read as a string list
// becomes an empty list.
QCoro::Task<void> AdhkarV2Controller::loadPinnedCategories() {
    try {
        pinnedCategoryIds.set(
            prefs::readStringList(preferences(), QString::fromLatin1(kPinnedCategoriesKey)).value_or(QStringList()));
    } catch (...) {
        // The preferences store failing keeps the list as it was.
    }
    co_return;
}

// Keeps the order of the input. It is applied to what is listed, never to categoryIndex, which
// must still find hidden ids.
QList<AdhkarV2Category> AdhkarV2Controller::withoutHidden(const QList<AdhkarV2Category>& list) {
    QList<AdhkarV2Category> out;
    for (const auto& c : list)
        if (!adhkarV2HiddenCategoryIds().contains(c.id)) out << c;
    return out;
}

// The order of steps matters. Stored keys are migrated before the session reads them, the index is
// filled before ids are resolved through it, and progress is computed last because it needs both
// the session and the index.
QCoro::Task<void> AdhkarV2Controller::loadHomeData() {
    isLoading.set(true);
    try {
        AdhkarV2IdentityMaps maps = co_await m_repository->getIdentityMaps();
        // Kept so that currentIdentityMaps can answer later calls without asking the repository
        // again.
        identityMaps = maps;
        // Old entry keys are renamed first, then completion is moved into reader-category scopes.
        // Both must finish before loadPersistedState, or the session would hold counts under keys
        // that no entry carries any more.
        co_await m_userState->migrateToStableIdentityKeys(maps);
        co_await m_userState->migrateCompletionToScopes(adhkarV2ReaderCategoryForRoutine);
        co_await loadPersistedState();
        co_await loadCustomCollections();
        co_await rebuildAzkariSavedKeys();

        const QList<AdhkarV2Category> publicCategories = co_await m_repository->getPublicCategories();
        categories.set(withoutHidden(publicCategories));
        // The index is cleared and refilled with the public categories without a wait in between,
        // so no other coroutine on this thread finds it empty. Unlike the observable, it takes the
        // hidden categories too.
        categoryIndex.clear();
        for (const auto& c : publicCategories) categoryIndex.insert(c.id, c);

        // Turns the old ids into the ids to fetch, for example cat_after_salah_daily into
        // cat_after_salah_prayer. These replacements may not be public, in which case the step
        // above did not bring them.
        QStringList targets;
        for (const QString& legacy : {QStringLiteral("cat_after_salah_daily"), QStringLiteral("cat_quran_duas"),
                                      QStringLiteral("cat_distress")})
            targets << adhkarV2LegacyCategoryIds().value(legacy);
        const QList<AdhkarV2Category> replacements = co_await m_repository->getCategoriesByIds(targets);
        // A row that came with the public categories is kept and not overwritten.
        for (const auto& c : replacements)
            if (!categoryIndex.contains(c.id)) categoryIndex.insert(c.id, c);

        // The returned lists are dropped; these two calls are made because they add section and
        // child categories to categoryIndex.
        co_await loadSectionCategories();
        co_await loadChildCategories();
        // Awaited into a local before the set, so a failure here leaves the collections of the
        // previous load in place.
        QList<AdhkarV2Collection> browsable = co_await loadBrowsableCollections();
        collections.set(std::move(browsable));
        // Nothing reports missing content yet; a load starts from none.
        missingContentNotes.set({});
        // Comes last: it reads the tracked routines from the focus preferences and resolves each
        // through the index.
        co_await refreshTrackedRoutineProgress();
    } catch (...) {
        // Without this reset a failed load would leave observers showing the loading state for
        // good. The exception still goes on to the caller.
        isLoading.set(false);
        throw;
    }
    isLoading.set(false);
}

QCoro::Task<void> AdhkarV2Controller::loadPersistedState() {
    // The day counts fix the day key to today's plain local date and read
    // its counts, routine caches and focus preferences.
    co_await m_dayCounts->loadPersistedState();
}

// The whole set is read anew instead of edited, because a key taken out of one collection may
// still be held by another. A failing read leaves the old set untouched.
QCoro::Task<void> AdhkarV2Controller::rebuildAzkariSavedKeys() {
    QSet<QString> keys = co_await m_userState->loadAllOfficialKeysInCollections();
    sessionState().savedKeys = std::move(keys);
}

// Recomputes only routines that are both in the fixed list and tracked by the user; progress of
// other categories is not touched. Results are stored under the reader id, so
// cat_after_salah_daily is kept as cat_after_salah_prayer, the id that categoryProgress looks up.
QCoro::Task<void> AdhkarV2Controller::refreshTrackedRoutineProgress() {
    // A copy, so a change of preferences during the waits below does not disturb the loop.
    const QStringList tracked = m_dayCounts->focusPreferences().trackedRoutineIds;
    for (const QString& routine : adhkarV2RoutineCategoryIds()) {
        if (!tracked.contains(routine)) continue;
        const QString reader = resolveReaderCategoryId(routine);
        const QList<AdhkarV2CategoryEntry> entries = co_await m_repository->getEntriesForCategory(reader);
        sessionState().refreshCategoryProgress(reader, entries);
    }
}

QCoro::Task<QList<AdhkarV2CategoryEntry>> AdhkarV2Controller::loadCategoryEntries(QString id) {
    co_return co_await m_repository->getEntriesForCategory(resolveReaderCategoryId(id));
}

// Tries four answers in order: the daily grid's reader, the id itself if its category has entries,
// the legacy replacement, and finally the id unchanged. cat_distress, for example, is not in the
// grid and has no filled category, so it becomes cat_dua_distress; an unknown id comes back as it
// was, and callers then find nothing under it.
QString AdhkarV2Controller::resolveReaderCategoryId(const QString& id) const {
    if (const auto reader = dailyGridReader(id)) return *reader;
    const auto it = categoryIndex.constFind(id);
    // A category that exists but holds no entries does not count, so an emptied old id still
    // reaches its replacement.
    if (it != categoryIndex.constEnd() && it->itemCount > 0) return id;
    const auto legacy = adhkarV2LegacyCategoryIds().constFind(id);
    if (legacy != adhkarV2LegacyCategoryIds().constEnd()) return *legacy;
    return id;
}

// An exact lookup without legacy or grid resolving. Hidden categories are returned, and before the
// first home load the result is nullopt.
std::optional<AdhkarV2Category> AdhkarV2Controller::categoryById(const QString& id) const {
    const auto it = categoryIndex.constFind(id);
    if (it == categoryIndex.constEnd()) return std::nullopt;
    return *it;
}

// The result follows the order of the given ids. Hidden and unknown ids are skipped, so it can be
// shorter than the request.
QList<AdhkarV2Category> AdhkarV2Controller::categoriesByIds(const QStringList& ids) const {
    QList<AdhkarV2Category> out;
    for (const QString& id : ids) {
        if (adhkarV2HiddenCategoryIds().contains(id)) continue;
        const auto it = categoryIndex.constFind(id);
        if (it != categoryIndex.constEnd()) out << *it;
    }
    return out;
}

// Here the category's own count comes first and the grid's reader second, the reverse of
// resolveReaderCategoryId. With cat_after_salah_daily absent from the index, the count shown is
// that of cat_after_salah_prayer. Legacy replacements are not followed for ids outside the grid.
int AdhkarV2Controller::dailyGridDisplayCount(const QString& id) const {
    const auto it = categoryIndex.constFind(id);
    if (it != categoryIndex.constEnd() && it->itemCount > 0) return it->itemCount;
    const auto reader = dailyGridReader(id);
    if (!reader) return it != categoryIndex.constEnd() ? it->itemCount : 0;
    return categoryIndex.value(*reader).itemCount;
}

// Takes any id and resolves it first, whereas progressForCategory expects a reader id and looks it
// up as given.
double AdhkarV2Controller::categoryProgress(const QString& id) {
    return progressForCategory(resolveReaderCategoryId(id));
}

// Const for its readers, yet a read on a new date starts the loading of that day. It never waits:
// the caller gets 0 at once and is told through isLoading when fresh values are there.
double AdhkarV2Controller::progressForCategory(const QString& categoryId) const {
    const AdhkarV2SessionState& session = sessionState();
    // An empty day key means no state has been loaded yet; that is not a change of day, so the
    // plain lookup below answers.
    if (!session.dayKey.isEmpty() && session.dayKey != AdhkarV2UserStateRepository::localDayKey()) {
        // Yesterday's progress is not today's: show none and load the new
        // day. The controller lives as long as the program.
        auto* self = const_cast<AdhkarV2Controller*>(this);
        // A repaint may ask for several categories in a row; the flag lets only the first stale
        // read start the load.
        if (!self->m_followingDay) {
            // Set before the start, because the task may run to its end inside startKept and clear
            // the flag. Set afterwards, it would stay true and block the next change of day.
            self->m_followingDay = true;
            self->startKept(self->followNewDay());
        }
        return 0;
    }
    return session.categoryProgress.value(categoryId, 0.0);
}

QCoro::Task<void> AdhkarV2Controller::followNewDay() {
    try {
        // Awaited into a local, not inside the condition: GCC 12 leaks a task
        // awaited in a condition, and crashes when that task has to wait.
        const bool newDay = co_await m_dayCounts->ensureCurrentDay();
        // False means the day counts had already moved to the current date, so there is nothing to
        // recompute; the observers are still notified below.
        if (newDay) co_await refreshTrackedRoutineProgress();
    } catch (...) {
        // Cleared on failure as well, so the next stale read tries again.
        m_followingDay = false;
        throw;
    }
    // Cleared before the refresh: observers it wakes may read progress, and they must be able to
    // start another follow if the date has moved once more.
    m_followingDay = false;
    // Observers (the sidebar) read the new day's progress.
    isLoading.refresh();
}

// The id is passed on unresolved, so callers give the reader id that progressForCategory will
// later be asked for.
void AdhkarV2Controller::refreshCategoryProgress(const QString& categoryId,
                                                 const QList<AdhkarV2CategoryEntry>& entries) {
    sessionState().refreshCategoryProgress(categoryId, entries);
}

FaGlyph AdhkarV2Controller::iconForCategory(const QString& key) const {
    return AdhkarV2Navigation::iconForCategory(key);
}

// Lists title hits before text hits, each group in repository order, with at most kSearchLimit
// rows in all. It needs no home load, only the repository.
QCoro::Task<QList<AdhkarV2SearchRow>> AdhkarV2Controller::searchAdhkarText(QString query) {
    const QString needle = normalizeArabicForQuranSearch(query);
    // The length is measured after normalizing. A single letter with a vowel mark and spaces
    // around it shrinks to one character and finds nothing, as would an empty query.
    if (needle.size() < 2) co_return {};
    // The first search long enough to run builds the normalized index, and later ones reuse it, so
    // normalizing the whole content is paid for once.
    if (!m_searchIndex) {
        const QList<AdhkarV2SearchRow> rows = co_await m_repository->getSearchableEntries();
        QList<SearchRecord> index;
        index.reserve(rows.size());
        for (const auto& row : rows)
            index.push_back(
                {row, normalizeArabicForQuranSearch(row.displayTitleAr), normalizeArabicForQuranSearch(row.textAr)});
        // Stored only when complete: if the read above throws, the index stays unset and the next
        // search builds it.
        m_searchIndex = std::move(index);
    }
    QList<AdhkarV2SearchRow> titles;
    QList<AdhkarV2SearchRow> texts;
    // There is no wait inside this loop, so another search finishing its own build cannot replace
    // the index while it is being walked.
    for (const SearchRecord& r : *m_searchIndex) {
        // A row matching in both fields is listed once, as a title hit. Text hits stop being
        // collected at 40 but the scan goes on, since a title found later must still lead; only 40
        // title hits end it early.
        if (r.title.contains(needle)) {
            titles << r.row;
            if (titles.size() >= kSearchLimit) break;
        } else if (texts.size() < kSearchLimit && r.text.contains(needle)) {
            texts << r.row;
        }
    }
    titles += texts;
    // One title hit and 40 text hits make 41 rows, so the last text hit is cut.
    if (titles.size() > kSearchLimit) titles.resize(kSearchLimit);
    co_return titles;
}

// Answers at once from the loaded list, ignoring spaces at either end of both names. Passing the
// collection's own id lets a rename keep its name. Creating and renaming do not rely on this and
// ask the store.
bool AdhkarV2Controller::isCustomCollectionNameTaken(const QString& name,
                                                     const std::optional<QString>& excludeCollectionId) const {
    const QString wanted = name.trimmed();
    for (const auto& c : customCollections.value()) {
        if (excludeCollectionId && c.collectionId == *excludeCollectionId) continue;
        if (c.name.trimmed() == wanted) return true;
    }
    return false;
}

// Returns nullopt for a name that is blank, too long or taken; a failing store throws instead. The
// length limit applies after trimming, so spaces at the ends do not count against the user.
QCoro::Task<std::optional<AdhkarV2CustomCollection>> AdhkarV2Controller::createCustomCollection(QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > kAdhkarV2CollectionNameMax) co_return std::nullopt;
    const bool taken = co_await m_userState->customCollectionNameExists(trimmed);
    if (taken) co_return std::nullopt;
    AdhkarV2CustomCollection created = co_await m_userState->createCustomCollection(trimmed);
    co_await loadCustomCollections();
    co_return std::optional<AdhkarV2CustomCollection>(std::move(created));
}

// Saved keys are rebuilt as well, since entries held only by this collection are no longer saved
// anywhere.
QCoro::Task<void> AdhkarV2Controller::deleteCustomCollection(QString collectionId) {
    co_await m_userState->deleteCustomCollection(collectionId);
    co_await loadCustomCollections();
    co_await rebuildAzkariSavedKeys();
}

// The list is read before the observable is set, so a failing read keeps the previous list.
QCoro::Task<void> AdhkarV2Controller::loadCustomCollections() {
    QList<AdhkarV2CustomCollection> list = co_await m_userState->loadCustomCollections();
    customCollections.set(std::move(list));
}

// Works before the first home load too, by asking the repository; that answer is not stored in
// identityMaps.
QCoro::Task<AdhkarV2IdentityMaps> AdhkarV2Controller::currentIdentityMaps() {
    if (identityMaps) co_return AdhkarV2IdentityMaps(*identityMaps);
    co_return co_await m_repository->getIdentityMaps();
}

// Rebuilds the collection in its stored key order from two sources: the user's written duas and
// content entries. Keys that lead to nothing are skipped, so the result can be shorter than the
// collection's key list.
QCoro::Task<QList<AdhkarV2CategoryEntry>> AdhkarV2Controller::loadCustomCollectionEntries(QString collectionId) {
    const QStringList keys = co_await m_userState->loadCustomCollectionEntryKeys(collectionId);
    if (keys.isEmpty()) co_return {};
    const AdhkarV2IdentityMaps maps = co_await currentIdentityMaps();
    QStringList custom;
    for (const QString& k : keys)
        if (adhkarV2IsUserCustomItemKey(k)) custom << k;
    // The written duas are fetched in one call and looked up by key below, which keeps them in
    // place among the content entries.
    const QHash<QString, AdhkarV2UserCustomItem> duas = co_await m_userState->loadUserCustomItemsByKeys(custom);
    QList<AdhkarV2CategoryEntry> out;
    for (const QString& key : keys) {
        if (adhkarV2IsUserCustomItemKey(key)) {
            const auto it = duas.constFind(key);
            if (it != duas.constEnd()) out << categoryEntryFromCustomItem(*it);
            // Skips the content lookup even when the dua was not found, because its key belongs to
            // the user's items alone.
            continue;
        }
        // An old content key is first mapped to its current one, so a collection saved with it
        // still shows the entry.
        const std::optional<AdhkarV2CategoryEntry> entry =
            co_await m_repository->getCategoryEntryByKey(maps.resolve(key));
        if (entry) out << *entry;
    }
    co_return out;
}

// Gives a written dua the shape of a content entry, so both kinds can stand in one list.
AdhkarV2CategoryEntry AdhkarV2Controller::categoryEntryFromCustomItem(const AdhkarV2UserCustomItem& item) {
    AdhkarV2CategoryEntry e;
    // With seed 0 the id depends on the key alone. Different keys can share a hash, so entryKey
    // remains the real identity.
    e.id = qint64(qHash(item.itemKey, 0));
    e.entryKey = item.itemKey;
    e.entryFingerprint = item.itemKey;
    e.textUnitId = 0;
    e.contextKey = QStringLiteral("custom:user");
    // The title is left empty both when the user chose to hide it and when none was written.
    e.displayTitleAr = item.showTitle && !item.titleAr.isEmpty() ? item.titleAr : QString();
    e.repeatCount = item.repeatCount;
    e.verificationStatus = QStringLiteral("user_custom");
    e.scholarlyReviewStatus = QStringLiteral("user_custom");
    e.textAr = item.textAr;
    e.textNorm = item.textAr;
    return e;
}

// Returns false, having written nothing, for a blank or over-long text or an over-long title. The
// title is checked even when showTitle is false, since it is passed to the store either way.
QCoro::Task<bool> AdhkarV2Controller::addCustomDuaToCollection(QString collectionId, bool showTitle, QString text,
                                                               QString title) {
    const QString body = text.trimmed();
    if (body.isEmpty() || body.size() > kAdhkarV2DuaTextMax) co_return false;
    const QString heading = title.trimmed();
    if (heading.size() > kAdhkarV2DuaTitleMax) co_return false;
    // The dua and its place in the collection are written together, so a
    // failed append leaves no dua that no collection shows.
    co_await m_userState->addUserCustomItemToCollection(collectionId, showTitle, body, heading);
    co_await loadCustomCollections();
    co_return true;
}

// collectionIds is the full set that should hold the entry afterwards, not a list of additions: an
// empty set takes the entry out of every collection.
QCoro::Task<void> AdhkarV2Controller::syncEntryToAzkariCollections(QString entryKey, QSet<QString> collectionIds) {
    QStringList ids(collectionIds.begin(), collectionIds.end());
    // A QSet has no fixed order; sorting hands the store the same sequence for the same choice.
    ids.sort();
    co_await m_userState->syncOfficialEntryInCollections(entryKey, ids);
    co_await rebuildAzkariSavedKeys();
    co_await loadCustomCollections();
}

// The given key is resolved before comparing, so an old key still finds collections that store the
// current one. Keys are read from the store once per collection.
QCoro::Task<QList<AdhkarV2CustomCollection>> AdhkarV2Controller::collectionsContainingEntry(QString entryKey) {
    const AdhkarV2IdentityMaps maps = co_await currentIdentityMaps();
    const QString resolved = maps.resolve(entryKey);
    // Held as a copy, because a reload during the waits below may replace the observable's list.
    const QList<AdhkarV2CustomCollection> all = customCollections.value();
    QList<AdhkarV2CustomCollection> out;
    for (const auto& c : all) {
        const QStringList keys = co_await m_userState->loadCustomCollectionEntryKeys(c.collectionId);
        if (keys.contains(resolved)) out << c;
    }
    co_return out;
}

QCoro::Task<int> AdhkarV2Controller::countCollectionEntries(QString collectionId) {
    co_return co_await m_repository->countCollectionEntries(collectionId);
}

// A collection must be marked browsable in the content and also be on the curated list; either one
// alone is not enough.
QCoro::Task<QList<AdhkarV2Collection>> AdhkarV2Controller::loadBrowsableCollections() {
    const QList<AdhkarV2Collection> all = co_await m_repository->getCollections();
    QList<AdhkarV2Collection> out;
    for (const auto& c : all)
        if (c.isBrowsable && adhkarV2BrowsableCollectionIds().contains(c.id)) out << c;
    co_return out;
}

// Has a second effect besides its result: each category, hidden ones included, is put into
// categoryIndex, replacing an earlier row with the same id. loadChildCategories does the same.
QCoro::Task<QList<AdhkarV2Category>> AdhkarV2Controller::loadSectionCategories() {
    const QList<AdhkarV2Category> list = co_await m_repository->getCategoriesForSection();
    for (const auto& c : list) categoryIndex.insert(c.id, c);
    co_return withoutHidden(list);
}

QCoro::Task<QList<AdhkarV2Category>> AdhkarV2Controller::loadChildCategories() {
    const QList<AdhkarV2Category> list = co_await m_repository->getChildCategories();
    for (const auto& c : list) categoryIndex.insert(c.id, c);
    co_return withoutHidden(list);
}

// The reload brings the new item counts, and the rebuild drops the key from the saved ones only if
// no other collection still holds it.
QCoro::Task<void> AdhkarV2Controller::removeEntryFromCustomCollection(QString collectionId, QString entryKey) {
    co_await m_userState->removeEntryFromCustomCollection(collectionId, entryKey);
    co_await loadCustomCollections();
    co_await rebuildAzkariSavedKeys();
}

// Same limits as in creating, with false for a refusal.
QCoro::Task<bool> AdhkarV2Controller::renameCustomCollection(QString collectionId, QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > kAdhkarV2CollectionNameMax) co_return false;
    // The collection's own id is passed along so that its present name does not count as taken.
    const bool taken = co_await m_userState->customCollectionNameExists(trimmed, collectionId);
    if (taken) co_return false;
    co_await m_userState->renameCustomCollection(collectionId, trimmed);
    co_await loadCustomCollections();
    co_return true;
}

// For collections of the content store; the user's own are read by loadCustomCollectionEntries.
QCoro::Task<QList<AdhkarV2CategoryEntry>> AdhkarV2Controller::loadCollectionEntries(QString collectionId) {
    co_return co_await m_repository->getEntriesForCollection(collectionId);
}

// This and the three methods below only pass their arguments on. They are moved because this frame
// does not use them again.
QCoro::Task<void> AdhkarV2Controller::setDoneCountForEntry(AdhkarV2CategoryEntry entry, int count, int position,
                                                           std::optional<QString> categoryId,
                                                           QList<AdhkarV2CategoryEntry> entries) {
    co_await m_dayCounts->setDoneCountForEntry(std::move(entry), count, position, std::move(categoryId),
                                               std::move(entries));
}

QCoro::Task<void> AdhkarV2Controller::incrementDoneForEntry(AdhkarV2CategoryEntry entry, int position,
                                                            std::optional<QString> categoryId,
                                                            QList<AdhkarV2CategoryEntry> entries) {
    co_await m_dayCounts->incrementDoneForEntry(std::move(entry), position, std::move(categoryId), std::move(entries));
}

QCoro::Task<void> AdhkarV2Controller::setDoneCountForPersonalEntry(AdhkarV2CategoryEntry entry, int count) {
    co_await m_dayCounts->setDoneCountForPersonalEntry(std::move(entry), count);
}

QCoro::Task<void> AdhkarV2Controller::incrementDoneForPersonalEntry(AdhkarV2CategoryEntry entry) {
    co_await m_dayCounts->incrementDoneForPersonalEntry(std::move(entry));
}

// A new pin goes to the end, so the list keeps the order of pinning. Observers are told before the
// save, which means the screen changes even if saving fails.
void AdhkarV2Controller::togglePinnedCategory(const QString& id) {
    QStringList pins = pinnedCategoryIds.value();
    if (pins.contains(id))
        pins.removeAll(id);
    else
        pins << id;
    pinnedCategoryIds.set(pins);
    try {
        preferences().setStringList(QString::fromLatin1(kPinnedCategoriesKey), pins);
    } catch (...) {
        // A store that cannot save keeps the pins for this run.
    }
}
