#include "platform/audio_recorder/audio_recorder.h"

#include "platform/base/errors.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

#include <qcoro/qcoroprocess.h>

namespace {

class ProcessAudioRecorder final : public AudioRecorder {
public:
    ~ProcessAudioRecorder() override { kill(); }

    QCoro::Task<bool> hasPermission() override {
        // A desktop session grants its own user the microphone; there is
        // nothing to ask.
        co_return true;
    }

    bool canRecord() override { return !program().isEmpty(); }

    QCoro::Task<void> start(AudioRecordConfig config, QString path) override {
        if (m_process) throw StateError(QStringLiteral("recorder: already recording"));
        const QString ffmpeg = program();
        if (ffmpeg.isEmpty()) {
            static bool told = false;
            if (!told)
                qDebug().noquote() << QStringLiteral("recorder: ffmpeg not found, voice messages cannot be recorded");
            told = true;
            throw AudioRecordError(AudioRecordFailure::noRecorder, QStringLiteral("recorder: ffmpeg not found"));
        }
        // Tried first, so that ffmpeg ending at once below can only mean the
        // input: it also ends at once on a file it cannot write.
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                throw FileSystemError(QStringLiteral("recorder: the recording cannot be written"), path);
        }
        // The sound server's own processing stays off: nothing is asked of it
        // beyond the raw input.
        if (config.autoGain || config.echoCancel || config.noiseSuppress)
            qDebug().noquote() << QStringLiteral("recorder: input processing is not available, recording raw input");
        for (const char* input : {"pulse", "alsa"}) {
            auto process = std::make_unique<QProcess>();
            process->setProgram(ffmpeg);
            process->setArguments({QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                   QStringLiteral("-f"), QString::fromLatin1(input), QStringLiteral("-i"),
                                   QStringLiteral("default"), QStringLiteral("-ac"), QString::number(config.channels),
                                   QStringLiteral("-ar"), QString::number(config.sampleRate), QStringLiteral("-c:a"),
                                   QStringLiteral("aac"), QStringLiteral("-b:a"), QString::number(config.bitRate),
                                   QStringLiteral("-f"), QStringLiteral("ipod"), QStringLiteral("-y"), path});
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Asked of the process itself: the awaited start hears only of a
            // start that worked and sits out its whole timeout on one that
            // failed. The system tells at once whether it could run ffmpeg.
            process->start();
            const bool started = process->waitForStarted(2000);
            auto wrapped = qCoro(*process);
            if (!started) {
                QFile::remove(path);
                throw AudioRecordError(AudioRecordFailure::recorderFailed,
                                       QStringLiteral("recorder: ffmpeg did not start"));
            }
            // An input that cannot be opened ends ffmpeg at once.
            const bool ended = co_await wrapped.waitForFinished(std::chrono::milliseconds(400));
            if (!ended) {
                m_process = std::move(process);
                m_path = path;
                co_return;
            }
        }
        QFile::remove(path);
        throw AudioRecordError(AudioRecordFailure::noInput, QStringLiteral("recorder: no audio input could be opened"));
    }

    QCoro::Task<std::optional<QString>> stop() override {
        if (!m_process) co_return std::nullopt;
        std::unique_ptr<QProcess> process = std::move(m_process);
        const QString path = std::exchange(m_path, QString());
        // "q" on its input lets ffmpeg finish the file's index.
        process->write("q");
        process->closeWriteChannel();
        auto wrapped = qCoro(*process);
        // Awaited into a local, not inside the condition: GCC 12 leaks a task
        // awaited in a condition, and crashes when that task has to wait.
        const bool finished = co_await wrapped.waitForFinished(std::chrono::seconds(5));
        if (!finished) {
            process->kill();
            co_await wrapped.waitForFinished(std::chrono::seconds(1));
            co_return std::nullopt;
        }
        if (!QFile::exists(path)) co_return std::nullopt;
        co_return path;
    }

    QCoro::Task<void> cancel() override {
        const QString path = m_path;
        if (m_process) {
            std::unique_ptr<QProcess> process = std::move(m_process);
            process->kill();
            auto wrapped = qCoro(*process);
            co_await wrapped.waitForFinished(std::chrono::seconds(2));
        }
        if (!path.isEmpty()) QFile::remove(path);
        m_path.clear();
    }

    QCoro::Task<void> dispose() override { co_await cancel(); }

private:
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("ffmpeg")); }

    void kill() {
        if (!m_process) return;
        m_process->kill();
        m_process->waitForFinished(1000);
        m_process.reset();
        if (!m_path.isEmpty()) QFile::remove(m_path);
    }

    std::unique_ptr<QProcess> m_process;
    QString m_path;
};

}  // namespace

std::unique_ptr<AudioRecorder> makeSystemAudioRecorder() { return std::make_unique<ProcessAudioRecorder>(); }
