/*
 * Keeps one local day's counts in the session and the user-state store in step. A count first
 * checks the date and reloads the session if the day has changed, then changes the session, then
 * writes the store; counts made in a category go on to update the routine behind it and the
 * category's progress. The daily grid links the two kinds of id, reader category and routine, in
 * both directions. Increments read the current count only after the date check, then hand over to
 * the matching setter.
 */
#include "data/adhkar/adhkar_v2_day_counts.h"

#include "core/content/shared_task.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "platform/base/clock.h"

#include <qcoro/qcorofuture.h>

// For most rows both ids are equal. They differ for the after-prayer and Quran rows, so a routine
// id can't simply stand in for a reader id. The list is static, so the returned reference stays
// valid after the call.
const QList<AdhkarV2DailyGridOpen>& adhkarV2DailyGrid() {
    static const QList<AdhkarV2DailyGridOpen> grid{
        {QStringLiteral("cat_sabah"), QStringLiteral("cat_sabah"), QStringLiteral("أذكار الصباح")},
        {QStringLiteral("cat_masaa"), QStringLiteral("cat_masaa"), QStringLiteral("أذكار المساء")},
        {QStringLiteral("cat_after_salah_daily"), QStringLiteral("cat_after_salah_prayer"),
         QStringLiteral("أذكار بعد الصلاة")},
        {QStringLiteral("cat_sleep"), QStringLiteral("cat_sleep"), QStringLiteral("أذكار النوم")},
        {QStringLiteral("cat_wakeup"), QStringLiteral("cat_wakeup"), QStringLiteral("أذكار الاستيقاظ")},
        {QStringLiteral("cat_quran_duas"), QStringLiteral("cat_book_quran"), QStringLiteral("أدعية من القرآن")},
    };
    return grid;
}

// For example, "cat_after_salah_daily" becomes "cat_after_salah_prayer", while "cat_hisn_040"
// matches no row and comes back unchanged.
QString adhkarV2ReaderCategoryForRoutine(const QString& routineId) {
    for (const auto& row : adhkarV2DailyGrid())
        if (row.routineId == routineId) return row.readerCategoryId;
    return routineId;
}

AdhkarV2DayCounts::AdhkarV2DayCounts(std::shared_ptr<AdhkarV2UserStateRepository> store) : m_store(std::move(store)) {}

// User collections are ruled out first, then the grid is searched by reader id: "cat_book_quran"
// gives "cat_quran_duas".
std::optional<QString> AdhkarV2DayCounts::routineCategoryIdForReader(const QString& readerId) {
    if (adhkarV2IsCustomReaderCategory(readerId)) return std::nullopt;
    for (const auto& row : adhkarV2DailyGrid())
        if (row.readerCategoryId == readerId) return row.routineId;
    // Catches routine ids used directly as reader ids. "cat_after_salah_daily" depends on it,
    // being no reader id in the grid. "cat_quran_duas" is not listed and so yields none.
    static const QStringList routines{QStringLiteral("cat_sabah"), QStringLiteral("cat_masaa"),
                                      QStringLiteral("cat_after_salah_daily"), QStringLiteral("cat_sleep"),
                                      QStringLiteral("cat_wakeup")};
    if (routines.contains(readerId)) return readerId;
    return std::nullopt;
}

QCoro::Task<void> AdhkarV2DayCounts::loadHomeState(AdhkarV2Repository& content) {
    // The identity migration rewrites the keys of the older counts that the
    // scope migration then moves, so it runs first.
    const AdhkarV2IdentityMaps maps = co_await content.getIdentityMaps();
    co_await m_store->migrateToStableIdentityKeys(maps);
    co_await m_store->migrateCompletionToScopes(adhkarV2ReaderCategoryForRoutine);
    // Loading comes last so that the session is filled from the migrated rows.
    co_await loadPersistedState();
}

