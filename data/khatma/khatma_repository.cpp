/*
 * Keeps reading plans and their day entries in an SQLite file, and creates or upgrades its tables
 * when the file is opened. Reads go through readable(), which gives the file itself or, while
 * changes are still owed to the disk, a copy in memory with those changes made. Updates, deletions
 * and day records are packed as functions and passed to write(), so they can be run later and on
 * that copy too. Creating a plan is the exception: it inserts at once, because the new id is
 * needed for the model it returns, and then moves the shared revision counter.
 */
#include "data/khatma/khatma_repository.h"

#include "core/khatma/khatma_progress.h"
#include "core/text/display_text.h"
#include "data/database/damaged_store.h"
#include "platform/base/clock.h"
#include "platform/paths/app_paths.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>

namespace {

// The columns every step after the first three versions added, in order; the
// same text ends the create statement, so a new and an upgraded file agree.
const QStringList& versionFiveColumns() {
    // Each text serves both CREATE TABLE and ALTER TABLE ADD COLUMN. SQLite adds a NOT NULL column
    // to a table just when it has a default that is not null, so the integer columns marked so
    // carry one. Plans from before this step get schema 1 and therefore read as page plans. The
    // name must come first, followed by a space, since addColumn cuts it out there.
    static const QStringList columns{QStringLiteral("schema INTEGER NOT NULL DEFAULT 1"),
                                     QStringLiteral("scope_kind TEXT"),
                                     QStringLiteral("scope_from TEXT"),
                                     QStringLiteral("scope_to TEXT"),
                                     QStringLiteral("unit TEXT"),
                                     QStringLiteral("amount INTEGER NOT NULL DEFAULT 0"),
                                     QStringLiteral("snap TEXT"),
                                     QStringLiteral("ward_starts TEXT"),
                                     QStringLiteral("done_wards TEXT"),
                                     QStringLiteral("read_through INTEGER NOT NULL DEFAULT 0"),
                                     QStringLiteral("cycle INTEGER NOT NULL DEFAULT 0"),
                                     QStringLiteral("mushaf_id TEXT"),
                                     QStringLiteral("pages_left INTEGER")};
    return columns;
}

// IF NOT EXISTS leaves a table that is already there as it is, so a column added to these
// statements reaches older files just through a matching step in upgrade().
void createTables(SqliteDatabase& db) {
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS khatmas (\n"
                              "id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                              "title TEXT NOT NULL,\n"
                              "plan_type TEXT NOT NULL,\n"
                              "daily_pages INTEGER NOT NULL,\n"
                              "daily_thumuns INTEGER NOT NULL DEFAULT 0,\n"
                              "duration_days INTEGER NOT NULL,\n"
                              "start_date TEXT NOT NULL,\n"
                              "completed_date TEXT,\n"
                              "current_page INTEGER NOT NULL DEFAULT 1,\n"
                              "is_active INTEGER NOT NULL DEFAULT 1,\n"
                              "created_at TEXT NOT NULL,\n"
                              "is_continuous INTEGER NOT NULL DEFAULT 0,\n"
                              "reminder_mode TEXT DEFAULT 'none',\n"
                              "reminder_prayer TEXT,\n"
                              "reminder_offset_minutes INTEGER NOT NULL DEFAULT -5,\n"
                              "reminder_time TEXT,\n"
                              "uid TEXT,\n") +
               versionFiveColumns().join(QStringLiteral(",\n")) + QStringLiteral(")"));
    // SQLite treats nulls in a unique index as different from each other, so several plans without
    // a uid do not clash, while two equal uids are refused.
    db.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS khatmas_uid ON khatmas(uid)"));
    // The primary key allows one row for a plan and date; addToDay, getDayEntry and the map in
    // getMonthEntries build on that.
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS khatma_days (\n"
                              "khatma_id INTEGER NOT NULL,\n"
                              "date TEXT NOT NULL,\n"
                              "pages_read INTEGER NOT NULL DEFAULT 0,\n"
                              "is_completed INTEGER NOT NULL DEFAULT 0,\n"
                              "wards_done INTEGER NOT NULL DEFAULT 0,\n"
                              "PRIMARY KEY (khatma_id, date))"));
}

