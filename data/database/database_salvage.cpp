#include "data/database/database_salvage.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr const char* kSalvageSuffix = ".salvage.part";
constexpr const char* kRowidColumn = "salvage_rowid_";
constexpr qint64 kBatch = 256;
constexpr qint64 kFirstRowid = std::numeric_limits<qint64>::min();
constexpr qint64 kLastRowid = std::numeric_limits<qint64>::max();

// The page sizes SQLite writes, the default first.
constexpr int kPageSizes[] = {4096, 1024, 2048, 8192, 16384, 32768, 65536, 512};

QString quoted(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void removeWithCompanions(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

void put16(QByteArray& bytes, int at, quint32 value) {
    bytes[at] = char((value >> 8) & 0xff);
    bytes[at + 1] = char(value & 0xff);
}

void put32(QByteArray& bytes, int at, quint32 value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * (3 - i))) & 0xff);
}

// A database header as SQLite writes it for a file of `fileSize` bytes in
// pages of `pageSize`, with no free pages and the schema in the current
// format. What the lost header held beyond that (the schema version, the
// free-page list) is gone: the file's pages are read without it.
QByteArray freshHeader(int pageSize, qint64 fileSize, bool wal) {
    QByteArray h(100, '\0');
    std::memcpy(h.data(), "SQLite format 3", 16);  // with its NUL
    put16(h, 16, pageSize == 65536 ? 1 : quint32(pageSize));
    h[18] = h[19] = char(wal ? 2 : 1);
    h[21] = 64;  // payload fractions, fixed by the file format
    h[22] = 32;
    h[23] = 32;
    put32(h, 24, 1);                                              // change counter
    put32(h, 28, quint32((fileSize + pageSize - 1) / pageSize));  // pages
    put32(h, 40, 1);                                              // schema cookie
    put32(h, 44, 4);                                              // schema format
    put32(h, 56, 1);                                              // UTF-8
    put32(h, 92, 1);                                              // valid for change 1
    put32(h, 96, 3040001);
    return h;
}

bool writeHeader(const QString& path, const QByteArray& header) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    const bool ok = f.write(header) == header.size();
    f.close();
    return ok;
}

}  // namespace

DatabaseSalvage::DatabaseSalvage(const QString& path) : m_work(path + QLatin1String(kSalvageSuffix)) {
    removeWithCompanions(m_work);
    // The journal and the write-ahead log hold the last changes: they come
    // along so SQLite can apply or drop them as it would for the file.
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const QString from = path + QLatin1String(suffix);
        if (QFileInfo::exists(from) && !QFile::copy(from, m_work + QLatin1String(suffix))) {
            qDebug().noquote() << QStringLiteral("[salvage] cannot copy %1 to read it").arg(from);
            removeWithCompanions(m_work);
            return;
        }
    }
    if (openWork()) return;

    // The schema does not read as the file is: most often the first bytes,
    // where the page size is kept, are what was damaged. Each usual size is
    // tried, and the one under which most tables read is kept.
    if (m_db) m_db->close();
    m_db.reset();
    const qint64 size = QFileInfo(m_work).size();
    if (size < 512) return;
    const bool wal = QFileInfo::exists(m_work + QStringLiteral("-wal"));
    int bestSize = 0;
    qsizetype bestScore = -1;
    for (const int pageSize : kPageSizes) {
        if (!writeHeader(m_work, freshHeader(pageSize, size, wal))) return;
        if (!openWork()) continue;
        qsizetype score = 0;
        for (const QString& table : std::as_const(m_tables)) {
            try {
                m_db->rawQuery(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(quoted(table)));
                ++score;
            } catch (const SqliteError&) {
                // this table's root does not read under this page size
            }
        }
        m_db->close();
        m_db.reset();
        if (score > bestScore) {
            bestScore = score;
            bestSize = pageSize;
        }
        if (score == m_tables.size() && score > 0) break;
    }
    if (bestScore <= 0 || !writeHeader(m_work, freshHeader(bestSize, size, wal)) || !openWork()) {
        m_db.reset();
        m_tables.clear();
        return;
    }
    m_headerRewritten = true;
    m_userVersion = 0;
}

DatabaseSalvage::~DatabaseSalvage() {
    if (m_db) m_db->close();
    m_db.reset();
    removeWithCompanions(m_work);
}

