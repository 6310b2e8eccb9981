#pragma once

#include "data/database/bundled_database.h"
#include "data/hadith/hadith_data_source.h"

#include <memory>

// Hadiths from the installed "hadith.db": the tables "collections" and
// "hadiths", opened read-only on first use and kept open.
class HadithSqliteDataSource : public HadithDataSource {
public:
    static constexpr const char* kAsset = "assets/data/hadith.db";
    static constexpr const char* kFileName = "hadith.db";

    QCoro::Task<QList<HadithCollection>> getCollections() override;
    QCoro::Task<QList<HadithModel>> getHadithsByCollection(qint64 collectionId) override;
    QCoro::Task<std::optional<HadithModel>> getHadithOfDay(qint64 dayIndex) override;

private:
    struct State {
        DatabasePtr db;
    };
    static QCoro::Task<DatabasePtr> database(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
