// The queue: one surah at a time, in the order asked, first for a surah
// wanted now; held on a network loss or a full disk, stored so that it
// survives a restart, and the commands that fill, pause and empty it.
#include "features/quran_audio/quran_audio_download_controller.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_download_controller_internal.h"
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

QCoro::Task<void> QuranAudioDownloadController::enqueue(QString reciterId, QList<int> surahs, bool background,
                                                        bool first) {
    const std::optional<Recitation> recitation = m_provider->recitationOrNull(reciterId);
    if (!recitation) co_return;
    if (!background) {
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
    QList<std::shared_ptr<Job>> fresh;
    std::vector<std::shared_ptr<Waiter>> waiters;
    for (int surah : surahs) {
        if (!recitation->hasSurah(surah)) continue;
        const QString key = quran_audio_downloads::jobKey(reciterId, surah);
        std::shared_ptr<Job> found = m_current && m_current->key() == key ? m_current : nullptr;
        if (!found) {
            for (const auto& job : m_queue)
                if (job->key() == key) found = job;
        }
        if (!found) {
            auto job = std::make_shared<Job>();
            job->reciterId = reciterId;
            job->surah = surah;
            job->background = background;
            fresh.append(job);
            waiters.push_back(job->done);
            SurahDownloadState s = stateFor(surah);
            s.status = SurahDownloadStatus::queued;
            if (background) s.outdatedCopy = true;
            publish(reciterId, s);
            continue;
        }
        if (!background) found->background = false;
        if (first && found != m_current) {
            m_queue.removeOne(found);
            m_queue.prepend(found);
        }
        waiters.push_back(found->done);
    }
    if (first) {
        for (qsizetype i = fresh.size() - 1; i >= 0; --i) m_queue.prepend(fresh[i]);
    } else {
        m_queue.append(fresh);
    }
    if (!background && (!fresh.isEmpty() || first)) unpause();
    queueChanged();
    startDetached(pump());
    // Awaited through named locals: the compiler mishandles temporaries that
    // live across a suspension.
    for (size_t i = 0; i < waiters.size(); ++i) {
        Waiter::Awaiter next{waiters[i]};
        co_await next;
    }
}

QCoro::Task<void> QuranAudioDownloadController::pump() {
    if (m_pumping) co_return;
    m_pumping = true;
    const std::shared_ptr<bool> alive = m_alive;
    try {
        while (!m_queue.isEmpty()) {
            if (isPaused.value()) break;
            std::shared_ptr<Job> job = m_queue.takeFirst();
            m_current = job;
            m_requeueCurrent = false;
            queueChanged();
            const Outcome outcome = co_await runJob(job);
            if (!*alive) co_return;
            m_current.reset();
            switch (outcome) {
            case Outcome::done:
            case Outcome::failed:
                break;
            case Outcome::cancelled:
                if (m_requeueCurrent) m_queue.prepend(job);
                break;
            case Outcome::network:
                if (!job->background) {
                    m_queue.prepend(job);
                    hold(networkHoldText(), true);
                }
                break;
            case Outcome::storage:
                if (job->background) {
                    co_await dropPart(job->reciterId, job->surah);
                    if (!*alive) co_return;
                } else {
                    m_queue.prepend(job);
                    hold(storageHoldText(), false);
                }
                break;
            }
            m_requeueCurrent = false;
            job->settle();
            queueChanged();
        }
    } catch (...) {
        if (*alive) {
            m_current.reset();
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
    settleWaiters();
    m_holdTimer.stop();
    QObject::disconnect(&m_holdTimer, nullptr, nullptr, nullptr);
    if (!autoResume) return;
    QObject::connect(&m_holdTimer, &QTimer::timeout, [this, message] {
        if (isPaused.value() && pauseMessage.value() == message) resumeDownloads();
    });
    m_holdTimer.start(m_options.holdDelay);
}

void QuranAudioDownloadController::unpause() {
    m_holdTimer.stop();
    isPaused.set(false);
    pauseMessage.set(std::nullopt);
}

void QuranAudioDownloadController::settleWaiters() {
    for (const auto& job : m_queue) job->settle();
}

void QuranAudioDownloadController::resumeDownloads() {
    unpause();
    queueChanged();
    startDetached(pump());
}

void QuranAudioDownloadController::queueChanged() {
    pendingCount.set(int(m_queue.size()) + (m_current ? 1 : 0));
    isDownloading.set(pendingCount.value() >= 1 && !isPaused.value());
    QList<QuranAudioQueueRecord> records;
    if (m_current && !m_current->background) records.append({m_current->reciterId, m_current->surah});
    for (const auto& job : m_queue)
        if (!job->background) records.append({job->reciterId, job->surah});
    // The store writes before it returns, so the lists land in the order of
    // the changes and an older one never replaces a newer one.
    startDetachedLogging(m_store->writeDownloadQueue(records),
                         QStringLiteral("[QuranAudio] download queue not stored: "));
}

QCoro::Task<void> QuranAudioDownloadController::restoreQueue() {
    const QList<QuranAudioQueueRecord> records = co_await m_store->readDownloadQueue();
    for (const QuranAudioQueueRecord& r : records) {
        const std::optional<Recitation> recitation = m_provider->recitationOrNull(r.reciterId);
        if (!recitation || !recitation->hasSurah(r.surah)) continue;
        const QString key = quran_audio_downloads::jobKey(r.reciterId, r.surah);
        if (std::any_of(m_queue.cbegin(), m_queue.cend(), [&](const auto& j) { return j->key() == key; })) continue;
        auto job = std::make_shared<Job>();
        job->reciterId = r.reciterId;
        job->surah = r.surah;
        m_queue.append(job);
    }
    if (!m_queue.isEmpty()) {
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
        if (s.status != SurahDownloadStatus::downloaded || s.outdatedCopy ||
            (recitation.hasAyahTimings() && s.timingStatus != TimingDownloadStatus::ready))
            kept.append(surah);
    }
    co_await downloadSurahs(kept);
}

bool QuranAudioDownloadController::isQueued(int surah) const {
    const QString key = quran_audio_downloads::jobKey(selectedReciterId.value(), surah);
    if (m_current && m_current->key() == key) return true;
    return std::any_of(m_queue.cbegin(), m_queue.cend(), [&](const auto& j) { return j->key() == key; });
}

void QuranAudioDownloadController::cancelSurah(int surah) {
    const QString key = quran_audio_downloads::jobKey(selectedReciterId.value(), surah);
    if (m_current && m_current->key() == key) {
        m_requeueCurrent = false;
        if (m_currentDownload) m_currentDownload->cancel();
        return;
    }
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        if (m_queue[i]->key() != key) continue;
        const std::shared_ptr<Job> job = m_queue.takeAt(i);
        job->settle();
        startDetached(refreshOne(job->surah, job->reciterId, true));
        queueChanged();
        return;
    }
}

void QuranAudioDownloadController::pauseDownloads() {
    if (!m_current && m_queue.isEmpty()) return;
    m_holdTimer.stop();
    isPaused.set(true);
    pauseMessage.set(std::nullopt);
    if (m_current) {
        m_requeueCurrent = true;
        if (m_currentDownload) m_currentDownload->cancel();
    }
    settleWaiters();
    queueChanged();
}

void QuranAudioDownloadController::stopDownloads() {
    m_holdTimer.stop();
    const QList<std::shared_ptr<Job>> removed = std::exchange(m_queue, {});
    unpause();
    if (m_current) {
        m_requeueCurrent = false;
        if (m_currentDownload) m_currentDownload->cancel();
    }
    for (const auto& job : removed) {
        job->settle();
        startDetached(refreshOne(job->surah, job->reciterId, true));
    }
    queueChanged();
}