bool DatabaseSalvage::openWork() {
    m_tables.clear();
    try {
        m_db = SqliteDatabase::open(m_work);
        // A schema entry that does not parse is passed over rather than
        // failing every statement, and a file shorter than its header says
        // is read as far as it goes.
        m_db->execute(QStringLiteral("PRAGMA writable_schema = ON"));
        m_db->execute(QStringLiteral("PRAGMA cell_size_check = ON"));
        return schemaReads();
    } catch (const SqliteError& e) {
        qDebug().noquote() << QStringLiteral("[salvage] schema unreadable: %1").arg(e.message());
        if (m_db) m_db->close();
        m_db.reset();
        return false;
    }
}

bool DatabaseSalvage::schemaReads() {
    for (const SqlRow& row : m_db->rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        m_tables.insert(row.value(QStringLiteral("name")).toString());
    try {
        m_userVersion = m_db->userVersion();
    } catch (const SqliteError&) {
        m_userVersion = 0;
    }
    return !m_tables.isEmpty();
}

namespace {

// Reads up to `limit` rows of `table` from row id `from` on.
SqlRows readFrom(SqliteDatabase& db, const QString& table, qint64 from, qint64 limit) {
    return db.rawQuery(QStringLiteral("SELECT rowid AS %1, * FROM %2 WHERE rowid >= ? ORDER BY rowid LIMIT ?")
                           .arg(QLatin1String(kRowidColumn), quoted(table)),
                       {from, limit});
}

bool readsFrom(SqliteDatabase& db, const QString& table, qint64 from) {
    try {
        readFrom(db, table, from, 1);
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

// The first row id after `bad` (where reading fails) from which reading
// works again: steps of growing length find a readable start, and halving
// the last step finds the earliest one, so little more than the rows of
// the unreadable page is lost. None when nothing after `bad` reads.
std::optional<qint64> nextReadableStart(SqliteDatabase& db, const QString& table, qint64 bad) {
    qint64 failing = bad;
    std::optional<qint64> reading;
    for (int step = 0; step < 64 && !reading; ++step) {
        const __int128 probe = static_cast<__int128>(bad) + (static_cast<__int128>(1) << step);
        const qint64 at = probe > kLastRowid ? kLastRowid : static_cast<qint64>(probe);
        if (readsFrom(db, table, at))
            reading = at;
        else if (at == kLastRowid)
            return std::nullopt;
        else
            failing = at;
    }
    if (!reading) return std::nullopt;
    qint64 good = *reading;
    while (good - failing > 1) {
        const qint64 middle = failing + (good - failing) / 2;
        if (readsFrom(db, table, middle))
            good = middle;
        else
            failing = middle;
    }
    return good;
}

}  // namespace

SqlRows DatabaseSalvage::rows(const QString& table) {
    SqlRows out;
    if (!m_db || !m_tables.contains(table)) return out;
    const QString rowidKey = QLatin1String(kRowidColumn);
    const auto take = [&](SqlRows batch, qint64& next) -> bool {
        for (SqlRow& row : batch) {
            const qint64 rowid = row.take(rowidKey).toLongLong();
            out.append(std::move(row));
            if (rowid == kLastRowid) return false;
            next = rowid + 1;
        }
        return !batch.isEmpty();
    };

    qint64 next = kFirstRowid;
    bool first = true;
    for (;;) {
        SqlRows batch;
        try {
            batch = readFrom(*m_db, table, next, kBatch);
        } catch (const SqliteError& e) {
            if (first && !isDamagedDatabaseError(e)) {
                // A table without row ids reads whole or not at all.
                try {
                    return m_db->rawQuery(QStringLiteral("SELECT * FROM %1").arg(quoted(table)));
                } catch (const SqliteError&) {
                    ++m_skipped;
                    return out;
                }
            }
            // Row by row up to the place that fails, then on past it.
            bool more = true;
            for (;;) {
                SqlRows one;
                try {
                    one = readFrom(*m_db, table, next, 1);
                } catch (const SqliteError&) {
                    break;
                }
                if (!take(std::move(one), next)) {
                    more = false;
                    break;
                }
            }
            if (!more) return out;
            ++m_skipped;
            const std::optional<qint64> resume = nextReadableStart(*m_db, table, next);
            if (!resume) return out;
            next = *resume;
            first = false;
            continue;
        }
        first = false;
        if (!take(std::move(batch), next)) return out;
    }
}
