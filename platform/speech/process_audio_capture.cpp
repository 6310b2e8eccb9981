#include "platform/speech/process_audio_capture.h"

#include "platform/base/errors.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <qcoro/qcoroprocess.h>

#include <chrono>
#include <utility>

namespace {

// The last line ffmpeg wrote to its error stream: why an input would not open.
QString lastErrorLine(QProcess& process) {
    const QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty()) return line;
    }
    return {};
}

QString resolveProgram(const QString& program) {
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

}  // namespace

ProcessAudioCapture::ProcessAudioCapture(QString program) : m_program(std::move(program)) {}

ProcessAudioCapture::~ProcessAudioCapture() {
    if (!m_process) return;
    detach();
    m_process->kill();
    m_process->waitForFinished(1000);
}

QCoro::Task<bool> ProcessAudioCapture::hasPermission() {
    // A desktop session grants its own user the microphone; there is
    // nothing to ask.
    co_return true;
}

QCoro::Task<void> ProcessAudioCapture::start(AudioCaptureConfig config, ChunkHandler onChunk, ErrorHandler onError) {
    if (m_process) throw StateError(QStringLiteral("microphone: already recording"));
    if (config.bitsPerSample != 16) throw StateError(QStringLiteral("microphone: only 16-bit samples are recorded"));
    const QString program = resolveProgram(m_program);
    if (program.isEmpty())
        throw StateError(QStringLiteral("microphone: ffmpeg not found, install ffmpeg to count by voice"));
    // The sound server's own processing is never asked for: the input is
    // read raw, as speech recognition wants it.
    const quint64 generation = ++m_generation;
    QStringList reasons;
    for (const char* input : {"pulse", "alsa"}) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setArguments({QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                               QStringLiteral("error"), QStringLiteral("-f"), QString::fromLatin1(input),
                               QStringLiteral("-i"), QStringLiteral("default"), QStringLiteral("-ac"),
                               QString::number(config.channels), QStringLiteral("-ar"),
                               QString::number(config.sampleRate), QStringLiteral("-f"), QStringLiteral("s16le"),
                               QStringLiteral("-acodec"), QStringLiteral("pcm_s16le"), QStringLiteral("pipe:1")});
        auto wrapped = qCoro(*process);
        const bool started = co_await wrapped.start();
        if (generation != m_generation) co_return;  // stopped while starting
        if (!started) {
            reasons << QStringLiteral("%1: %2").arg(QString::fromLatin1(input), process->errorString());
            continue;
        }
        // An input that cannot be opened ends ffmpeg at once; its output
        // waits in the pipe meanwhile.
        // (A process that ended before the wait began reports no finish.)
        const bool ended = co_await wrapped.waitForFinished(std::chrono::milliseconds(kSettleMs)) ||
                           process->state() == QProcess::NotRunning;
        if (generation != m_generation) {
            process->kill();
            process->waitForFinished(1000);
            co_return;
        }
        if (ended) {
            const QString why = lastErrorLine(*process);
            reasons << QStringLiteral("%1: %2").arg(QString::fromLatin1(input),
                                                    why.isEmpty() ? QStringLiteral("the input closed at once") : why);
            continue;
        }
        m_process = std::move(process);
        m_onChunk = std::move(onChunk);
        m_onError = std::move(onError);
        m_remainder.clear();
        m_frameBytes = 2 * qMax(1, config.channels);
        QProcess* raw = m_process.get();
        QObject::connect(raw, &QProcess::readyReadStandardOutput, raw, [this, raw] { deliver(*raw); });
        QObject::connect(raw, &QProcess::finished, raw, [this, raw](int code, QProcess::ExitStatus) {
            deliver(*raw);
            const QString why = lastErrorLine(*raw);
            ErrorHandler report = m_onError;
            detach();
            // The process goes later: this runs inside one of its signals.
            m_process.release()->deleteLater();
            if (report)
                report(QStringLiteral("microphone: the recording stopped (ffmpeg ended with code %1%2)")
                           .arg(code)
                           .arg(why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        });
        deliver(*raw);
        co_return;
    }
    throw StateError(
        QStringLiteral("microphone: no audio input could be opened (%1)").arg(reasons.join(QStringLiteral("; "))));
}

void ProcessAudioCapture::deliver(QProcess& process) {
    QByteArray bytes = m_remainder + process.readAllStandardOutput();
    const qsizetype whole = bytes.size() - bytes.size() % m_frameBytes;
    m_remainder = bytes.mid(whole);
    bytes.truncate(whole);
    if (!bytes.isEmpty() && m_onChunk) m_onChunk(bytes);
}

void ProcessAudioCapture::detach() {
    if (m_process) m_process->disconnect();
    m_onChunk = {};
    m_onError = {};
    m_remainder.clear();
}

QCoro::Task<void> ProcessAudioCapture::stop() {
    ++m_generation;
    if (!m_process) co_return;
    // Detached while still held, so that its end no longer reaches the
    // handler above, which would let go of a process no longer ours.
    detach();
    std::unique_ptr<QProcess> process = std::move(m_process);
    process->terminate();
    auto wrapped = qCoro(*process);
    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    const bool finished = co_await wrapped.waitForFinished(std::chrono::seconds(2));
    if (!finished) {
        process->kill();
        co_await wrapped.waitForFinished(std::chrono::seconds(1));
    }
}
