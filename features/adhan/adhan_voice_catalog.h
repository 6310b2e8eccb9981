#pragma once

#include "core/constants/adhan_sounds.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One file of a voice on the voice server.
struct AdhanVoiceFile {
    QString file;  // path below the server's base address
    qint64 bytes = 0;
    QString sha256;  // 64 characters, lower case

    // The file's base name without its extension.
    QString stem() const;
    // The last segment of the path.
    QString baseName() const;

    bool operator==(const AdhanVoiceFile&) const = default;
};

// One voice of the catalogue.
struct AdhanVoiceEntry {
    AdhanVoiceInfo info;
    AdhanVoiceFile audio;
    std::optional<AdhanVoiceFile> iosCut;
    std::optional<AdhanVoiceFile> iosTakbir;

    // The files to fetch: the audio, then the two cuts when the platform has
    // a notification-sounds folder and the catalogue offers them.
    QList<AdhanVoiceFile> filesFor(bool hasSoundsFolder) const;

    bool operator==(const AdhanVoiceEntry&) const = default;
};

// Reads a catalogue body ("version" 1 and a "voices" list). Voices that
// break a rule are left out and the first of two voices with one id wins;
// a body that cannot be read at all gives an empty list.
QList<AdhanVoiceEntry> parseAdhanVoiceCatalog(const QString& text);

// Whether a catalogue file path is a plain relative path below the voice
// server: not empty, no scheme or drive, no leading "/" or "\", no empty,
// "." or ".." segment, no backslash, query, fragment or control character,
// and a last segment that names a file.
// Escapes are decoded and the result must be plain as well.
bool isPlainVoiceFilePath(const QString& path);

// Whether an install-index entry names a file directly inside its voice's
// own folder: "<id>/<file name>", with a valid voice id.
bool isStoredVoiceFile(const QString& id, const QString& audio);

// The address of a catalogue file below `base`, or none when the path is not
// plain or the result would leave the base's scheme, host, port or path.
std::optional<QUrl> voiceFileUrl(const QUrl& base, const QString& path);
