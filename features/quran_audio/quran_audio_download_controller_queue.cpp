// The queue: one surah at a time, in the order asked, first for a surah
// wanted now; held on a network loss or a full disk, stored so that it
// survives a restart, and the commands that fill, pause and empty it.
#include "features/quran_audio/quran_audio_download_controller.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_exception.h"

#include <algorithm>

#include <QCoreApplication>

namespace {

// Read when the queue is held, so they follow the interface's language.
QString networkHoldText() {
    return QCoreApplication::translate("QuranAudioDownloads",
                                       "انقطع الاتصال. يُستأنف التنزيل وحده حين يعود، أو اضغط «متابعة».");
}
QString storageHoldText() {
    return QCoreApplication::translate("QuranAudioDownloads",
                                       "لا مساحة كافية على الجهاز. أفرغ مساحة ثم اضغط «متابعة».");
}
QString restoredHoldText() {
    return QCoreApplication::translate("QuranAudioDownloads", "تنزيلات لم تكتمل حين أُغلق التطبيق.");
}

}  // namespace

// Finishes when each waiter handed out by the queue has settled. A job settles its waiter however
// it ends, also when cancelled or put back, so a caller must not take the return as proof that the
// files are there.
QCoro::Task<void> QuranAudioDownloadController::enqueue(QString reciterId, QList<int> surahs, bool background,
                                                        bool first) {
    const std::optional<Recitation> recitation = m_provider->recitationOrNull(reciterId);
    if (!recitation) co_return;
    if (!background) {
        // Background requests skip this test, so they neither write messages on the rows nor
        // throw.
        if (const std::optional<QString> off = downloadsOffMessage(*recitation)) {
            // Said on each surah asked for, so the row shows why nothing starts.
            for (int surah : surahs) {
                if (!recitation->hasSurah(surah)) continue;
                SurahDownloadState s = stateFor(surah);
                s.message = *off;
                publish(reciterId, s);
            }
            throw QuranAudioException(*off);
        }
    }
    QList<int> offered;
    for (int surah : surahs)
        if (recitation->hasSurah(surah)) offered.append(surah);
    const DownloadQueue::Added added = m_queue.add(reciterId, offered, background, first);
    // Only newly added jobs are marked as queued; a surah that was already in the queue keeps its
    // present state.
    for (const Job& job : added.fresh) {
        SurahDownloadState s = stateFor(job->surah);
        s.status = SurahDownloadStatus::queued;
        if (background) s.outdatedCopy = true;
        publish(reciterId, s);
    }
    // A user's request lifts a pause when it adds a job or asks to go first. Asking without first
    // for surahs that are all queued already leaves the pause as it is, and background work does
    // not lift it here.
    if (!background && (!added.fresh.isEmpty() || first)) unpause();
    queueChanged();
    // Harmless when a pump is already running, as the second one returns at once.
    startDetached(pump());
    // Awaited through named locals: the compiler mishandles temporaries that
    // live across a suspension.
    for (size_t i = 0; i < added.waiters.size(); ++i) {
        SettleOnce::Awaiter next{added.waiters[i]};
        co_await next;
    }
}

QCoro::Task<void> QuranAudioDownloadController::pump() {
    // Keeps it to one job at a time. The running loop asks hasWaiting() again on each turn, so it
    // picks up jobs added meanwhile.
    if (m_pumping) co_return;
    m_pumping = true;
    const std::shared_ptr<bool> alive = m_alive;
    try {
        while (m_queue.hasWaiting()) {
            // A hold set further down takes effect here on the next turn; the loop then ends and
            // clears m_pumping, so that resuming can start a new pump.
            if (isPaused.value()) break;
            const Job job = m_queue.startNext();
            queueChanged();
            const Outcome outcome = co_await runJob(job);
            // The controller is gone, so not even m_pumping may be written.
            if (!*alive) co_return;
            m_queue.finishCurrent();
            switch (outcome) {
            case Outcome::done:
            case Outcome::failed:
                break;
            case Outcome::cancelled:
                // The flag tells the two kinds of cancel apart: pausing sets it, so the job goes
                // back to the front, while cancelling or stopping clears it and the job is
                // dropped.
                if (m_queue.requeueCurrent()) m_queue.putFirst(job);
                break;
            case Outcome::network:
                // A user's job returns to the front before the queue is held, so it is the first
                // to go on. A background job is let go without holding the others.
                if (!job->background) {
                    m_queue.putFirst(job);
                    hold(networkHoldText(), true);
                }
                break;
            case Outcome::storage:
                // A background job gives up its partial file and the queue goes on. A user's job
                // is kept, and the hold has no timer, because space has to be freed first.
                if (job->background) {
                    co_await dropPart(job->reciterId, job->surah);
                    if (!*alive) co_return;
                } else {
                    m_queue.putFirst(job);
                    hold(storageHoldText(), false);
                }
                break;
            }
            // Cleared so that a pause meant for this job does not put the next one back as well.
            m_queue.setRequeueCurrent(false);
            job->settle();
            queueChanged();
        }
    } catch (...) {
        if (*alive) {
            m_queue.finishCurrent();
            m_pumping = false;
            queueChanged();
        }
        throw;
    }
    m_pumping = false;
    queueChanged();
}

// ---- Holding, resuming, persisting ------------------------------------------

