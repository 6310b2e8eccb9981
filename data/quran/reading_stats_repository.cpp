#include "data/quran/reading_stats_repository.h"

#include "core/services/registry.h"
#include "data/database/damaged_store.h"
#include "platform/base/clock.h"
#include "platform/paths/app_paths.h"

#include <QDebug>
#include <QDir>

#include <algorithm>
#include <map>

namespace {

QDate parseKey(const QString& key) {
    const QDate date = QDate::fromString(key, Qt::ISODate);
    if (!date.isValid()) throw SqliteError(QStringLiteral("\"%1\" is not a day").arg(key));
    return date;
}

void createReadingLog(SqliteDatabase& db) {
    db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS reading_log (date TEXT PRIMARY KEY, pages_read INTEGER NOT NULL DEFAULT 0)"));
}

// A day read back from a damaged file counts only when it is a day and
// something was read on it: the primary key lets a NULL or a stray text
// through, and a row of 0 pages is no reading. A day the damage gives twice
// keeps its larger count and is told once, so the number the user hears is
// the days that came back.
bool copyReadingDay(SqliteDatabase& db, const QString& table, const SqlRow& row) {
    if (table != QStringLiteral("reading_log")) return insertCommonColumns(db, table, row);
    const QVariant dateValue = row.value(QStringLiteral("date"));
    if (dateValue.typeId() != QMetaType::QString) return false;
    const QString key = dateValue.toString();
    const QDate date = QDate::fromString(key, Qt::ISODate);
    if (!date.isValid() || ReadingStatsRepository::dayKey(date) != key) return false;
    bool whole = false;
    const qlonglong pages = row.value(QStringLiteral("pages_read")).toLongLong(&whole);
    if (!whole || pages <= 0) return false;
    const SqlRows there =
        db.rawQuery(QStringLiteral("SELECT pages_read FROM reading_log WHERE date = ?"), QVariantList{key});
    if (!there.isEmpty()) {
        db.rawUpdate(QStringLiteral("UPDATE reading_log SET pages_read = MAX(pages_read, ?) WHERE date = ?"),
                     {pages, key});
        return false;
    }
    db.rawInsert(QStringLiteral("INSERT INTO reading_log (date, pages_read) VALUES (?, ?)"), {key, pages});
    return true;
}

// A damaged file gives the days that still read; the user is told how many.
UserStoreLayout readingStatsLayout() {
    UserStoreLayout layout;
    layout.store = user_notice::Store::readingStats;
    layout.schemaVersion = 1;
    layout.createSchema = createReadingLog;
    layout.tables = {QStringLiteral("reading_log")};
    layout.counted = layout.tables;
    layout.copyRow = copyReadingDay;
    return layout;
}

}  // namespace

ReadingStatsRepository& ReadingStatsRepository::instance() {
    auto& registry = Registry::instance();
    // The registry holds the one store, so a profile moved to other folders
    // (a fresh registry) gets a store over its own file.
    if (!registry.isRegistered<ReadingStatsRepository>())
        registry.lazyPut<ReadingStatsRepository>([] {
            return std::make_shared<ReadingStatsRepository>(
                QDir(AppPaths::documents()).filePath(QStringLiteral("reading_stats.db")));
        });
    return registry.find<ReadingStatsRepository>();
}

ReadingStatsRepository::ReadingStatsRepository(QString path) : m_path(std::move(path)) {}

