#pragma once

#include <QString>

#include <optional>

namespace SQLite {
class Statement;
}  // namespace SQLite

// The current row of a statement being stepped through, read column by
// column, for reading whole tables where a map per row costs more than the
// reading itself. The readers insist on the storage class: NULL is none,
// another class throws SqliteError naming the column.
class SqlCursor {
public:
    explicit SqlCursor(SQLite::Statement& statement) : m_statement(statement) {}

    std::optional<qint64> optionalInt(int column) const;
    qint64 requiredInt(int column) const;
    std::optional<QString> optionalText(int column) const;
    QString requiredText(int column) const;

private:
    [[noreturn]] void wrongType(int column, const char* expected) const;

    SQLite::Statement& m_statement;
};
