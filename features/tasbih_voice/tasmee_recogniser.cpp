/*
 * Turns microphone chunks into decoder input, a smoothed loudness level and events for the sink. A
 * start goes through permission, model, decoder and microphone in that order, and an exception on
 * the way normally ends in tearDown, which stopping and disposing also use. m_capturing decides
 * whether chunks count, and m_starting spans a whole start including its clean-up. The object may
 * be destroyed or disposed while a coroutine is suspended, so the coroutines keep a QPointer to it
 * and check that before they touch members again.
 */
#include "features/tasbih_voice/tasmee_recogniser.h"

#include "core/startup/detached_task.h"
#include "features/tasbih_voice/tasmee_texts.h"
#include "platform/base/errors.h"

#include <QPointer>
#include <QtEndian>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <exception>

// Dividing by 32768 maps 16384 to 0.5 and -32768 to exactly -1, while 32767 stays just below 1.
// The byte order is fixed by the read, so the host's own order does not matter.
QVector<float> tasmeePcmToSamples(const QByteArray& pcm) {
    const qsizetype count = pcm.size() / 2;
    QVector<float> samples(count);
    const auto* bytes = reinterpret_cast<const uchar*>(pcm.constData());
    for (qsizetype i = 0; i < count; ++i)
        samples[i] = static_cast<float>(qFromLittleEndian<qint16>(bytes + 2 * i)) / 32768.0f;
    return samples;
}

// The chunk's RMS becomes decibels, then a target for the level to move towards. An RMS of 0.01 is
// -40 dB, so the target is 0.25: a level of 0 rises to 0.15, and one of 0.75 falls to 0.65. The
// -100 floor keeps log10 away from zero and clamps to target 0.
double tasmeeNextLevel(double level, const QVector<float>& samples) {
    if (samples.isEmpty()) return level;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    const double db = rms > 0.000001 ? 20.0 * std::log10(rms) : -100.0;
    const double target = std::clamp((db + 50.0) / 40.0, 0.0, 1.0);
    const double step = target > level ? 0.6 : 0.2;
    return level + (target - level) * step;
}

TasmeeRecogniser::TasmeeRecogniser(TasmeeAudioSink& sink, Dependencies dependencies)
    : m_sink(sink), m_deps(std::move(dependencies)) {}

TasmeeRecogniser::~TasmeeRecogniser() {
    m_capturing = false;
    if (m_decoder) m_decoder->shutdown();
}

QCoro::Task<void> TasmeeRecogniser::start() {
    // The flag is needed besides the state: a failed start sets its final state before its
    // clean-up has finished.
    if (m_disposed || m_starting || state.value() == TasmeeMicState::preparing ||
        state.value() == TasmeeMicState::listening)
        co_return;
    QPointer<TasmeeRecogniser> self(this);
    m_starting = true;
    std::exception_ptr error;
    try {
        co_await startSequence();
    } catch (...) {
        // The exception is held back so that the flag is cleared and a waiting dispose() is woken
        // before the caller sees it.
        error = std::current_exception();
    }
    if (!self) co_return;
    m_starting = false;
    m_startSettled.fire();
    if (error) std::rethrow_exception(error);
}

QCoro::Task<void> TasmeeRecogniser::startSequence() {
    QPointer<TasmeeRecogniser> self(this);
    // Checked after each await below. A start that finds itself disposed just returns, because
    // dispose() does the clean-up once the start has settled.
    std::function gone = [&] { return !self || m_disposed; };
    state.set(TasmeeMicState::preparing);
    errorText.set(std::nullopt);
    bool failedStart = false;
    try {
        const bool allowed = co_await m_deps.capture->hasPermission();
        if (gone()) co_return;
        if (!allowed) {
            state.set(TasmeeMicState::denied);
            co_return;
        }
        co_await m_deps.store->chooseTier();
        if (gone()) co_return;
        const bool installed = co_await m_deps.store->ensure();
        if (gone()) co_return;
        if (!installed) {
            // The store's own message, such as a connection failure, takes precedence over the
            // general text.
            const auto message = m_deps.store->state.value().message;
            errorText.set(message ? *message : tasmee_texts::modelNotReady());
            state.set(TasmeeMicState::failed);
            co_return;
        }
        co_await startDecoder();
        if (gone()) co_return;
        co_await startMicrophone();
        if (gone()) co_return;
        state.set(TasmeeMicState::listening);
        m_sink.setListening(true);
    } catch (const std::exception& e) {
        if (gone()) co_return;
        qDebug().noquote() << QStringLiteral("tasmee: listening did not start:") << QString::fromUtf8(e.what());
        // A catch block cannot co_await, so the handler only notes the failure and the clean-up
        // follows outside it.
        failedStart = true;
    }
    if (!failedStart) co_return;
    errorText.set(tasmee_texts::listenFailed());
    state.set(TasmeeMicState::failed);
    co_await tearDown();
}

