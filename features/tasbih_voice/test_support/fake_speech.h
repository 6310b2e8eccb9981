/*
 * Stands in for the microphone and the speech decoder so that tests need neither a device nor an
 * engine. The microphone fake keeps the handlers it is given, and the test calls them through
 * push() and fail(). The decoder fake writes to a shared log, which also holds the answer to give
 * and the event handlers, so one log follows a recogniser through several decoders.
 */
#pragma once

#include "features/tasbih_voice/tasmee_decoder.h"
#include "platform/base/errors.h"
#include "platform/speech/audio_capture.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A microphone driven by the test: it answers the permission question as
// told, records every start and stop, and lets the test push chunks and
// stream errors.
class FakeAudioCapture : public AudioCapture {
public:
    bool permission = true;
    bool failStart = false;
    int permissionQuestions = 0;
    int starts = 0;
    int stops = 0;
    std::optional<AudioCaptureConfig> lastConfig;

    QCoro::Task<bool> hasPermission() override {
        ++permissionQuestions;
        co_return permission;
    }
    QCoro::Task<void> start(AudioCaptureConfig config, ChunkHandler onChunk, ErrorHandler onError) override {
        ++starts;
        // The attempt is counted but no handler is stored, so running() stays false. As this is a
        // coroutine, the caller gets the exception when it awaits the task.
        if (failStart) throw StateError(QStringLiteral("no microphone"));
        lastConfig = config;
        m_chunk = std::move(onChunk);
        m_error = std::move(onError);
        co_return;
    }
    QCoro::Task<void> stop() override {
        ++stops;
        m_chunk = nullptr;
        m_error = nullptr;
        co_return;
    }

    // A stored chunk handler is what counts as running: start() sets it and stop() clears it,
    // after which push() does nothing.
    bool running() const { return static_cast<bool>(m_chunk); }
    void push(const QByteArray& pcm) {
        if (m_chunk) m_chunk(pcm);
    }
    void fail(const QString& message) {
        if (m_error) m_error(message);
    }

private:
    ChunkHandler m_chunk;
    ErrorHandler m_error;
};

// A decoder whose start answer the test picks; it records what it was fed
// and lets the test send heard events. Shared state outlives each decoder.
struct FakeDecoderLog {
    enum class Answer { ready, modelRejected, engineMissing, silent };
    Answer answer = Answer::ready;
    int created = 0;
    int shutdowns = 0;
    std::vector<QVector<float>> fed;
    std::optional<TasmeeDecoderBootstrap> bootstrap;
    TasmeeDecoder::Events events;
    // True from a decoder's start to its shutdown. Events are sent only in between, so a
    // recogniser that has let its decoder go is not called back.
    bool live = false;

    void hear(const QString& skeleton) {
        if (live && events.heard) events.heard(TasmeeHeard{false, TasmeeHypothesis{skeleton}});
    }
    void endpoint() {
        if (live && events.heard) events.heard(TasmeeHeard{true, {}});
    }
};

class FakeDecoder : public TasmeeDecoder {
public:
    explicit FakeDecoder(std::shared_ptr<FakeDecoderLog> log) : m_log(std::move(log)) { ++m_log->created; }
    ~FakeDecoder() override { shutdown(); }

    void start(const TasmeeDecoderBootstrap& bootstrap, Events events) override {
        m_log->bootstrap = bootstrap;
        m_log->events = events;
        m_log->live = true;
        // Answers later, as a real decoder's thread does.
        auto log = m_log;
        // The timer holds the log rather than the decoder, which may be destroyed before it fires.
        QTimer::singleShot(0, [log] {
            if (!log->live) return;
            switch (log->answer) {
            case FakeDecoderLog::Answer::ready:
                log->events.ready();
                break;
            case FakeDecoderLog::Answer::modelRejected:
                log->events.failed(QStringLiteral("bad model"), true);
                break;
            case FakeDecoderLog::Answer::engineMissing:
                log->events.failed(QStringLiteral("no library"), false);
                break;
            case FakeDecoderLog::Answer::silent:
                break;
            }
        });
    }
    void feed(QVector<float> samples) override { m_log->fed.push_back(std::move(samples)); }
    void shutdown() override {
        // Shutdown is called explicitly and again by the destructor; the flag makes each decoder
        // count once.
        if (!m_open) return;
        m_open = false;
        m_log->live = false;
        ++m_log->shutdowns;
    }

private:
    std::shared_ptr<FakeDecoderLog> m_log;
    bool m_open = true;
};

// Every decoder made here shares the log, so its counters add up across restarts.
inline TasmeeDecoderFactory fakeDecoders(std::shared_ptr<FakeDecoderLog> log) {
    return [log] { return std::make_unique<FakeDecoder>(log); };
}