// Adds the column unless the table has it, so every step can run again.
// Table and definitions are this file's own constants, never outside input.
void addColumn(SqliteDatabase& db, const QString& table, const QString& definition) {
    // Takes the text before the first space: "uid TEXT" gives "uid".
    const QString name = definition.section(u' ', 0, 0);
    for (const SqlRow& column : db.rawQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        if (column.value(QStringLiteral("name")).toString() == name) return;
    db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, definition));
}

// Plans are updated one by one because each needs a value of its own. Those that already have a
// uid are passed over, so a second run changes nothing.
void backfillUids(SqliteDatabase& db) {
    for (const SqlRow& row : db.rawQuery(QStringLiteral("SELECT id FROM khatmas WHERE uid IS NULL")))
        db.rawUpdate(QStringLiteral("UPDATE khatmas SET uid = ? WHERE id = ?"),
                     {KhatmaRepository::newUid(), row.value(QStringLiteral("id"))});
}

void upgrade(SqliteDatabase& db, int from) {
    // A file that lost either table gets it back (the statements keep what
    // exists); without its day table no later step, and no plan, could be read.
    const SqlRows tables = db.rawQuery(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('khatmas', 'khatma_days')"));
    if (tables.size() < 2) createTables(db);
    const QString khatmas = QStringLiteral("khatmas");
    // The conditions build on each other: a file at version 2 skips this step and then runs those
    // for 3, 4 and 5 in order. A new step goes at the end with its own number, and kVersion must
    // rise with it, or open() returns before reaching it.
    if (from < 2) addColumn(db, khatmas, QStringLiteral("daily_thumuns INTEGER NOT NULL DEFAULT 0"));
    if (from < 3) {
        for (const char* definition :
             {"is_continuous INTEGER NOT NULL DEFAULT 0", "reminder_mode TEXT DEFAULT 'none'", "reminder_prayer TEXT",
              "reminder_offset_minutes INTEGER NOT NULL DEFAULT -5", "reminder_time TEXT"})
            addColumn(db, khatmas, QString::fromLatin1(definition));
    }
    if (from < 4) {
        // The column must exist before the index can name it. The index can be built while the
        // uids are still null, and from then on it guards the values that backfillUids writes.
        addColumn(db, khatmas, QStringLiteral("uid TEXT"));
        db.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS khatmas_uid ON khatmas(uid)"));
        backfillUids(db);
    }
    if (from < 5) {
        // Takes the definitions from the list that also ends the create statement, so a column
        // added to that list needs no second copy here.
        for (const QString& definition : versionFiveColumns()) addColumn(db, khatmas, definition);
        addColumn(db, QStringLiteral("khatma_days"), QStringLiteral("wards_done INTEGER NOT NULL DEFAULT 0"));
    }
}

// A damaged file gives the plans and days that still read, under their own
// ids so each day stays with its plan; the user is told how many plans.
UserStoreLayout khatmaLayout() {
    UserStoreLayout layout;
    layout.store = user_notice::Store::khatmaPlans;
    layout.schemaVersion = KhatmaRepository::kVersion;
    layout.createSchema = createTables;
    // Plans have to go in before days: copyRow looks up a day's plan in the database being filled
    // and would turn away a day whose plan had not arrived yet.
    layout.tables = {QStringLiteral("khatmas"), QStringLiteral("khatma_days")};
    layout.counted = {QStringLiteral("khatmas")};
    // A day whose plan was lost has nothing to belong to.
    layout.copyRow = [](SqliteDatabase& db, const QString& table, const SqlRow& row) {
        if (table == QLatin1String("khatma_days") &&
            db.rawQuery(QStringLiteral("SELECT 1 FROM khatmas WHERE id = ?"), {row.value(QStringLiteral("khatma_id"))})
                .isEmpty())
            return false;
        return insertCommonColumns(db, table, row);
    };
    return layout;
}

// Local time with fixed-width fields, such as 2026-01-05T10:00:00.000, so that sorting created_at
// as text follows the clock readings.
QString nowText() { return Clock::get().now().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

}  // namespace

// The values fill the struct by position, so their order must match its fields. Unlike
// KhatmaModel::fromMap this does not throw on a missing column: the QVariant conversions give an
// empty date, 0 pages and not completed. Just the value 1 counts as completed.
KhatmaDayEntry KhatmaDayEntry::fromMap(const SqlRow& row) {
    return KhatmaDayEntry{row.value(QStringLiteral("date")).toString(), row.value(QStringLiteral("pages_read")).toInt(),
                          row.value(QStringLiteral("is_completed")).toLongLong() == 1};
}

// Neither constructor opens the file; that waits for the first call that needs database().
KhatmaRepository::KhatmaRepository()
    : KhatmaRepository(QDir(AppPaths::documents()).filePath(QString::fromLatin1(kFileName))) {}

KhatmaRepository::KhatmaRepository(QString path) : m_path(std::move(path)) {}

// One counter for the whole program, whichever repository object moves it, made on the first call.
// Its number has no meaning beyond having changed.
Observable<int>& KhatmaRepository::revision() {
    static Observable<int> value{0};
    return value;
}

// Eight random bytes, each written as two hex digits, make 16 characters. The padding keeps the
// length fixed: 10 becomes "0a", not "a".
QString KhatmaRepository::newUid() {
    QString uid;
    uid.reserve(16);
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < 8; ++i) uid += QStringLiteral("%1").arg(random->bounded(256), 2, 16, QLatin1Char('0'));
    return uid;
}

