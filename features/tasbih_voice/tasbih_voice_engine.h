#pragma once

#include "features/tasbih_voice/tasbih_voice_service.h"
#include "features/tasbih_voice/tasmee_decoder.h"
#include "features/tasbih_voice/tasmee_model_store.h"
#include "platform/speech/audio_capture.h"

#include <QString>

#include <functional>
#include <memory>

// What the tasbih screen takes from the registry to count by voice: the one
// model store, whether speech decoding is possible on this machine, and a
// voice service per screen built over the microphone and the decoder.
class TasbihVoiceEngine {
public:
    struct Parts {
        std::shared_ptr<TasmeeModelStore> store;
        std::function<std::shared_ptr<AudioCapture>()> capture;
        TasmeeDecoderFactory decoders;
        // Whether the speech library is there, and why not.
        std::function<SherpaOnnxLibrary::State()> speechLibrary;
    };

    explicit TasbihVoiceEngine(Parts parts);

    // The program's own: the shared store, the speech library loaded at run
    // time, its decoder on the "tasmee-decoder" thread, and the build's
    // microphone.
    static std::shared_ptr<TasbihVoiceEngine> makeDefault();

    TasmeeModelStore& store() { return *m_parts.store; }
    const std::shared_ptr<TasmeeModelStore>& sharedStore() const { return m_parts.store; }
    SherpaOnnxLibrary::State speechLibrary() const { return m_parts.speechLibrary(); }

    std::unique_ptr<TasbihVoiceService> makeService();

private:
    Parts m_parts;
};
