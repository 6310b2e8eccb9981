#pragma once

#include <cstdint>

// The part of the speech library's C interface that streaming recognition
// uses, declared here because the library is loaded at run time and ships
// without headers. The layouts follow the library's own declarations for the
// packaged version; every struct is zero-filled before use, so fields a
// newer library appends at the end read as "unset".
extern "C" {

struct SherpaOnnxOnlineRecognizer;
struct SherpaOnnxOnlineStream;

struct SherpaOnnxOnlineTransducerModelConfig {
    const char* encoder;
    const char* decoder;
    const char* joiner;
};

struct SherpaOnnxOnlineParaformerModelConfig {
    const char* encoder;
    const char* decoder;
};

struct SherpaOnnxOnlineZipformer2CtcModelConfig {
    const char* model;
};

// The library's slot for a CTC model of one more family; recognition here
// leaves it unset.
struct SherpaOnnxOnlineExtraCtcModelConfig {
    const char* model;
};

struct SherpaOnnxOnlineToneCtcModelConfig {
    const char* model;
};

struct SherpaOnnxOnlineModelConfig {
    SherpaOnnxOnlineTransducerModelConfig transducer;
    SherpaOnnxOnlineParaformerModelConfig paraformer;
    SherpaOnnxOnlineZipformer2CtcModelConfig zipformer2_ctc;
    const char* tokens;
    int32_t num_threads;
    const char* provider;
    int32_t debug;
    const char* model_type;
    const char* modeling_unit;
    const char* bpe_vocab;
    const char* tokens_buf;
    int32_t tokens_buf_size;
    SherpaOnnxOnlineExtraCtcModelConfig extra_ctc;
    SherpaOnnxOnlineToneCtcModelConfig t_one_ctc;
};

struct SherpaOnnxFeatureConfig {
    int32_t sample_rate;
    int32_t feature_dim;
};

struct SherpaOnnxOnlineCtcFstDecoderConfig {
    const char* graph;
    int32_t max_active;
};

struct SherpaOnnxHomophoneReplacerConfig {
    const char* dict_dir;
    const char* lexicon;
    const char* rule_fsts;
};

struct SherpaOnnxOnlineRecognizerConfig {
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOnlineModelConfig model_config;
    const char* decoding_method;
    int32_t max_active_paths;
    int32_t enable_endpoint;
    float rule1_min_trailing_silence;
    float rule2_min_trailing_silence;
    float rule3_min_utterance_length;
    const char* hotwords_file;
    float hotwords_score;
    SherpaOnnxOnlineCtcFstDecoderConfig ctc_fst_decoder_config;
    const char* rule_fsts;
    const char* rule_fars;
    float blank_penalty;
    const char* hotwords_buf;
    int32_t hotwords_buf_size;
    SherpaOnnxHomophoneReplacerConfig hr;
};

struct SherpaOnnxOnlineRecognizerResult {
    const char* text;
    const char* tokens;
    const char* const* tokens_arr;
    float* timestamps;
    int32_t count;
    const char* json;
};

}  // extern "C"

// The entry points, resolved by name when the library is loaded.
struct SherpaOnnxFunctions {
    const SherpaOnnxOnlineRecognizer* (*createRecognizer)(const SherpaOnnxOnlineRecognizerConfig*) = nullptr;
    void (*destroyRecognizer)(const SherpaOnnxOnlineRecognizer*) = nullptr;
    const SherpaOnnxOnlineStream* (*createStream)(const SherpaOnnxOnlineRecognizer*) = nullptr;
    void (*destroyStream)(const SherpaOnnxOnlineStream*) = nullptr;
    void (*acceptWaveform)(const SherpaOnnxOnlineStream*, int32_t sampleRate, const float* samples,
                           int32_t n) = nullptr;
    int32_t (*isReady)(const SherpaOnnxOnlineRecognizer*, const SherpaOnnxOnlineStream*) = nullptr;
    void (*decode)(const SherpaOnnxOnlineRecognizer*, const SherpaOnnxOnlineStream*) = nullptr;
    const SherpaOnnxOnlineRecognizerResult* (*getResult)(const SherpaOnnxOnlineRecognizer*,
                                                         const SherpaOnnxOnlineStream*) = nullptr;
    void (*destroyResult)(const SherpaOnnxOnlineRecognizerResult*) = nullptr;
    void (*reset)(const SherpaOnnxOnlineRecognizer*, const SherpaOnnxOnlineStream*) = nullptr;
    int32_t (*isEndpoint)(const SherpaOnnxOnlineRecognizer*, const SherpaOnnxOnlineStream*) = nullptr;
};
