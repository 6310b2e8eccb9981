#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace SQLite {
class Statement;
}  // namespace SQLite

// The current row of a statement being stepped through, read column by
// column, for reading whole tables where a map per row costs more than the
// reading itself. The readers insist on the storage class: NULL is none,
// another class throws SqliteError naming the column.
//
// Text is taken in the encoding the database stores it in: a database kept
// in the machine's own UTF-16 hands its text over as it is, without the
// round trip through UTF-8 (for Arabic text, most of the cost of reading
// it).
class SqlCursor {
public:
    SqlCursor(SQLite::Statement& statement, bool nativeUtf16Text);

    std::optional<qint64> optionalInt(int column) const;
    qint64 requiredInt(int column) const;
    std::optional<QString> optionalText(int column) const;
    QString requiredText(int column) const;
    std::optional<QByteArray> optionalBlob(int column) const;
    QByteArray requiredBlob(int column) const;
    // The value as its storage class gives it: qint64, double, QString,
    // QByteArray (an empty blob is an empty array, not NULL), NULL as an
    // invalid QVariant.
    QVariant value(int column) const;

private:
    [[noreturn]] void wrongType(int column, const char* expected) const;
    // Whether the column holds a value, which must be of `storageClass`.
    bool holds(int column, int storageClass, const char* expected) const;
    template <typename T>
    T required(std::optional<T> value, int column, const char* expected) const;
    QString textAt(int column) const;
    QByteArray blobAt(int column) const;

    SQLite::Statement& m_statement;
    bool m_nativeUtf16Text;
};
