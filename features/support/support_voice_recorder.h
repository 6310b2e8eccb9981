#pragma once

#include "platform/audio/audio_deferred.h"
#include "platform/audio_recorder/audio_recorder.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How a start ended. `abandoned` is a start overtaken by disposal or by a
// recording already running; the last four are starts that failed, by what
// the platform recorder could tell of the cause.
enum class SupportVoiceStart { started, denied, abandoned, noRecorder, noMicrophone, recorderFailed, failed };

// Voice messages for the support chat: one recording at a time into the
// temporary folder. Starts that overlap share one answer; disposal waits
// for a start in progress before it lets the microphone go. Held by a
// shared pointer so that a disposal nobody awaits can finish on its own.
class SupportVoiceRecorder : public std::enable_shared_from_this<SupportVoiceRecorder> {
public:
    using RecorderMaker = std::function<std::unique_ptr<AudioRecorder>()>;
    using FolderSource = std::function<QString()>;

    static std::shared_ptr<SupportVoiceRecorder> create(RecorderMaker maker = {}, FolderSource folder = {});

    QCoro::Task<SupportVoiceStart> start();
    // The recorded file, or none when nothing was recording or stopping failed.
    QCoro::Task<std::optional<QString>> stop();
    QCoro::Task<void> cancel();
    QCoro::Task<void> dispose();
    // Whether recording could work on this machine, asked before any start
    // (it makes the platform recorder if there is none yet).
    bool canRecord();

    bool isRecording() const { return m_recording; }
    bool isDisposed() const { return m_disposed; }

    static AudioRecordConfig format();
    static QString fileName(qint64 epochMs);

private:
    SupportVoiceRecorder(RecorderMaker maker, FolderSource folder);
    QCoro::Task<SupportVoiceStart> run();

    RecorderMaker m_maker;
    FolderSource m_folder;
    std::unique_ptr<AudioRecorder> m_recorder;
    bool m_starting = false;
    std::vector<std::shared_ptr<AudioDeferred<SupportVoiceStart>>> m_waiting;
    bool m_disposed = false;
    bool m_recording = false;
};