QCoro::Task<void> TasmeeRecogniser::startDecoder() {
    if (m_decoder) co_return;
    QPointer<TasmeeRecogniser> self(this);
    const QString model = co_await m_deps.store->modelPath();
    const QString tokens = co_await m_deps.store->tokensPath();
    if (!self) co_return;
    m_decoder = m_deps.decoders();
    // Results of an earlier attempt must not be taken for this decoder's answer.
    m_decoderReady = false;
    m_decoderFailure.reset();
    m_decoderRejected = false;
    TasmeeDecoder::Events events;
    events.ready = [this] {
        m_decoderReady = true;
        m_decoderSettled.fire();
    };
    events.failed = [this](const QString& message, bool rejected) {
        m_decoderFailure = message;
        m_decoderRejected = rejected;
        m_decoderSettled.fire();
    };
    events.heard = [this](const TasmeeHeard& heard) {
        if (heard.isEndpoint)
            m_sink.onEndpoint();
        else
            m_sink.onHeard(heard.hypothesis.skeleton);
    };
    m_decoder->start(TasmeeDecoderBootstrap{model, tokens, rules}, events);
    bool timedOut = false;
    // The decoder may already have answered inside start(). Its signal would then have fired
    // unheard, and waiting for it would last until the limit.
    if (!m_decoderReady && !m_decoderFailure) {
        // Named first: a temporary awaiter is destroyed twice by this compiler.
        auto waiter = qCoro(&m_decoderSettled, &TasmeeSignal::fired, m_deps.decoderStartLimit);
        const auto settled = co_await waiter;
        if (!self) co_return;
        timedOut = !settled.has_value();
    }
    if (m_decoderReady) co_return;
    const QString reason = timedOut ? QStringLiteral("tasmee decoder failed to start") : *m_decoderFailure;
    m_decoder->shutdown();
    m_decoder.reset();
    // A model the engine cannot read is fetched afresh next time.
    if (m_decoderRejected) m_deps.store->discardInstalled();
    // startSequence() catches this, logs the reason and shows the general listening text instead.
    throw StateError(reason);
}

QCoro::Task<void> TasmeeRecogniser::startMicrophone() {
    QPointer<TasmeeRecogniser> self(this);
    // Set before the recorder starts, so that a chunk arriving during its start is not dropped.
    m_capturing = true;
    // Arguments are named first: temporaries inside a co_await expression
    // are destroyed twice by this compiler.
    const AudioCaptureConfig config;
    AudioCapture::ChunkHandler onChunk = [self](const QByteArray& pcm) {
        if (self) self->onChunk(pcm);
    };
    AudioCapture::ErrorHandler onError = [self](const QString& message) {
        // An error reported once capturing has ended is ignored, so it cannot set off another
        // stop.
        if (!self || !self->m_capturing) return;
        qDebug().noquote() << QStringLiteral("tasmee: microphone stopped:") << message;
        startDetached(self->stop());
    };
    try {
        co_await m_deps.capture->start(config, onChunk, onError);
    } catch (...) {
        if (self) m_capturing = false;
        throw;
    }
}

void TasmeeRecogniser::onChunk(const QByteArray& pcm) {
    if (!m_capturing) return;
    const QVector<float> samples = tasmeePcmToSamples(pcm);
    if (m_decoder && m_decoderReady) m_decoder->feed(samples);
    level.set(tasmeeNextLevel(level.value(), samples));
}

QCoro::Task<void> TasmeeRecogniser::tearDown() {
    QPointer<TasmeeRecogniser> self(this);
    level.set(0.0);
    // Cleared before the await, so chunks that arrive while the recorder is stopping neither reach
    // the decoder nor lift the level from 0 again.
    m_capturing = false;
    try {
        co_await m_deps.capture->stop();
    } catch (const std::exception&) {
        // A recorder that fails to stop has stopped delivering all the same.
    }
    if (!self) co_return;
    if (m_decoder) {
        m_decoder->shutdown();
        m_decoder.reset();
    }
    m_decoderReady = false;
}

QCoro::Task<void> TasmeeRecogniser::stop() {
    if (m_disposed) co_return;
    QPointer<TasmeeRecogniser> self(this);
    co_await tearDown();
    // If dispose() came in during the clean-up, the state stays as it was and the sink is not
    // told.
    if (!self || m_disposed) co_return;
    state.set(TasmeeMicState::idle);
    m_sink.setListening(false);
}

QCoro::Task<void> TasmeeRecogniser::dispose() {
    if (m_disposed) co_return;
    // Set before waiting, so that a running start gives up at its next check. Cleaning up only
    // after it has settled also catches a decoder or microphone it opened in the meantime.
    m_disposed = true;
    QPointer<TasmeeRecogniser> self(this);
    if (m_starting) {
        auto waiter = qCoro(&m_startSettled, &TasmeeSignal::fired);
        co_await waiter;
        if (!self) co_return;
    }
    co_await tearDown();
}
