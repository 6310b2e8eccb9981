#pragma once

#include "platform/sqlite/sqlite_database.h"

#include <QSet>
#include <QString>

#include <memory>

// Reads what can still be read from a damaged database. SQLite reads most
// pages of a damaged file as long as it can find its schema, so the reader
// works on a copy of the file ("<path>.salvage.part", removed when it goes)
// that it may mend: a header that is not SQLite's is written anew for the
// usual page sizes until the schema reads, and the schema's own checks of
// the file's length are relaxed. The damaged file itself is never written.
//
// Rows are read table by table and row by row: a page that cannot be read
// costs the rows on it, and reading goes on after it.
class DatabaseSalvage {
public:
    explicit DatabaseSalvage(const QString& path);
    ~DatabaseSalvage();
    DatabaseSalvage(const DatabaseSalvage&) = delete;
    DatabaseSalvage& operator=(const DatabaseSalvage&) = delete;

    // Whether the schema could be read at all.
    bool isReadable() const { return m_db != nullptr; }
    // Whether the header had to be written anew.
    bool headerRewritten() const { return m_headerRewritten; }
    // The schema version the file recorded; 0 when unknown.
    int userVersion() const { return m_userVersion; }
    bool hasTable(const QString& table) const { return m_tables.contains(table); }

    // Every row of `table` that can be read, in row order, each with the
    // table's columns; none when the table is unknown or nothing reads.
    SqlRows rows(const QString& table);
    // How many unreadable stretches reading has skipped so far.
    int skipped() const { return m_skipped; }

private:
    bool openWork();
    bool schemaReads();

    QString m_work;
    std::shared_ptr<SqliteDatabase> m_db;
    QSet<QString> m_tables;
    int m_userVersion = 0;
    int m_skipped = 0;
    bool m_headerRewritten = false;
};
