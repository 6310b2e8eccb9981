#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// What the file system tells of a file without reading it: a rewrite in place
// changes its size or its modification time, a replacement by rename changes
// its identity. Two writes of the same size within one timestamp tick look
// alike here, so a reader keeps a digest of what it read while the stamp is
// that young (`isRecent`) and compares it before trusting the stamp.
struct FileStamp {
    qint64 modifiedNs = 0;
    qint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp&) const = default;

    // Whether a write in the same tick as the last modification could still
    // go unseen by the stamp at `now`. Two seconds covers the coarsest
    // timestamps in use (FAT), and a clock set back.
    bool isRecent(std::chrono::system_clock::time_point now) const;
};

// The stamp of the regular file at `path`, or nothing when there is none.
std::optional<FileStamp> fileStampOf(const QString& path);

// The digest a reader keeps of the bytes it read while their stamp was young.
QByteArray contentDigest(const QByteArray& bytes);
