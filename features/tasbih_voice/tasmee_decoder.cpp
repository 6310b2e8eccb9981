/*
 * Runs a streaming speech engine on a thread of its own and brings its results back to the thread
 * that started it. Samples pass from feed through the worker's event queue into a decode session,
 * which drives the engine and emits partials and utterance ends; these return as queued calls on a
 * small UI-side object. The engine is built, used and destroyed on the decoding thread. A shared
 * atomic flag lets shutdown overtake chunks that are still queued, and shutdown blocks until the
 * thread has ended.
 */
#include "features/tasbih_voice/tasmee_decoder.h"

#include "platform/base/error_text.h"
#include "platform/base/errors.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <exception>

namespace {

class SherpaEngine : public TasmeeSpeechEngine {
public:
    explicit SherpaEngine(const TasmeeDecoderBootstrap& b)
        : m_recognizer(b.modelPath, b.tokensPath,
                       SherpaOnnxEndpointRules{static_cast<float>(b.rules.silenceWithoutSpeech),
                                               static_cast<float>(b.rules.silenceAfterSpeech),
                                               static_cast<float>(b.rules.maxUtterance)}) {}
    // The rate is fixed here, so callers must feed samples taken at 16000 per second.
    void acceptWaveform(const QVector<float>& samples) override { m_recognizer.acceptWaveform(samples, 16000); }
    bool isReady() override { return m_recognizer.isReady(); }
    void decode() override { m_recognizer.decode(); }
    void result(QVector<float>& timestamps, QStringList& tokens) override {
        auto r = m_recognizer.result();
        timestamps = std::move(r.timestamps);
        tokens = std::move(r.tokens);
    }
    bool isEndpoint() override { return m_recognizer.isEndpoint(); }
    void reset() override { m_recognizer.reset(); }

private:
    SherpaOnnxStreamingRecognizer m_recognizer;
};

// Lives on the decoding thread; owns the engine there.
class Worker : public QObject {
public:
    Worker(TasmeeEngineFactory engines, std::shared_ptr<std::atomic<bool>> stopping)
        : m_engines(std::move(engines)), m_stopping(std::move(stopping)) {}

    // Each returns what the UI side is to be told; they run on the worker.
    void open(const TasmeeDecoderBootstrap& bootstrap, QObject* ui, TasmeeDecoder::Events events) {
        // The raw pointer stays valid for as long as the worker runs, because shutdown waits for
        // the thread before it frees the UI side.
        auto post = [ui](std::function<void()> fn) {
            QMetaObject::invokeMethod(ui, std::move(fn), Qt::QueuedConnection);
        };
        try {
            // Called here and not in the constructor, which runs on the caller's thread; the
            // engine has to be made where it is used.
            auto engine = m_engines(bootstrap);
            // A null engine takes the general handler below and is reported as missing, not as a
            // rejected model.
            if (!engine) throw std::runtime_error("no speech engine");
            auto heard = events.heard;
            m_session = std::make_unique<TasmeeDecodeSession>(
                std::move(engine), [post, heard](const TasmeeHeard& h) { post([heard, h] { heard(h); }); });
            post(events.ready);
        } catch (const TasmeeModelRejected& e) {
            // This handler has to come first: TasmeeModelRejected is itself a std::exception, and
            // the general handler would report it with the flag false.
            const QString message = QString::fromUtf8(e.what());
            auto failed = events.failed;
            post([failed, message] { failed(message, true); });
        } catch (const std::exception& e) {
            const QString message = errorText(std::current_exception());
            auto failed = events.failed;
            post([failed, message] { failed(message, false); });
        }
    }

    void accept(const QVector<float>& samples) {
        // A stop asked for while chunks were queued skips them.
        if (m_stopping->load() || !m_session) return;
        m_session->accept(samples);
    }

    void close() {
        // Frees the engine on this thread, before quit ends the event loop and lets the wait in
        // shutdown return.
        m_session.reset();
        QThread::currentThread()->quit();
    }

private:
    TasmeeEngineFactory m_engines;
    std::shared_ptr<std::atomic<bool>> m_stopping;
    std::unique_ptr<TasmeeDecodeSession> m_session;
};

// Its methods belong to the UI thread. m_thread marks a running decoder: while it is set a second
// start does nothing, and without it feed and shutdown do nothing.
class ThreadedDecoder : public TasmeeDecoder {
public:
    explicit ThreadedDecoder(TasmeeEngineFactory engines)
        : m_engines(std::move(engines)), m_stopping(std::make_shared<std::atomic<bool>>(false)) {}
    // A QThread must not be destroyed while it runs. After an explicit shutdown this call returns
    // at once.
    ~ThreadedDecoder() override { shutdown(); }

