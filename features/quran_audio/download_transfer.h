#pragma once

#include "features/quran_audio/recitation.h"
#include "platform/http/resumable_download.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// One surah's recording brought in at a time: resumed from a part file left
// by the same recording (one of another recording starts again from zero),
// accepted only as MP3 and, when the catalogue gives them, with the
// catalogue's size and hash; its progress told at a measured pace, and
// cancellable while it runs.
class DownloadTransfer {
public:
    using Progress = std::function<void(qint64 received, std::optional<qint64> total)>;

    struct Result {
        enum class Kind { done, cancelled, failed };
        Kind kind = Kind::done;
        // Why it failed, when it did.
        std::optional<DownloadFailure> failure;
        // The hash read while checking the file against the catalogue.
        std::optional<QString> hash;
    };

    // Progress is told at most this often.
    static constexpr qint64 kProgressPaceMs = 150;

    explicit DownloadTransfer(ResumableDownload::Options options);
    ~DownloadTransfer();
    DownloadTransfer(const DownloadTransfer&) = delete;
    DownloadTransfer& operator=(const DownloadTransfer&) = delete;

    // Fetches `url` into `target` through `target`.part. Another error than
    // a failed or cancelled transfer is thrown.
    QCoro::Task<Result> fetch(QUrl url, QString target, std::optional<SurahAudioIdentity> identity,
                              Progress onProgress);
    // Ends the transfer running, if any.
    void cancel();
    bool isRunning() const { return m_running != nullptr; }

    // What the listener is told of a failed transfer that leaves no copy.
    static QString failureMessage(const DownloadFailure& failure);

private:
    // A part file of another recording (its announced size is not the
    // catalogue's) is let go, so that the transfer starts from zero.
    static void dropForeignPart(const QString& partFile, const SurahAudioIdentity& identity);

    ResumableDownload::Options m_options;
    ResumableDownload* m_running = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
