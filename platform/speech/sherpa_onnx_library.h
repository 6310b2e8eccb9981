#pragma once

#include "platform/speech/sherpa_onnx_c_api.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// The speech library, loaded once per process the first time anyone asks.
// It is optional: when the file is missing or lacks an entry point, the
// state says so and every caller goes on without speech. Safe to ask from
// any thread.
class SherpaOnnxLibrary {
public:
    static constexpr const char* kFileName = "libsherpa-onnx-c-api.so";
    // The folder the build puts the library in, beside the application library.
    static constexpr const char* kFolderName = "sherpa-onnx";
    // Overrides where the library is looked for.
    static constexpr const char* kFolderVariable = "SABELUNE_SHERPA_ONNX_DIR";

    struct State {
        bool available = false;
        QString path;   // the file loaded, or the last one tried
        QString error;  // why it is not available
    };

    // Loads on first call; later calls return the same state.
    static const State& state();
    // The entry points; only valid while state().available.
    static const SherpaOnnxFunctions& functions();

    // Where the library is looked for, in order.
    static QStringList candidateFolders();

    // Loads the file at `path` on its own (not the process-wide one).
    static State probe(const QString& path, SherpaOnnxFunctions* functions);
};

struct SherpaOnnxEndpointRules {
    float silenceWithoutSpeech = 3.0f;
    float silenceAfterSpeech = 1.8f;
    float maxUtterance = 30.0f;
};

// One streaming recogniser and its stream. Everything about it happens on
// the thread that made it; the destructor frees the stream, then the
// recogniser.
class SherpaOnnxStreamingRecognizer {
public:
    struct Result {
        QStringList tokens;
        QVector<float> timestamps;
    };

    // Throws StateError with the reason when the library is missing or
    // refuses the model.
    SherpaOnnxStreamingRecognizer(const QString& modelPath, const QString& tokensPath,
                                  const SherpaOnnxEndpointRules& rules);
    ~SherpaOnnxStreamingRecognizer();
    SherpaOnnxStreamingRecognizer(const SherpaOnnxStreamingRecognizer&) = delete;
    SherpaOnnxStreamingRecognizer& operator=(const SherpaOnnxStreamingRecognizer&) = delete;

    void acceptWaveform(const QVector<float>& samples, int sampleRate = 16000);
    bool isReady() const;
    void decode();
    Result result() const;
    bool isEndpoint() const;
    void reset();

private:
    const SherpaOnnxFunctions& m_f;
    const SherpaOnnxOnlineRecognizer* m_recognizer = nullptr;
    const SherpaOnnxOnlineStream* m_stream = nullptr;
};
