#include "features/quran_base/services/words/mushaf_word_repository.h"

#include "core/content/content_loader.h"
#include "core/content/named_worker.h"
#include "core/content/shared_task.h"
#include "platform/base/error_text.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>

namespace {

// Built outside the coroutine: GCC 12 mishandles lambda captures that move
// from a coroutine's own variables.
auto chooseJob(QByteArray bytes) {
    return [bytes = std::move(bytes)] { return chooseMushafWords(bytes); };
}

}  // namespace

MushafWordRepository::MushafWordRepository(AssetBundle* bundle, QString assetName)
    : m_bundle(bundle), m_assetName(std::move(assetName)) {}

QCoro::Task<MushafWordAssetRef> MushafWordRepository::loadTable(AssetBundle* bundle, QString assetName,
                                                                std::shared_ptr<State> state) {
    try {
        QByteArray compressed = co_await loadContentBytes(assetName, bundle);
        QFuture<MushafWordChoice> choosing =
            runOnNamedWorker(QString::fromLatin1(kWorkerName), chooseJob(std::move(compressed)));
        MushafWordChoice choice = co_await choosing;
        // Only the header and the page table are read again here, which is
        // cheap; the pages are read when asked for.
        MushafWordAssetRef asset = MushafWordAsset::parse(std::move(choice.bytes));
        if (!state->asset) state->asset = asset;
        co_return MushafWordAssetRef(state->asset);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("mushaf words: ") + errorText(std::current_exception());
    }
    co_return MushafWordAssetRef{};
}

QCoro::Task<MushafWordAssetRef> MushafWordRepository::load() {
    if (!m_load) m_load = shareTask(loadTable(m_bundle, m_assetName, m_state));
    QFuture<MushafWordAssetRef> load = *m_load;
    co_return co_await load;
}
