#pragma once

#include "data/hadith/hadith_data_source.h"

#include <QHash>

#include <memory>

// Hadiths from a JSON index ("collections": each with its collection keys
// and "asset", the path of its file) and one JSON file per collection, of
// any shape the adapter recognises. What loads is kept for the source's
// life; a failed load keeps nothing, so the next call tries again.
class HadithJsonDataSource : public HadithDataSource {
public:
    static constexpr const char* kIndexAsset = "assets/data/hadith/index.json";

    explicit HadithJsonDataSource(QString indexAsset = QString::fromLatin1(kIndexAsset));

    QCoro::Task<QList<HadithCollection>> getCollections() override;
    QCoro::Task<QList<HadithModel>> getHadithsByCollection(qint64 collectionId) override;
    QCoro::Task<std::optional<HadithModel>> getHadithOfDay(qint64 dayIndex) override;

    struct CollectionAssetMeta {
        HadithCollection collection;
        QString asset;
    };
    // The index text read into its collections and metas, both by id.
    // Throws ContentFormatError for an index that is not such JSON.
    static QList<CollectionAssetMeta> parseIndex(const QString& json);

private:
    // Shared with running loads, which may finish after the source is gone.
    struct State {
        QString indexAsset;
        std::optional<QList<HadithCollection>> collections;
        std::optional<QList<CollectionAssetMeta>> metas;
        QHash<qint64, QList<HadithModel>> loaded;
        std::optional<QList<HadithModel>> all;
    };
    static QCoro::Task<void> ensureIndexLoaded(std::shared_ptr<State> state);
    static QCoro::Task<QList<HadithModel>> hadithsOf(std::shared_ptr<State> state, qint64 collectionId);
    static QCoro::Task<QList<HadithModel>> loadCollectionFile(CollectionAssetMeta meta);

    std::shared_ptr<State> m_state;
};
