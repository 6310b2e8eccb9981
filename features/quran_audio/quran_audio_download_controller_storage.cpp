// What is kept on disk: deleting and repairing a surah, fetching outdated
// copies again, and the recordings a timed recitation has replaced.
#include "features/quran_audio/quran_audio_download_controller.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "platform/base/error_text.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <qcoro/qcorotimer.h>

QCoro::Task<void> QuranAudioDownloadController::deleteSurah(int surah) {
    // The reciter and the key are read once here, so a change of selection during the waits below
    // cannot turn the deletion on another reciter's files.
    const QString id = selectedReciterId.value();
    const QString key = downloadJobKey(id, surah);
    // The coroutine keeps its own share of the flag, which therefore outlives the controller. It
    // is read after the waits, before a member is touched again.
    const std::shared_ptr<bool> alive = m_alive;
    if (isQueued(surah)) {
        cancelSurah(surah);
        // The cancelled transfer ends on its own time; the files are touched
        // only once the queue has let go of the surah, and never after an
        // unbounded wait.
        QElapsedTimer waited;
        waited.start();
        while (m_queue.isCurrent(key)) {
            // The limit is checked before sleeping, so a limit of 0 ms throws on the first pass.
            // The cancellation has been sent by then, but no file has been deleted.
            if (waited.elapsed() >= m_options.cancelWaitLimit.count())
                throw QuranAudioException(QCoreApplication::translate(
                    "QuranAudioDownloads", "تعذر حذف السورة: ما زال تنزيلها جارياً. أعد المحاولة بعد قليل."));
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            if (!*alive) co_return;
        }
    }
    if (QuranAudioService* player = service(); player && player->holds(id, surah)) {
        co_await player->stop();
        if (!*alive) co_return;
    }
    m_storage.deleteSurah(id, surah);
    co_await refreshOne(surah, id);
}

// Each step reads the selected reciter for itself. If the deletion throws, the exception leaves
// here and no download starts.
QCoro::Task<void> QuranAudioDownloadController::repairSurah(int surah) {
    co_await deleteSurah(surah);
    co_await downloadSurah(surah);
}

QCoro::Task<void> QuranAudioDownloadController::refreshOutdatedDownloads() {
    // A second call made while a pass is still waiting returns at once, so the same copies are not
    // queued by two passes.
    if (m_checkingOutdated) co_return;
    m_checkingOutdated = true;
    const std::shared_ptr<bool> alive = m_alive;
    try {
        const QStringList onDisk = co_await m_store->reciterIdsOnDisk();
        for (const QString& id : onDisk) {
            const std::optional<Recitation> recitation = m_provider->recitationOrNull(id);
            // A recitation without audio identities gives nothing to compare the copies on disk
            // with.
            if (!recitation || recitation->surahAudio.isEmpty()) continue;
            const QList<int> outdated = co_await m_storage.outdatedSurahs(*recitation);
            if (!*alive) co_return;
            if (!outdated.isEmpty()) {
                qDebug().noquote() << QStringLiteral("[QuranAudio] %1: %2 outdated downloads, fetched again")
                                          .arg(id)
                                          .arg(outdated.size());
                // Only the check is awaited. The downloads run on by themselves, so this pass can
                // end, and another begin, while they are still queued.
                startDetachedLogging(enqueue(id, outdated, true, false), QStringLiteral("[QuranAudio] refetch: "));
            }
        }
    } catch (const std::exception& e) {
        // The try block encloses the whole loop, so a failure at one reciter also ends the check
        // for those after it.
        qDebug().noquote() << QStringLiteral("[QuranAudio] outdated downloads not checked: ") + errorText(e);
    }
    if (*alive) m_checkingOutdated = false;
}

// ---- Leftover recordings ------------------------------------------------------------

QCoro::Task<void> QuranAudioDownloadController::findLeftoverRecordings() {
    // One offer stands at a time; an unanswered one is not overwritten.
    if (leftover.value()) co_return;
    try {
        const QStringList asked =
            prefs::readStringList(Preferences::instance(), QString::fromLatin1(kLeftoverAskedPreference))
                .value_or(QStringList());
        const QStringList onDisk = co_await m_store->reciterIdsOnDisk();
        for (const QString& id : onDisk) {
            if (asked.contains(id) || id == selectedReciterId.value() || !m_provider->timedTwinOf(id)) continue;
            const QuranAudioFolderUsage usage = co_await m_store->reciterFolderUsage(id);
            if (!usage.recordings) continue;
            const std::optional<Recitation> r = m_provider->recitationOrNull(id);
            const QString name = r && r->arabicName && !r->arabicName->isEmpty() ? *r->arabicName : id;
            // The first match ends the search. A second leftover folder has its turn at a later
            // call, once the first is in the asked list.
            leftover.set(LeftoverRecordings{id, name, usage.bytes});
            co_return;
        }
    } catch (const std::exception&) {}
}

void QuranAudioDownloadController::rememberLeftoverAsked(const QString& id) {
    try {
        const QString key = QString::fromLatin1(kLeftoverAskedPreference);
        QStringList asked = prefs::readStringList(Preferences::instance(), key).value_or(QStringList());
        if (asked.contains(id)) return;
        asked.append(id);
        Preferences::instance().setStringList(key, asked);
    } catch (const std::exception&) {}
}

QCoro::Task<void> QuranAudioDownloadController::keepLeftoverRecordings() {
    const std::optional<LeftoverRecordings> offer = leftover.value();
    if (!offer) co_return;
    // The offer was copied above, so its reciter id is still at hand after the published value is
    // cleared.
    leftover.set(std::nullopt);
    rememberLeftoverAsked(offer->reciterId);
}

QCoro::Task<void> QuranAudioDownloadController::deleteLeftoverRecordings() {
    const std::optional<LeftoverRecordings> offer = leftover.value();
    if (!offer) co_return;
    leftover.set(std::nullopt);
    // The answer is stored before the folder is touched, so the question is not asked again even
    // if the deletion fails.
    rememberLeftoverAsked(offer->reciterId);
    // The reciter alone is compared, not the surah as in deleteSurah, because the whole folder
    // goes.
    if (QuranAudioService* player = service(); player && player->reciterId() == offer->reciterId)
        co_await player->stop();
    co_await m_store->deleteReciterFolder(offer->reciterId);
}
