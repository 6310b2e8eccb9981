// One job: the surah's audio fetched and checked (resumed where a part was
// left, verified against the catalogue's size and hash), its timings, and
// what is noted once it is in.
#include "features/quran_audio/quran_audio_download_controller.h"
#include "platform/base/error_text.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_download_controller_internal.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/quran_audio/surah_audio_record.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

// Fetches the audio if needed, then the ayah timings, and publishes the resulting state.
// Outcome::done means the audio is in place: missing timings are shown in the state but do not
// fail the job.
QCoro::Task<QuranAudioDownloadController::Outcome> QuranAudioDownloadController::runJob(std::shared_ptr<Job> job) {
    const QString id = job->reciterId;
    const int surah = job->surah;
    const std::optional<Recitation> recitation = m_provider->recitationOrNull(id);
    // An unknown recitation, or a surah it does not contain, fails without any state being
    // published.
    if (!recitation || !recitation->hasSurah(surah)) co_return Outcome::failed;
    const TimingDownloadStatus failedTiming =
        recitation->hasAyahTimings() ? TimingDownloadStatus::failed : TimingDownloadStatus::notNeeded;
    std::optional<QString> failure;
    try {
        // Each await is a statement of its own: the compiler mishandles
        // awaits inside conditional expressions.
        bool needed = !(co_await m_store->isValidSurahFile(id, surah));
        // The outdated check is made only for a valid file, since a missing or damaged one has to
        // be fetched anyway.
        if (!needed) needed = co_await m_provider->isLocalSurahOutdated(id, surah);
        if (needed) {
            const Outcome fetched = co_await fetchAudio(id, surah);
            // Cancelled, network, storage and failed outcomes go up unchanged, and neither the
            // word timings nor the ayah timings are attempted.
            if (fetched != Outcome::done) co_return fetched;
        }
        rememberRecitation(*recitation);
        if (recitation->wordTimingSlug && m_wordTimings) {
            auto words = m_wordTimings;
            // Word timings are fetched on the side, so the job neither waits for them nor fails
            // with them. The lambda takes its values as parameters because those are copied into
            // the coroutine frame, while captures would vanish with the temporary lambda at the
            // end of this statement.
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
                // Only the text is kept here, because C++ does not allow co_await inside a catch
                // handler and failedState has to be awaited.
                timingError = errorText(e);
            }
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
        co_await refreshOne(surah, id, true);
        co_return Outcome::done;
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // Reached only through the handler above, as each path that completes the try block returns,
    // so failure holds a text here.
    const SurahDownloadState s = co_await failedState(
        id, surah, QCoreApplication::translate("QuranAudioDownloads", "تعذر تنزيل السورة: %1").arg(*failure),
        failedTiming, false);
    publish(id, s);
    co_return Outcome::failed;
}

// Downloads to a .part file beside the target, checks the result and turns the way it ended into
// an Outcome. A valid older copy stays in place during the transfer, and failures are then
// reported more quietly because the surah can still be played.
QCoro::Task<QuranAudioDownloadController::Outcome> QuranAudioDownloadController::fetchAudio(QString id, int surah) {
    const Recitation recitation = m_provider->getRecitation(id);
    const QString target = m_store->surahFile(id, surah);
    const auto identityIt = recitation.surahAudio.constFind(surah);
    // A recitation whose catalogue entry does not list this surah has no identity. The part check,
    // the hash check and the record are then skipped.
    const std::optional<SurahAudioIdentity> identity =
        identityIt != recitation.surahAudio.constEnd() ? std::optional(*identityIt) : std::nullopt;
    const bool oldCopy = co_await m_store->isValidSurahFile(id, surah);
    if (!oldCopy) quran_audio_downloads::deleteIfPresent(target);
    // A valid copy the player is holding is not replaced under it; the job ends as failed and the
    // old file remains.
    if (oldCopy && heldByPlayer(id, surah)) co_return Outcome::failed;
    const QString part = target + QStringLiteral(".part");
    // This has to happen before the download starts, or bytes of one recording could be continued
    // with bytes of another.
    if (identity) dropForeignPart(part, *identity);
    const QUrl url(m_provider->getSurahAudioUrl(id, surah));
    const TimingDownloadStatus timing =
        recitation.hasAyahTimings() ? TimingDownloadStatus::missing : TimingDownloadStatus::notNeeded;
    // Everything is captured by value because the progress callback keeps its own copy. Receiving
    // 3,000,000 of 12,000,000 bytes gives progress 0.25, and more bytes than the total are clamped
    // to 1. An unknown or zero total leaves the progress as fresh() set it and avoids dividing by
    // zero.
    const std::function transferState = [surah, timing, oldCopy](qint64 received, std::optional<qint64> total) {
        SurahDownloadState s = SurahDownloadState::fresh(surah);
        s.status = SurahDownloadStatus::downloading;
        s.timingStatus = timing;
        s.health = SurahCacheHealth::downloading;
        if (total && *total != 0) s.progress = std::clamp(double(received) / double(*total), 0.0, 1.0);
        s.receivedBytes = received;
        s.totalBytes = total;
        s.outdatedCopy = oldCopy;
        return s;
    };
    // The first published state repeats the byte counts already known for the surah, so a resumed
    // download does not appear to fall back to nothing.
    const SurahDownloadState before = stateFor(surah);
    publish(id, transferState(before.receivedBytes, before.totalBytes));

    auto stopwatch = std::make_shared<QElapsedTimer>();
    stopwatch->start();
    // The verifying callback fills this box and noteDownloaded reads it after the transfer. It
    // stays empty when no hash was computed.
    auto hash = std::make_shared<std::optional<QString>>();
    const std::shared_ptr<bool> alive = m_alive;
    ResumableDownload download(
        url, part, target,
        [this, alive, stopwatch, transferState, id](qint64 received, std::optional<qint64> total) {
            // The alive flag is tested first because the controller may be gone, and then no
            // member may be used. The stopwatch drops reports that come within 150 ms of the last
            // published one.
            if (!*alive || stopwatch->elapsed() < 150) return;
            stopwatch->restart();
            publish(id, transferState(received, total));
        },
        [identity, hash](QString file) -> QCoro::Task<bool> {
            if (!looksLikeMp3File(file)) co_return false;
            // The hash is computed and compared only when the file has exactly the catalogue's
            // size. With another size, or without an md5 in the catalogue, the MP3 check alone
            // decides.
            if (identity && identity->md5 && QFileInfo(file).size() == identity->bytes) {
                *hash = co_await surahAudioHash(file);
                co_return **hash == *identity->md5;
            }
            co_return true;
        },
        m_options.download);
    // This points at a local object, so it has to be cleared before the function ends, on the
    // normal path as well as when an exception passes through.
    m_currentDownload = &download;
    std::optional<DownloadFailure> failure;
    bool cancelled = false;
    try {
        co_await download.run();
    } catch (const DownloadCancelled&) {
        cancelled = true;
    } catch (const DownloadFailure& f) {
        failure = f;
    } catch (...) {
        // The comparison keeps a pointer that some other download has since set from being cleared
        // by this one.
        if (*alive && m_currentDownload == &download) m_currentDownload = nullptr;
        throw;
    }
    // The controller may have been destroyed while the download was awaited. This test comes
    // before any member is used, and the shared flag can still be read because this coroutine
    // holds its own reference.
    if (!*alive) co_return Outcome::cancelled;
    if (m_currentDownload == &download) m_currentDownload = nullptr;
    if (cancelled) {
        co_await refreshOne(surah, id, true);
        co_return Outcome::cancelled;
    }
    if (!failure) {
        co_await noteDownloaded(id, surah, identity, *hash, oldCopy);
        co_return Outcome::done;
    }
    // Replaces the downloading state before the outcomes are told apart. Network and storage
    // failures go up as outcomes of their own, without a message being built here.
    co_await refreshOne(surah, id, true);
    if (failure->kind() == DownloadFailureKind::network) co_return Outcome::network;
    if (failure->kind() == DownloadFailureKind::storage) co_return Outcome::storage;
    // With an older valid copy still on disk, no failure message is published for the surah.
    if (oldCopy) co_return Outcome::failed;
    QString message;
    switch (failure->kind()) {
    case DownloadFailureKind::server:
        message = QCoreApplication::translate("QuranAudioDownloads", "تعذر تنزيل السورة من الخادم (%1).")
                      .arg(failure->message());
        break;
    case DownloadFailureKind::tooLarge:
        message = QCoreApplication::translate(
            "QuranAudioDownloads", "أوقف التنزيل: الملف الذي يرسله الخادم أكبر من أي تسجيل لسورة، فلم يُحفظ.");
        break;
    case DownloadFailureKind::insecure:
        message = QCoreApplication::translate(
            "QuranAudioDownloads", "لم يُنزَّل الملف: عنوانه غير آمن (http)، ولا تُقبل إلا العناوين الآمنة (https).");
        break;
    default:
        message = QCoreApplication::translate("QuranAudioDownloads", "الملف المحمل ليس ملف MP3 صالحاً. أعد المحاولة.");
        break;
    }
    const TimingDownloadStatus failedTiming =
        recitation.hasAyahTimings() ? TimingDownloadStatus::failed : TimingDownloadStatus::notNeeded;
    // Timings are marked failed only for a recitation that has them; otherwise the state says they
    // are not needed.
    const SurahDownloadState failed = co_await failedState(id, surah, message, failedTiming, false);
    publish(id, failed);
    co_return Outcome::failed;
}

// Compares the total noted in the part's .meta file with the catalogue's size. A noted total of
// 4,000,000 against 4,200,000 bytes means another recording, and both files are deleted. A missing
// or unreadable note leaves the part alone.
void QuranAudioDownloadController::dropForeignPart(const QString& partFile, const SurahAudioIdentity& identity) {
    try {
        QFile meta(partFile + QStringLiteral(".meta"));
        if (!meta.open(QIODevice::ReadOnly)) return;
        const QJsonDocument doc = QJsonDocument::fromJson(meta.readAll());
        meta.close();
        if (!doc.isObject()) return;
        const QJsonValue total = doc.object().value(QStringLiteral("total"));
        // The total must be a whole number: 4000000.5 becomes 4000000 when cast, no longer equals
        // the original, and is ignored.
        if (!total.isDouble() || double(qint64(total.toDouble())) != total.toDouble()) return;
        if (qint64(total.toDouble()) == identity.bytes) return;
        quran_audio_downloads::deleteQuietly(partFile);
        quran_audio_downloads::deleteQuietly(meta.fileName());
    } catch (const std::exception&) {}
}

// Without a player service nothing counts as held.
bool QuranAudioDownloadController::heldByPlayer(const QString& reciterId, int surah) const {
    QuranAudioService* s = service();
    return s && s->holds(reciterId, surah);
}

// Failing to write the record is only logged, since the audio itself is already in place.
QCoro::Task<void> QuranAudioDownloadController::noteDownloaded(QString reciterId, int surah,
                                                               std::optional<SurahAudioIdentity> identity,
                                                               std::optional<QString> hash, bool hadOldCopy) {
    try {
        if (!identity) {
            // A record left from earlier would describe a different file, so it goes when the
            // catalogue gives nothing to record.
            quran_audio_downloads::deleteIfPresent(m_store->surahRecordFile(reciterId, surah));
        } else {
            SurahAudioRecord record;
            // The size is measured on disk and not copied from the catalogue, so the record shows
            // when the two differ. The hash is then empty, as fetchAudio computes it only for
            // equal sizes.
            record.bytes = QFileInfo(m_store->surahFile(reciterId, surah)).size();
            record.md5 = hash;
            record.forIdentity = identity;
            co_await m_store->writeSurahRecord(reciterId, surah, record);
        }
    } catch (const std::exception& e) {
        qDebug().noquote()
            << QStringLiteral("[QuranAudio] no note for %1/%2: %3").arg(reciterId).arg(surah).arg(errorText(e));
    }
    if (hadOldCopy) {
        // The old word alignment belonged to the replaced recording.
        quran_audio_downloads::deleteQuietly(m_store->wordTimingFile(reciterId, surah));
        if (m_wordTimings) m_wordTimings->clearAlignments();
    }
}

// The part and its .meta note are removed together, since the note describes only that part, and
// the surah's state is then refreshed.
QCoro::Task<void> QuranAudioDownloadController::dropPart(QString reciterId, int surah) {
    const QString part = m_store->surahFile(reciterId, surah) + QStringLiteral(".part");
    quran_audio_downloads::deleteQuietly(part);
    quran_audio_downloads::deleteQuietly(part + QStringLiteral(".meta"));
    co_await refreshOne(surah, reciterId, true);
}

void QuranAudioDownloadController::rememberRecitation(const Recitation& recitation) {
    if (m_rememberedRecitations.contains(recitation.id)) return;
    // The id is noted before the write has finished, so another job of the same recitation does
    // not start a second write meanwhile. A failed write takes the id out again.
    m_rememberedRecitations.insert(recitation.id);
    const std::shared_ptr<bool> alive = m_alive;
    // The controller, the flag and the recitation are passed as parameters so that they live in
    // the coroutine frame. After the await the controller may be gone, hence the flag test before
    // the set is touched.
    startDetached(
        [](QuranAudioDownloadController* self, std::shared_ptr<bool> alive, Recitation r) -> QCoro::Task<void> {
            try {
                co_await self->m_store->writeRecitationRecord(r);
            } catch (const std::exception&) {
                // The next job of this recitation tries again.
                if (*alive) self->m_rememberedRecitations.remove(r.id);
            }
        }(this, alive, recitation));
}
