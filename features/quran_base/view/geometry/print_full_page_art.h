#pragma once

#include "features/quran_base/view/geometry/print_page_placement.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/observable.h"
#include "core/constants/mushaf_assets.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

// The placement of every printed page on its frame canvas, read once per run
// from the shipped asset on first demand. A load that fails leaves every page
// without a frame (the reader keeps its bare pages) and is not retried.
class PrintFullPageArt {
public:
    static inline const QString kAssetPath = QLatin1String(mushaf_assets::kPlacement);

    // `bundle` defaults to the application's assets.
    explicit PrintFullPageArt(AssetBundle* bundle = nullptr);
    ~PrintFullPageArt();
    PrintFullPageArt(const PrintFullPageArt&) = delete;
    PrintFullPageArt& operator=(const PrintFullPageArt&) = delete;

    // The first call starts the load; every call gives the same future,
    // which never fails (a failed load gives the empty data).
    QFuture<std::shared_ptr<const PrintFullPageData>> data();
    // The loaded data without waiting: null until the load finished.
    std::shared_ptr<const PrintFullPageData> loaded() const { return m_loaded; }
    // Why the last load gave no placements, if it failed.
    const std::optional<QString>& failure() const { return m_failure; }

    // Raised by one each time a load finishes, whether or not it succeeded.
    Observable<int> revision{0};

private:
    AssetBundle* m_bundle;
    // A load still running when the object goes stores nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<QFuture<std::shared_ptr<const PrintFullPageData>>> m_future;
    std::shared_ptr<const PrintFullPageData> m_loaded;
    std::optional<QString> m_failure;
};
