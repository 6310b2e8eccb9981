#pragma once

#include "features/tasbih_voice/tasmee_hypothesis.h"
#include "platform/speech/sherpa_onnx_library.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <stdexcept>

// The endpoint rules of an utterance, in seconds.
struct TasmeeListenRules {
    double silenceWithoutSpeech = 3.0;
    double silenceAfterSpeech = 1.8;
    double maxUtterance = 30.0;
};

// What a decoder is started with.
struct TasmeeDecoderBootstrap {
    QString modelPath;
    QString tokensPath;
    TasmeeListenRules rules;
};

// A streaming speech engine as the decoding loop drives it.
class TasmeeSpeechEngine {
public:
    virtual ~TasmeeSpeechEngine() = default;
    virtual void acceptWaveform(const QVector<float>& samples) = 0;
    virtual bool isReady() = 0;
    virtual void decode() = 0;
    virtual void result(QVector<float>& timestamps, QStringList& tokens) = 0;
    virtual bool isEndpoint() = 0;
    virtual void reset() = 0;
};

// Builds the engine on the decoding thread; throws TasmeeModelRejected when
// the model cannot be used, anything else when the engine itself is missing.
using TasmeeEngineFactory = std::function<std::unique_ptr<TasmeeSpeechEngine>(const TasmeeDecoderBootstrap&)>;

// The engine over the speech library.
TasmeeEngineFactory sherpaTasmeeEngineFactory();

class TasmeeModelRejected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The decoding loop of one engine: feeds a chunk, decodes what is ready and
// reports a partial only when its skeleton changed; at an endpoint the
// stream starts over and the end is reported.
class TasmeeDecodeSession {
public:
    using Emit = std::function<void(const TasmeeHeard&)>;

    TasmeeDecodeSession(std::unique_ptr<TasmeeSpeechEngine> engine, Emit send);
    void accept(const QVector<float>& samples);

private:
    std::unique_ptr<TasmeeSpeechEngine> m_engine;
    Emit m_emit;
    QString m_lastSent;
};

// The UI side of a decoder. Events arrive on the UI thread, never after
// shutdown() returned.
class TasmeeDecoder {
public:
    struct Events {
        std::function<void()> ready;
        // `modelRejected`: the engine refused the model files (they are then
        // not worth keeping), as opposed to the engine itself being missing.
        std::function<void(const QString& message, bool modelRejected)> failed;
        std::function<void(const TasmeeHeard& heard)> heard;
    };

    virtual ~TasmeeDecoder() = default;
    virtual void start(const TasmeeDecoderBootstrap& bootstrap, Events events) = 0;
    virtual void feed(QVector<float> samples) = 0;
    // Stops decoding between chunks, frees the engine where it was made and
    // waits for that to finish.
    virtual void shutdown() = 0;
};

using TasmeeDecoderFactory = std::function<std::unique_ptr<TasmeeDecoder>()>;

// Runs the engine on its own thread named "tasmee-decoder".
std::unique_ptr<TasmeeDecoder> makeThreadedTasmeeDecoder(TasmeeEngineFactory engines);
