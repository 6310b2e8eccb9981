#pragma once

#include "data/adhkar/adhkar_v2_model.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One daily routine's progress on the session's day, in memory.
struct AdhkarV2RoutineProgressCache {
    int lastPosition = 0;
    QStringList completedEntryKeys;  // an ordered set
    bool routineDone = false;

    // Below the target the entry is not complete; at or above it, it is.
    void noteEntryProgress(int count, const AdhkarV2CategoryEntry& entry, int position, int target);
    // Done when the reader shows entries and every one is complete.
    void recomputeRoutineDone(const QList<AdhkarV2CategoryEntry>& entries);
};

// The day's counts and progress of the adhkar collections, in memory.
struct AdhkarV2SessionState {
    QString dayKey;
    QHash<QString, int> counts;  // by completion key; only counts above 0
    QHash<QString, double> categoryProgress;
    QHash<QString, AdhkarV2RoutineProgressCache> routineProgress;
    QSet<QString> savedKeys;  // stable content keys held by a user collection

    int doneCountForEntry(const AdhkarV2CategoryEntry& entry, const QString& scope = {}) const;
    void setDoneCountForEntry(const AdhkarV2CategoryEntry& entry, int count, const QString& scope = {});
    AdhkarV2RoutineProgressCache& routineProgressFor(const QString& routineId);
    // The share of the entries whose count in the category's scope reached
    // their target; an empty list removes the category's fraction.
    void refreshCategoryProgress(const QString& categoryId, const QList<AdhkarV2CategoryEntry>& entries);
    bool isSavedToAzkari(const AdhkarV2CategoryEntry& entry) const { return savedKeys.contains(entry.entryKey); }
};

// An entry's target: its repeat count, at least 1.
int adhkarV2EntryTarget(const AdhkarV2CategoryEntry& entry);
