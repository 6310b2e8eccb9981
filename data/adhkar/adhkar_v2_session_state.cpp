/*
 * Keeps the day's counts and routine progress in memory, without touching the disk. Counts are
 * stored under the key that adhkarV2CompletionKey builds from scope and entry. Fractions and the
 * routine flag are derived on request, so refreshCategoryProgress must follow a change of counts,
 * and recomputeRoutineDone a call of noteEntryProgress.
 */
#include "data/adhkar/adhkar_v2_session_state.h"

#include "data/adhkar/adhkar_v2_user_state_repository.h"

#include <algorithm>

int adhkarV2EntryTarget(const AdhkarV2CategoryEntry& entry) { return entry.repeatCount > 0 ? entry.repeatCount : 1; }

// Works in both directions: lowering a count below the target takes the entry out again.
// routineDone is left as it was.
void AdhkarV2RoutineProgressCache::noteEntryProgress(int count, const AdhkarV2CategoryEntry& entry, int position,
                                                     int target) {
    lastPosition = position;
    if (count < target) {
        completedEntryKeys.removeAll(entry.entryKey);
    } else if (!completedEntryKeys.contains(entry.entryKey)) {
        completedEntryKeys << entry.entryKey;
    }
}

void AdhkarV2RoutineProgressCache::recomputeRoutineDone(const QList<AdhkarV2CategoryEntry>& entries) {
    // all_of is true for an empty list, so without the first test a routine with no entries would
    // count as done.
    routineDone = !entries.isEmpty() && std::all_of(entries.begin(), entries.end(), [this](const auto& e) {
        return completedEntryKeys.contains(e.entryKey);
    });
}

int AdhkarV2SessionState::doneCountForEntry(const AdhkarV2CategoryEntry& entry, const QString& scope) const {
    return counts.value(adhkarV2CompletionKey(scope, entry.entryKey), 0);
}

void AdhkarV2SessionState::setDoneCountForEntry(const AdhkarV2CategoryEntry& entry, int count, const QString& scope) {
    const QString key = adhkarV2CompletionKey(scope, entry.entryKey);
    if (count > 0) {
        counts.insert(key, count);
    } else {
        counts.remove(key);
    }
}

AdhkarV2RoutineProgressCache& AdhkarV2SessionState::routineProgressFor(const QString& routineId) {
    // Creates a default entry for an unknown routine. A later insertion into the hash can
    // invalidate the reference, so it should not be held for long.
    return routineProgress[routineId];
}

void AdhkarV2SessionState::refreshCategoryProgress(const QString& categoryId,
                                                   const QList<AdhkarV2CategoryEntry>& entries) {
    if (entries.isEmpty()) {
        categoryProgress.remove(categoryId);
        return;
    }
    // With targets 3 and 1 and counts 2 and 1, one of two entries is done: 0.5. Partial counts add
    // nothing.
    const auto done = std::count_if(entries.begin(), entries.end(), [&](const auto& e) {
        return doneCountForEntry(e, categoryId) >= adhkarV2EntryTarget(e);
    });
    categoryProgress.insert(categoryId,
                            std::clamp(static_cast<double>(done) / static_cast<double>(entries.size()), 0.0, 1.0));
}
