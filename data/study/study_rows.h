#pragma once

#include "platform/base/errors.h"
#include "platform/sqlite/sqlite_database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Reading study rows. A required column that is null or of another type is
// an error of the row, which the stores turn into their empty answer.
namespace study_rows {

inline bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

inline qint64 requiredInt(const SqlRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (v.typeId() != QMetaType::LongLong) throw StateError(QStringLiteral("not an integer: ") + column);
    return v.toLongLong();
}

inline std::optional<qint64> optionalInt(const SqlRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (isNull(v)) return std::nullopt;
    if (v.typeId() != QMetaType::LongLong) throw StateError(QStringLiteral("not an integer: ") + column);
    return v.toLongLong();
}

inline QString requiredText(const SqlRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (v.typeId() != QMetaType::QString) throw StateError(QStringLiteral("not a text: ") + column);
    return v.toString();
}

// Null stays none; a value of another type than text is an error.
inline std::optional<QString> optionalText(const SqlRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (isNull(v)) return std::nullopt;
    if (v.typeId() != QMetaType::QString) throw StateError(QStringLiteral("not a text: ") + column);
    return v.toString();
}

// "?,?,?" for n bound numbers.
inline QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

// The surah first, then the Hafs numbers in order.
inline QVariantList ayahArgs(int surah, const QList<int>& hafs) {
    QVariantList args{surah};
    for (int a : hafs) args.append(a);
    return args;
}

}  // namespace study_rows