    void start(const TasmeeDecoderBootstrap& bootstrap, Events events) override {
        if (m_thread) return;
        // Belongs to the thread that calls start, so calls queued on it run there.
        m_ui = std::make_unique<QObject>();
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("tasmee-decoder"));
        // Has no parent, since Qt does not move an object with a parent to another thread;
        // shutdown deletes it by hand.
        m_worker = new Worker(m_engines, m_stopping);
        m_worker->moveToThread(m_thread.get());
        m_thread->start();
        // Events are delivered only while the UI side is alive.
        QPointer<QObject> ui(m_ui.get());
        Events guarded{[ui, fn = events.ready] {
                           if (ui && fn) fn();
                       },
                       [ui, fn = events.failed](const QString& m, bool rejected) {
                           if (ui && fn) fn(m, rejected);
                       },
                       [ui, fn = events.heard](const TasmeeHeard& h) {
                           if (ui && fn) fn(h);
                       }};
        Worker* worker = m_worker;
        QObject* target = m_ui.get();
        // Queued before any chunk can be, so the engine is opened before the first accept runs.
        // The lambda holds its own copy of the bootstrap, as the caller's may be gone by then.
        QMetaObject::invokeMethod(
            worker, [worker, bootstrap, target, guarded] { worker->open(bootstrap, target, guarded); },
            Qt::QueuedConnection);
    }

    void feed(QVector<float> samples) override {
        if (!m_thread || m_stopping->load()) return;
        Worker* worker = m_worker;
        QMetaObject::invokeMethod(
            worker, [worker, s = std::move(samples)] { worker->accept(s); }, Qt::QueuedConnection);
    }

    void shutdown() override {
        if (!m_thread) return;
        // Set before close is queued. With 50 chunks waiting, the one being decoded finishes and
        // the others return at once, so the wait below stays short.
        m_stopping->store(true);
        Worker* worker = m_worker;
        QMetaObject::invokeMethod(
            worker, [worker] { worker->close(); }, Qt::QueuedConnection);
        m_thread->wait();
        // The worker no longer posts; dropping the UI side discards what it
        // posted before, so nothing reaches the owner from here on.
        m_ui.reset();
        // Allowed from this thread only because the worker's thread has finished.
        delete m_worker;
        m_worker = nullptr;
        m_thread.reset();
    }

private:
    TasmeeEngineFactory m_engines;
    std::shared_ptr<std::atomic<bool>> m_stopping;
    std::unique_ptr<QObject> m_ui;
    std::unique_ptr<QThread> m_thread;
    Worker* m_worker = nullptr;
};

}  // namespace

TasmeeEngineFactory sherpaTasmeeEngineFactory() {
    return [](const TasmeeDecoderBootstrap& bootstrap) -> std::unique_ptr<TasmeeSpeechEngine> {
        const auto& library = SherpaOnnxLibrary::state();
        // Thrown outside the try block, so a missing library is not mistaken for a bad model. Only
        // a failure to construct the engine becomes TasmeeModelRejected.
        if (!library.available) throw StateError(QStringLiteral("speech library unavailable: ") + library.error);
        try {
            return std::make_unique<SherpaEngine>(bootstrap);
        } catch (const std::exception& e) {
            throw TasmeeModelRejected(e.what());
        }
    };
}

TasmeeDecodeSession::TasmeeDecodeSession(std::unique_ptr<TasmeeSpeechEngine> engine, Emit send)
    : m_engine(std::move(engine)), m_emit(std::move(send)) {}

void TasmeeDecodeSession::accept(const QVector<float>& samples) {
    m_engine->acceptWaveform(samples);
    while (m_engine->isReady()) m_engine->decode();
    QVector<float> timestamps;
    QStringList tokens;
    // Read once, after everything ready has been decoded, so a chunk yields at most one partial
    // however many decode steps it took.
    m_engine->result(timestamps, tokens);
    const TasmeeHypothesis hypothesis = TasmeeHypothesis::fromDecode(timestamps, tokens);
    // An empty skeleton is never sent as a partial, and the first partial of
    // a new utterance is sent even when it repeats the last one.
    if (!hypothesis.skeleton.isEmpty() && hypothesis.skeleton != m_lastSent) {
        m_lastSent = hypothesis.skeleton;
        m_emit(TasmeeHeard{false, hypothesis});
    }
    // Checked after the partial is sent, so the last text of an utterance arrives before its end.
    // The result must also be read before reset starts the stream over. An endpoint without any
    // text is still reported.
    if (m_engine->isEndpoint()) {
        m_engine->reset();
        m_lastSent.clear();
        m_emit(TasmeeHeard{true, {}});
    }
}

std::unique_ptr<TasmeeDecoder> makeThreadedTasmeeDecoder(TasmeeEngineFactory engines) {
    return std::make_unique<ThreadedDecoder>(std::move(engines));
}
