#pragma once

#include "features/quran_audio/answer_within.h"
#include "features/quran_audio/local_quran_audio_cache_store.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// One surah of one recitation waiting for its transfer or in it, and the
// wake-up of everyone waiting for it to end; settling hands the job a fresh
// one, so that later callers wait for its next end.
struct DownloadJob {
    QString reciterId;
    int surah = 0;
    // Fetched again because the copy on disk is outdated: not stored with
    // the queue, and a network loss drops it rather than holding the queue.
    bool background = false;
    std::shared_ptr<SettleOnce> done = std::make_shared<SettleOnce>();

    QString key() const;
    void settle();
};

// The queue's key of one surah of one recitation.
QString downloadJobKey(const QString& reciterId, int surah);

// The order of the downloads: the job in transfer and the ones waiting, each
// surah of a recitation once.
class DownloadQueue {
public:
    using Job = std::shared_ptr<DownloadJob>;

    // What one request did: the jobs it added, and the wake-up of every job
    // it asked for, new or already there.
    struct Added {
        QList<Job> fresh;
        std::vector<std::shared_ptr<SettleOnce>> waiters;
    };

    // Asks for the surahs in the order given. A surah already queued or in
    // transfer keeps its job (asked for in the foreground, it is no longer a
    // background one); with `first` the asked ones go ahead of the others,
    // else new ones go last.
    Added add(const QString& reciterId, const QList<int>& surahs, bool background, bool first);
    // Takes back a stored queue, skipping what is already in it or what
    // `keep` refuses.
    void restore(const QList<QuranAudioQueueRecord>& records,
                 const std::function<bool(const QuranAudioQueueRecord&)>& keep);

    // The next job becomes the one in transfer; none when nothing waits.
    Job startNext();
    void finishCurrent() { m_current.reset(); }
    // A job that has to run again before the others.
    void putFirst(const Job& job) { m_waiting.prepend(job); }
    // Whether the job in transfer, once cancelled, goes back in front (a
    // pause) rather than out of the queue (a cancel or a stop).
    void setRequeueCurrent(bool requeue) { m_requeueCurrent = requeue; }
    bool requeueCurrent() const { return m_requeueCurrent; }

    // Takes a waiting job out; none when the key is not waiting.
    Job removeWaiting(const QString& key);
    // Takes every waiting job out.
    QList<Job> clearWaiting();
    // Wakes everyone waiting for a job that is not in transfer.
    void settleWaiting();

    const Job& current() const { return m_current; }
    bool isCurrent(const QString& key) const { return m_current && m_current->key() == key; }
    bool isWaiting(const QString& key) const;
    bool holds(const QString& key) const { return isCurrent(key) || isWaiting(key); }
    bool hasWaiting() const { return !m_waiting.isEmpty(); }
    bool isEmpty() const { return !m_current && m_waiting.isEmpty(); }
    int pending() const { return int(m_waiting.size()) + (m_current ? 1 : 0); }
    // What survives a restart, in order: the jobs asked for, not the
    // background ones.
    QList<QuranAudioQueueRecord> records() const;

private:
    Job find(const QString& key) const;

    QList<Job> m_waiting;
    Job m_current;
    bool m_requeueCurrent = false;
};