QString ReadingStatsRepository::dayKey(QDate date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDate ReadingStatsRepository::saturdayOf(QDate date) {
    // Monday 1 .. Sunday 7: Saturday steps back 0 days, Sunday 1, Friday 6.
    return date.addDays(-((date.dayOfWeek() + 1) % 7));
}

QDate ReadingStatsRepository::today() { return Clock::get().now().toLocalTime().date(); }

QCoro::Task<std::shared_ptr<SqliteDatabase>> ReadingStatsRepository::database() {
    if (m_db && m_db->isOpen()) co_return std::shared_ptr<SqliteDatabase>(m_db);
    auto db = openUserStore(m_path, readingStatsLayout(), {}, [](SqliteDatabase& db) {
        if (db.userVersion() < 1) {
            db.transaction([](SqliteDatabase& d) {
                createReadingLog(d);
                d.setUserVersion(1);
            });
        }
    });
    m_db = db;
    co_return std::shared_ptr<SqliteDatabase>(m_db);
}

QCoro::Task<void> ReadingStatsRepository::logPageRead(int page) {
    // The set is tested and filled before the first wait, so back-to-back
    // calls for one page count it once.
    const QString key = dayKey(today());
    if (key != m_todayKey) {
        m_todayKey = key;
        m_countedToday.clear();
    }
    if (m_countedToday.contains(page)) co_return;
    m_countedToday.insert(page);
    // Each page read is its own kept change: a full disk keeps every page's
    // count, not only the last.
    QList<StoreWrites::Change> changes{
        {QStringLiteral("page %1 %2").arg(key).arg(page), [key](SqliteDatabase& d) {
             if (d.rawUpdate(QStringLiteral("UPDATE reading_log SET pages_read = pages_read + 1 WHERE date = ?"),
                             {key}) == 0)
                 d.rawInsert(QStringLiteral("INSERT INTO reading_log (date, pages_read) VALUES (?, 1)"), {key});
         }}};
    try {
        auto db = co_await database();
        bool damaged = false;
        try {
            m_writes.write(db, changes);
        } catch (const SqliteError& e) {
            if (!isDamagedDatabaseError(e)) throw;
            damaged = true;
        }
        if (damaged) {
            // The file went bad under the open store: opened again, it is set
            // aside and rebuilt from what still reads (the user is told).
            // Today's pages this run counted before this one are in memory;
            // the day holds at least them, after the kept pages' own
            // increments, so none counts twice.
            m_db->close();
            m_db.reset();
            db = co_await database();
            const int counted = int(m_countedToday.size()) - 1;
            if (counted > 0)
                changes.prepend({QStringLiteral("today %1").arg(key), [key, counted](SqliteDatabase& d) {
                                     d.execute(
                                         QStringLiteral("INSERT INTO reading_log (date, pages_read) VALUES (?, ?) "
                                                        "ON CONFLICT (date) DO UPDATE SET pages_read = "
                                                        "MAX(pages_read, excluded.pages_read)"),
                                         {key, counted});
                                 }});
            m_writes.write(db, changes);
        }
    } catch (const std::exception& e) {
        // Neither written nor kept: the page counts when it is read again.
        if (m_todayKey == key) m_countedToday.remove(page);
        qDebug().noquote()
            << QStringLiteral("[reading stats] page %1 not logged: %2").arg(page).arg(QString::fromUtf8(e.what()));
    }
}

std::map<QString, int> ReadingStatsRepository::loggedDays(SqliteDatabase& db) const {
    std::map<QString, int> days;
    for (const SqlRow& row : db.rawQuery(QStringLiteral("SELECT date, pages_read FROM reading_log")))
        days[row.value(QStringLiteral("date")).toString()] += row.value(QStringLiteral("pages_read")).toInt();
    // A page the disk refused is kept under "page <day> <page>": it counts
    // on its day as it will once written.
    for (const auto& [dayAndPage, shown] : m_writes.keptUnder(QStringLiteral("page ")))
        ++days[dayAndPage.section(u' ', 0, 0)];
    return days;
}

QCoro::Task<int> ReadingStatsRepository::getCurrentStreak() {
    try {
        auto db = co_await database();
        QList<QString> read;  // newest first
        const std::map<QString, int> days = loggedDays(*db);
        for (auto it = days.rbegin(); it != days.rend(); ++it)
            if (it->second > 0) read.append(it->first);
        if (read.isEmpty()) co_return 0;
        const QDate now = today();
        const QDate newest = parseKey(read.first());
        if (newest != now && newest != now.addDays(-1)) co_return 0;
        int streak = 1;
        QDate previous = newest;
        for (qsizetype i = 1; i < read.size(); ++i) {
            const QDate date = parseKey(read.at(i));
            if (date.daysTo(previous) != 1) break;
            ++streak;
            previous = date;
        }
        co_return streak;
    } catch (const std::exception&) {
        co_return 0;
    }
}

QCoro::Task<std::optional<DayReading>> ReadingStatsRepository::getBestDay() {
    try {
        auto db = co_await database();
        std::optional<DayReading> best;
        // Days in order: the later of two equal days wins.
        for (const auto& [day, pages] : loggedDays(*db))
            if (!best || pages >= best->pagesRead) best = DayReading{day, pages};
        co_return best;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<int> ReadingStatsRepository::getAllTimeTotalPages() {
    try {
        auto db = co_await database();
        int total = 0;
        for (const auto& [day, pages] : loggedDays(*db)) total += pages;
        co_return total;
    } catch (const std::exception&) {
        co_return 0;
    }
}

QCoro::Task<QList<QDate>> ReadingStatsRepository::getWeeksWithData() {
    auto db = co_await database();
    const std::map<QString, int> days = loggedDays(*db);
    QList<QDate> weeks;
    if (days.empty()) co_return weeks;
    for (const auto& [day, pages] : days) {
        const QDate start = saturdayOf(parseKey(day));
        if (!weeks.contains(start)) weeks.append(start);
    }
    const QDate current = saturdayOf(today());
    if (!weeks.contains(current)) weeks.prepend(current);
    std::sort(weeks.begin(), weeks.end(), std::greater<QDate>());
    co_return weeks;
}

QCoro::Task<QList<DayReading>> ReadingStatsRepository::getWeekData(QDate start) {
    auto db = co_await database();
    const std::map<QString, int> days = loggedDays(*db);
    QList<DayReading> week;
    for (int i = 0; i < 7; ++i) {
        const QString key = dayKey(start.addDays(i));
        const auto day = days.find(key);
        week.append({key, day == days.end() ? 0 : day->second});
    }
    co_return week;
}

QCoro::Task<int> ReadingStatsRepository::getTotalPagesForDateRange(QDate from, QDate to) {
    auto db = co_await database();
    const std::map<QString, int> days = loggedDays(*db);
    int total = 0;
    // Day keys sort as the days do.
    for (auto it = days.lower_bound(dayKey(from)); it != days.end() && it->first <= dayKey(to); ++it)
        total += it->second;
    co_return total;
}
