// The published states: one a surah of the selected recitation, read from
// what is on disk and in the queue, and the state a job leaves behind when
// it goes wrong.
#include "features/quran_audio/quran_audio_download_controller.h"

#include "features/quran_audio/recitation_failure.h"

#include <algorithm>

#include <QCoreApplication>

namespace {

// Translates the health the store found into the one a surah's state carries; a value outside the
// listed ones falls through to missing.
SurahCacheHealth healthOf(QuranAudioCacheHealth health) {
    switch (health) {
    case QuranAudioCacheHealth::missing:
        return SurahCacheHealth::missing;
    case QuranAudioCacheHealth::partial:
        return SurahCacheHealth::partial;
    case QuranAudioCacheHealth::valid:
        return SurahCacheHealth::valid;
    case QuranAudioCacheHealth::corrupt:
        return SurahCacheHealth::corrupt;
    }
    return SurahCacheHealth::missing;
}

}  // namespace

QCoro::Task<void> QuranAudioDownloadController::refreshSurah(int surah) { co_await refreshOne(surah); }

// Looks only in the states of the selected recitation. A surah with no entry yields a fresh state,
// so callers need no test for absence.
SurahDownloadState QuranAudioDownloadController::stateFor(int surah) const {
    const auto it = states.value().constFind(surah);
    return it != states.value().constEnd() ? *it : SurahDownloadState::fresh(surah);
}

Recitation QuranAudioDownloadController::selectedRecitation() const {
    return m_provider->getRecitation(selectedReciterId.value());
}

std::optional<QString> QuranAudioDownloadController::downloadsOffMessage(const Recitation& recitation) const {
    // Either a server or a list of surah files is enough for downloading; the message is given
    // only when both are empty.
    if (recitation.server.isEmpty() && recitation.surahFiles.isEmpty()) return recitationNoAddressMessage();
    return std::nullopt;
}

// Builds a state from what was found on disk alone. The queue's view is laid over it afterwards by
// withQueue.
SurahDownloadState QuranAudioDownloadController::stateFromInspection(const QuranAudioCacheInspection& inspection,
                                                                     bool outdated, const Recitation& recitation,
                                                                     int surah,
                                                                     const std::optional<QString>& timingPath) {
    SurahDownloadState s = SurahDownloadState::fresh(surah);
    const bool valid = inspection.health == QuranAudioCacheHealth::valid;
    const bool broken =
        inspection.health == QuranAudioCacheHealth::partial || inspection.health == QuranAudioCacheHealth::corrupt;
    // The order matters: a partial file that can be resumed must be caught before the broken test,
    // or it would show as failed instead of paused.
    if (valid)
        s.status = SurahDownloadStatus::downloaded;
    else if (inspection.resumable)
        s.status = SurahDownloadStatus::paused;
    else if (broken)
        s.status = SurahDownloadStatus::failed;
    else
        s.status = SurahDownloadStatus::notDownloaded;
    if (!recitation.hasAyahTimings())
        s.timingStatus = TimingDownloadStatus::notNeeded;
    else
        s.timingStatus = timingPath ? TimingDownloadStatus::ready : TimingDownloadStatus::missing;
    s.health = healthOf(inspection.health);
    // A resumable part with 30 of 120 bytes shows 0.25. Without a known total above zero the fresh
    // progress stays, which avoids a division by zero.
    if (valid)
        s.progress = 1;
    else if (inspection.resumable && inspection.totalBytes && *inspection.totalBytes > 0)
        s.progress = std::clamp(double(inspection.bytes) / double(*inspection.totalBytes), 0.0, 1.0);
    s.receivedBytes = inspection.bytes;
    if (inspection.resumable) s.totalBytes = inspection.totalBytes;
    s.localPath = inspection.path;
    s.timingPath = timingPath;
    // A resumable part carries no warning, since it counts as paused and not as damaged.
    if (!inspection.resumable) {
        if (inspection.health == QuranAudioCacheHealth::partial)
            s.message = QCoreApplication::translate("QuranAudioDownloads", "تنزيل غير مكتمل");
        else if (inspection.health == QuranAudioCacheHealth::corrupt)
            s.message = QCoreApplication::translate("QuranAudioDownloads", "ملف تالف يحتاج إصلاحاً");
    }
    // Only a valid file can be an outdated copy; a broken one is already told by its status.
    s.outdatedCopy = outdated && valid;
    return s;
}

SurahDownloadState QuranAudioDownloadController::withQueue(const QString& reciterId, SurahDownloadState state,
                                                           bool fromJob) const {
    const QString key = downloadJobKey(reciterId, state.surah);
    if (m_queue.isCurrent(key)) {
        // While a job runs, the published state holds its live progress, which a reading of the
        // disk would overwrite. A refresh from elsewhere therefore gets the published state back,
        // while the job's own refresh passes true and gets the disk state.
        if (!fromJob) {
            const auto it = states.value().constFind(state.surah);
            if (it != states.value().constEnd()) return *it;
        }
        return state;
    }
    // Only the status changes; the bytes, health and paths read from disk remain.
    if (m_queue.isWaiting(key)) state.status = SurahDownloadStatus::queued;
    return state;
}

// The states are keyed by surah number alone, so a state of another recitation would overwrite the
// selected one's row. Jobs for a recitation no longer selected run on without showing here.
void QuranAudioDownloadController::publish(const QString& reciterId, const SurahDownloadState& state) {
    if (reciterId == selectedReciterId.value()) put(state);
}

