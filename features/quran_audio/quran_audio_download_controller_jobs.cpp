// One job: the surah's audio fetched and checked (resumed where a part was
// left, verified against the catalogue's size and hash), its timings, and
// what is noted once it is in.
#include "features/quran_audio/quran_audio_download_controller.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "platform/base/error_text.h"

#include <QCoreApplication>

#include <algorithm>

// Returns an outcome that the pump acts on: done and failed end the job, while cancelled, network
// and storage may put it back in the queue. Exceptions thrown inside the try block become a
// published failed state, so one broken surah does not stop the queue.
QCoro::Task<QuranAudioDownloadController::Outcome> QuranAudioDownloadController::runJob(Job job) {
    const QString id = job->reciterId;
    const int surah = job->surah;
    const std::optional<Recitation> recitation = m_provider->recitationOrNull(id);
    if (!recitation || !recitation->hasSurah(surah)) co_return Outcome::failed;
    const TimingDownloadStatus failedTiming =
        recitation->hasAyahTimings() ? TimingDownloadStatus::failed : TimingDownloadStatus::notNeeded;
    // The error text is carried out of the handler because C++ forbids co_await inside a catch
    // block, and failedState has to be awaited.
    std::optional<QString> failure;
    try {
        // Each await is a statement of its own: the compiler mishandles
        // awaits inside conditional expressions.
        bool needed = !(co_await m_store->isValidSurahFile(id, surah));
        // A valid file is fetched again only when it is outdated. With a valid, current file the
        // audio step is skipped and the job goes straight to the timings.
        if (!needed) needed = co_await m_provider->isLocalSurahOutdated(id, surah);
        if (needed) {
            const Outcome fetched = co_await fetchAudio(id, surah);
            // Passed on as it is, with nothing published here, so the state fetchAudio left is not
            // overwritten.
            if (fetched != Outcome::done) co_return fetched;
        }
        m_storage.remember(*recitation);
        if (recitation->wordTimingSlug && m_wordTimings) {
            auto words = m_wordTimings;
            // Word timings are an extra: they run detached and a failure is only logged, so the
            // job neither waits for them nor fails with them. The lambda captures nothing and
            // takes its values as parameters, because those are copied into the coroutine's frame
            // while captures would die with the temporary lambda.
            startDetachedLogging(
                [](std::shared_ptr<ServerWordTimingRepository> repo, QString id, int surah) -> QCoro::Task<void> {
                    co_await repo->getAlignment(id, surah);
                }(words, id, surah),
                QStringLiteral("[QuranAudio] word timings not fetched: "));
        }
        std::optional<QString> timingFile;
        if (recitation->hasAyahTimings()) timingFile = co_await m_store->getLocalTimingPath(id, surah);
        if (recitation->hasAyahTimings() && !timingFile) {
            std::optional<QString> timingError;
            try {
                co_await downloadTiming(id, surah);
            } catch (const std::exception& e) {
                timingError = errorText(e);
            }
            // The audio is in, so the job still ends as done; the surah stays downloaded if its
            // file is valid, and the message tells that the ayah timings are lacking.
            if (timingError) {
                const SurahDownloadState s = co_await failedState(
                    id, surah,
                    QCoreApplication::translate("QuranAudioDownloads", "تم تنزيل الصوت وتعذر تنزيل توقيتات الآيات: %1")
                        .arg(*timingError),
                    TimingDownloadStatus::failed, true);
                publish(id, s);
                co_return Outcome::done;
            }
        }
        // The job is still the queue's current one here. Passing true makes withQueue take the
        // state read from disk; with false it would hand back the last published progress.
        co_await refreshOne(surah, id, true);
        co_return Outcome::done;
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    const SurahDownloadState s = co_await failedState(
        id, surah, QCoreApplication::translate("QuranAudioDownloads", "تعذر تنزيل السورة: %1").arg(*failure),
        failedTiming, false);
    publish(id, s);
    co_return Outcome::failed;
}

// Ends with the outcome of one transfer. The state on disk is published again after a cancel or a
// failure, and a failure text is added only when it is neither network nor storage and no valid
// older copy remains.
QCoro::Task<QuranAudioDownloadController::Outcome> QuranAudioDownloadController::fetchAudio(QString id, int surah) {
    const Recitation recitation = m_provider->getRecitation(id);
    const QString target = m_storage.surahFile(id, surah);
    const auto identityIt = recitation.surahAudio.constFind(surah);
    // A surah without a catalogue entry is fetched with no identity to compare against.
    const std::optional<SurahAudioIdentity> identity =
        identityIt != recitation.surahAudio.constEnd() ? std::optional(*identityIt) : std::nullopt;
    const bool oldCopy = co_await m_store->isValidSurahFile(id, surah);
    // Only a file that failed the store's check is deleted up front; a valid older copy is left in
    // place here.
    if (!oldCopy) deleteRecordingFile(target);
    // A valid copy the player holds is not replaced: the job ends before any transfer starts, and
    // the published state stays untouched.
    if (oldCopy && heldByPlayer(id, surah)) co_return Outcome::failed;
    const QUrl url(m_provider->getSurahAudioUrl(id, surah));
    const TimingDownloadStatus timing =
        recitation.hasAyahTimings() ? TimingDownloadStatus::missing : TimingDownloadStatus::notNeeded;
    const std::function transferState = [surah, timing, oldCopy](qint64 received, std::optional<qint64> total) {
        SurahDownloadState s = SurahDownloadState::fresh(surah);
        s.status = SurahDownloadStatus::downloading;
        s.timingStatus = timing;
        s.health = SurahCacheHealth::downloading;
        // An absent or zero total leaves the fresh progress, which avoids a division by zero. 50
        // of 200 bytes gives 0.25, and 210 of 200 is clamped to 1.
        if (total && *total != 0) s.progress = std::clamp(double(received) / double(*total), 0.0, 1.0);
        s.receivedBytes = received;
        s.totalBytes = total;
        s.outdatedCopy = oldCopy;
        return s;
    };
    // Starts from the byte counts already shown, so the row does not fall back before the first
    // progress call. stateFor reads the selected recitation; for another one the counts do not
    // belong to this job, but publish drops that state anyway.
    const SurahDownloadState before = stateFor(surah);
    publish(id, transferState(before.receivedBytes, before.totalBytes));

    const std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<DownloadTransfer::Result> fetching = m_transfer.fetch(
        url, target, identity, [this, alive, transferState, id](qint64 received, std::optional<qint64> total) {
            if (*alive) publish(id, transferState(received, total));
        });
    const DownloadTransfer::Result result = co_await std::move(fetching);
    // Tested before any member is touched, since the controller may have gone during the transfer.
    if (!*alive) co_return Outcome::cancelled;
    if (result.kind == DownloadTransfer::Result::Kind::cancelled) {
        co_await refreshOne(surah, id, true);
        co_return Outcome::cancelled;
    }
    if (result.kind == DownloadTransfer::Result::Kind::done) {
        co_await m_storage.noteDownloaded(id, surah, identity, result.hash, oldCopy);
        co_return Outcome::done;
    }
    // Shows what the broken transfer left on disk. For network and storage this is the final
    // state, as the pump then decides whether to hold the queue.
    co_await refreshOne(surah, id, true);
    const DownloadFailure& failure = *result.failure;
    if (failure.kind() == DownloadFailureKind::network) co_return Outcome::network;
    if (failure.kind() == DownloadFailureKind::storage) co_return Outcome::storage;
    // The refreshed state already shows the older copy as usable, so no failed state is put over
    // it.
    if (oldCopy) co_return Outcome::failed;
    const TimingDownloadStatus failedTiming =
        recitation.hasAyahTimings() ? TimingDownloadStatus::failed : TimingDownloadStatus::notNeeded;
    const SurahDownloadState failed =
        co_await failedState(id, surah, DownloadTransfer::failureMessage(failure), failedTiming, false);
    publish(id, failed);
    co_return Outcome::failed;
}

// Must run after the audio is known to be good, since it publishes the surah as downloaded and
// valid without checking. An exception from the fetch passes to runJob, which turns it into the
// timing message.
QCoro::Task<void> QuranAudioDownloadController::downloadTiming(QString reciterId, int surah) {
    SurahDownloadState s = SurahDownloadState::fresh(surah);
    s.status = SurahDownloadStatus::downloaded;
    s.timingStatus = TimingDownloadStatus::downloading;
    s.health = SurahCacheHealth::valid;
    s.progress = 1;
    s.localPath = co_await m_store->getLocalSurahPath(reciterId, surah);
    publish(reciterId, s);
    co_await m_timings.fetch(reciterId, surah);
}

bool QuranAudioDownloadController::heldByPlayer(const QString& reciterId, int surah) const {
    QuranAudioService* s = service();
    return s && s->holds(reciterId, surah);
}

QCoro::Task<void> QuranAudioDownloadController::dropPart(QString reciterId, int surah) {
    m_storage.dropPart(reciterId, surah);
    co_await refreshOne(surah, reciterId, true);
}
