#pragma once

#include "data/database/store_writes.h"
#include "platform/sqlite/sqlite_database.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>

struct DayReading {
    QString date;  // day key, "YYYY-MM-DD"
    int pagesRead = 0;

    QDate dateTime() const { return QDate::fromString(date, Qt::ISODate); }
    bool operator==(const DayReading&) const = default;
};

// Mushaf pages read per local day, in "reading_stats.db" in the documents
// folder. Days are calendar dates of the computer's zone: streaks, weeks
// (from Saturday) and day keys are worked out on dates, never by adding 24
// hours, so they hold across daylight-saving changes. A damaged file is set
// aside and the store rebuilt with the days that can still be read from it
// (the user is told).
class ReadingStatsRepository {
public:
    // The program's store, over "reading_stats.db" in the documents folder:
    // registered in the service registry at the first call, if the bindings
    // have not registered it yet, and built at its first use.
    static ReadingStatsRepository& instance();
    // Tests: a store over its own file.
    explicit ReadingStatsRepository(QString path);

    // A page counts once per day (remembered in memory). Never fails.
    QCoro::Task<void> logPageRead(int page);
    // Consecutive reading days ending today or yesterday; 0 on any failure.
    QCoro::Task<int> getCurrentStreak();
    // The day with the most pages, the later one on a tie; none on failure.
    QCoro::Task<std::optional<DayReading>> getBestDay();
    QCoro::Task<int> getAllTimeTotalPages();
    // Saturdays of the weeks with readings, newest first, the current week
    // added when it has none; empty with no readings at all.
    QCoro::Task<QList<QDate>> getWeeksWithData();
    QCoro::Task<QList<DayReading>> getWeekData(QDate start);
    QCoro::Task<int> getTotalPagesForDateRange(QDate from, QDate to);

    static QString dayKey(QDate date);
    static QDate saturdayOf(QDate date);

private:
    QCoro::Task<std::shared_ptr<SqliteDatabase>> database();
    // Pages per day key: the file's, with the pages the disk refused (kept,
    // written later) on their days, which every read shows as read.
    std::map<QString, int> loggedDays(SqliteDatabase& db) const;
    static QDate today();

    QString m_path;
    std::shared_ptr<SqliteDatabase> m_db;
    QString m_todayKey;
    QSet<int> m_countedToday;  // written or kept by m_writes
    StoreWrites m_writes{user_notice::Store::readingStats};
};
