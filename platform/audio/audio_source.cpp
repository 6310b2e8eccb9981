/*
 * Builds sources as plain values, a kind with a location string; clipping leaves the original
 * unchanged.
 */
#include "platform/audio/audio_source.h"

AudioSource AudioSource::file(const QString& path) { return AudioSource(Kind::file, path); }

AudioSource AudioSource::asset(const QString& name) { return AudioSource(Kind::asset, name); }

AudioSource AudioSource::url(const QUrl& url) { return AudioSource(Kind::url, url.toString(QUrl::FullyEncoded)); }

AudioSource AudioSource::clippedTo(std::chrono::milliseconds end) const {
    AudioSource clipped = *this;
    // A negative end becomes zero, and clipping again replaces the earlier end.
    clipped.m_clipEnd = end < std::chrono::milliseconds::zero() ? std::chrono::milliseconds::zero() : end;
    return clipped;
}
