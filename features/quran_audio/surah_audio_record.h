#pragma once

#include "features/quran_audio/quran_audio_cache_store.h"
#include "features/quran_audio/recitation.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The record kept beside a downloaded surah file: its size, its short hash
// and the catalogue identity it was downloaded for.
struct SurahAudioRecord {
    qint64 bytes = 0;
    std::optional<QString> md5;
    std::optional<SurahAudioIdentity> forIdentity;

    bool operator==(const SurahAudioRecord&) const = default;

    static std::optional<SurahAudioRecord> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
    // None on any failure.
    static QCoro::Task<std::optional<SurahAudioRecord>> read(QString file);
    // Through a temporary file renamed over the record; on failure the old
    // record stays and the temporary file is removed.
    QCoro::Task<void> write(QString file) const;
    // What the record says of a file of `bytes` bytes: everything when the
    // size still matches, the size alone otherwise.
    LocalSurahAudio describe(qint64 bytes) const;
};

// First 6 lower-case hexadecimal digits of the file's MD5, read as a stream.
QCoro::Task<QString> surahAudioHash(QString file);

// Writes `data` to "<path>.<microseconds>.part", flushed, then renames it
// over `path`; on failure the temporary file is removed and the error
// (FileSystemError, kind diskFull when the disk is full) is thrown.
void writeThroughTimestampedPart(const QString& path, const QByteArray& data);
