/*
 * Restores the last resume point from a file at start and writes each later change back to it.
 * keepResumePointOnDevice reads first and then subscribes to the service. Each change starts a
 * detached task that waits for the one before it, so the file ends with the latest value. Failures
 * are logged or leave the feature idle; they do not reach the caller.
 */
#include "features/quran_audio/quran_audio_service.h"

#include "core/startup/detached_task.h"
#include "platform/base/atomic_file.h"
#include "platform/base/error_text.h"
#include "platform/paths/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

// One write at a time, in the order of the changes, each with the value
// its change carried.
struct ResumePointFile {
    QString path;
    std::shared_ptr<AudioDeferred<bool>> tail;
    Subscription subscription;
};

// The parameters are taken by value because the coroutine outlives the call: the point handed to
// the listener is only a reference.
QCoro::Task<void> writeAfter(std::shared_ptr<AudioDeferred<bool>> previous, std::shared_ptr<AudioDeferred<bool>> mine,
                             QString path, std::optional<QuranResumePoint> point) {
    // Resolves this write's turn on every way out, also after a failure. Without it the next write
    // would wait for ever.
    struct Release {
        std::shared_ptr<AudioDeferred<bool>> done;
        ~Release() { done->resolve(true); }
    } release{mine};
    co_await previous->wait();
    try {
        // No point means there is nothing to resume, so the file is deleted; a file that is
        // already gone is no failure.
        if (!point) {
            if (QFile::exists(path) && !QFile::remove(path))
                throw FileSystemError(QStringLiteral("could not delete ") + path);
        } else {
            QDir().mkpath(QFileInfo(path).absolutePath());
            writeFileAtomically(path, point->toJsonText());
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] resume point not kept: ") +
                                  errorText(std::current_exception());
    }
}

}  // namespace

void keepResumePointOnDevice(QuranAudioService& service, QString folder) {
    // A second call for the same service does nothing, so the file gets one listener and one chain
    // of writes.
    if (service.resumePointKept) return;
    service.resumePointKept = true;
    if (folder.isEmpty()) {
        try {
            folder = AppPaths::applicationSupport();
        } catch (...) {
            folder.clear();
        }
    }
    // Without the folder nothing is restored or kept for this run.
    if (folder.isEmpty()) return;
    const QString path = QDir(folder).filePath(QString::fromLatin1(QuranResumePoint::kFileName));

    // Done before the subscription below exists, so no write can be queued until the file has been
    // read.
    if (QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug().noquote() << QStringLiteral("[QuranAudio] resume point not read: ") + file.errorString();
        } else if (const auto point = QuranResumePoint::fromJsonText(file.readAll())) {
            service.restoreResumePoint(*point);
        } else {
            qDebug().noquote() << QStringLiteral("[QuranAudio] resume point not read: the file holds no resume point");
        }
    }

    // The keeper lives as long as the service: it is the service's
    // listener's own state.
    auto keeper = std::make_shared<ResumePointFile>();
    keeper->path = path;
    keeper->tail = AudioDeferred<bool>::create();
    // Already resolved, so the first write has nothing to wait for.
    keeper->tail->resolve(true);
    keeper->subscription = service.resumePoint().subscribe([keeper](const std::optional<QuranResumePoint>& point) {
        // The new deferred becomes the tail while this write waits on the old one. For changes A
        // and B, A waits on the resolved start and B on A.
        auto previous = std::exchange(keeper->tail, AudioDeferred<bool>::create());
        startDetached(writeAfter(previous, keeper->tail, keeper->path, point));
    });
}
