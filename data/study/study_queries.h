#pragma once

#include "core/quran/ayah_number_maps.h"
#include "data/study/study_extras_db.h"
#include "data/study/study_rows.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace study_rows {

// One per-ayah query of the study database: the rows whose ayah is one of
// the mushaf ayah's Hafs numbers ("%1" in `sql` is where their placeholders
// go; the surah is bound first), each read by `read`, which may skip a row.
// None when the query or the reading of any row fails, so that no partial
// answer is given; the empty list without the database.
template <typename T>
QCoro::Task<std::optional<QList<T>>> tryPerAyah(StudyExtrasDb& db, QString sql, int surah, int ayah,
                                                std::function<std::optional<T>(const SqlRow&)> read) {
    const DatabasePtr database = co_await db.database();
    if (!database) co_return QList<T>();
    try {
        const QList<int> hafs = wordAyahNumbersForQalun(surah, ayah);
        QList<T> out;
        if (hafs.isEmpty()) co_return out;
        for (const SqlRow& row : database->rawQuery(sql.arg(placeholders(hafs.size())), ayahArgs(surah, hafs)))
            if (std::optional<T> item = read(row)) out.append(std::move(*item));
        co_return out;
    } catch (...) {
        db.noteFailure(std::current_exception());
        co_return std::nullopt;
    }
}

// The same, with a failure answered by the empty list.
template <typename T>
QCoro::Task<QList<T>> perAyah(StudyExtrasDb& db, QString sql, int surah, int ayah,
                              std::function<std::optional<T>(const SqlRow&)> read) {
    const std::optional<QList<T>> rows = co_await tryPerAyah<T>(db, std::move(sql), surah, ayah, std::move(read));
    co_return rows.value_or(QList<T>());
}

}  // namespace study_rows
