/*
 * Keeps a timing file per reciter and surah in the store, with the shipped timings as the first
 * choice. localPathOrSeed and fetch fill in a surah's file, while reconcileShipped goes over the
 * files already there and replaces those whose ayahs differ. refresh runs that pass, asks the
 * server for newer timings, and runs it again if some were replaced. Shipped timings are read
 * through loadShipped, which turns a failure into "none", and timing files are saved through
 * write, which renames a finished part file into place.
 */
#include "features/quran_audio/timing_fetch.h"

#include "features/quran_audio/answer_within.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_timing_updates.h"
#include "features/quran_audio/recording_storage.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "platform/base/clock.h"
#include "platform/base/error_text.h"
#include "platform/base/errors.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <filesystem>
#include <system_error>

// `words` may be null; it is checked before use. `limit` covers the timing sources only, as
// loadShipped has its own five seconds.
TimingFetch::TimingFetch(std::shared_ptr<LocalQuranAudioCacheStore> store,
                         std::shared_ptr<QuranAudioSourceProvider> provider,
                         std::shared_ptr<QuranAudioMetadataRepository> sources,
                         std::shared_ptr<ServerWordTimingRepository> words, std::chrono::milliseconds limit)
    : m_store(std::move(store)), m_provider(std::move(provider)), m_sources(std::move(sources)),
      m_words(std::move(words)), m_limit(limit) {}

TimingFetch::~TimingFetch() = default;

AssetQuranAudioMetadataRepository& TimingFetch::shipped() {
    // Made at first use and then kept as long as this object, so the pointer that refresh hands to
    // its lambda stays good across the waits.
    if (!m_shipped) m_shipped = std::make_unique<AssetQuranAudioMetadataRepository>(m_provider);
    return *m_shipped;
}

