#include "data/quran/reading_stats_repository.h"

#include "core/services/registry.h"
#include "data/database/damaged_store.h"
#include "platform/base/clock.h"
#include "platform/paths/app_paths.h"

#include <QDebug>
#include <QDir>

#include <algorithm>

namespace {

int totalOf(const SqlRows& rows) { return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("total")).toInt(); }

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
    try {
        auto db = co_await database();
        // Each page read is its own kept change: a full disk keeps every
        // page's count, not only the last.
        m_writes.write(db, QStringLiteral("page %1 %2").arg(key).arg(page), [key](SqliteDatabase& d) {
            if (d.rawUpdate(QStringLiteral("UPDATE reading_log SET pages_read = pages_read + 1 WHERE date = ?"),
                            {key}) == 0)
                d.rawInsert(QStringLiteral("INSERT INTO reading_log (date, pages_read) VALUES (?, 1)"), {key});
        });
    } catch (const std::exception& e) {
        // Neither written nor kept: the page counts when it is read again.
        if (m_todayKey == key) m_countedToday.remove(page);
        qDebug().noquote()
            << QStringLiteral("[reading stats] page %1 not logged: %2").arg(page).arg(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<int> ReadingStatsRepository::getCurrentStreak() {
    try {
        auto db = co_await database();
        const SqlRows rows =
            db->rawQuery(QStringLiteral("SELECT date FROM reading_log WHERE pages_read > 0 ORDER BY date DESC"));
        if (rows.isEmpty()) co_return 0;
        const QDate now = today();
        const QDate newest = parseKey(rows.first().value(QStringLiteral("date")).toString());
        if (newest != now && newest != now.addDays(-1)) co_return 0;
        int streak = 1;
        QDate previous = newest;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const QDate date = parseKey(rows.at(i).value(QStringLiteral("date")).toString());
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
        const SqlRows rows = db->rawQuery(
            QStringLiteral("SELECT date, pages_read FROM reading_log ORDER BY pages_read DESC, date DESC LIMIT 1"));
        if (rows.isEmpty()) co_return std::nullopt;
        co_return DayReading{rows.first().value(QStringLiteral("date")).toString(),
                             rows.first().value(QStringLiteral("pages_read")).toInt()};
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<int> ReadingStatsRepository::getAllTimeTotalPages() {
    try {
        auto db = co_await database();
        co_return totalOf(
            db->rawQuery(QStringLiteral("SELECT COALESCE(SUM(pages_read), 0) AS total FROM reading_log")));
    } catch (const std::exception&) {
        co_return 0;
    }
}

QCoro::Task<QList<QDate>> ReadingStatsRepository::getWeeksWithData() {
    auto db = co_await database();
    SqlQuery q;
    q.columns = {QStringLiteral("date")};
    q.orderBy = QStringLiteral("date DESC");
    const SqlRows rows = db->query(QStringLiteral("reading_log"), q);
    QList<QDate> weeks;
    if (rows.isEmpty()) co_return weeks;
    for (const SqlRow& row : rows) {
        const QDate start = saturdayOf(parseKey(row.value(QStringLiteral("date")).toString()));
        if (!weeks.contains(start)) weeks.append(start);
    }
    const QDate current = saturdayOf(today());
    if (!weeks.contains(current)) weeks.prepend(current);
    std::sort(weeks.begin(), weeks.end(), std::greater<QDate>());
    co_return weeks;
}

QCoro::Task<QList<DayReading>> ReadingStatsRepository::getWeekData(QDate start) {
    auto db = co_await database();
    SqlQuery q;
    q.where = QStringLiteral("date >= ? AND date <= ?");
    q.whereArgs = {dayKey(start), dayKey(start.addDays(6))};
    QHash<QString, int> pages;
    for (const SqlRow& row : db->query(QStringLiteral("reading_log"), q))
        pages.insert(row.value(QStringLiteral("date")).toString(), row.value(QStringLiteral("pages_read")).toInt());
    QList<DayReading> week;
    for (int i = 0; i < 7; ++i) {
        const QString key = dayKey(start.addDays(i));
        week.append({key, pages.value(key)});
    }
    co_return week;
}

QCoro::Task<int> ReadingStatsRepository::getTotalPagesForDateRange(QDate from, QDate to) {
    auto db = co_await database();
    const QVariantList range{dayKey(from), dayKey(to)};
    const SqlRows rows = db->rawQuery(
        QStringLiteral("SELECT COALESCE(SUM(pages_read), 0) AS total FROM reading_log WHERE date >= ? AND date <= ?"),
        range);
    co_return totalOf(rows);
}
