#pragma once

// What the parts of the download controller share: the wake-up that
// coroutines wait on, the queued job, and small file and state helpers.
#include "features/quran_audio/answer_within.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "platform/base/error_text.h"

#include <QString>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace quran_audio_downloads {

// Deletes the file, treating an absent one as done; any other failure is
// the caller's.
void deleteIfPresent(const QString& path);
// The same, and a failure is let go.
void deleteQuietly(const QString& path);

SurahCacheHealth healthOf(QuranAudioCacheHealth health);

// The queue's key of one surah of one recitation.
QString jobKey(const QString& reciterId, int surah);

}  // namespace quran_audio_downloads

// A one-shot wake-up for everyone waiting on a job; settling hands the job
// a fresh one so that later callers wait for its next end.
struct QuranAudioDownloadController::Waiter : SettleOnce {};

struct QuranAudioDownloadController::Job {
    QString reciterId;
    int surah = 0;
    bool background = false;
    std::shared_ptr<Waiter> done = std::make_shared<Waiter>();

    QString key() const { return quran_audio_downloads::jobKey(reciterId, surah); }
    void settle() { std::exchange(done, std::make_shared<Waiter>())->settle(); }
};

struct QuranAudioDownloadController::RefreshShare {
    QString reciterId;
    std::shared_ptr<Waiter> done = std::make_shared<Waiter>();
};