QCoro::Task<void> AdhkarV2DayCounts::reload() {
    // The day is read once, so the counts and the routines are loaded for the same date even if
    // midnight passes between the two awaits.
    const QString day = AdhkarV2UserStateRepository::localDayKey();
    auto counts = co_await m_store->loadCompletionForDay(day);
    auto routines = co_await m_store->loadAllRoutineProgressForDay(day);
    auto focus = co_await m_store->loadFocusPreferences();
    // A reload on the same day keeps the categories' progress (readers set
    // it, and only the tracked routines are recomputed); a new day has none.
    if (m_session.dayKey != day) m_session.categoryProgress.clear();
    // Must follow the comparison above, which needs the previous key to notice a new day.
    m_session.dayKey = day;
    m_session.counts = std::move(counts);
    // The caches are rebuilt from the stored snapshots alone. Nothing suspends between here and
    // the end, so no other coroutine on this thread sees them half filled.
    m_session.routineProgress.clear();
    for (const auto& snapshot : routines) {
        AdhkarV2RoutineProgressCache cache;
        cache.lastPosition = snapshot.lastPosition;
        for (const QString& key : snapshot.completedEntryKeys)
            if (!cache.completedEntryKeys.contains(key)) cache.completedEntryKeys << key;
        cache.routineDone = snapshot.routineDone;
        m_session.routineProgress.insert(snapshot.routineCategoryId, cache);
    }
    m_focus = std::move(focus);
}

QCoro::Task<void> AdhkarV2DayCounts::loadPersistedState() {
    // Callers arriving while a load runs share it.
    if (!m_loading || m_loading->isFinished()) m_loading = shareTask(reload());
    // Awaits its own copy, because once the load finishes another caller may put a new future into
    // m_loading before this one resumes.
    QFuture<void> loading = *m_loading;
    co_await loading;
}

QCoro::Task<bool> AdhkarV2DayCounts::ensureCurrentDay() {
    if (m_session.dayKey == AdhkarV2UserStateRepository::localDayKey()) co_return false;
    co_await loadPersistedState();
    co_return true;
}

// The arguments are taken by value since the coroutine uses them after suspending, when a caller's
// references might be gone.
QCoro::Task<void> AdhkarV2DayCounts::setDoneCountForEntry(AdhkarV2CategoryEntry entry, int count, int position,
                                                          std::optional<QString> categoryId,
                                                          QList<AdhkarV2CategoryEntry> entries) {
    co_await ensureCurrentDay();
    const QString scope = categoryId.value_or(QString());
    m_session.setDoneCountForEntry(entry, count, scope);
    // One copy of the key serves both the count and the routine row, so the two are stored under
    // the same day even if the session's key changes during the write.
    const QString day = m_session.dayKey;
    co_await m_store->setDoneCount(day, entry.entryKey, count, scope);
    // Without a category the count is stored under an empty scope, and there is no routine or
    // progress to update.
    if (!categoryId) co_return;
    if (const auto routine = routineCategoryIdForReader(*categoryId)) {
        auto& cache = m_session.routineProgressFor(*routine);
        // The completed keys have to be updated before the routine's done flag is recomputed from
        // them.
        cache.noteEntryProgress(count, entry, position, adhkarV2EntryTarget(entry));
        cache.recomputeRoutineDone(entries);
        // Copies the cache before the next await. The reference must not be used after it, because
        // a reload clears the map that holds the cache.
        AdhkarV2RoutineProgressSnapshot snapshot{
            *routine, day, cache.lastPosition, cache.completedEntryKeys, cache.routineDone, Clock::get().nowMs()};
        co_await m_store->saveRoutineProgress(std::move(snapshot));
    }
    // Runs for categories without a routine too. This progress lives in the session and is not
    // written to the store here.
    m_session.refreshCategoryProgress(*categoryId, entries);
}

QCoro::Task<void> AdhkarV2DayCounts::incrementDoneForEntry(AdhkarV2CategoryEntry entry, int position,
                                                           std::optional<QString> categoryId,
                                                           QList<AdhkarV2CategoryEntry> entries) {
    // A new day starts counting from its own count, not yesterday's.
    co_await ensureCurrentDay();
    // Has to be worked out before the next line moves the entry and the category away.
    const int next = m_session.doneCountForEntry(entry, categoryId.value_or(QString())) + 1;
    co_await setDoneCountForEntry(std::move(entry), next, position, std::move(categoryId), std::move(entries));
}

// Uses no category, so the count gets the empty scope and touches neither a routine nor a
// category's progress.
QCoro::Task<void> AdhkarV2DayCounts::setDoneCountForPersonalEntry(AdhkarV2CategoryEntry entry, int count) {
    co_await ensureCurrentDay();
    m_session.setDoneCountForEntry(entry, count);
    co_await m_store->setDoneCount(m_session.dayKey, entry.entryKey, count);
}

QCoro::Task<void> AdhkarV2DayCounts::incrementDoneForPersonalEntry(AdhkarV2CategoryEntry entry) {
    co_await ensureCurrentDay();
    // Read after the date check, so the first count of a new day builds on that day's stored
    // value.
    const int next = m_session.doneCountForEntry(entry) + 1;
    co_await setDoneCountForPersonalEntry(std::move(entry), next);
}
