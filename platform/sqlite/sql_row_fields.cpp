/*
 * Reads typed values out of a row already held in memory. Each reader fetches the column as a
 * QVariant, sorts out none and wrong types, and converts only what is left; the strict readers
 * send the rest to fail(), the lenient ones do not.
 */
#include "platform/sqlite/sql_row_fields.h"

#include <stdexcept>

namespace {

bool isNone(const QVariant& v) { return !v.isValid() || v.isNull(); }

// SQLite gives 64-bit integers; a row the program builds itself may also
// hold other integer types or a flag.
bool isInteger(const QVariant& v) {
    // Doubles are absent, so 2.5 is a fault to the strict readers and is not rounded.
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The readers convert straight after calling this, so it must not return. An empty fault function
// also ends in the logic_error.
void SqlRowFields::fail(const QString& column, const char* expected) const {
    if (m_fault) m_fault(column, expected);
    throw std::logic_error("a row's fault returned for the column " + column.toStdString());
}

qint64 SqlRowFields::requiredInt(const QString& column) const {
    const QVariant v = m_row.value(column);
    if (isNone(v) || !isInteger(v)) fail(column, "an integer");
    return v.toLongLong();
}

std::optional<qint64> SqlRowFields::optionalInt(const QString& column) const {
    const QVariant v = m_row.value(column);
    if (isNone(v)) return std::nullopt;
    if (!isInteger(v)) fail(column, "an integer");
    return v.toLongLong();
}

QString SqlRowFields::requiredText(const QString& column) const {
    const QVariant v = m_row.value(column);
    if (isNone(v) || v.typeId() != QMetaType::QString) fail(column, "text");
    return v.toString();
}

std::optional<QString> SqlRowFields::optionalText(const QString& column) const {
    const QVariant v = m_row.value(column);
    if (isNone(v)) return std::nullopt;
    if (v.typeId() != QMetaType::QString) fail(column, "text");
    return v.toString();
}

// A wrong type looks the same as NULL here: both the text "x" and 2.5 give none.
std::optional<qint64> SqlRowFields::integerOrNone(const QString& column) const {
    const QVariant v = m_row.value(column);
    if (isNone(v) || !isInteger(v)) return std::nullopt;
    return v.toLongLong();
}

// Any type is converted by QVariant, so the integer 7 reads as "7".
std::optional<QString> SqlRowFields::anyText(const QString& column) const {
    const QVariant v = m_row.value(column);
    if (isNone(v)) return std::nullopt;
    return v.toString();
}