void QuranAudioDownloadController::hold(const QString& message, bool autoResume) {
    isPaused.set(true);
    pauseMessage.set(message);
    // Comes after the pause and its message are set, so that callers woken by it already find the
    // reason.
    m_queue.settleWaiting();
    m_holdTimer.stop();
    // Removes the handler of an earlier hold; without this each hold would add one more to the
    // same timer.
    QObject::disconnect(&m_holdTimer, nullptr, nullptr, nullptr);
    if (!autoResume) return;
    QObject::connect(&m_holdTimer, &QTimer::timeout, [this, message] {
        // Resumes only if this very hold still stands. A pause by the user clears the message, so
        // the comparison fails and the queue stays paused.
        if (isPaused.value() && pauseMessage.value() == message) resumeDownloads();
    });
    m_holdTimer.start(m_options.holdDelay);
}

void QuranAudioDownloadController::unpause() {
    m_holdTimer.stop();
    isPaused.set(false);
    pauseMessage.set(std::nullopt);
}

void QuranAudioDownloadController::resumeDownloads() {
    unpause();
    queueChanged();
    startDetached(pump());
}

// To be called after each change to the queue or the pause: it brings the published count and flag
// up to date and stores the list. With three jobs pending and a pause set, the count is 3 and
// isDownloading is false.
void QuranAudioDownloadController::queueChanged() {
    pendingCount.set(m_queue.pending());
    isDownloading.set(pendingCount.value() >= 1 && !isPaused.value());
    const QList<QuranAudioQueueRecord> records = m_queue.records();
    // The store writes before it returns, so the lists land in the order of
    // the changes and an older one never replaces a newer one.
    startDetachedLogging(m_store->writeDownloadQueue(records),
                         QStringLiteral("[QuranAudio] download queue not stored: "));
}

QCoro::Task<void> QuranAudioDownloadController::restoreQueue() {
    const QList<QuranAudioQueueRecord> records = co_await m_store->readDownloadQueue();
    // Records whose recitation or surah the provider no longer offers are turned down.
    m_queue.restore(records, [this](const QuranAudioQueueRecord& r) {
        const std::optional<Recitation> recitation = m_provider->recitationOrNull(r.reciterId);
        return recitation && recitation->hasSurah(r.surah);
    });
    // Restored jobs wait under a pause, and no pump is started here.
    if (m_queue.hasWaiting()) {
        isPaused.set(true);
        pauseMessage.set(restoredHoldText());
    }
    queueChanged();
}

// ---- Commands -----------------------------------------------------------------

QCoro::Task<void> QuranAudioDownloadController::downloadSurah(int surah) {
    QList<int> one;
    one.append(surah);
    co_await enqueue(selectedReciterId.value(), one, false, true);
}

QCoro::Task<void> QuranAudioDownloadController::downloadSurahs(QList<int> surahs) {
    // unique() removes only neighbouring duplicates, so the list has to be sorted first: 5, 2, 5
    // becomes 2, 5, 5 and then 2, 5.
    std::sort(surahs.begin(), surahs.end());
    surahs.erase(std::unique(surahs.begin(), surahs.end()), surahs.end());
    co_await enqueue(selectedReciterId.value(), surahs, false, false);
}

QCoro::Task<void> QuranAudioDownloadController::downloadAllSurahs() {
    const Recitation recitation = selectedRecitation();
    QList<int> kept;
    for (int surah = 1; surah <= 114; ++surah) {
        if (!recitation.hasSurah(surah)) continue;
        const SurahDownloadState s = stateFor(surah);
        // A downloaded surah is asked for again when its copy is outdated or its ayah timings are
        // not ready. In the second case runJob finds valid audio and fetches only the timings.
        if (s.status != SurahDownloadStatus::downloaded || s.outdatedCopy ||
            (recitation.hasAyahTimings() && s.timingStatus != TimingDownloadStatus::ready))
            kept.append(surah);
    }
    co_await downloadSurahs(kept);
}

bool QuranAudioDownloadController::isQueued(int surah) const {
    return m_queue.holds(downloadJobKey(selectedReciterId.value(), surah));
}

void QuranAudioDownloadController::cancelSurah(int surah) {
    const QString key = downloadJobKey(selectedReciterId.value(), surah);
    // The running job is not settled here. Cancelling the transfer makes runJob return cancelled,
    // and the pump then drops and settles it.
    if (m_queue.isCurrent(key)) {
        m_queue.setRequeueCurrent(false);
        m_transfer.cancel();
        return;
    }
    // The pump will not see a job removed while waiting, so its waiters are woken here and its row
    // is read from disk again.
    if (const Job job = m_queue.removeWaiting(key)) {
        job->settle();
        startDetached(refreshOne(job->surah, job->reciterId, true));
        queueChanged();
    }
}

void QuranAudioDownloadController::pauseDownloads() {
    if (m_queue.isEmpty()) return;
    m_holdTimer.stop();
    isPaused.set(true);
    pauseMessage.set(std::nullopt);
    if (m_queue.current()) {
        // Tells the pump to put the interrupted job back at the front.
        m_queue.setRequeueCurrent(true);
        m_transfer.cancel();
    }
    m_queue.settleWaiting();
    queueChanged();
}

void QuranAudioDownloadController::stopDownloads() {
    m_holdTimer.stop();
    // The waiting jobs are taken out before the pause is lifted and the transfer cancelled, so the
    // pump finds none of them to start next.
    const QList<Job> removed = m_queue.clearWaiting();
    unpause();
    if (m_queue.current()) {
        m_queue.setRequeueCurrent(false);
        m_transfer.cancel();
    }
    for (const auto& job : removed) {
        job->settle();
        // The job has already left the queue, so withQueue no longer marks the surah as queued.
        startDetached(refreshOne(job->surah, job->reciterId, true));
    }
    queueChanged();
}