void QuranAudioDownloadController::put(const SurahDownloadState& state) {
    // Each single change gets a rising stamp, by which refreshAllFor tells the states published
    // during its scan. A write to the map that bypassed this would be lost when the scan ends.
    m_stateStamps[state.surah] = ++m_stateCounter;
    QMap<int, SurahDownloadState> next = states.value();
    next[state.surah] = state;
    states.set(std::move(next));
}

QCoro::Task<void> QuranAudioDownloadController::refreshOne(int surah, std::optional<QString> reciterIdArg,
                                                           bool fromJob) {
    const QString id = reciterIdArg.value_or(selectedReciterId.value());
    // Other recitations have no published states, so there is nothing to read for them.
    if (id != selectedReciterId.value()) co_return;
    // Held by value: the controller may be gone when the reads come back.
    const std::shared_ptr<bool> alive = m_alive;
    const Recitation recitation = m_provider->getRecitation(id);
    const QuranAudioCacheInspection inspection = co_await m_store->inspectSurahAudio(id, surah);
    if (!*alive) co_return;
    const std::optional<QString> timing = co_await m_timings.localPathOrSeed(id, surah, recitation);
    if (!*alive) co_return;
    const bool outdated = co_await m_storage.isOutdated(recitation, surah, inspection);
    // The selection may have changed during the reads, and the result would then land in the wrong
    // recitation's map.
    if (!*alive || id != selectedReciterId.value()) co_return;
    put(withQueue(id, stateFromInspection(inspection, outdated, recitation, surah, timing), fromJob));
}

QCoro::Task<void> QuranAudioDownloadController::refreshAll() {
    const QString id = selectedReciterId.value();
    // A second caller for the same recitation waits for the scan already under way. It is woken
    // when that scan ends but gets no error from it; only the caller that started the scan does.
    if (m_refreshAllShare && m_refreshAllShare->reciterId == id) {
        SettleOnce::Awaiter shared{m_refreshAllShare->done};
        co_await shared;
        co_return;
    }
    auto share = std::make_shared<RefreshShare>();
    share->reciterId = id;
    m_refreshAllShare = share;
    const std::shared_ptr<bool> alive = m_alive;
    // The error is kept until the share has been settled; thrown straight away, it would leave the
    // waiting callers suspended.
    std::exception_ptr failure;
    try {
        co_await refreshAllFor(id);
    } catch (...) {
        failure = std::current_exception();
    }
    // A scan for another recitation may have replaced the share meanwhile, and that one must stay.
    // It is cleared before settling, so a woken caller that asks again starts a new scan.
    if (*alive && m_refreshAllShare == share) m_refreshAllShare.reset();
    // Goes through the local pointer, so the waiters are woken even if the controller is gone.
    share->done->settle();
    if (failure) std::rethrow_exception(failure);
}

// Reads the surahs one after another into a map of its own and publishes it in one step at the
// end, so a scan that is broken off leaves the old states whole.
QCoro::Task<void> QuranAudioDownloadController::refreshAllFor(QString id) {
    const std::shared_ptr<bool> alive = m_alive;
    const Recitation recitation = m_provider->getRecitation(id);
    // Marks the start of the scan. If the counter stands at 40, a state published during the scan
    // gets 41 or more and wins over the scan's reading, while one stamped 38 is replaced.
    const qint64 startedAt = m_stateCounter;
    QMap<int, SurahDownloadState> next;
    for (int surah = 1; surah <= 114; ++surah) {
        const QuranAudioCacheInspection inspection = co_await m_store->inspectSurahAudio(id, surah);
        if (!*alive) co_return;
        const std::optional<QString> timing = co_await m_timings.localPathOrSeed(id, surah, recitation);
        if (!*alive) co_return;
        const bool outdated = co_await m_storage.isOutdated(recitation, surah, inspection);
        if (!*alive || selectedReciterId.value() != id) co_return;
        next.insert(surah, withQueue(id, stateFromInspection(inspection, outdated, recitation, surah, timing), false));
    }
    // A state published while the scan ran is newer than what the scan saw.
    const QMap<int, SurahDownloadState>& live = states.value();
    for (auto it = m_stateStamps.constBegin(); it != m_stateStamps.constEnd(); ++it) {
        if (it.value() > startedAt && live.contains(it.key())) next[it.key()] = live.value(it.key());
    }
    states.set(std::move(next));
}

// Only builds the state; the caller publishes it. With keepDownloaded the message sits on a surah
// whose audio is in, otherwise the download itself counts as failed.
QCoro::Task<SurahDownloadState> QuranAudioDownloadController::failedState(QString reciterId, int surah, QString message,
                                                                          TimingDownloadStatus timing,
                                                                          bool keepDownloaded) {
    const QuranAudioCacheInspection inspection = co_await m_store->inspectSurahAudio(reciterId, surah);
    const bool valid = inspection.health == QuranAudioCacheHealth::valid;
    SurahDownloadState s = SurahDownloadState::fresh(surah);
    // The file is inspected again, so a surah keeps its downloaded status only if its audio is
    // still valid at this moment.
    s.status = keepDownloaded && valid ? SurahDownloadStatus::downloaded : SurahDownloadStatus::failed;
    s.timingStatus = timing;
    s.health = healthOf(inspection.health);
    // After a failed download with no file left, the health reads corrupt, which sets the row
    // apart from a surah that was not fetched.
    if (!keepDownloaded && inspection.health == QuranAudioCacheHealth::missing) s.health = SurahCacheHealth::corrupt;
    s.progress = keepDownloaded && valid ? 1 : 0;
    s.receivedBytes = inspection.bytes;
    s.localPath = inspection.path;
    s.message = message;
    co_return s;
}
