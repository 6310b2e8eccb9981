#include "features/tasbih_voice/tasbih_voice_module.h"

#include "core/services/registry.h"
#include "features/tasbih_voice/tasbih_voice_engine.h"
#include "features/tasbih_voice/tasmee_decoder.h"
#include "features/tasbih_voice/tasmee_model_store.h"
#include "platform/speech/process_audio_capture.h"
#include "platform/speech/sherpa_onnx_library.h"

AppModule tasbihVoiceModule() {
    AppModule module;
    module.name = "tasbih_voice";
    module.bindServices = [](Registry& registry) {
        // Voice counting for the tasbih screen: the one speech model store,
        // and the engine that loads the speech library the first time it is
        // asked.
        if (!registry.isRegistered<TasmeeModelStore>()) registry.put(TasmeeModelStore::sharedInstance());
        // The microphone is the sound server's default input, read through
        // the system's ffmpeg; each recogniser gets a capture of its own.
        if (!registry.isRegistered<TasbihVoiceEngine>())
            registry.lazyPut<TasbihVoiceEngine>([] {
                TasbihVoiceEngine::Parts parts;
                parts.store = TasmeeModelStore::sharedInstance();
                parts.capture = [] { return std::make_shared<ProcessAudioCapture>(); };
                parts.decoders = [] { return makeThreadedTasmeeDecoder(sherpaTasmeeEngineFactory()); };
                parts.speechLibrary = [] { return SherpaOnnxLibrary::state(); };
                return std::make_shared<TasbihVoiceEngine>(std::move(parts));
            });
    };
    return module;
}
