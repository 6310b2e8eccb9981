/*
 * Records voice messages through a platform recorder that is made on first need and then kept.
 * start() guards and classifies, while run() does the work: permission, folder, file name, then
 * the recorder itself. Callers that arrive during a start wait in m_waiting and get its result;
 * dispose() uses the same list to learn that the start is over. Each coroutine here except run()
 * holds a shared pointer to its object, and run() is covered by the one in start().
 */
#include "features/support/support_voice_recorder.h"

#include "platform/base/clock.h"
#include "platform/paths/app_paths.h"

#include <QDebug>
#include <QDir>

#include <utility>

std::shared_ptr<SupportVoiceRecorder> SupportVoiceRecorder::create(RecorderMaker maker, FolderSource folder) {
    if (!maker) maker = &makeSystemAudioRecorder;
    if (!folder) folder = [] { return AppPaths::temporary(); };
    // The constructor is private, so make_shared cannot reach it. Ownership by a shared pointer is
    // required, because shared_from_this() throws without it.
    return std::shared_ptr<SupportVoiceRecorder>(new SupportVoiceRecorder(std::move(maker), std::move(folder)));
}

SupportVoiceRecorder::SupportVoiceRecorder(RecorderMaker maker, FolderSource folder)
    : m_maker(std::move(maker)), m_folder(std::move(folder)) {}

AudioRecordConfig SupportVoiceRecorder::format() {
    // One channel at 64 kbit/s is 8000 bytes a second, so a minute takes roughly 480 kB.
    return AudioRecordConfig{.bitRate = 64000,
                             .sampleRate = 44100,
                             .channels = 1,
                             .autoGain = false,
                             .echoCancel = false,
                             .noiseSuppress = false};
}

QString SupportVoiceRecorder::fileName(qint64 epochMs) { return QStringLiteral("support-voice-%1.m4a").arg(epochMs); }

QCoro::Task<SupportVoiceStart> SupportVoiceRecorder::start() {
    auto self = shared_from_this();
    // Checked before m_starting, so a start after disposal never joins the waiters.
    if (m_disposed || m_recording) co_return SupportVoiceStart::abandoned;
    if (m_starting) {
        auto waiter = AudioDeferred<SupportVoiceStart>::create();
        m_waiting.push_back(waiter);
        co_return co_await waiter->wait();
    }
    m_starting = true;
    SupportVoiceStart result = SupportVoiceStart::abandoned;
    try {
        result = co_await run();
    } catch (const AudioRecordError& e) {
        qDebug().noquote() << QStringLiteral("[Support] voice recording start failed: ") + e.message();
        switch (e.failure()) {
        case AudioRecordFailure::noRecorder:
            result = SupportVoiceStart::noRecorder;
            break;
        case AudioRecordFailure::noInput:
            result = SupportVoiceStart::noMicrophone;
            break;
        case AudioRecordFailure::recorderFailed:
            result = SupportVoiceStart::recorderFailed;
            break;
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[Support] voice recording start failed: ") + QString::fromUtf8(e.what());
        result = SupportVoiceStart::failed;
    } catch (...) {
        result = SupportVoiceStart::failed;
    }
    // A disposal meanwhile has nobody left to tell.
    if (m_disposed) result = SupportVoiceStart::abandoned;
    // Cleared before the waiters are answered, so whoever resumes sees the start as finished.
    m_starting = false;
    // The list is emptied first: a resumed waiter may call start() again and add to m_waiting,
    // which must not change the list being walked.
    for (auto& waiter : std::exchange(m_waiting, {})) waiter->resolve(result);
    co_return result;
}

bool SupportVoiceRecorder::canRecord() {
    // A disposed object must not make a new recorder that nobody would release.
    if (m_disposed) return false;
    if (!m_recorder) m_recorder = m_maker();
    return m_recorder && m_recorder->canRecord();
}

QCoro::Task<SupportVoiceStart> SupportVoiceRecorder::run() {
    if (!m_recorder) m_recorder = m_maker();
    if (!m_recorder) co_return SupportVoiceStart::abandoned;
    const bool permitted = co_await m_recorder->hasPermission();
    if (!permitted) co_return m_disposed ? SupportVoiceStart::abandoned : SupportVoiceStart::denied;
    // Disposal may have come while the permission question was open; leaving here keeps the
    // microphone from being opened at all.
    if (m_disposed) co_return SupportVoiceStart::abandoned;
    const QString folder = m_folder();
    if (m_disposed) co_return SupportVoiceStart::abandoned;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(fileName(Clock::get().nowMs()));
    // The call's arguments end with this statement, not across the wait.
    QCoro::Task<void> starting = m_recorder->start(format(), path);
    co_await std::move(starting);
    // Set even if disposal came during the wait: dispose() reads this flag afterwards to know that
    // a recording must be cancelled.
    m_recording = true;
    co_return m_disposed ? SupportVoiceStart::abandoned : SupportVoiceStart::started;
}

QCoro::Task<std::optional<QString>> SupportVoiceRecorder::stop() {
    auto self = shared_from_this();
    if (!m_recording || !m_recorder) co_return std::nullopt;
    // Cleared before the wait, so a second stop() meanwhile gets none, and a failed stop does not
    // leave the object marked as recording.
    m_recording = false;
    try {
        co_return co_await m_recorder->stop();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[Support] voice recording stop failed: ") + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}

QCoro::Task<void> SupportVoiceRecorder::cancel() {
    auto self = shared_from_this();
    m_recording = false;
    if (!m_recorder) co_return;
    try {
        co_await m_recorder->cancel();
    } catch (...) {}
}

QCoro::Task<void> SupportVoiceRecorder::dispose() {
    auto self = shared_from_this();
    if (m_disposed) co_return;
    // Set before waiting, so that a start in progress gives up at its next check and new ones are
    // refused. A second dispose() returns at once, without waiting for the first.
    m_disposed = true;
    if (m_starting) {
        auto waiter = AudioDeferred<SupportVoiceStart>::create();
        m_waiting.push_back(waiter);
        try {
            co_await waiter->wait();
        } catch (...) {}
    }
    // Taken only after the start has ended, since run() uses m_recorder across its waits. Moving
    // it out also makes a later stop() or cancel() find no recorder.
    std::unique_ptr<AudioRecorder> recorder = std::move(m_recorder);
    if (!recorder) co_return;
    if (std::exchange(m_recording, false)) {
        try {
            co_await recorder->cancel();
        } catch (...) {}
    }
    // Runs even when cancelling threw, so the recorder is still released.
    try {
        co_await recorder->dispose();
    } catch (...) {}
}
