#include "platform/sqlite/sql_cursor.h"

#include "platform/sqlite/sqlite_database.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

void SqlCursor::wrongType(int column, const char* expected) const {
    throw SqliteError(QStringLiteral("column \"%1\" does not hold %2")
                          .arg(QString::fromUtf8(m_statement.getColumnName(column)), QLatin1String(expected)));
}

std::optional<qint64> SqlCursor::optionalInt(int column) const {
    const SQLite::Column c = m_statement.getColumn(column);
    const int type = c.getType();
    if (type == SQLITE_NULL) return std::nullopt;
    if (type != SQLITE_INTEGER) wrongType(column, "an integer");
    return c.getInt64();
}

qint64 SqlCursor::requiredInt(int column) const {
    const std::optional<qint64> value = optionalInt(column);
    if (!value) wrongType(column, "an integer");
    return *value;
}

std::optional<QString> SqlCursor::optionalText(int column) const {
    const SQLite::Column c = m_statement.getColumn(column);
    const int type = c.getType();
    if (type == SQLITE_NULL) return std::nullopt;
    if (type != SQLITE_TEXT) wrongType(column, "text");
    return QString::fromUtf8(c.getText(), c.getBytes());
}

QString SqlCursor::requiredText(int column) const {
    std::optional<QString> value = optionalText(column);
    if (!value) wrongType(column, "text");
    return std::move(*value);
}
