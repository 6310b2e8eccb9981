/*
 * Grants permission, fails each start with a StateError and has nothing to do on stop.
 */
#include "platform/speech/audio_capture.h"

#include "platform/base/errors.h"

QCoro::Task<bool> UnavailableAudioCapture::hasPermission() { co_return true; }

QCoro::Task<void> UnavailableAudioCapture::start(AudioCaptureConfig, ChunkHandler, ErrorHandler) {
    throw StateError(QString::fromLatin1(kReason));
    // Never reached, but it makes this function a coroutine, so the error surfaces when the task
    // is awaited.
    co_return;
}

QCoro::Task<void> UnavailableAudioCapture::stop() { co_return; }
