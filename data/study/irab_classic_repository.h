#pragma once

#include "data/study/final_opening.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QString>

#include <optional>

// The classical i'rab of an ayah: one continuous text per Hafs ayah in its
// own shipped database, copied into the documents folder once (a marker
// file records a finished copy). A text that only refers to another ayah's
// i'rab is answered with that ayah's text, one step deep.
class IrabClassicRepository {
public:
    static constexpr const char* kAsset = "assets/data/irab_full.db";
    static constexpr const char* kFileName = "irab_full.db";
    static constexpr const char* kMarker = "irab_full_db_v1";

    // `folder` defaults to the documents folder.
    explicit IrabClassicRepository(QString folder = {});
    static IrabClassicRepository& instance();

    // The ayah's classical i'rab (mushaf numbering); none without the
    // database, without a text, or on any error.
    QCoro::Task<std::optional<QString>> getIrab(int surah, int ayah);

    // Why the database is not available, once an open has failed.
    std::optional<QString> problem() const { return m_opening.problem(); }
    // Not installed, or there but not a readable i'rab database: an empty
    // answer then says nothing about the ayah.
    bool isMissing() const { return m_opening.isUnavailable(); }

private:
    QCoro::Task<DatabasePtr> copyAndOpen();
    static std::optional<QString> rawIrab(SqliteDatabase& db, int surah, int hafsAyah);
    static std::optional<QString> irabOf(SqliteDatabase& db, int surah, int hafsAyah);

    QString m_folder;
    FinalOpening m_opening;
};
