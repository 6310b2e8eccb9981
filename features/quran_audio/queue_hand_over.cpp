// Handing playback from one queue entry to the next: the entry's voice
// becomes the service's, and a surah's end moves the queue on unless a
// passage decides what follows.
#include "features/quran_audio/queue_hand_over.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"

#include <QCoreApplication>

using namespace std::chrono_literals;

namespace {

// Read when a failure is reported, so it follows the interface's language.
QString reciterGoneText() { return QCoreApplication::translate("QuranAudioService", "هذا القارئ لم يعد في القائمة."); }

}  // namespace

QueueHandOver::QueueHandOver(QuranAudioService& service) : m_service(service) {}

QCoro::Task<void> QueueHandOver::playCurrent() {
    const auto entry = m_service.m_queue.current();
    if (!entry) co_return;
    if (entry->reciterId != m_service.m_reciterId) {
        try {
            m_service.m_provider->getRecitation(entry->reciterId);
        } catch (const QuranAudioException&) {
            m_service.fail(reciterGoneText());
            throw;
        }
        m_service.m_reciterId = entry->reciterId;
        m_service.m_transport.forgetLoadedSource();
        m_service.m_follower.forgetTimings();
    }
    co_await m_service.playSurahBody(entry->surah, true, std::nullopt);
}

QCoro::Task<void> QueueHandOver::playCurrentQuietly() {
    try {
        co_await playCurrent();
    } catch (const QuranAudioException&) {
        // The state carries the message.
    }
}

QCoro::Task<void> QueueHandOver::advanceQuietly() {
    const auto entry = m_service.m_queue.current();
    try {
        co_await playCurrent();
    } catch (const QuranAudioException&) {
        // A stream that would not open is tried again like one that
        // dropped; anything else leaves its message in the state.
        if (entry && m_service.m_transport.m_streamLoading &&
            m_service.m_state.value().status == QuranPlaybackStatus::error && entry->reciterId == m_service.m_reciterId)
            m_service.m_playbackRecovery.beginRecovery(m_service.snapshotOf(entry->surah, true, 0ms),
                                                       m_service.m_state.value().errorMessage.value_or(QString()));
    }
}

QCoro::Task<void> QueueHandOver::advanceThenOpenGate() {
    std::weak_ptr<bool> alive = m_service.m_alive;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> advancing = m_service.enqueuePlayback<void>([this] { return advanceQuietly(); });
        co_await std::move(advancing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.expired()) m_service.m_advanceGate.finishAdvance();
    if (failure) std::rethrow_exception(failure);
}

void QueueHandOver::onSurahCompleted() {
    // A passage decides at its own end what follows, not the surah queue.
    if (!m_service.m_repeats.m_rangeQueue.isEmpty() || m_service.m_repeats.m_passageStart) return;
    if (!m_service.m_advanceGate.shouldAdvance(m_service.m_transport.m_loading, m_service.m_transport.m_loadedSurah))
        return;
    if (m_service.m_queue.advance()) {
        startDetached(advanceThenOpenGate());
    } else {
        m_service.m_advanceGate.finishAdvance();
    }
}
