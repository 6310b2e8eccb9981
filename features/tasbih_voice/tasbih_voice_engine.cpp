/*
 * Puts the model store, microphone and decoder together into a voice service, whose recogniser
 * factory asks for a capture anew each time it builds a recogniser.
 */
#include "features/tasbih_voice/tasbih_voice_engine.h"

TasbihVoiceEngine::TasbihVoiceEngine(Parts parts) : m_parts(std::move(parts)) {}

std::shared_ptr<TasbihVoiceEngine> TasbihVoiceEngine::makeDefault() {
    Parts parts;
    parts.store = TasmeeModelStore::sharedInstance();
    parts.capture = [] { return std::make_shared<UnavailableAudioCapture>(); };
    parts.decoders = [] { return makeThreadedTasmeeDecoder(sherpaTasmeeEngineFactory()); };
    parts.speechLibrary = [] { return SherpaOnnxLibrary::state(); };
    return std::make_shared<TasbihVoiceEngine>(std::move(parts));
}

std::unique_ptr<TasbihVoiceService> TasbihVoiceEngine::makeService() {
    // The factory holds its own copy of the parts rather than the engine, so a service can still
    // build recognisers after the engine is gone.
    const Parts parts = m_parts;
    return std::make_unique<TasbihVoiceService>(parts.store, [parts](TasmeeAudioSink& sink) {
        return std::make_unique<TasmeeRecogniser>(
            sink, TasmeeRecogniser::Dependencies{parts.store, parts.capture(), parts.decoders});
    });
}
