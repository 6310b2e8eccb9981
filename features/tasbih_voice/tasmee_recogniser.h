#pragma once

#include "features/tasbih_voice/tasmee_decoder.h"
#include "features/tasbih_voice/tasmee_model_store.h"
#include "features/tasbih_voice/tasmee_signal.h"
#include "platform/base/observable.h"
#include "platform/speech/audio_capture.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What the recogniser's owner hears from it.
class TasmeeAudioSink {
public:
    virtual ~TasmeeAudioSink() = default;
    virtual void onHeard(const QString& skeleton) = 0;
    virtual void onEndpoint() = 0;
    virtual void setListening(bool value) = 0;
};

enum class TasmeeMicState { idle, preparing, listening, denied, failed };

// Little-endian signed 16-bit PCM to floats in -1..1; an odd last byte is
// ignored.
QVector<float> tasmeePcmToSamples(const QByteArray& pcm);
// The level after one chunk: quick rise, slow fall, -50 dB..-10 dB over 0..1.
double tasmeeNextLevel(double level, const QVector<float>& samples);

// The microphone turned into "heard" events: asks for the microphone, makes
// sure the model is installed, starts a decoder, feeds it 16 kHz audio and
// hands every changed partial to the sink. Runs on the UI thread.
class TasmeeRecogniser : public QObject {
public:
    struct Dependencies {
        std::shared_ptr<TasmeeModelStore> store;
        std::shared_ptr<AudioCapture> capture;
        TasmeeDecoderFactory decoders;
        std::chrono::milliseconds decoderStartLimit{30000};
    };

    TasmeeRecogniser(TasmeeAudioSink& sink, Dependencies dependencies);
    ~TasmeeRecogniser() override;

    const TasmeeListenRules rules{};
    Observable<TasmeeMicState> state{TasmeeMicState::idle};
    Observable<std::optional<QString>> errorText{std::nullopt};
    Observable<double> level{0.0};

    bool listening() const { return state.value() == TasmeeMicState::listening; }
    bool disposed() const { return m_disposed; }

    QCoro::Task<void> start();
    QCoro::Task<void> stop();
    QCoro::Task<void> dispose();

private:
    QCoro::Task<void> startSequence();
    QCoro::Task<void> startDecoder();
    QCoro::Task<void> startMicrophone();
    QCoro::Task<void> tearDown();
    void onChunk(const QByteArray& pcm);

    TasmeeAudioSink& m_sink;
    Dependencies m_deps;
    std::unique_ptr<TasmeeDecoder> m_decoder;
    bool m_decoderReady = false;
    std::optional<QString> m_decoderFailure;
    bool m_decoderRejected = false;
    bool m_capturing = false;
    bool m_starting = false;
    bool m_disposed = false;
    TasmeeSignal m_startSettled;
    TasmeeSignal m_decoderSettled;
};
