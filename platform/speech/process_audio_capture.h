#pragma once

#include "platform/speech/audio_capture.h"

#include <QString>

#include <memory>

class QProcess;

// The microphone of a desktop: the system's ffmpeg reads the sound server's
// default input (PulseAudio or PipeWire's Pulse interface first, then ALSA)
// and writes raw signed 16-bit little-endian PCM at the asked rate and
// channel count to its standard output. The process lives on the thread
// that started the capture, so chunks and errors arrive there.
//
// Chunks always hold whole samples: a byte left over from a read waits for
// the next one.
class ProcessAudioCapture final : public AudioCapture {
public:
    // `program` is looked up on PATH at each start unless it is a path.
    explicit ProcessAudioCapture(QString program = QStringLiteral("ffmpeg"));
    ~ProcessAudioCapture() override;

    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<void> start(AudioCaptureConfig config, ChunkHandler onChunk, ErrorHandler onError) override;
    QCoro::Task<void> stop() override;

    bool capturing() const { return m_process != nullptr; }

    // How long an input must stay open before the start counts as good: an
    // input that cannot be opened ends ffmpeg well within it.
    static constexpr int kSettleMs = 400;

private:
    void deliver(QProcess& process);
    void detach();

    QString m_program;
    std::unique_ptr<QProcess> m_process;
    ChunkHandler m_onChunk;
    ErrorHandler m_onError;
    QByteArray m_remainder;
    int m_frameBytes = 2;
    // Moves on at every start and stop, so a start overtaken by a stop ends quietly.
    quint64 m_generation = 0;
};
