#pragma once

#include "platform/sqlite/sqlite_database.h"

#include <functional>
#include <optional>

// The columns of one row, read by type. A column that is missing or NULL is
// "none"; a column of another type goes to the row's fault, which throws the
// reader's own error (each table reports its faults its own way).
class SqlRowFields {
public:
    // Given the column's name and what it should have been ("text", "an
    // integer"). It must throw; should it return, std::logic_error is thrown.
    using Fault = std::function<void(const QString& column, const char* expected)>;

    SqlRowFields(SqlRow row, Fault fault) : m_row(std::move(row)), m_fault(std::move(fault)) {}

    qint64 requiredInt(const QString& column) const;
    std::optional<qint64> optionalInt(const QString& column) const;
    QString requiredText(const QString& column) const;
    std::optional<QString> optionalText(const QString& column) const;

    // Rows of older schemas may hold another type where today's hold one:
    // these read such a value as none (an integer) or as its text.
    std::optional<qint64> integerOrNone(const QString& column) const;
    std::optional<QString> anyText(const QString& column) const;

private:
    [[noreturn]] void fail(const QString& column, const char* expected) const;

    SqlRow m_row;
    Fault m_fault;
};
