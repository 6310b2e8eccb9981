/*
 * Finds the speech library on disk, loads it at run time and wraps one recogniser with its stream
 * in a class. The first call of state() or functions() searches the candidate folders in order and
 * fixes the outcome for the rest of the process. The recogniser's constructor checks that outcome
 * before it calls through the function table, so the other methods do not check again. A caller
 * feeds samples, decodes while the stream is ready, reads the result and resets after an endpoint.
 */
#include "platform/speech/sherpa_onnx_library.h"

#include "platform/base/errors.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace {

// The outcome of the process-wide load. After a failed search the function pointers are all still
// null, because only `state` is assigned then.
struct Loaded {
    SherpaOnnxLibrary::State state;
    SherpaOnnxFunctions functions;
};

// Threads that ask at the same moment wait for one search. A finished search is not repeated, so a
// file that turns up after a failure is not noticed until the process restarts.
Loaded& loaded() {
    static Loaded value;
    static std::once_flag once;
    std::call_once(once, [] {
        QString lastError = QStringLiteral("the speech library was not found");
        QString lastPath;
        for (const QString& folder : SherpaOnnxLibrary::candidateFolders()) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(SherpaOnnxLibrary::kFileName));
            // A folder without the file changes neither variable: if no candidate has it, the
            // error stays "the speech library was not found" and the path stays empty.
            if (!QFileInfo::exists(path)) continue;
            SherpaOnnxFunctions functions;
            SherpaOnnxLibrary::State state = SherpaOnnxLibrary::probe(path, &functions);
            if (state.available) {
                value = Loaded{state, functions};
                return;
            }
            // A file that exists but does not load does not end the search. The next folder is
            // tried, and the final state describes the last file that failed.
            lastError = state.error;
            lastPath = path;
        }
        value.state = SherpaOnnxLibrary::State{false, lastPath, lastError};
    });
    return value;
}

// The slot's declared type decides how the function will be called; dlsym finds a name only and
// cannot check the signature. `missing` is written only on failure.
template <typename Fn>
bool resolve(void* handle, const char* name, Fn& slot, QString& missing) {
    slot = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!slot) missing = QString::fromLatin1(name);
    return slot != nullptr;
}

// Asks the dynamic linker which loaded file contains this very function, so the answer does not
// depend on the working directory. Empty when the linker cannot tell.
QString moduleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

}  // namespace

const SherpaOnnxLibrary::State& SherpaOnnxLibrary::state() { return loaded().state; }

const SherpaOnnxFunctions& SherpaOnnxLibrary::functions() { return loaded().functions; }

QStringList SherpaOnnxLibrary::candidateFolders() {
    QStringList folders;
    const QString overridden = qEnvironmentVariable(kFolderVariable);
    // The override replaces the whole list, so there is no fallback when the library is not in
    // that folder.
    if (!overridden.isEmpty()) return {overridden};
    const QString here = moduleFolder();
    const QString name = QString::fromLatin1(kFolderName);
    if (!here.isEmpty()) {
        // The application library sits in the data folder with the speech
        // library's folder beside it; programs in the build folder find it
        // one level down.
        folders << QDir(here).filePath(name) << QDir(here).filePath(QStringLiteral("data/") + name);
    }
    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    if (!data.isEmpty()) folders << QDir(data).filePath(name);
    // The data folder may be the module's own folder or its "data" subfolder; without this the
    // same file would be probed twice.
    folders.removeDuplicates();
    return folders;
}

// `out` may be null, and is written only once every entry point has been found, so a caller's
// table is never half filled. RTLD_NOW makes unresolved functions fail the load here instead of at
// a later call; RTLD_LOCAL keeps the library's symbols from serving libraries loaded afterwards.
SherpaOnnxLibrary::State SherpaOnnxLibrary::probe(const QString& path, SherpaOnnxFunctions* out) {
    State state{false, path, {}};
    // Kept open for the life of the process: recognisers may outlive any
    // one caller.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        state.error = why ? QString::fromLocal8Bit(why) : QStringLiteral("the speech library could not be loaded");
        return state;
    }
    SherpaOnnxFunctions f;
    QString missing;
    // The chain stops at the first name not found, so `missing` holds exactly that one: a library
    // with none of them is reported as lacking SherpaOnnxCreateOnlineRecognizer.
    const bool all = resolve(handle, "SherpaOnnxCreateOnlineRecognizer", f.createRecognizer, missing) &&
                     resolve(handle, "SherpaOnnxDestroyOnlineRecognizer", f.destroyRecognizer, missing) &&
                     resolve(handle, "SherpaOnnxCreateOnlineStream", f.createStream, missing) &&
                     resolve(handle, "SherpaOnnxDestroyOnlineStream", f.destroyStream, missing) &&
                     resolve(handle, "SherpaOnnxOnlineStreamAcceptWaveform", f.acceptWaveform, missing) &&
                     resolve(handle, "SherpaOnnxIsOnlineStreamReady", f.isReady, missing) &&
                     resolve(handle, "SherpaOnnxDecodeOnlineStream", f.decode, missing) &&
                     resolve(handle, "SherpaOnnxGetOnlineStreamResult", f.getResult, missing) &&
                     resolve(handle, "SherpaOnnxDestroyOnlineRecognizerResult", f.destroyResult, missing) &&
                     resolve(handle, "SherpaOnnxOnlineStreamReset", f.reset, missing) &&
                     resolve(handle, "SherpaOnnxOnlineStreamIsEndpoint", f.isEndpoint, missing);
    if (!all) {
        dlclose(handle);
        state.error = QStringLiteral("the speech library lacks %1").arg(missing);
        return state;
    }
    if (out) *out = f;
    state.available = true;
    return state;
}

