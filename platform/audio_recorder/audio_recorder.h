#pragma once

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

// The microphone: one recording at a time into a file. Everything runs on
// the UI thread; failures are thrown.
class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;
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
// the PATH a start fails and says so once in the log.
std::unique_ptr<AudioRecorder> makeSystemAudioRecorder();
