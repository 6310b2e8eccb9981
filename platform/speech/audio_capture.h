#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// What a recording is asked for.
struct AudioCaptureConfig {
    int sampleRate = 16000;
    int channels = 1;
    int bitsPerSample = 16;  // signed, little-endian
    int bitRate = 128000;
    bool autoGain = false;
    bool echoCancel = false;
    bool noiseSuppress = false;
};

// The microphone: a permission question, then a stream of raw PCM chunks of
// whatever size the device delivers, until stopped. Chunks and errors arrive
// on the thread that started the capture.
class AudioCapture {
public:
    using ChunkHandler = std::function<void(const QByteArray& pcm)>;
    using ErrorHandler = std::function<void(const QString& message)>;

    virtual ~AudioCapture() = default;

    virtual QCoro::Task<bool> hasPermission() = 0;
    // Starts delivering chunks. Throws StateError when recording cannot start.
    virtual QCoro::Task<void> start(AudioCaptureConfig config, ChunkHandler onChunk, ErrorHandler onError) = 0;
    // Stops delivering; no chunk arrives afterwards. Stopping twice is fine.
    virtual QCoro::Task<void> stop() = 0;
};

// The capture of a build without a microphone back end: the desktop asks no
// permission, and recording reports that it cannot start.
class UnavailableAudioCapture : public AudioCapture {
public:
    static constexpr const char* kReason = "no microphone back end in this build";

    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<void> start(AudioCaptureConfig config, ChunkHandler onChunk, ErrorHandler onError) override;
    QCoro::Task<void> stop() override;
};
