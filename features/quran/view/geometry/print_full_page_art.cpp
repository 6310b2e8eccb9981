/*
 * Loads the full-page placements once, on first request, and shares that one result with later
 * callers. A failed load is logged and replaced by empty data, so callers get a usable value and
 * the failure is kept beside it. The new state is stored before the revision changes, so whoever
 * follows the revision finds it in place.
 */
#include "features/quran/view/geometry/tavel_full_page_art.h"

#include "core/content/json_asset.h"
#include "core/content/shared_task.h"
#include "platform/base/error_text.h"

#include <QDebug>
#include <QPointer>

namespace {

QCoro::Task<std::shared_ptr<const TavelFullPageData>> readPlacements(AssetBundle* bundle) {
    TavelFullPageData data = co_await JsonAsset::load<TavelFullPageData>(
        TavelFullPageArt::kAssetPath, [](const QJsonValue& json) { return TavelFullPageData::parse(json); }, bundle);
    co_return std::make_shared<const TavelFullPageData>(std::move(data));
}

}  // namespace

TavelFullPageArt::TavelFullPageArt(AssetBundle* bundle) : m_bundle(bundle) {}

TavelFullPageArt::~TavelFullPageArt() { *m_alive = false; }

QFuture<std::shared_ptr<const TavelFullPageData>> TavelFullPageArt::data() {
    if (m_future) return *m_future;
    // The coroutine takes its values as parameters, which live in its frame; captures would be
    // gone once this local lambda is destroyed.
    auto load = [](TavelFullPageArt* self,
                   std::shared_ptr<bool> alive) -> QCoro::Task<std::shared_ptr<const TavelFullPageData>> {
        std::shared_ptr<const TavelFullPageData> result;
        std::optional<QString> failure;
        try {
            result = co_await readPlacements(self->m_bundle);
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (failure) {
            qDebug().noquote() << QStringLiteral("full page placement: ") + *failure;
            result = TavelFullPageData::empty();
        }
        // The owner may have been destroyed during the load. Waiting callers still get their
        // result, but nothing may touch self from here on.
        if (!*alive) co_return result;
        self->m_failure = failure;
        self->m_loaded = result;
        self->revision.set(self->revision.value() + 1);
        co_return result;
    };
    m_future = shareTask(load(this, m_alive));
    return *m_future;
}
