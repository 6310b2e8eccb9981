/*
 * Runs a recording's transfer as a coroutine: a part file that contradicts the catalogue is
 * dropped, the resumable download fills the part, and a check on the finished file decides whether
 * it is accepted. While it runs, `m_running` points at the download inside the coroutine so that
 * cancel() can reach it. The callbacks and the coroutine share a liveness flag, which keeps them
 * off the object's members once it is destroyed.
 */
#include "features/quran_audio/download_transfer.h"

#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/recording_storage.h"
#include "features/quran_audio/surah_audio_record.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

DownloadTransfer::DownloadTransfer(ResumableDownload::Options options) : m_options(std::move(options)) {}

// The flag falls before the cancel, so a fetch that resumes during or after destruction sees it
// through its own shared copy and leaves `m_running` alone.
DownloadTransfer::~DownloadTransfer() {
    *m_alive = false;
    cancel();
}

void DownloadTransfer::cancel() {
    if (m_running) m_running->cancel();
}

// Removes only on a proven mismatch: an announced total of 1050 against a catalogue size of 1000.
// A side file that is missing, malformed or without a whole-number total leaves the part in place.
void DownloadTransfer::dropForeignPart(const QString& partFile, const SurahAudioIdentity& identity) {
    try {
        QFile meta(partFile + QStringLiteral(".meta"));
        if (!meta.open(QIODevice::ReadOnly)) return;
        const QJsonDocument doc = QJsonDocument::fromJson(meta.readAll());
        // Closed before the deletion below, since Windows refuses to delete a file that is open.
        meta.close();
        if (!doc.isObject()) return;
        const QJsonValue total = doc.object().value(QStringLiteral("total"));
        if (!total.isDouble() || double(qint64(total.toDouble())) != total.toDouble()) return;
        if (qint64(total.toDouble()) == identity.bytes) return;
        deleteRecordingFileQuietly(partFile);
        deleteRecordingFileQuietly(meta.fileName());
    } catch (const std::exception&) {}
}

QCoro::Task<DownloadTransfer::Result>
DownloadTransfer::fetch(QUrl url, QString target, std::optional<SurahAudioIdentity> identity, Progress onProgress) {
    const QString part = target + QStringLiteral(".part");
    if (identity) dropForeignPart(part, *identity);
    auto stopwatch = std::make_shared<QElapsedTimer>();
    stopwatch->start();
    auto hash = std::make_shared<std::optional<QString>>();
    const std::shared_ptr<bool> alive = m_alive;
    ResumableDownload download(
        url, part, target,
        [alive, stopwatch, onProgress](qint64 received, std::optional<qint64> total) {
            // Early reports are dropped, not delayed: of reports at 100, 160, 250 and 320 ms,
            // those at 160 and 320 are passed on. The last bytes may therefore go untold.
            if (!*alive || stopwatch->elapsed() < kProgressPaceMs) return;
            stopwatch->restart();
            onProgress(received, total);
        },
        [identity, hash](QString file) -> QCoro::Task<bool> {
            if (!looksLikeMp3File(file)) co_return false;
            if (identity && identity->md5 && QFileInfo(file).size() == identity->bytes) {
                *hash = co_await surahAudioHash(file);
                // The hash is stored before it is compared, so a refused file still reports its
                // own.
                co_return **hash == *identity->md5;
            }
            co_return true;
        },
        m_options);
    // Points into this coroutine's frame, so each way out below must clear it before `download` is
    // destroyed.
    m_running = &download;
    Result result;
    try {
        co_await download.run();
    } catch (const DownloadCancelled&) {
        result.kind = Result::Kind::cancelled;
    } catch (const DownloadFailure& f) {
        result.kind = Result::Kind::failed;
        result.failure = f;
    } catch (...) {
        if (*alive && m_running == &download) m_running = nullptr;
        throw;
    }
    if (*alive && m_running == &download) m_running = nullptr;
    result.hash = *hash;
    co_return result;
}

QString DownloadTransfer::failureMessage(const DownloadFailure& failure) {
    switch (failure.kind()) {
    case DownloadFailureKind::server:
        return QCoreApplication::translate("QuranAudioDownloads", "تعذر تنزيل السورة من الخادم (%1).")
            .arg(failure.message());
    case DownloadFailureKind::tooLarge:
        return QCoreApplication::translate("QuranAudioDownloads",
                                           "أوقف التنزيل: الملف الذي يرسله الخادم أكبر من أي تسجيل لسورة، فلم يُحفظ.");
    case DownloadFailureKind::insecure:
        return QCoreApplication::translate(
            "QuranAudioDownloads", "لم يُنزَّل الملف: عنوانه غير آمن (http)، ولا تُقبل إلا العناوين الآمنة (https).");
    // Kinds without a case of their own, `invalid` among them, get the message about an unusable
    // MP3.
    default:
        return QCoreApplication::translate("QuranAudioDownloads", "الملف المحمل ليس ملف MP3 صالحاً. أعد المحاولة.");
    }
}
