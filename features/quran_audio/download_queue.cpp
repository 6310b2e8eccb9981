/*
 * Keeps the order of surah downloads: one job in transfer and a list of waiting ones, found by a
 * key of reciter and surah. Jobs enter the list through add() or restore(), and startNext() moves
 * the first into the current slot. Taking a job out does not wake those waiting for it; that needs
 * settle().
 */
#include "features/quran_audio/download_queue.h"

#include <QLatin1Char>

#include <algorithm>
#include <utility>

QString downloadJobKey(const QString& reciterId, int surah) {
    return reciterId + QLatin1Char(':') + QString::number(surah);
}

QString DownloadJob::key() const { return downloadJobKey(reciterId, surah); }

// The fresh wake-up is in place before the old one fires, so whoever asks again while being woken
// waits for the next end.
void DownloadJob::settle() { std::exchange(done, std::make_shared<SettleOnce>())->settle(); }

DownloadQueue::Job DownloadQueue::find(const QString& key) const {
    if (isCurrent(key)) return m_current;
    for (const Job& job : m_waiting)
        if (job->key() == key) return job;
    return nullptr;
}

bool DownloadQueue::isWaiting(const QString& key) const {
    return std::any_of(m_waiting.cbegin(), m_waiting.cend(), [&](const Job& j) { return j->key() == key; });
}

DownloadQueue::Added DownloadQueue::add(const QString& reciterId, const QList<int>& surahs, bool background,
                                        bool first) {
    Added added;
    for (int surah : surahs) {
        const QString key = downloadJobKey(reciterId, surah);
        Job found = find(key);
        if (!found) {
            // New jobs are not in m_waiting yet, so find() misses a surah listed twice in one
            // request; asking for 2, 2 adds one job.
            const auto again =
                std::find_if(added.fresh.cbegin(), added.fresh.cend(), [&](const Job& j) { return j->key() == key; });
            if (again != added.fresh.cend()) continue;
            auto job = std::make_shared<DownloadJob>();
            job->reciterId = reciterId;
            job->surah = surah;
            job->background = background;
            added.fresh.append(job);
            added.waiters.push_back(job->done);
            continue;
        }
        // A foreground request lifts the mark, but a background one never sets it on an existing
        // job.
        if (!background) found->background = false;
        if (first && found != m_current) {
            m_waiting.removeOne(found);
            m_waiting.prepend(found);
        }
        added.waiters.push_back(found->done);
    }
    if (first) {
        // Goes backwards because each prepend lands in front: for 2, 3 it puts 3 first, then 2
        // before it.
        for (qsizetype i = added.fresh.size() - 1; i >= 0; --i) m_waiting.prepend(added.fresh[i]);
    } else {
        m_waiting.append(added.fresh);
    }
    return added;
}

void DownloadQueue::restore(const QList<QuranAudioQueueRecord>& records,
                            const std::function<bool(const QuranAudioQueueRecord&)>& keep) {
    for (const QuranAudioQueueRecord& r : records) {
        // Restored jobs count as foreground, as records() leaves background ones out.
        if (!keep(r) || isWaiting(downloadJobKey(r.reciterId, r.surah))) continue;
        auto job = std::make_shared<DownloadJob>();
        job->reciterId = r.reciterId;
        job->surah = r.surah;
        m_waiting.append(job);
    }
}

DownloadQueue::Job DownloadQueue::startNext() {
    if (m_waiting.isEmpty()) return nullptr;
    m_current = m_waiting.takeFirst();
    // A requeue wish belongs to the previous job and must not carry over.
    m_requeueCurrent = false;
    return m_current;
}

DownloadQueue::Job DownloadQueue::removeWaiting(const QString& key) {
    for (qsizetype i = 0; i < m_waiting.size(); ++i)
        if (m_waiting[i]->key() == key) return m_waiting.takeAt(i);
    return nullptr;
}

QList<DownloadQueue::Job> DownloadQueue::clearWaiting() { return std::exchange(m_waiting, {}); }

// The jobs stay in the list, each with a new wake-up.
void DownloadQueue::settleWaiting() {
    for (const Job& job : m_waiting) job->settle();
}

QList<QuranAudioQueueRecord> DownloadQueue::records() const {
    QList<QuranAudioQueueRecord> out;
    // The job in transfer goes first, so a restored queue begins with it.
    if (m_current && !m_current->background) out.append({m_current->reciterId, m_current->surah});
    for (const Job& job : m_waiting)
        if (!job->background) out.append({job->reciterId, job->surah});
    return out;
}
