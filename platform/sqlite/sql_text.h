#pragma once

#include "platform/sqlite/sqlite_database.h"

#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <QVariantList>

// `n` bound-value marks for an IN list: "?,?,?".
inline QString placeholders(qsizetype n) {
    QStringList marks;
    marks.reserve(n);
    for (qsizetype i = 0; i < n; ++i) marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

// The first column of the first row as an integer; 0 when the query gives
// no row.
inline qint64 scalar(SqliteDatabase& db, const QString& sql, const QVariantList& args = {}) {
    const SqlRows rows = db.rawQuery(sql, args);
    if (rows.isEmpty() || rows.first().isEmpty()) return 0;
    return rows.first().first().toLongLong();
}
