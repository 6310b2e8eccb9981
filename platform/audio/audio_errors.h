#pragma once

#include "platform/base/errors.h"

#include <QString>

// The failures an audio player reports. Callers tell them apart by type:
// a source that could not be opened or played, a request the audio back end
// refused, an operation cut short by a newer one, and a load that took too
// long.

// The back end could not open or play a source. `code` is the back end's
// own error number; the message says what went wrong, with the back end's
// last diagnostic when it gave one.
class AudioPlayerException : public AppError {
public:
    AudioPlayerException(int code, const QString& message) : AppError(message), m_code(code) {}
    int code() const noexcept { return m_code; }

private:
    int m_code;
};

// The audio back end refused a request (starting, pausing, a setting).
// `code` is the back end's short name for the refusal.
class AudioPlatformException : public AppError {
public:
    AudioPlatformException(const QString& code, const QString& message) : AppError(message), m_code(code) {}
    const QString& code() const noexcept { return m_code; }

private:
    QString m_code;
};

// A load that a newer load, a stop or the end of the player overtook.
class AudioInterruptedException : public AppError {
public:
    using AppError::AppError;
};

// A load that did not finish within the limit its caller gave.
class AudioTimeoutException : public AppError {
public:
    using AppError::AppError;
};
