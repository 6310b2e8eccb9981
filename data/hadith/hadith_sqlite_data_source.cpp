/*
 * Answers hadith queries from a bundled SQLite database that is opened read-only on first use.
 * Each query first awaits the shared handle, then reads rows and maps them to models. Failures to
 * open, query or map are thrown to the caller, so an empty result means that there are no matching
 * rows.
 */
#include "data/hadith/hadith_sqlite_data_source.h"

// The state is taken by value so that it stays alive across the await, even if the source is
// destroyed meanwhile.
QCoro::Task<DatabasePtr> HadithSqliteDataSource::database(std::shared_ptr<State> state) {
    // A handle that was closed elsewhere is opened again and replaced.
    if (state->db && state->db->isOpen()) co_return DatabasePtr(state->db);
    BundledDatabaseOptions options;
    options.readOnly = true;
    options.requiredTables = {QStringLiteral("hadiths")};
    options.store = user_notice::Store::hadith;
    DatabasePtr db = co_await openBundledDatabase(QString::fromLatin1(kAsset), QString::fromLatin1(kFileName), options);
    state->db = db;
    co_return db;
}

QCoro::Task<QList<HadithCollection>> HadithSqliteDataSource::getCollections() {
    DatabasePtr db = co_await database(m_state);
    SqlQuery query;
    query.orderBy = QStringLiteral("id");
    QList<HadithCollection> collections;
    for (const SqlRow& row : db->query(QStringLiteral("collections"), query))
        collections.append(HadithCollection::fromMap(row));
    co_return collections;
}

QCoro::Task<QList<HadithModel>> HadithSqliteDataSource::getHadithsByCollection(qint64 collectionId) {
    DatabasePtr db = co_await database(m_state);
    SqlQuery query;
    query.where = QStringLiteral("collection_id = ?");
    query.whereArgs = {collectionId};
    query.orderBy = QStringLiteral("number");
    QList<HadithModel> hadiths;
    for (const SqlRow& row : db->query(QStringLiteral("hadiths"), query)) hadiths.append(HadithModel::fromMap(row));
    co_return hadiths;
}

QCoro::Task<std::optional<HadithModel>> HadithSqliteDataSource::getHadithOfDay(qint64 dayIndex) {
    DatabasePtr db = co_await database(m_state);
    const SqlRows counted = db->rawQuery(QStringLiteral("SELECT COUNT(*) FROM hadiths"));
    const qint64 count = counted.isEmpty() || counted.first().isEmpty() ? 0 : counted.first().first().toLongLong();
    // Wrapping needs a positive count: with 10 rows, day -1 becomes offset 9.
    if (count <= 0) co_return std::nullopt;
    // No ordering: the pick follows the table's stored row order.
    const SqlRows rows =
        db->rawQuery(QStringLiteral("SELECT * FROM hadiths LIMIT 1 OFFSET ?"), {wrappedIndex(dayIndex, count)});
    if (rows.isEmpty()) co_return std::nullopt;
    co_return HadithModel::fromMap(rows.first());
}
