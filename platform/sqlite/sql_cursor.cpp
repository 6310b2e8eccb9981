/*
 * Reads the columns of the row a statement stands on, checking the storage class before
 * converting. The optional readers go through holds(), which separates NULL from a wrong class,
 * and the required readers turn their empty result into an error; value() instead lets the storage
 * class pick the type. The cursor never steps the statement and only refers to it, so the caller
 * does the stepping and keeps it alive.
 */
#include "platform/sqlite/sql_cursor.h"

#include "platform/sqlite/sqlite_database.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

SqlCursor::SqlCursor(SQLite::Statement& statement, bool nativeUtf16Text)
    : m_statement(statement), m_nativeUtf16Text(nativeUtf16Text) {}

void SqlCursor::wrongType(int column, const char* expected) const {
    throw SqliteError(QStringLiteral("column \"%1\" does not hold %2")
                          .arg(QString::fromUtf8(m_statement.getColumnName(column)), QLatin1String(expected)));
}

QString SqlCursor::textAt(int column) const {
    const SQLite::Column c = m_statement.getColumn(column);
    // Text read as a blob is its bytes in the database's encoding, as
    // stored; its length is asked after it.
    if (m_nativeUtf16Text) {
        // Bytes are halved into UTF-16 units: 6 bytes make 3. QString copies them, so the text
        // outlives the row.
        const void* text = c.getBlob();
        return QString(static_cast<const QChar*>(text), c.getBytes() / 2);
    }
    // getText() must come first: it may convert the value to UTF-8, and getBytes() then counts the
    // converted bytes.
    const char* text = c.getText();
    return QString::fromUtf8(text, c.getBytes());
}

QByteArray SqlCursor::blobAt(int column) const {
    const SQLite::Column c = m_statement.getColumn(column);
    const void* blob = c.getBlob();
    const int n = c.getBytes();
    // SQLite gives a null pointer for an empty blob; QByteArray("") is empty but not null, which
    // keeps it distinct from NULL.
    return n > 0 ? QByteArray(static_cast<const char*>(blob), n) : QByteArray("");
}

// Nothing is converted to fit: a stored 2.0 is refused where an integer is expected. The class is
// asked before the value is fetched, as it is undefined after a conversion.
bool SqlCursor::holds(int column, int storageClass, const char* expected) const {
    const int type = m_statement.getColumn(column).getType();
    if (type == SQLITE_NULL) return false;
    if (type != storageClass) wrongType(column, expected);
    return true;
}

std::optional<qint64> SqlCursor::optionalInt(int column) const {
    if (!holds(column, SQLITE_INTEGER, "an integer")) return std::nullopt;
    return m_statement.getColumn(column).getInt64();
}

template <typename T>
T SqlCursor::required(std::optional<T> value, int column, const char* expected) const {
    // Only NULL arrives here empty, since a wrong class has already thrown in the optional reader;
    // both give the same message.
    if (!value) wrongType(column, expected);
    return std::move(*value);
}

qint64 SqlCursor::requiredInt(int column) const { return required(optionalInt(column), column, "an integer"); }

std::optional<QString> SqlCursor::optionalText(int column) const {
    if (!holds(column, SQLITE_TEXT, "text")) return std::nullopt;
    return textAt(column);
}

QString SqlCursor::requiredText(int column) const { return required(optionalText(column), column, "text"); }

std::optional<QByteArray> SqlCursor::optionalBlob(int column) const {
    if (!holds(column, SQLITE_BLOB, "a blob")) return std::nullopt;
    return blobAt(column);
}

QByteArray SqlCursor::requiredBlob(int column) const { return required(optionalBlob(column), column, "a blob"); }

QVariant SqlCursor::value(int column) const {
    const SQLite::Column c = m_statement.getColumn(column);
    switch (c.getType()) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(c.getInt64());
    case SQLITE_FLOAT:
        return c.getDouble();
    case SQLITE_TEXT:
        return textAt(column);
    case SQLITE_BLOB:
        return blobAt(column);
    default:
        return {};
    }
}
