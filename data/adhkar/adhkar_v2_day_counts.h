#pragma once

#include "data/adhkar/adhkar_v2_custom_collections.h"
#include "data/adhkar/adhkar_v2_session_state.h"
#include "data/adhkar/adhkar_v2_user_state_repository.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class AdhkarV2Repository;

// A row of the daily grid: the reader category that shows a routine, and
// its title.
struct AdhkarV2DailyGridOpen {
    QString routineId;
    QString readerCategoryId;
    QString title;
};

// The six daily routines in grid order.
const QList<AdhkarV2DailyGridOpen>& adhkarV2DailyGrid();
// A routine id to the reader category the grid opens for it; any other id
// to itself (the scope that older counts are moved into).
QString adhkarV2ReaderCategoryForRoutine(const QString& routineId);

// The day's counts of the adhkar collections: the session state and its
// writes to the user-state store, one count at a time. The day is the plain
// local date; before every count and every reader opening the date is
// compared with the session's, and the day's state is loaded afresh when it
// moved on, so a program left running over midnight never credits
// yesterday's counts or routines.
class AdhkarV2DayCounts {
public:
    explicit AdhkarV2DayCounts(std::shared_ptr<AdhkarV2UserStateRepository> store);

    AdhkarV2UserStateRepository& store() { return *m_store; }
    AdhkarV2SessionState& session() { return m_session; }
    const AdhkarV2SessionState& session() const { return m_session; }
    const AdhkarV2FocusPreferences& focusPreferences() const { return m_focus; }

    // Carries older state over to the current content (identity, then
    // scopes), then loads the day.
    QCoro::Task<void> loadHomeState(AdhkarV2Repository& content);
    // Today's key, counts, routine caches and focus preferences.
    QCoro::Task<void> loadPersistedState();
    // Loads the day afresh when the local date is not the session's; true
    // when it did. Readers call it when they open.
    QCoro::Task<bool> ensureCurrentDay();

    QCoro::Task<void> setDoneCountForEntry(AdhkarV2CategoryEntry entry, int count, int position,
                                           std::optional<QString> categoryId, QList<AdhkarV2CategoryEntry> entries);
    QCoro::Task<void> incrementDoneForEntry(AdhkarV2CategoryEntry entry, int position,
                                            std::optional<QString> categoryId, QList<AdhkarV2CategoryEntry> entries);
    QCoro::Task<void> setDoneCountForPersonalEntry(AdhkarV2CategoryEntry entry, int count);
    QCoro::Task<void> incrementDoneForPersonalEntry(AdhkarV2CategoryEntry entry);

    // The routine a reader's counts belong to, or none.
    static std::optional<QString> routineCategoryIdForReader(const QString& readerId);

private:
    QCoro::Task<void> reload();

    std::shared_ptr<AdhkarV2UserStateRepository> m_store;
    AdhkarV2SessionState m_session;
    AdhkarV2FocusPreferences m_focus;
    std::optional<QFuture<void>> m_loading;
};