// The parameters are taken by value because the coroutine may outlive the caller's strings. A
// failed read and a missing surah look the same to the caller, which in both cases goes on as if
// nothing were shipped.
QCoro::Task<std::optional<SurahAyahTimings>> TimingFetch::loadShipped(QString reciterId, int surah) {
    try {
        std::optional<SurahAyahTimings> timings =
            co_await answerWithin(shipped().getSurahTimings(reciterId, surah), std::chrono::seconds(5));
        co_return timings;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

void TimingFetch::write(const QString& file, const SurahAyahTimings& timings) {
    const QString folder = QFileInfo(file).absolutePath();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create folder"), folder);
    const int count = m_writeCount++;
    // The clock and the counter keep two writes of one file apart, even within the same
    // millisecond: at 5000 ms the first write of "f" goes to "f.5000000.0.part". The part file
    // lies in the target's own folder, so the rename does not have to cross file systems.
    const QString temp = QStringLiteral("%1.%2.%3.part").arg(file).arg(Clock::get().nowMs() * 1000).arg(count);
    try {
        QFile out(temp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FileSystemError(QStringLiteral("cannot write file (%1)").arg(out.errorString()), temp);
        const QByteArray data = QJsonDocument(timings.toJson()).toJson(QJsonDocument::Compact);
        // Writes are buffered, so a full disk may show only at the flush. Both are checked before
        // the rename, or a cut-off file could replace a good one.
        if (out.write(data) != data.size() || !out.flush())
            throw FileSystemError(QStringLiteral("cannot write file (%1)").arg(out.errorString()), temp);
        // Closed before the rename, since Windows may refuse to rename an open file.
        out.close();
        std::error_code ec;
        // Replaces a file already at the target, which QFile::rename would refuse to do.
        std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(file).toStdString(), ec);
        if (ec)
            throw FileSystemError(QStringLiteral("cannot rename file (%1)").arg(QString::fromStdString(ec.message())),
                                  file);
    } catch (...) {
        // `out` has been destroyed by now, so the part file is closed when it is removed. The
        // caller still gets the first error.
        QFile::remove(temp);
        throw;
    }
}

QCoro::Task<std::optional<QString>> TimingFetch::localPathOrSeed(QString reciterId, int surah, Recitation recitation) {
    std::optional<QString> path = co_await m_store->getLocalTimingPath(reciterId, surah);
    // A file on disk wins, whatever the shipped timings say; bringing it up to date is left to
    // reconcileShipped. An untimed recitation without a file gets none.
    if (path || !recitation.hasAyahTimings()) co_return path;
    const std::optional<SurahAyahTimings> timings = co_await loadShipped(reciterId, surah);
    // An empty list counts as none. Written out, it would be found as a valid path on the next
    // call.
    if (!timings || timings->ayahs.isEmpty()) co_return std::nullopt;
    const QString file = m_store->timingFile(reciterId, surah);
    try {
        write(file, *timings);
    } catch (const FileSystemError& e) {
        // Failing to save is not an error for the caller, who simply gets no path. The next call
        // tries again, as no file was left behind.
        qDebug().noquote() << QStringLiteral("[QuranAudio] timings for %1/%2 not copied: %3")
                                  .arg(reciterId)
                                  .arg(surah)
                                  .arg(e.message());
        co_return std::nullopt;
    }
    co_return file;
}

// Unlike localPathOrSeed, this does not look for a file on disk first: it overwrites one, and a
// failed write reaches the caller.
QCoro::Task<void> TimingFetch::fetch(QString reciterId, int surah) {
    std::optional<SurahAyahTimings> timings = co_await loadShipped(reciterId, surah);
    if (!timings) timings = co_await answerWithin(m_sources->getSurahTimings(reciterId, surah), m_limit, m_sources);
    if (!timings || timings->ayahs.isEmpty())
        throw QuranAudioException(QCoreApplication::translate("QuranAudioDownloads", "لا تتوفر توقيتات هذه السورة."));
    write(m_store->timingFile(reciterId, surah), *timings);
}

// A file that cannot be opened or parsed gives none, which reconcileShipped treats as different
// and so rewrites.
QCoro::Task<std::optional<SurahAyahTimings>> TimingFetch::readFile(QString path) {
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

QCoro::Task<void> TimingFetch::refresh() {
    // Runs before the server is asked, so the files are brought in step with the timings at hand
    // even if the request below fails.
    co_await reconcileShipped();
    try {
        AssetQuranAudioMetadataRepository* assets = &shipped();
        const QStringList ids = co_await m_store->reciterIdsOnDisk();
        QCoro::Task<QSet<QString>> checking = QuranAudioTimingUpdates::instance().checkServer(
            [assets](QString id) { return assets->shippedRevision(id); }, ids);
        const QSet<QString> replaced = co_await std::move(checking);
        // Only replaced timings can change the outcome, so the second pass is skipped when the
        // server had nothing newer.
        if (!replaced.isEmpty()) co_await reconcileShipped();
    } catch (const std::exception&) {}
}

QCoro::Task<void> TimingFetch::reconcileShipped() {
    AssetQuranAudioMetadataRepository& assets = shipped();
    bool wordFileDeleted = false;
    QStringList ids;
    try {
        ids = co_await m_store->reciterIdsOnDisk();
    } catch (const std::exception&) {
        co_return;
    }
    for (const QString& id : ids) {
        // One try per reciter: a failure is logged and the next reciter still gets its turn.
        try {
            if (!m_provider->recitationOrNull(id)) continue;
            const std::optional<QString> revision = co_await assets.bundledRevision(id);
            if (!revision) continue;
            const std::optional<QString> stored = co_await m_store->readTimingRevision(id);
            // A reciter with no stored revision differs from any shipped one and is gone through
            // as well.
            if (stored == revision) continue;
            for (int surah = 1; surah <= 114; ++surah) {
                const std::optional<QString> path = co_await m_store->getLocalTimingPath(id, surah);
                // Only files already there are brought in step; a surah without one is left to
                // localPathOrSeed or fetch.
                if (!path) continue;
                const std::optional<SurahAyahTimings> timings = co_await loadShipped(id, surah);
                // Nothing is shipped for this surah, so its file, perhaps fetched from a timing
                // source, stays.
                if (!timings || timings->ayahs.isEmpty()) continue;
                const std::optional<SurahAyahTimings> existing = co_await readFile(*path);
                if (existing && existing->hasSameAyahs(*timings)) continue;
                write(*path, *timings);
                // Word timings were worked out against the old ayah times and would no longer fit.
                // They go only after the new file is in place, so a failed write leaves the old
                // pair together.
                const QString words = m_store->wordTimingFile(id, surah);
                if (QFile::exists(words)) {
                    deleteRecordingFile(words);
                    wordFileDeleted = true;
                }
            }
            // Stored last, after all the surahs. If one of them throws, the old revision stays and
            // the next pass starts over, skipping the files that by then have the same ayahs.
            co_await m_store->writeTimingRevision(id, *revision);
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[QuranAudio] timings of %1 not reconciled: %2").arg(id, errorText(e));
        }
    }
    // Done once after the loop, so it also happens when a later reciter failed.
    if (wordFileDeleted && m_words) m_words->clearAlignments();
}
