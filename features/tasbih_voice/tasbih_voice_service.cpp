/*
 * Turns the partial text of a speech recogniser into calls of a count callback. startListening
 * checks the phrase, then the model, and only then builds and starts the recogniser, which reports
 * back through onHeard and onEndpoint. The matcher keeps its progress between partials of one
 * utterance and starts over at an endpoint, a new start or a phrase change. The time of the last
 * count survives all of these.
 */
#include "features/tasbih_voice/tasbih_voice_service.h"

#include "platform/base/clock.h"

#include <QPointer>

TasbihVoiceService::TasbihVoiceService(std::shared_ptr<TasmeeModelStore> store, RecogniserFactory recognisers)
    : m_store(std::move(store)), m_recognisers(std::move(recognisers)) {}

TasbihVoiceService::~TasbihVoiceService() = default;

QCoro::Task<TasbihVoicePermissionStatus> TasbihVoiceService::startListening(std::function<void()> onCount,
                                                                            QString phraseId) {
    if (m_disposed) co_return TasbihVoicePermissionStatus::unavailable;
    updatePhraseId(phraseId);
    // updatePhraseId returns early for the id already held, so a first start with the default
    // phrase arrives here without a matcher.
    if (!m_matcher) m_matcher.emplace(m_phraseId);
    if (m_matcher->key().size() < 3) co_return TasbihVoicePermissionStatus::unavailable;
    QPointer<TasbihVoiceService> self(this);
    const bool ready = co_await m_store->isReady();
    // The service may be gone after the wait, so self is tested before any member is read.
    if (!self || m_disposed) co_return TasbihVoicePermissionStatus::unavailable;
    if (!ready) co_return TasbihVoicePermissionStatus::needsModel;
    m_onCount = std::move(onCount);
    m_matcher->reset();
    if (!m_recogniser) m_recogniser = m_recognisers(*this);
    TasmeeRecogniser* recogniser = m_recogniser.get();
    QPointer<TasmeeRecogniser> alive(recogniser);
    co_await recogniser->start();
    if (!self || !alive || m_disposed) co_return TasbihVoicePermissionStatus::unavailable;
    switch (recogniser->state.value()) {
    case TasmeeMicState::listening:
    case TasmeeMicState::preparing:
        co_return TasbihVoicePermissionStatus::granted;
    case TasmeeMicState::denied:
        co_return TasbihVoicePermissionStatus::denied;
    default:
        co_return TasbihVoicePermissionStatus::unavailable;
    }
}

void TasbihVoiceService::updatePhraseId(const QString& phraseId) {
    if (phraseId == m_phraseId) return;
    m_phraseId = phraseId;
    m_matcher.emplace(m_phraseId);
}

QCoro::Task<void> TasbihVoiceService::restartForPhraseChange(QString phraseId) {
    updatePhraseId(phraseId);
    if (m_listening && m_matcher) m_matcher->reset();
    co_return;
}

QCoro::Task<void> TasbihVoiceService::stopListening() {
    // Dropped before the wait, so text arriving while the recogniser stops is shown but no longer
    // counted.
    m_onCount = nullptr;
    m_listening = false;
    if (!m_recogniser) co_return;
    TasmeeRecogniser* recogniser = m_recogniser.get();
    co_await recogniser->stop();
}

QCoro::Task<bool> TasbihVoiceService::downloadModel() {
    // This copy keeps the store alive if the service goes away during the download.
    const auto store = m_store;
    co_return co_await store->ensure();
}

QCoro::Task<void> TasbihVoiceService::dispose() {
    m_disposed = true;
    m_onCount = nullptr;
    onTranscript = nullptr;
    // Held by the coroutine, so the recogniser outlives its own shutdown even if the service does
    // not.
    std::unique_ptr<TasmeeRecogniser> recogniser = std::move(m_recogniser);
    if (recogniser) co_await recogniser->dispose();
}

void TasbihVoiceService::onHeard(const QString& skeleton) {
    if (m_disposed) return;
    if (onTranscript) onTranscript(skeleton);
    if (!m_matcher || !m_onCount) return;
    const int matches = m_matcher->accept(skeleton);
    if (matches == 0) return;
    const QDateTime now = Clock::get().now();
    // Matches this close to the last count are echoes of it; they are
    // dropped, not kept for later.
    if (m_lastCounted && m_lastCounted->msecsTo(now) < kMinimumGapMs) return;
    // Dropped matches do not move this time: after a count at 0 ms, one at 500 is dropped and one
    // at 700 counts.
    m_lastCounted = now;
    // The callback may stop listening, which drops it.
    const auto onCount = m_onCount;
    for (int i = 0; i < matches; ++i) onCount();
}

void TasbihVoiceService::onEndpoint() {
    if (m_matcher) m_matcher->reset();
}
