#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// What a player opens: a local file, a shipped asset, or a network address,
// optionally cut so that playback ends at a given length.
class AudioSource {
public:
    enum class Kind { file, asset, url };

    static AudioSource file(const QString& path);
    // An asset by its name in the application's bundle ("assets/audio/...").
    static AudioSource asset(const QString& name);
    // A network address (http or https) or a file URL.
    static AudioSource url(const QUrl& url);

    // The same source, ending at `end` from its start.
    AudioSource clippedTo(std::chrono::milliseconds end) const;

    Kind kind() const { return m_kind; }
    // The path, asset name or address as given.
    const QString& location() const { return m_location; }
    const std::optional<std::chrono::milliseconds>& clipEnd() const { return m_clipEnd; }

    bool operator==(const AudioSource&) const = default;

private:
    AudioSource(Kind kind, QString location) : m_kind(kind), m_location(std::move(location)) {}

    Kind m_kind;
    QString m_location;
    std::optional<std::chrono::milliseconds> m_clipEnd;
};
