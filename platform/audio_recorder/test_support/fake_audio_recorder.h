#pragma once

#include "platform/audio/audio_deferred.h"
#include "platform/audio_recorder/audio_recorder.h"
#include "platform/base/errors.h"

#include <QFile>

#include <memory>
#include <optional>
#include <utility>

// A microphone that records nothing: start writes a small file at the path
// asked for, stop answers it. What it was asked is kept for the test to read
// through a shared log, which outlives the recorder itself. With
// `holdPermission` the permission question waits until the test answers it.
class FakeAudioRecorder : public AudioRecorder {
public:
    struct Log {
        int permissionAsks = 0;
        int starts = 0;
        int stops = 0;
        int cancels = 0;
        int disposes = 0;
        bool recording = false;
        bool released = false;
        QString lastPath;
        AudioRecordConfig lastConfig;
        bool permitted = true;
        bool failStart = false;
        // A start that fails for a reason the recorder tells.
        std::optional<AudioRecordFailure> startFailure;
        bool available = true;
        bool failStop = false;
        std::shared_ptr<AudioDeferred<bool>> heldPermission;
        bool holdPermission = false;
    };

    explicit FakeAudioRecorder(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    ~FakeAudioRecorder() override { m_log->released = true; }

    bool canRecord() override { return m_log->available; }
    QCoro::Task<bool> hasPermission() override {
        auto log = m_log;
        ++log->permissionAsks;
        if (log->holdPermission) {
            log->heldPermission = AudioDeferred<bool>::create();
            auto held = log->heldPermission;
            co_return co_await held->wait();
        }
        co_return log->permitted;
    }
    QCoro::Task<void> start(AudioRecordConfig config, QString path) override {
        ++m_log->starts;
        if (m_log->failStart) throw StateError(QStringLiteral("fake recorder: start failed"));
        if (m_log->startFailure)
            throw AudioRecordError(*m_log->startFailure, QStringLiteral("fake recorder: cannot record"));
        m_log->lastConfig = config;
        m_log->lastPath = path;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write("voice");
        m_log->recording = true;
        co_return;
    }
    QCoro::Task<std::optional<QString>> stop() override {
        ++m_log->stops;
        m_log->recording = false;
        if (m_log->failStop) throw StateError(QStringLiteral("fake recorder: stop failed"));
        const QString path = m_log->lastPath;  // a copy: the log keeps its own
        co_return path;
    }
    QCoro::Task<void> cancel() override {
        ++m_log->cancels;
        m_log->recording = false;
        co_return;
    }
    QCoro::Task<void> dispose() override {
        ++m_log->disposes;
        m_log->recording = false;
        co_return;
    }

private:
    std::shared_ptr<Log> m_log;
};