SherpaOnnxStreamingRecognizer::SherpaOnnxStreamingRecognizer(const QString& modelPath, const QString& tokensPath,
                                                             const SherpaOnnxEndpointRules& rules)
    : m_f(SherpaOnnxLibrary::functions()) {
    const auto& library = SherpaOnnxLibrary::state();
    if (!library.available) throw StateError(QStringLiteral("speech library unavailable: ") + library.error);
    for (const QString& file : {modelPath, tokensPath}) {
        // The library ends the process on some unreadable models; a missing
        // file is refused here instead.
        if (!QFileInfo(file).isFile()) throw StateError(QStringLiteral("speech model file missing: ") + file);
    }

    // The config holds bare pointers into these two arrays, so they must stay alive and unchanged
    // until createRecognizer returns.
    const QByteArray model = QFile::encodeName(modelPath);
    const QByteArray tokens = QFile::encodeName(tokensPath);
    // Zero-filled with room to spare: fields past the ones declared here
    // (a newer library) read as unset.
    struct Padded {
        SherpaOnnxOnlineRecognizerConfig config;
        char spare[256];
    } padded;
    // Whatever is not assigned below stays null or 0, the transducer and paraformer paths
    // included, which leaves zipformer2_ctc as the only model named.
    std::memset(&padded, 0, sizeof padded);
    auto& c = padded.config;
    c.feat_config.sample_rate = 16000;
    c.feat_config.feature_dim = 80;
    c.model_config.zipformer2_ctc.model = model.constData();
    c.model_config.tokens = tokens.constData();
    c.model_config.num_threads = 2;
    c.model_config.provider = "cpu";
    c.model_config.debug = 1;
    c.model_config.model_type = "";
    c.model_config.modeling_unit = "";
    c.model_config.bpe_vocab = "";
    c.decoding_method = "greedy_search";
    c.max_active_paths = 4;
    // Turns on the three rules behind isEndpoint(), in seconds. With the default rules an endpoint
    // comes after 3.0 of silence with nothing recognised, after 1.8 of silence following speech,
    // or once the utterance reaches 30.
    c.enable_endpoint = 1;
    c.rule1_min_trailing_silence = rules.silenceWithoutSpeech;
    c.rule2_min_trailing_silence = rules.silenceAfterSpeech;
    c.rule3_min_utterance_length = rules.maxUtterance;
    c.hotwords_file = "";
    c.hotwords_score = 1.5f;
    c.ctc_fst_decoder_config.graph = "";
    c.ctc_fst_decoder_config.max_active = 3000;
    c.rule_fsts = "";
    c.rule_fars = "";
    c.blank_penalty = 0.0f;

    m_recognizer = m_f.createRecognizer(&c);
    if (!m_recognizer) throw StateError(QStringLiteral("the speech model could not be loaded"));
    m_stream = m_f.createStream(m_recognizer);
    // A constructor that throws gets no destructor call, so the recogniser has to be freed here.
    if (!m_stream) {
        m_f.destroyRecognizer(m_recognizer);
        m_recognizer = nullptr;
        throw StateError(QStringLiteral("the speech stream could not be created"));
    }
}

SherpaOnnxStreamingRecognizer::~SherpaOnnxStreamingRecognizer() {
    if (m_stream) m_f.destroyStream(m_stream);
    if (m_recognizer) m_f.destroyRecognizer(m_recognizer);
}

// Only hands the audio over; new tokens appear in result() after decode() has run.
void SherpaOnnxStreamingRecognizer::acceptWaveform(const QVector<float>& samples, int sampleRate) {
    m_f.acceptWaveform(m_stream, sampleRate, samples.constData(), static_cast<int32_t>(samples.size()));
}

bool SherpaOnnxStreamingRecognizer::isReady() const { return m_f.isReady(m_recognizer, m_stream) != 0; }

// Call only while isReady() is true, in a loop, since one call consumes just one chunk of the
// waiting audio.
void SherpaOnnxStreamingRecognizer::decode() { m_f.decode(m_recognizer, m_stream); }

SherpaOnnxStreamingRecognizer::Result SherpaOnnxStreamingRecognizer::result() const {
    Result out;
    const SherpaOnnxOnlineRecognizerResult* r = m_f.getResult(m_recognizer, m_stream);
    if (!r) return out;
    // The two arrays are tested separately: a result without timestamps still gives its tokens, so
    // the lists may differ in length.
    for (int32_t i = 0; i < r->count; ++i) {
        if (r->tokens_arr && r->tokens_arr[i]) out.tokens << QString::fromUtf8(r->tokens_arr[i]);
        if (r->timestamps) out.timestamps << r->timestamps[i];
    }
    // The strings and numbers have been copied by now; `r` and its arrays must not be touched
    // after this.
    m_f.destroyResult(r);
    return out;
}

bool SherpaOnnxStreamingRecognizer::isEndpoint() const { return m_f.isEndpoint(m_recognizer, m_stream) != 0; }

void SherpaOnnxStreamingRecognizer::reset() { m_f.reset(m_recognizer, m_stream); }
