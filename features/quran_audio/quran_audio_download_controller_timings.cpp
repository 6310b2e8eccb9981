// Timing files: copied from the shipped timings when a surah has none,
// fetched for a downloaded surah, and brought in step when the shipped
// timings or the server's change.
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/answer_within.h"
#include "platform/base/error_text.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_download_controller_internal.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_timing_updates.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "platform/base/clock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <filesystem>
#include <system_error>

// Callers get nullopt both when the surah has no shipped timings and when reading them ends in a
// std::exception, so nullopt here means "nothing usable" and never says why.
QCoro::Task<std::optional<SurahAyahTimings>> QuranAudioDownloadController::loadBundledTiming(QString reciterId,
                                                                                             int surah) {
    // The source is made on first use and then kept, so the caches inside it carry over from one
    // surah to the next. refreshTimings and reconcileBundledTimings share the same instance.
    if (!m_assetSource) m_assetSource = std::make_unique<AssetQuranAudioMetadataRepository>(m_provider);
    try {
        std::optional<SurahAyahTimings> shipped =
            co_await answerWithin(m_assetSource->getSurahTimings(reciterId, surah), std::chrono::seconds(5));
        co_return shipped;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// The data goes to a temporary neighbour of the file and is then renamed over it, so a reader
// finds either the old timings or the complete new ones. Any failure throws FileSystemError and
// leaves the old file as it was.
void QuranAudioDownloadController::writeTimingFile(const QString& file, const SurahAyahTimings& timings) {
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create folder"), folder);
    const int count = m_timingWriteCount++;
    // The counter keeps two writes in the same millisecond apart. For a file F at clock 1000 with
    // count 3 the name is F.1000000.3.part, in the same folder, so the rename stays on one file
    // system.
    const QString temp = QStringLiteral("%1.%2.%3.part").arg(file).arg(Clock::get().nowMs() * 1000).arg(count);
    try {
        QFile out(temp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FileSystemError(QStringLiteral("cannot write file (%1)").arg(out.errorString()), temp);
        const QByteArray data = QJsonDocument(timings.toJson()).toJson(QJsonDocument::Compact);
        if (out.write(data) != data.size() || !out.flush())
            throw FileSystemError(QStringLiteral("cannot write file (%1)").arg(out.errorString()), temp);
        out.close();
        std::error_code ec;
        // This rename replaces an existing target, which QFile::rename refuses to do. The file is
        // closed first because some platforms do not rename an open one.
        std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(file).toStdString(), ec);
        if (ec)
            throw FileSystemError(QStringLiteral("cannot rename file (%1)").arg(QString::fromStdString(ec.message())),
                                  file);
    } catch (...) {
        // The QFile has gone out of scope by now, so the temporary file is closed and can be
        // removed.
        QFile::remove(temp);
        throw;
    }
}

// A timing file already on disk is returned as it is, even when newer timings are shipped;
// bringing it up to date is the work of reconcileBundledTimings. Only a missing file is filled
// from the shipped timings, and a failed copy is logged and answered with nullopt, so a later call
// tries again.
QCoro::Task<std::optional<QString>> QuranAudioDownloadController::getOrSeedLocalTimingPath(QString reciterId, int surah,
                                                                                           Recitation recitation) {
    std::optional<QString> path = co_await m_store->getLocalTimingPath(reciterId, surah);
    if (path || !recitation.hasAyahTimings()) co_return path;
    const std::optional<SurahAyahTimings> shipped = co_await loadBundledTiming(reciterId, surah);
    if (!shipped || shipped->ayahs.isEmpty()) co_return std::nullopt;
    const QString file = m_store->timingFile(reciterId, surah);
    try {
        writeTimingFile(file, *shipped);
    } catch (const FileSystemError& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] timings for %1/%2 not copied: %3")
                                  .arg(reciterId)
                                  .arg(surah)
                                  .arg(e.message());
        co_return std::nullopt;
    }
    co_return file;
}

// Announces that timings are being fetched, then stores them or throws. The closing state is not
// published here: runJob does that, for success and for failure alike.
QCoro::Task<void> QuranAudioDownloadController::downloadTiming(QString reciterId, int surah) {
    SurahDownloadState s = SurahDownloadState::fresh(surah);
    // The audio is already in place at this point, so the surah shows as downloaded with full
    // progress while only its timings are pending.
    s.status = SurahDownloadStatus::downloaded;
    s.timingStatus = TimingDownloadStatus::downloading;
    s.health = SurahCacheHealth::valid;
    s.progress = 1;
    s.localPath = co_await m_store->getLocalSurahPath(reciterId, surah);
    publish(reciterId, s);
    std::optional<SurahAyahTimings> timings = co_await loadBundledTiming(reciterId, surah);
    if (!timings)
        timings = co_await answerWithin(m_timingRepository->getSurahTimings(reciterId, surah), m_options.timingLimit,
                                        m_timingRepository);
    if (!timings || timings->ayahs.isEmpty())
        throw QuranAudioException(QCoreApplication::translate("QuranAudioDownloads", "لا تتوفر توقيتات هذه السورة."));
    writeTimingFile(m_store->timingFile(reciterId, surah), *timings);
}

// An unreadable file or one that is not a JSON object gives nullopt, which reconcileBundledTimings
// treats as different from the shipped timings and overwrites.
QCoro::Task<std::optional<SurahAyahTimings>> QuranAudioDownloadController::readTimingFile(QString path) {
    try {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) co_return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        if (!doc.isObject()) co_return std::nullopt;
        co_return SurahAyahTimings::fromJson(doc.object());
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// The first pass works from what the app already holds, so local files are brought in step even
// when the server check then fails. A second pass runs only when the check replaced something.
QCoro::Task<void> QuranAudioDownloadController::refreshTimings() {
    co_await reconcileBundledTimings();
    try {
        if (!m_assetSource) m_assetSource = std::make_unique<AssetQuranAudioMetadataRepository>(m_provider);
        AssetQuranAudioMetadataRepository* assets = m_assetSource.get();
        const QStringList ids = co_await m_store->reciterIdsOnDisk();
        // The check is given shippedRevision, which looks at the app's own assets alone, and not
        // bundledRevision, which also weighs the downloaded copy.
        QCoro::Task<QSet<QString>> checking = QuranAudioTimingUpdates::instance().checkServer(
            [assets](QString id) { return assets->shippedRevision(id); }, ids);
        const QSet<QString> replaced = co_await std::move(checking);
        if (!replaced.isEmpty()) co_await reconcileBundledTimings();
    } catch (const std::exception&) {}
}

// For each reciter on disk, compares the stored revision with the bundled one and, where they
// differ, rewrites the timing files whose ayahs changed. Failure with one reciter is logged and
// the loop goes on to the next.
QCoro::Task<void> QuranAudioDownloadController::reconcileBundledTimings() {
    if (!m_assetSource) m_assetSource = std::make_unique<AssetQuranAudioMetadataRepository>(m_provider);
    bool wordFileDeleted = false;
    QStringList ids;
    try {
        ids = co_await m_store->reciterIdsOnDisk();
    } catch (const std::exception&) {
        co_return;
    }
    for (const QString& id : ids) {
        try {
            if (!m_provider->recitationOrNull(id)) continue;
            const std::optional<QString> revision = co_await m_assetSource->bundledRevision(id);
            if (!revision) continue;
            const std::optional<QString> stored = co_await m_store->readTimingRevision(id);
            // Equal revisions spare the reading and comparing of up to 114 surah files.
            if (stored == revision) continue;
            for (int surah = 1; surah <= 114; ++surah) {
                const std::optional<QString> path = co_await m_store->getLocalTimingPath(id, surah);
                // Only surahs that already have a timing file are touched; missing files are left
                // to getOrSeedLocalTimingPath.
                if (!path) continue;
                const std::optional<SurahAyahTimings> shipped = co_await loadBundledTiming(id, surah);
                if (!shipped || shipped->ayahs.isEmpty()) continue;
                const std::optional<SurahAyahTimings> existing = co_await readTimingFile(*path);
                // Files with the same ayahs are left alone, which also keeps their word timings
                // from being deleted below.
                if (existing && existing->hasSameAyahs(*shipped)) continue;
                writeTimingFile(*path, *shipped);
                const QString words = m_store->wordTimingFile(id, surah);
                if (QFile::exists(words)) {
                    quran_audio_downloads::deleteIfPresent(words);
                    wordFileDeleted = true;
                }
            }
            // The revision is stored after the whole loop, so an exception partway leaves the old
            // one and the next pass takes up this reciter again. Files already replaced then
            // compare equal and are skipped.
            co_await m_store->writeTimingRevision(id, *revision);
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[QuranAudio] timings of %1 not reconciled: %2").arg(id, errorText(e));
        }
    }
    if (wordFileDeleted && m_wordTimings) m_wordTimings->clearAlignments();
}
