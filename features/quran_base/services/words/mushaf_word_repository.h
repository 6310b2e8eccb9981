#pragma once

#include "features/quran_base/services/words/mushaf_word_asset.h"
#include "platform/base/observable.h"
#include "core/constants/mushaf_assets.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

class AssetBundle;

using MushafWordAssetRef = std::shared_ptr<const MushafWordAsset>;

// The shipped word table, loaded once per run: read from the asset bundle,
// decompressed and checked on a worker, then kept. A missing or bad table is
// said once in the debug log and the run goes on without words.
class MushafWordRepository {
public:
    static constexpr const char* kAssetName = mushaf_assets::kWords;
    static constexpr const char* kWorkerName = "mushaf words";

    // `bundle` defaults to the application's, looked up when the load starts.
    explicit MushafWordRepository(AssetBundle* bundle = nullptr, QString assetName = QString::fromLatin1(kAssetName));

    // Every call awaits the same load; null when there is no usable table.
    QCoro::Task<MushafWordAssetRef> load();
    // The table of the first successful load, null before it.
    MushafWordAssetRef asset() const { return m_state->asset; }

    // Raised whenever the table in use is replaced; whatever was built from
    // an older table is dropped then.
    Observable<int> revision{0};

private:
    struct State {
        MushafWordAssetRef asset;
    };
    static QCoro::Task<MushafWordAssetRef> loadTable(AssetBundle* bundle, QString assetName,
                                                     std::shared_ptr<State> state);

    AssetBundle* m_bundle;
    QString m_assetName;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::optional<QFuture<MushafWordAssetRef>> m_load;
};