// Closes the connection also for those who still hold a pointer to it. Dropping m_db makes the
// next call open the file again; changes still owed in m_writes are not touched here.
void KhatmaRepository::close() {
    if (m_db) m_db->close();
    m_db.reset();
}

// Gives back a new connection without storing it; database() is what keeps it in m_db.
std::shared_ptr<SqliteDatabase> KhatmaRepository::open() {
    return openUserStore(m_path, khatmaLayout(), {}, [](SqliteDatabase& db) {
        // The check, the steps and the new version commit together: a step
        // that fails leaves the file at its old version.
        db.transaction([](SqliteDatabase& d) {
            // SQLite reports 0 for a file whose version was not set, which is how a new file is
            // told from an old one: 0 creates the tables at their present shape, and a lower
            // number than kVersion goes through the upgrade steps.
            const int version = d.userVersion();
            // A file from a newer program keeps its version and its columns:
            // lowering the number would have that program skip its own steps.
            if (version >= kVersion) return;
            if (version == 0)
                createTables(d);
            else
                upgrade(d, version);
            d.setUserVersion(kVersion);
        });
    });
}

namespace {

// Adds to the day's totals and does not replace them: a day with 2 wards and 5 pages, given 1 ward
// and 3 pages, ends at 3 and 8.
void addToDay(SqliteDatabase& d, qint64 id, const QString& date, int wardsDone, int pages) {
    // Pages alone do not complete a day. The MAX in the update keeps a day completed once it is:
    // MAX(1, 0) stays 1 when a later call brings pages and no ward.
    const int completed = wardsDone > 0 ? 1 : 0;
    const int changed =
        d.rawUpdate(QStringLiteral("UPDATE khatma_days SET pages_read = pages_read + ?, wards_done = wards_done + ?, "
                                   "is_completed = MAX(is_completed, ?) WHERE khatma_id = ? AND date = ?"),
                    {pages, wardsDone, completed, id, date});
    // SQLite counts a matched row as changed even when its values stay the same, so 0 means that
    // the day has no row yet.
    if (changed < 1)
        d.rawInsert(QStringLiteral("INSERT INTO khatma_days (khatma_id, date, pages_read, is_completed, wards_done) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {id, date, pages, completed, wardsDone});
}

}  // namespace

QCoro::Task<std::shared_ptr<SqliteDatabase>> KhatmaRepository::database() {
    // Opening never waits, so callers cannot meet halfway through an open.
    if (m_db && m_db->isOpen()) co_return std::shared_ptr<SqliteDatabase>(m_db);
    // Drops a connection that was closed before opening another. If open() throws, m_db is left
    // empty and the next call tries again.
    m_db.reset();
    m_db = open();
    co_return std::shared_ptr<SqliteDatabase>(m_db);
}

// Gives the database that reads should look at. Callers must not write to it, since what they get
// may be the copy in memory, which is gone once the last pointer to it is.
QCoro::Task<std::shared_ptr<SqliteDatabase>> KhatmaRepository::readable() {
    auto db = co_await database();
    if (!m_writes.owes()) co_return db;
    // The changes the disk refused are kept as statements to run: the reads
    // look at a copy of the plans and days in memory with them made, so a
    // ward marked on a full disk shows as marked. A few plans and their
    // days, copied afresh for each read while anything is owed.
    auto copy = SqliteDatabase::open(QStringLiteral(":memory:"));
    // Each table is made from the file's own CREATE statement, so the copy has whatever columns
    // the file has, including those of a newer version. Indexes are not carried over.
    for (const QString& table : {QStringLiteral("khatmas"), QStringLiteral("khatma_days")}) {
        const SqlRows schema =
            db->rawQuery(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
        if (schema.isEmpty()) continue;
        copy->execute(schema.first().value(QStringLiteral("sql")).toString());
        // Rows keep their ids, which the kept changes use to find their plans and days. The
        // changes are made after this loop, as an UPDATE on empty tables would match nothing.
        for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT * FROM ") + table)) copy->insert(table, row);
    }
    m_writes.applyKept(*copy);
    co_return copy;
}

// Both arguments become part of the SQL text, with no bound values, so callers pass fixed text.
// fromMap throws on a row that lacks a required column, and that ends the whole call instead of
// leaving the row out.
QCoro::Task<QList<KhatmaModel>> KhatmaRepository::plans(QString where, QString orderBy) {
    auto db = co_await readable();
    SqlQuery q;
    q.where = where;
    q.orderBy = orderBy;
    QList<KhatmaModel> result;
    for (const SqlRow& row : db->query(QStringLiteral("khatmas"), q)) result.append(KhatmaModel::fromMap(row));
    co_return result;
}

QCoro::Task<QList<KhatmaModel>> KhatmaRepository::getActiveKhatmas() {
    co_return co_await plans(QStringLiteral("is_active = 1"), QStringLiteral("created_at DESC"));
}

// SQLite sorts null lowest, so in this descending order inactive plans without a completed date
// come last.
QCoro::Task<QList<KhatmaModel>> KhatmaRepository::getCompletedKhatmas() {
    co_return co_await plans(QStringLiteral("is_active = 0"), QStringLiteral("completed_date DESC"));
}

// Active plans come first and each part keeps its own order, so the joined list is not sorted by
// one date throughout.
QCoro::Task<QList<KhatmaModel>> KhatmaRepository::getAllKhatmas() {
    QList<KhatmaModel> all = co_await getActiveKhatmas();
    all.append(co_await getCompletedKhatmas());
    co_return all;
}

// An id that no plan has gives nullopt; a row that is there but lacks a required column throws
// from fromMap.
QCoro::Task<std::optional<KhatmaModel>> KhatmaRepository::getKhatma(qint64 id) {
    auto db = co_await readable();
    SqlQuery q;
    q.where = QStringLiteral("id = ?");
    q.whereArgs = {id};
    q.limit = 1;
    const SqlRows rows = db->query(QStringLiteral("khatmas"), q);
    if (rows.isEmpty()) co_return std::nullopt;
    co_return KhatmaModel::fromMap(rows.first());
}

// Does not pass through write(), so an insert that fails is not kept for later. The plan needs at
// least one ward, since scope_from is taken from the first start.
QCoro::Task<KhatmaModel> KhatmaRepository::createScopedKhatma(KhatmaNewPlan plan) {
    auto db = co_await database();
    const KhatmaWards& wards = plan.wards;
    std::function orNull = [](const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); };
    // The old page columns may not be null, so they get 0 here. One ward is meant for each day,
    // hence duration_days is the ward count. current_page is the page after those read:
    // readThrough 0 gives page 1. The done set starts empty but sized to the wards.
    QVariantMap values{
        {QStringLiteral("title"), displayableText(plan.title)},
        {QStringLiteral("plan_type"), QStringLiteral("scoped")},
        {QStringLiteral("daily_pages"), 0},
        {QStringLiteral("daily_thumuns"), 0},
        {QStringLiteral("duration_days"), wards.count()},
        {QStringLiteral("start_date"), plan.startDate.value_or(khatmaTodayKey())},
        {QStringLiteral("completed_date"), QVariant()},
        {QStringLiteral("current_page"), plan.readThrough + 1},
        {QStringLiteral("is_active"), 1},
        {QStringLiteral("created_at"), nowText()},
        {QStringLiteral("is_continuous"), plan.isContinuous ? 1 : 0},
        {QStringLiteral("reminder_mode"), khatmaKey(plan.reminderMode)},
        {QStringLiteral("reminder_prayer"),
         plan.reminderPrayer ? QVariant(khatmaKey(*plan.reminderPrayer)) : QVariant()},
        {QStringLiteral("reminder_offset_minutes"), plan.reminderOffsetMinutes},
        {QStringLiteral("reminder_time"), orNull(plan.reminderTime)},
        {QStringLiteral("uid"), newUid()},
        {QStringLiteral("schema"), 2},
        {QStringLiteral("scope_kind"), khatmaKey(plan.scopeKind)},
        {QStringLiteral("scope_from"), wards.starts().first().toString()},
        {QStringLiteral("scope_to"), wards.end().toString()},
        {QStringLiteral("unit"), khatmaKey(plan.unit)},
        {QStringLiteral("amount"), plan.amount},
        {QStringLiteral("snap"), khatmaKey(plan.snap)},
        {QStringLiteral("ward_starts"), wards.encodeStarts()},
        {QStringLiteral("done_wards"), KhatmaDoneSet(wards.count()).encode()},
        {QStringLiteral("read_through"), plan.readThrough},
        {QStringLiteral("cycle"), 0},
        {QStringLiteral("mushaf_id"), QString::fromLatin1(kMushafId)},
        {QStringLiteral("pages_left"), plan.pagesLeft},
    };
    const qint64 id = db->insert(QStringLiteral("khatmas"), values);
    // The id is left out of the insert so that SQLite chooses it, and added now because fromMap
    // requires it. The model is then built without reading the row back.
    values.insert(QStringLiteral("id"), id);
    // The map holds plain ints where the file gives back 64-bit integers;
    // fromMap takes either.
    KhatmaModel created = KhatmaModel::fromMap(values);
    // Moved after the insert and the model have succeeded, so whoever reloads on the change finds
    // the plan there.
    revision().set(revision().value() + 1);
    co_return created;
}

// Changes just the columns in the map; an unknown id changes nothing. The function holds id and
// values by copy and is handed its database, because it can run after this call has ended and on
// the copy that readable() makes.
QCoro::Task<void> KhatmaRepository::updateKhatma(qint64 id, QVariantMap values) {
    auto db = co_await database();
    // Column names are quoted as identifiers by the update; values are bound.
    write(db, [id, values](SqliteDatabase& d) {
        d.update(QStringLiteral("khatmas"), values, QStringLiteral("id = ?"), {id});
    });
}

QCoro::Task<void> KhatmaRepository::deleteKhatma(qint64 id) {
    auto db = co_await database();
    // The day table has no foreign key, so its rows do not go with the plan by themselves. Both
    // removals are one change, so a kept deletion takes the plan and its days together.
    write(db, [id](SqliteDatabase& d) {
        d.remove(QStringLiteral("khatmas"), QStringLiteral("id = ?"), {id});
        d.remove(QStringLiteral("khatma_days"), QStringLiteral("khatma_id = ?"), {id});
    });
}

// The date is compared as text and must be written just as recordDay was given it. A day without a
// record gives nullopt, not an entry of zeros.
QCoro::Task<std::optional<KhatmaDayEntry>> KhatmaRepository::getDayEntry(qint64 id, QString date) {
    auto db = co_await readable();
    SqlQuery q;
    q.where = QStringLiteral("khatma_id = ? AND date = ?");
    q.whereArgs = {id, date};
    q.limit = 1;
    const SqlRows rows = db->query(QStringLiteral("khatma_days"), q);
    if (rows.isEmpty()) co_return std::nullopt;
    co_return KhatmaDayEntry::fromMap(rows.first());
}

// wardsDone and pages are amounts to add, not new totals, so recording the same thing twice counts
// it twice.
QCoro::Task<void> KhatmaRepository::recordDay(qint64 id, QString date, int wardsDone, int pages) {
    auto db = co_await database();
    write(db, [=](SqliteDatabase& d) { addToDay(d, id, date, wardsDone, pages); });
}

QCoro::Task<void> KhatmaRepository::recordDayAndUpdate(qint64 id, QString date, int wardsDone, int pages,
                                                       QVariantMap values) {
    auto db = co_await database();
    // The day's amounts and the plan's columns travel as one change, so if it is kept for later,
    // neither half is made without the other.
    write(db, [=](SqliteDatabase& d) {
        addToDay(d, id, date, wardsDone, pages);
        d.update(QStringLiteral("khatmas"), values, QStringLiteral("id = ?"), {id});
    });
}

QCoro::Task<void> KhatmaRepository::unrecordDayWard(qint64 id, QString date) {
    auto db = co_await database();
    // Expressions in an SQLite UPDATE see the row as it was before, which is why the CASE
    // subtracts 1 again. 2 wards become 1 and the day stays completed; 1 becomes 0 and it does
    // not; 0 stays 0. pages_read is left alone, and a date without a row changes nothing.
    write(db, [id, date](SqliteDatabase& d) {
        d.rawUpdate(QStringLiteral("UPDATE khatma_days SET wards_done = MAX(wards_done - 1, 0), "
                                   "is_completed = CASE WHEN wards_done - 1 > 0 THEN 1 ELSE 0 END "
                                   "WHERE khatma_id = ? AND date = ?"),
                    {id, date});
    });
}

// The counter goes up before use, so the keys run "1", "2", "3". The methods above do not look at
// the returned bool; a change still owed shows in their reads through readable().
bool KhatmaRepository::write(const std::shared_ptr<SqliteDatabase>& db, StoreWrites::Write change) {
    // Each change adds to or takes from what is there, so none replaces
    // another: each has a key of its own and they are written in order.
    return m_writes.write(db, QString::number(++m_changes), std::move(change));
}

// Days that hold pages but no finished ward have is_completed 0 and do not count. The set of dates
// and the present time go to khatmaStreak, which does the counting.
QCoro::Task<int> KhatmaRepository::getStreak(qint64 id) {
    auto db = co_await readable();
    QSet<QString> days;
    for (const SqlRow& row :
         db->rawQuery(QStringLiteral("SELECT date FROM khatma_days WHERE khatma_id = ? AND is_completed = 1"), {id}))
        days.insert(row.value(QStringLiteral("date")).toString());
    co_return khatmaStreak(days, Clock::get().now());
}

QCoro::Task<QMap<QString, KhatmaDayEntry>> KhatmaRepository::getMonthEntries(qint64 id, int year, int month) {
    auto db = co_await readable();
    // The month is padded to two digits to match the stored dates: 2026 and 3 give "2026-03-%",
    // while "2026-3-%" would match none. The last % has no digit after it, so arg() leaves it for
    // LIKE.
    const QString pattern = QStringLiteral("%1-%2-%").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    // Keyed by the date text, so the entries come out in day order. Days without a row are absent,
    // and a month without any gives an empty map.
    QMap<QString, KhatmaDayEntry> entries;
    for (const SqlRow& row :
         db->rawQuery(QStringLiteral("SELECT * FROM khatma_days WHERE khatma_id = ? AND date LIKE ?"), {id, pattern})) {
        const KhatmaDayEntry entry = KhatmaDayEntry::fromMap(row);
        entries.insert(entry.date, entry);
    }
    co_return entries;
}
