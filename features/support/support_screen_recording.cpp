// Recording a voice message: start, the running clock, stop into a draft,
// cancel.
#include "features/support/support_screen.h"

#include "core/startup/detached_task.h"
#include "features/support/support_media.h"
#include "platform/base/clock.h"

#include <algorithm>

#include <QCoreApplication>

// One button both starts and stops: while m_recording is set the press is handed to stopRecording.
// The screen may be destroyed during an await, so `self` is tested before a member is touched
// again.
QCoro::Task<void> SupportScreen::toggleRecording() {
    QPointer<SupportScreen> self(this);
    if (m_recording) {
        co_await stopRecording();
        co_return;
    }
    // A local copy, so the recorder is not reached through the screen while the coroutine is
    // suspended.
    auto recorder = m_recorder;
    const SupportVoiceStart result = co_await recorder->start();
    if (!self) co_return;
    // A start that failed leaves the composer as it was, and says why.
    switch (result) {
    case SupportVoiceStart::started:
        m_recording = true;
        m_recordingStart = Clock::get().now();
        m_tick.stop();
        m_tick.start();
        rebuildComposer();
        break;
    case SupportVoiceStart::denied:
        notice(QCoreApplication::translate("SupportScreen", "اسمح للتطبيق باستعمال الميكروفون لتسجيل رسالة صوتية."));
        break;
    case SupportVoiceStart::noRecorder:
        notice(QCoreApplication::translate("SupportScreen", "لا توجد على هذا الجهاز أداة لتسجيل الصوت."));
        // Found missing only now: the mic is not offered again.
        m_micOffered = false;
        rebuildComposer();
        break;
    case SupportVoiceStart::noMicrophone:
        notice(QCoreApplication::translate("SupportScreen", "تعذّر فتح أي ميكروفون على هذا الجهاز."));
        break;
    case SupportVoiceStart::recorderFailed:
        notice(QCoreApplication::translate("SupportScreen", "تعذّر تشغيل أداة تسجيل الصوت."));
        break;
    case SupportVoiceStart::failed:
        notice(QCoreApplication::translate("SupportScreen", "تعذّر بدء التسجيل الصوتي."));
        break;
    // An abandoned start has no failure to explain, so the composer and the notices stay
    // untouched.
    case SupportVoiceStart::abandoned:
        break;
    }
}

// Returns the composer to its normal state first, whether or not a file came back, and rebuilds it
// a second time only when a draft was added.
QCoro::Task<void> SupportScreen::stopRecording() {
    QPointer<SupportScreen> self(this);
    auto recorder = m_recorder;
    // Read before the await, so the length is measured from the recording being stopped.
    const std::optional<QDateTime> began = m_recordingStart;
    const std::optional<QString> path = co_await recorder->stop();
    if (!self) co_return;
    m_tick.stop();
    m_recording = false;
    rebuildComposer();
    if (!path) co_return;
    // Whole seconds, cut down: 600 ms gives 0 and no draft, 75 s gives 75. A clock set back gives
    // 0 as well, not a negative length.
    const qint64 seconds = began ? std::max<qint64>(0, began->secsTo(Clock::get().now())) : 0;
    // Too short to say anything: no draft.
    if (seconds < 1) co_return;
    m_drafts << supportVoiceDraft(*path, seconds);
    rebuildComposer();
}

// Redraws the running time and enforces the limit of 300 seconds: at 299 the recording goes on, at
// 300 it is stopped and kept as a draft. The stop runs detached because this method cannot await.
void SupportScreen::tick() {
    if (m_gone || !m_recording) return;
    rebuildComposer();
    if (m_recordingStart && m_recordingStart->secsTo(Clock::get().now()) >= 5 * 60) startDetached(stopRecording());
}

// Ends like stopRecording but adds no draft.
QCoro::Task<void> SupportScreen::cancelRecording() {
    QPointer<SupportScreen> self(this);
    auto recorder = m_recorder;
    co_await recorder->cancel();
    if (!self) co_return;
    m_tick.stop();
    m_recording = false;
    rebuildComposer();
}
