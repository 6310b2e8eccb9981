/*
 * Names a queue entry for display by starting from labels that need no lookup and replacing each
 * only when a better name is at hand.
 */
#include "features/quran_audio/queue_item_labels.h"

#include "core/services/registry.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"

QueueItemLabels queueItemLabels(const QuranQueueItem& item) {
    Registry& registry = Registry::instance();
    QueueItemLabels labels{item.reciterId, QString::number(item.surah)};
    if (auto* quran = registry.tryFind<QuranController>()) {
        const QList<SurahModel>& list = quran->surahs.value();
        // Surahs count from 1 and the list from 0, so surah 114 reads index 113; a list not yet
        // filled keeps the number.
        if (item.surah >= 1 && item.surah <= list.size() && !list.at(item.surah - 1).nameAr.isEmpty())
            labels.surah = quran->vocalizedSurahName(QString(), item.surah);
    }
    // A gap at any step, from the service to an empty Arabic name, leaves the id.
    if (registry.isRegistered<QuranAudioService>())
        if (auto* provider = registry.tryFind<QuranAudioSourceProvider>())
            if (const auto recitation = provider->recitationOrNull(item.reciterId))
                if (recitation->arabicName && !recitation->arabicName->isEmpty())
                    labels.reciter = *recitation->arabicName;
    return labels;
}
