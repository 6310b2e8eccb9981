/*
 * Loads the full-page placements once and shares the result among all callers. The first request
 * starts a coroutine that reads and parses the asset, and later ones get the same future. A failed
 * load is logged and yields empty data, so callers still receive a result.
 */
#include "features/quran_base/view/geometry/print_full_page_art.h"

#include "core/content/json_asset.h"
#include "core/content/shared_task.h"
#include "platform/base/error_text.h"

#include <QDebug>
#include <QPointer>

namespace {

QCoro::Task<std::shared_ptr<const PrintFullPageData>> readPlacements(AssetBundle* bundle) {
    PrintFullPageData data = co_await JsonAsset::load<PrintFullPageData>(
        PrintFullPageArt::kAssetPath, [](const QJsonValue& json) { return PrintFullPageData::parse(json); }, bundle);
    co_return std::make_shared<const PrintFullPageData>(std::move(data));
}

}  // namespace

PrintFullPageArt::PrintFullPageArt(AssetBundle* bundle) : m_bundle(bundle) {}

// The loader holds its own reference to this flag, so it can still read it after the object is
// gone.
PrintFullPageArt::~PrintFullPageArt() { *m_alive = false; }

QFuture<std::shared_ptr<const PrintFullPageData>> PrintFullPageArt::data() {
    if (m_future) return *m_future;
    // Takes the object and flag as parameters because these are copied into the coroutine's frame,
    // while captures would die with the lambda when data() returns.
    auto load = [](PrintFullPageArt* self,
                   std::shared_ptr<bool> alive) -> QCoro::Task<std::shared_ptr<const PrintFullPageData>> {
        std::shared_ptr<const PrintFullPageData> result;
        std::optional<QString> failure;
        try {
            result = co_await readPlacements(self->m_bundle);
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (failure) {
            qDebug().noquote() << QStringLiteral("full page placement: ") + *failure;
            result = PrintFullPageData::empty();
        }
        // The object may have been destroyed during the await, so no member is touched before this
        // check.
        if (!*alive) co_return result;
        self->m_failure = failure;
        self->m_loaded = result;
        // Raised last, so whoever reacts to it finds the failure and data already stored.
        self->revision.set(self->revision.value() + 1);
        co_return result;
    };
    m_future = shareTask(load(this, m_alive));
    return *m_future;
}
