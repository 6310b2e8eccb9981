#pragma once

#include "platform/base/errors.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// How a recording is encoded.
struct AudioRecordConfig {
    int bitRate = 64000;
    int sampleRate = 44100;
    int channels = 1;
    bool autoGain = false;
    bool echoCancel = false;
    bool noiseSuppress = false;
};

// Why a recording could not start, when the recorder can tell; a start
// that fails for another reason throws another error.
enum class AudioRecordFailure {
    noRecorder,      // nothing on this machine can record
    noInput,         // no input device could be opened
    recorderFailed,  // the recording program would not run
};

class AudioRecordError : public StateError {
public:
    AudioRecordError(AudioRecordFailure failure, const QString& message) : StateError(message), m_failure(failure) {}
    AudioRecordFailure failure() const noexcept { return m_failure; }

private:
    AudioRecordFailure m_failure;
};

// The microphone: one recording at a time into a file. Everything runs on
// the UI thread; failures are thrown.
class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;
    // Whether recording could work here at all, known without trying: false
    // when what records is missing. A start can still fail when true.
    virtual bool canRecord() { return true; }
    // Whether the microphone may be used now.
    virtual QCoro::Task<bool> hasPermission() = 0;
    // Starts writing AAC in an MPEG-4 audio file at `path`.
    virtual QCoro::Task<void> start(AudioRecordConfig config, QString path) = 0;
    // Ends the recording and answers the file it wrote, or none.
    virtual QCoro::Task<std::optional<QString>> stop() = 0;
    // Ends the recording and throws its file away.
    virtual QCoro::Task<void> cancel() = 0;
    // Releases the device; nothing is used after it.
    virtual QCoro::Task<void> dispose() = 0;
};

// The desktop's recorder: the system's ffmpeg reading the default input of
// the sound server (PulseAudio or PipeWire, else ALSA). Without ffmpeg on
// the PATH it cannot record, and a start fails and says so once in the log.
std::unique_ptr<AudioRecorder> makeSystemAudioRecorder();
